#include "MetaClient/PanelMgrServices.h"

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

tPanelMgrServices& PanelMgrServices() { return *Current(); }

void SetPanelMgrServices(tPanelMgrServices* services) { Current() = services != nullptr ? services : &Defaults(); }

}  // namespace nMetaClient
