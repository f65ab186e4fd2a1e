/*
 * Turns the mission relay's messages 2 to 7 into calls on the mission controller, the mission
 * panel or the main thread's UI. Each procedure adds one state under its message code in its
 * constructor and calls Next; the state logs its step, reads the record if it needs one, calls
 * Next again and then does its work. Campaign events are posted to the main thread, where a
 * retirement is shown at once and a death runs through two waits on one shared timer.
 * StopDeathDisplay breaks that chain, and RegisterCreators ties the codes to the procedures.
 */
#include "MetaClient/MetaClientMission/AsyncClientMissionProcedures/ClientMissionProcedures.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/MetaClientMission/MissionRelayC.h"
#include "MetaClient/PanelMgr.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Timer/HeartbeatTimer.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

using namespace nStoredProcedureArguments;

namespace {

constexpr const char* kListsSource =
    "MetaClient\\MetaClientMission\\AsyncClientMissionProcedures\\AsyncClientMissionProcedures_ReceiveMissionLists";
constexpr const char* kReadySource =
    "MetaClient\\MetaClientMission\\AsyncClientMissionProcedures\\AsyncClientMissionProcedures_ReadyToPlayResponseMsg";
constexpr int32_t kSinglePlayerGameType = 4;

void LogStep(const char* line)
{
    nLog::InfoStream << line << nLog::EndMessage;
}

// The word becomes part of the end scene's name. Null marks a kind without a scene, which
// ShowEndScene turns into an empty name.
const char* KindWord(uint32_t kind)
{
    switch (kind) {
    case tDisplayCampaignEvent::kRetired:
        return "End_Retire";
    case tDisplayCampaignEvent::kDied:
        return "End_PlayerDie";
    case tDisplayCampaignEvent::kEmpireFell:
        return "End_EmpDie";
    default:
        return nullptr;
    }
}

// Without a character the default id is returned, so the busy answer to an offer can still be
// built.
nDatabase::tID LocalCharacterId()
{
    auto character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetID() : nDatabase::tID();
}

// Without a character this gives -1, which equals none of the empires 0 to 8 that have end scenes.
// Such a player's display therefore stops after the first scene.
int32_t LocalEmpire()
{
    auto character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetPoliticalControl() : -1;
}

constexpr uint32_t kDeathWaitMilliseconds = 3000;

// The death display's waits are frame timers: a heartbeat timer fires on the main thread
// in the frame after its time, so no thread sleeps and every frame is drawn.
// Never destroyed: a relay that goes at exit may still stop it.
tHeartbeatTimer& DeathTimer()
{
    static auto* timer = new tHeartbeatTimer;
    return *timer;
}

// The second wait over: the campaign is left for the list of campaigns.
void LeaveAfterDeath(tTimer*, uint32_t)
{
    // The player may have left the campaign during the three seconds, so the manager is checked
    // first: shutdown begins only if it is active and not already shutting down.
    if (tPanelMgr::Instance().IsActive() && !tPanelMgr::Instance().IsShuttingDown())
        tPanelMgr::Instance().BeginShutdown();
}

// The first wait over: for the player's own empire its death scene, then the second.
void ShowOwnDeath(tTimer*, uint32_t empire)
{
    // The empire comes back as the timer's unsigned argument and is cast to compare with the
    // signed LocalEmpire. For another empire the chain ends here and the campaign goes on.
    if (static_cast<int32_t>(empire) != LocalEmpire())
        return;
    // The kind is fixed to kDied whatever started the chain. When the player's own empire 3 falls,
    // its End_EmpDie scene shows at once, its End_PlayerDie scene after 3 seconds, and the
    // campaign is left after 6.
    nAsyncClientMissionProcedures::ShowEndScene(empire, tDisplayCampaignEvent::kDied);
    DeathTimer().StartFunction(kDeathWaitMilliseconds, 0, &LeaveAfterDeath, 0);
}

// Only in the single-player campaign: the end scene of the event, then the waits.
void ShowDeath(uint32_t empire, uint32_t kind)
{
    // In other game types a death event shows nothing and starts no timer.
    if (GameInfo().GetGameType() != kSinglePlayerGameType)
        return;
    nAsyncClientMissionProcedures::ShowEndScene(empire, kind);
    // The empire travels as the timer's argument, because the event's procedure may be gone when
    // the wait ends.
    DeathTimer().StartFunction(kDeathWaitMilliseconds, 0, &ShowOwnDeath, empire);
}

}  // namespace

namespace nAsyncClientMissionProcedures {

std::string ShowEndScene(uint32_t empire, uint32_t kind)
{
    const char* word = KindWord(kind);
    // The empire is unsigned here, so a value that was negative before conversion is far above 8
    // and is refused too. The check has to come before the cast to int32_t below.
    if (word == nullptr || empire > 8)
        return {};
    const std::string name = tMissionCtrlC::RaceEndSceneName(static_cast<int32_t>(empire), word);
    nMetaClient::ClientUI().mShowSceneAt(name.c_str(), false, nullptr, 800, 600);
    return name;
}

void ShowRetirement(uint32_t empire, uint32_t kind)
{
    // An unknown kind or empire gives an empty name: no scene is then left to clear at the next
    // click, but the spacebar line is still added to the chat.
    const std::string name = ShowEndScene(empire, kind);
    tPanelMgr& manager = tPanelMgr::Instance();
    if (!name.empty())
        manager.ClearSceneOnNextClick(name);
    manager.AddChatLine(GetASCIICharacterSet() != 0 ? kSpacebarTextGerman : kSpacebarText, kSpacebarColor);
}

// One class serves both codes. The host flag picks the code of the state, the log line and the
// controller's method, while reading the push and answering it are shared.
tNewMissionMsg::tNewMissionMsg(tMissionRelayC* relay, tMissionCtrlC* ctrl, bool host)
    : fRelay(relay),
      fCtrl(ctrl),
      fHost(host)
{
    const uint16_t code = host ? kHostNewMissionMsg : kPlayNewMissionMsg;
    AddState(code, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStep(fHost ? "MetaClient: kHostNewMissionMsg" : "MetaClient: kPlayNewMissionMsg");
                 tPushMatchedMission push;
                 ReadProcedureRecord(data, push);
                 // Stays false when there is no controller, so the push is still answered, as not
                 // accepted.
                 bool accepted = false;
                 if (fCtrl != nullptr) {
                     // The wait is set before the mission is handed over, so the controller
                     // already has this push's value when it takes the mission.
                     fCtrl->SetReadyWait(push.GetReadyWait());
                     accepted = fHost ? fCtrl->HostNewMission(push) : fCtrl->PlayNewMission(push);
                 }
                 Next();
                 if (fRelay != nullptr)
                     fRelay->RespondToPush(push, accepted);
             }));
    Next();
}

// The panel found here serves the check below; the state looks it up afresh when the message is
// handled.
tReceiveMissionLists::tReceiveMissionLists(tMissionRelayC* relay)
    : fRelay(relay),
      fPanel(tMetaClientMissionPanel::Find())
{
    QV_VALIDATE_TEXT_AT(fPanel != nullptr, "fpMetaClientMissionPanel", kListsSource, 44);
    QV_VALIDATE_TEXT_AT(fRelay != nullptr, "fpMissionRelayC", kListsSource, 45);
    AddState(kReceiveMissionLists, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStep("MetaClient: kReceiveMissionLists");
                 tChooseMissionRequest request;
                 ReadProcedureRecord(data, request);
                 Next();
                 // Looked up again: the manager may have taken its panels down since.
                 fPanel = tMetaClientMissionPanel::Find();
                 if (fPanel == nullptr || fRelay == nullptr)
                     return;
                 const tRefPtr<nSwitch::tAddress> returnAddress = request.GetReturnAddress();
                 // The offer must ask for an answer, carry an address object, and that address
                 // must itself be valid. The pointer is tested before it is followed.
                 const bool answers = request.WantsResponse() && returnAddress.IsValid() && returnAddress->IsValid();
                 // A drafted list still open, or a mission already picked, must not be replaced by
                 // a new offer. The panel's list and reply address stay as they are on this path.
                 if (fPanel->IsListForced() || fPanel->IsPlaySelected()) {
                     // Busy: index -2, only when the offer wants an answer.
                     if (answers) {
                         const tChooseMissionRequest::tChooseMissionResponse busy(-2, LocalCharacterId(), false);
                         fRelay->GetSwitchAccess().Send(*returnAddress, request.GetReturnMessageID(), busy);
                     }
                     return;
                 }
                 // An offer without a usable return address resets the panel's. Otherwise
                 // ChooseMission would send the player's choice to the sender of an earlier offer;
                 // with an invalid address it goes to the mission matcher.
                 if (answers)
                     fPanel->SetReplyAddress(*returnAddress, request.GetReturnMessageID());
                 else
                     fPanel->SetReplyAddress(nSwitch::tAddress(), 0);
                 // The controller is optional here: without one the list is still shown, and only
                 // the response wait is dropped.
                 if (tMissionCtrlC* ctrl = fRelay->GetController())
                     ctrl->SetResponseWait(request.GetResponseWait());
                 std::vector<std::pair<std::string, bool>> selections;
                 // The flag of each pair becomes the entry's must-play flag in the panel, which
                 // decides whether its Forfeit button can be used.
                 for (const auto& selection : request.GetMissionSelections())
                     selections.emplace_back(selection.GetDescription(), selection.GetSelectable());
                 fPanel->SetMissionList(selections, request.GetDrafted());
             }));
    Next();
}

tClearMissionLists::tClearMissionLists()
{
    AddState(kClearMissionLists, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 LogStep("MetaClient: kClearMissionLists");
                 Next();
                 // The panel exists only while the manager has its panels up. With none there is
                 // no offer to clear.
                 if (tMetaClientMissionPanel* panel = tMetaClientMissionPanel::Find())
                     panel->ClearMissionLists();
             }));
    Next();
}

tReadyToPlayResponseMsg::tReadyToPlayResponseMsg(tMissionRelayC* relay, tMissionCtrlC* ctrl)
    : fRelay(relay),
      fCtrl(ctrl)
{
    QV_VALIDATE_TEXT_AT(fRelay != nullptr, "relay", kReadySource, 37);
    QV_VALIDATE_TEXT_AT(fCtrl != nullptr, "ctrl", kReadySource, 38);
    AddState(kReadyToPlayResponseMsg, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStep("MetaClient: kReceiveReadyToPlay");
                 tReadyToPlayRequest request;
                 ReadProcedureRecord(data, request);
                 Next();
                 // The pointer was taken when the procedure was made, and it is tested again
                 // before the request is passed on.
                 if (fCtrl != nullptr)
                     fCtrl->ReadyToPlay(request);
             }));
    Next();
}

tDisplayCampaignEvent::tDisplayCampaignEvent(tMissionRelayC* relay, tMissionCtrlC* ctrl) : fRelay(relay), fCtrl(ctrl)
{
    AddState(kDisplayCampaignEvent, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 LogStep("MetaClient: kDisplayCampaignEvent");
                 ReadProcedureRecord(data, fEvent);
                 Next();
                 // Both values are copied into locals, and the posted work captures those copies
                 // rather than this procedure, which may have ended before the main thread runs
                 // it.
                 const uint32_t kind = fEvent.GetEventType();
                 const uint32_t empire = fEvent.GetEmpire();
                 switch (kind) {
                 case nStoredProcedureArguments::tDisplayCampaignEvent::kRetired:
                     nMetaClient::PostToMainThread([empire, kind] { ShowRetirement(empire, kind); });
                     break;
                 case nStoredProcedureArguments::tDisplayCampaignEvent::kDied:
                     nMetaClient::PostToMainThread([empire, kind] { ShowDeath(empire, kind); });
                     break;
                 case nStoredProcedureArguments::tDisplayCampaignEvent::kEmpireFell:
                     // Whose empire fell is decided on the main thread, when the work runs. The
                     // player's own takes the death path, which shows only in the single-player
                     // game type; another's takes the retirement display in every game type.
                     nMetaClient::PostToMainThread([empire, kind] {
                         if (static_cast<int32_t>(empire) == LocalEmpire())
                             ShowDeath(empire, kind);
                         else
                             ShowRetirement(empire, kind);
                     });
                     break;
                 default:
                     break;
                 }
             }));
    Next();
}

// Stops the wait now running, whichever of the two it is, so neither the second scene nor the
// shutdown follows. A scene already on the screen is not taken down.
void StopDeathDisplay()
{
    DeathTimer().Stop();
}

// The creators keep a plain pointer to the relay, so it must outlive them. Those that need the
// controller ask the relay for it when they run, so each procedure gets the one set at that moment
// and not the one at registration.
void RegisterCreators(tMissionRelayC& relay)
{
    tMissionRelayC* owner = &relay;
    relay.AddCreator(kHostNewMissionMsg, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new tNewMissionMsg(owner, owner->GetController(), true));
    });
    relay.AddCreator(kPlayNewMissionMsg, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new tNewMissionMsg(owner, owner->GetController(), false));
    });
    relay.AddCreator(kReceiveMissionLists,
                     [owner] { return tRefPtr<nSwitch::tAsyncProcedure>(new tReceiveMissionLists(owner)); });
    relay.AddCreator(kClearMissionLists, [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tClearMissionLists()); });
    relay.AddCreator(kReadyToPlayResponseMsg, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new tReadyToPlayResponseMsg(owner, owner->GetController()));
    });
    relay.AddCreator(kDisplayCampaignEvent, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new tDisplayCampaignEvent(owner, owner->GetController()));
    });
}

}  // namespace nAsyncClientMissionProcedures
