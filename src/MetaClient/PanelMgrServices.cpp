/*
 * Supplies the default behaviour behind the panel manager's service calls, and the switch that
 * replaces it. PanelMgrServices() hands out the object last installed, or a shared default one,
 * and the defaults forward to the mission controller, the mission panel, the chat queue and the
 * dialogs. The log-on calls build on one another through two globals: StartCampaignStack() creates
 * the server manager that IsCampaignStackReady() reports on, and LogOnCharacter() creates the
 * controller that CharacterLogOnStatus() and TakeLoggedOnCharacter() read.
 */
#include "MetaClient/PanelMgrServices.h"

#include "Meta/Servers/ServerManager.h"
#include "MetaClient/MessageDialog.h"
#include "MetaClient/MetaClientBriefing.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "common/Log/LogStream.h"
#include "network/VQXPlayer.h"

namespace nMetaClient {

namespace {

tPanelMgrServices& Defaults()
{
    static tPanelMgrServices defaults;
    return defaults;
}

// Returns the pointer by reference so that SetPanelMgrServices() can assign through it. It starts
// at the defaults and the setter turns null into them, so PanelMgrServices() can dereference it
// unchecked.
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

// The global has the base type, so the cast gives null both when there is no controller and when a
// controller of another class is installed. Callers must handle null.
tCharacterLogOnCtlrC* LogOnController()
{
    return dynamic_cast<tCharacterLogOnCtlrC*>(gCharacterLogOnCtlr);
}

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

// A null panel, or one of another class, counts as having no missions. The two queries below
// answer false in that case, so a missing panel is empty, never busy and without an offer.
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

// These three bodies run for a handle that does not override them; tDialogHandle overrides each
// one and drives a real dialog.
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
    // The dialog is a member of the handle, so it lives exactly as long as the pointer the caller
    // receives.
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
    // Asking Exists() first makes closing a no-op without a dialog; the panel manager calls this
    // on leaving and on an OK without knowing whether one was shown.
    if (tMessageDialogGlobal::Exists())
        tMessageDialogGlobal::Instance().Close();
}

std::unique_ptr<tBriefingHolderBase> tPanelMgrServices::MakeBriefing()
{
    return std::make_unique<tMetaClientBriefing>();
}

void tPanelMgrServices::StartCampaignStack(const tServerListEntry& entry)
{
    gCampaignServerManager = new tServerManager(&entry);
    // The global is set before Start(), so code that runs during the start can already reach the
    // manager through it.
    gCampaignServerManager->Start();
}

bool tPanelMgrServices::IsCampaignStackReady()
{
    // The null test must come first: before StartCampaignStack() the answer is simply false. The
    // switch is asked only once the servers are registered.
    return gCampaignServerManager != nullptr && gCampaignServerManager->AreServersRegistered() &&
           gCampaignServerManager->IsSwitchConnected();
}

void tPanelMgrServices::LogOnCharacter(const std::string& logOnName, const std::string& characterName,
                                       const std::string& address)
{
    // The previous controller goes first, so the status of an earlier attempt cannot be taken for
    // this one's. Deleting null is harmless on the first log-on.
    delete gCharacterLogOnCtlr;
    auto* controller = new tCharacterLogOnCtlrC();
    gCharacterLogOnCtlr = controller;
    controller->LogOn(logOnName, characterName, std::string(), address, tCharacterLogOnCtlrC::kLogOnSeconds);
}

uint32_t tPanelMgrServices::CharacterLogOnStatus()
{
    tCharacterLogOnCtlrC* controller = LogOnController();
    return controller != nullptr ? controller->GetLogOnStatus() : tCharacterLogOnCtlrC::kNone;
}

void tPanelMgrServices::TakeLoggedOnCharacter()
{
    tCharacterLogOnCtlrC* controller = LogOnController();
    if (controller == nullptr)
        return;
    // The old name is copied out inside its own block, so the guard on the current character is
    // gone before SetCharacter() replaces that character below.
    std::string logOnName;
    {
        tLockedPtrGuard<tClientCharacter> current = ProgramPlayer().GetLockedCharacter();
        if (current.Get() != nullptr)
            logOnName = current->GetLogonName();
    }
    // The client's objects are named after the account it logged on with.
    auto* character = new tClientCharacter(controller->GetCharacter());
    // A name in the answer wins; the old one only fills a gap. Without a current character the old
    // name is empty too, and the new character then stays unnamed.
    if (character->GetLogonName().empty())
        character->SetLogonName(logOnName);
    ProgramPlayer().SetCharacter(character);
}

tPanelMgrServices& PanelMgrServices()
{
    return *Current();
}

void SetPanelMgrServices(tPanelMgrServices* services)
{
    // The installed object is not owned here: the caller keeps it alive until another object, or
    // null, takes its place.
    Current() = services != nullptr ? services : &Defaults();
}

}  // namespace nMetaClient
