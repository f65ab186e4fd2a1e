#include "MetaClient/PanelMgrServices.h"

#include "MetaClient/MessageDialog.h"
#include "MetaClient/MetaClientBriefing.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "common/Log/LogStream.h"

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

// A message dialog of its own behind the handle.
class tDialogHandle final : public tMessageDialogHandle {
public:
    tDialogHandle(const std::string& text, const std::string& title) : fDialog(text, title) {}
    void SetText(const std::string& text) override { fDialog.SetMessage(text); }
    void SetTitle(const std::string& title) override { fDialog.SetTitle(title); }
    void Close() override { fDialog.Close(); }

private:
    tMessageDialog fDialog;
};

}  // namespace

void tPanelMgrServices::UpdateMissionController()
{
    tMissionCtrlC::Instance().CheckMissionStart();
}

void tPanelMgrServices::ReleaseMissionRelay()
{
    tMissionCtrlC::Instance().DestroyRelay();
}

void tPanelMgrServices::ForwardMissionResults()
{
    tMissionCtrlC::Instance().ReportMissionComplete();
}

bool tPanelMgrServices::HasNoMissions(tMetaClientPanel* missionPanel)
{
    auto* panel = dynamic_cast<tMetaClientMissionPanel*>(missionPanel);
    return panel == nullptr || panel->IsMissionListEmpty();
}

bool tPanelMgrServices::IsMissionPanelBusy(tMetaClientPanel* missionPanel)
{
    auto* panel = dynamic_cast<tMetaClientMissionPanel*>(missionPanel);
    return panel != nullptr && panel->IsListForced();
}

// Moving on the map declines an offer that holds no must-play mission.
bool tPanelMgrServices::HasMissions(tMetaClientPanel* missionPanel)
{
    auto* panel = dynamic_cast<tMetaClientMissionPanel*>(missionPanel);
    return panel != nullptr && panel->HasMustPlayEntry();
}

void tPanelMgrServices::ChooseMission(tMetaClientPanel* missionPanel, int32_t slot, bool accept)
{
    if (auto* panel = dynamic_cast<tMetaClientMissionPanel*>(missionPanel))
        panel->ChooseMission(slot, accept);
}

void tPanelMgrServices::AddChatLine(const std::string& text, uint32_t value)
{
    tClientChatData::Instance().PushLine(tChatLine{text, value});
}

void tMessageDialogHandle::SetText(const std::string& text)
{
    nLog::InfoStream << "MetaClient: message dialog text: " << text << nLog::EndMessage;
}

void tMessageDialogHandle::SetTitle(const std::string& title)
{
    nLog::InfoStream << "MetaClient: message dialog title: " << title << nLog::EndMessage;
}

void tMessageDialogHandle::Close()
{
    nLog::InfoStream << "MetaClient: message dialog closed" << nLog::EndMessage;
}

std::unique_ptr<tMessageDialogHandle> tPanelMgrServices::MakeMessageDialog(const std::string& text,
                                                                           const std::string& title)
{
    return std::make_unique<tDialogHandle>(text, title);
}

void tPanelMgrServices::ShowGlobalMessage(const std::string& text, int32_t tab, bool remember)
{
    nLog::InfoStream << "MetaClient: global message on tab " << tab << (remember ? " (remembered)" : "") << ": " << text
                     << nLog::EndMessage;
    tMessageDialogGlobal::Instance().ShowMessage(text, static_cast<uint32_t>(tab), remember);
}

void tPanelMgrServices::CloseGlobalMessageDialog()
{
    if (tMessageDialogGlobal::Exists())
        tMessageDialogGlobal::Instance().Close();
}

std::unique_ptr<tBriefingHolderBase> tPanelMgrServices::MakeBriefing()
{
    return std::make_unique<tMetaClientBriefing>();
}

tPanelMgrServices& PanelMgrServices()
{
    return *Current();
}

void SetPanelMgrServices(tPanelMgrServices* services)
{
    Current() = services != nullptr ? services : &Defaults();
}

}  // namespace nMetaClient
