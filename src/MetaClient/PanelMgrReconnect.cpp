// The panel manager's lost-link step: an online campaign whose central link dropped is
// taken down and built again from its server-list entry, a try every
// kReconnectIntervalMs of the heartbeat clock, until the character is logged on again or
// the tries run out. Nothing here waits: every step is one look from Update.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/ServerListEntry.h"
#include "Meta/Servers/ServerManager.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/PanelMgrServices.h"
#include "app/GameStateMgr.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

#include <cstring>
#include <string>

namespace {

using nMetaClient::ClientUI;
using nMetaClient::PanelMgrServices;

constexpr const char* kReconnectScene = "General_Error";
constexpr const char* kReconnectText = "ErrorMessage";

uint32_t Now()
{
    return tHeartbeatData::Instance()->Now();
}

// Whether the heartbeat time has reached the mark (the clock may wrap).
bool Reached(uint32_t mark)
{
    return static_cast<int32_t>(Now() - mark) >= 0;
}

}  // namespace

bool tPanelMgr::IsOnlineStack() const
{
    return fGameType == kOnlineCampaignGame && gCampaignServerManager != nullptr &&
           gCampaignServerManager->GetServerListEntry() != nullptr;
}

void tPanelMgr::ShowReconnectLine()
{
    ClientUI().mSetText(kReconnectText, std::string(kReconnectingText) + " (" + std::to_string(fReconnectTry) + ")");
}

void tPanelMgr::BeginReconnect()
{
    nLog::GeneralStream << nLog::Warning << "The link to the campaign's central switch was lost; reconnecting"
                        << nLog::EndMessage;
    fReconnectEntry = std::make_unique<tServerListEntry>(*gCampaignServerManager->GetServerListEntry());
    fTabBeforeLoss = fCurrentTab;
    fReconnectTry = 1;
    fNextTryMs = Now() + kReconnectIntervalMs;
    PanelMgrServices().CloseGlobalMessageDialog();
    if (fQuitConfirmShown) {
        fQuitConfirmShown = false;
        ClientUI().mUnloadScene("Exit_Meta");
    }
    ClientUI().mShowSceneAt(kReconnectScene, false, nullptr, 640, 480);
    ShowReconnectLine();
    // The panels and relays live on the switch that goes down with the stack.
    ClosePanels();
    SetPanelMgrRunning(false);
    tThreadPool::Instance()->RunQueued(true);
    DeletePanelsAndRelays();
    PanelMgrServices().ReleaseMissionRelay();
    EndReconnectTry();
}

void tPanelMgr::EndReconnectTry()
{
    RemoveLostCallback();
    fConnectionLost = false;
    delete gCharacterLogOnCtlr;
    gCharacterLogOnCtlr = nullptr;
    if (gCampaignServerManager != nullptr)
        gCampaignServerManager->BeginShutdown();
    fReconnect = eReconnect::kStackDown;
}

void tPanelMgr::StartReconnectTry()
{
    nLog::InfoStream << "Reconnecting to the campaign, try " << fReconnectTry << " of " << kReconnectTries
                     << nLog::EndMessage;
    fNextTryMs = Now() + kReconnectIntervalMs;
    fStepStartMs = Now();
    PanelMgrServices().StartCampaignStack(*fReconnectEntry);
    // The new switch reports its own lost link.
    AddLostCallback();
    fReconnect = eReconnect::kConnecting;
}

void tPanelMgr::UpdateReconnect()
{
    // Nothing the player does reaches the campaign while it is away.
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {}
    switch (fReconnect) {
    case eReconnect::kStackDown:
        if (gCampaignServerManager != nullptr && !gCampaignServerManager->IsFullyDown())
            return;
        delete gCampaignServerManager;
        gCampaignServerManager = nullptr;
        if (fReconnectTry > kReconnectTries) {
            GiveUpReconnect();
            return;
        }
        ShowReconnectLine();
        fReconnect = eReconnect::kWaiting;
        return;
    case eReconnect::kWaiting:
        if (Reached(fNextTryMs))
            StartReconnectTry();
        return;
    case eReconnect::kConnecting: {
        // A link that is up has the log-on's time to find every server's address; one
        // that is not gives the try up when the next is due.
        const bool linked = gCampaignServerManager != nullptr && gCampaignServerManager->IsSwitchConnected();
        if (fConnectionLost || Reached(linked ? fStepStartMs + kReconnectLogOnMs : fNextTryMs)) {
            ++fReconnectTry;
            EndReconnectTry();
            return;
        }
        if (!PanelMgrServices().IsCampaignStackReady())
            return;
        {
            std::string logOnName;
            std::string characterName;
            std::string address;
            tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
            if (character.Get() != nullptr) {
                logOnName = character->GetLogonName();
                characterName = character->GetCharacterName();
                address = character->GetIPAddress();
            }
            character.Unlock();
            PanelMgrServices().LogOnCharacter(logOnName, characterName, address);
        }
        fStepStartMs = Now();
        fReconnect = eReconnect::kLoggingOn;
        return;
    }
    case eReconnect::kLoggingOn: {
        const uint32_t status = PanelMgrServices().CharacterLogOnStatus();
        if (status == tCharacterLogOnCtlrC::kLoggedOn && !fConnectionLost) {
            FinishReconnect();
            return;
        }
        if (!fConnectionLost && status == tCharacterLogOnCtlrC::kWaiting && !Reached(fStepStartMs + kReconnectLogOnMs))
            return;
        nLog::GeneralStream << nLog::Warning << "The character's log-on after a lost link ended with status " << status
                            << nLog::EndMessage;
        ++fReconnectTry;
        EndReconnectTry();
        return;
    }
    case eReconnect::kNone:
        return;
    }
}

void tPanelMgr::FinishReconnect()
{
    nLog::InfoStream << "Reconnected to the campaign after " << fReconnectTry << " tries" << nLog::EndMessage;
    PanelMgrServices().TakeLoggedOnCharacter();
    fReconnect = eReconnect::kNone;
    fReconnectEntry.reset();
    ClientUI().mUnloadScene(kReconnectScene);
    fCurrentTab = fTabBeforeLoss;
    OpenPanels();
    fCurrentSideBar = -1;
    ApplySideBarSelection();
}

void tPanelMgr::GiveUpReconnect()
{
    nLog::GeneralStream << nLog::Warning << "The campaign could not be reached again after " << kReconnectTries
                        << " tries" << nLog::EndMessage;
    fReconnect = eReconnect::kNone;
    fReconnectEntry.reset();
    ClientUI().mUnloadScene(kReconnectScene);
    GameInfo().SetGameType(0);
    fCurrentTab = -1;
    nMetaClient::SetCampaignLostText(kCampaignLostText);
    // Back to the selector below the campaign's screens, or to it anew when it is not there.
    while (tGameStateMgr::GetCurrentState() != nullptr &&
           std::strcmp(tGameStateMgr::GetCurrentState()->GetName(), kSelectorName) != 0)
        if (!tGameStateMgr::PopState())
            break;
    tGameState* current = tGameStateMgr::GetCurrentState();
    if (current == nullptr || std::strcmp(current->GetName(), kSelectorName) != 0)
        if (tGameState* selector = tGameStateMgr::FindStateByName(kSelectorName))
            tGameStateMgr::SwitchState(selector);
}
