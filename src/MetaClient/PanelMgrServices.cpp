#include "MetaClient/PanelMgrServices.h"

#include "common/Log/LogStream.h"
#include "ui/MessageBoxes.h"

namespace nMetaClient {

namespace {

tPanelMgrServices& Defaults()
{
    static tPanelMgrServices defaults;
    return defaults;
}

tPanelMgrServices*& Current()
{
    static tPanelMgrServices* current = &Defaults();
    return current;
}

}  // namespace

void tPanelMgrServices::AddChatLine(const std::string& text, uint32_t value)
{
    ::AddChatLine(tString(text.c_str()), value);
}

void tMessageDialogHandle::SetText(const std::string& text)
{
    nLog::InfoStream << "MetaClient: message dialog text: " << text << nLog::EndMessage;
}

void tMessageDialogHandle::SetTitle(const std::string& title)
{
    nLog::InfoStream << "MetaClient: message dialog title: " << title << nLog::EndMessage;
}

void tMessageDialogHandle::Close() { nLog::InfoStream << "MetaClient: message dialog closed" << nLog::EndMessage; }

std::unique_ptr<tMessageDialogHandle> tPanelMgrServices::MakeMessageDialog(const std::string& text,
                                                                           const std::string& title)
{
    auto dialog = std::make_unique<tMessageDialogHandle>();
    dialog->SetTitle(title);
    dialog->SetText(text);
    return dialog;
}

void tPanelMgrServices::ShowGlobalMessage(const std::string& text, int32_t tab, bool remember)
{
    nLog::InfoStream << "MetaClient: global message on tab " << tab << (remember ? " (remembered)" : "") << ": "
                     << text << nLog::EndMessage;
}

tPanelMgrServices& PanelMgrServices() { return *Current(); }

void SetPanelMgrServices(tPanelMgrServices* services) { Current() = services != nullptr ? services : &Defaults(); }

}  // namespace nMetaClient
