// The script network messages as every machine runs them.
#include "entity/teams/TeamMgr.h"
#include "missions/MissionScriptMgr.h"
#include "missions/MissionScriptModule.h"
#include "missions/NarrowText.h"
#include "missions/log/MissionLog.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/msg/NetMsgScript.h"

#include <algorithm>
#include <bit>
#include <string>

namespace {

// The status word is a set of bits. Failure is tested before success, so 0x10002, which has a bit
// of both, counts as a failure. kSilentStatus is compared as a whole value and not as a mask:
// 0x80001 is not silent and reports success.
constexpr uint32_t kFailureBits = 0x70000u;
constexpr uint32_t kSuccessBits = 0xFu;
constexpr uint32_t kSilentStatus = 0x80000u;
constexpr uint32_t kEndKindBit = 0x80000000u;

// The officer's message kind of an in-game message's kind.
int32_t OfficerKind(int32_t kind)
{
    // Kinds 0, 2 and 3 pass through, and everything else becomes 1, so 1 stays 1 and 7 turns into
    // 1. Kind 4 does not get here from mInGameMessage, which returns before this call.
    return kind == 0 || kind == 2 || kind == 3 ? kind : 1;
}

}  // namespace

// Decides which ids HandleNetMessage claims. The two ranges include both ends and depend on the
// numeric order of the ids, so a message registered below whose id falls outside them needs its
// own term here, or its handler is not reached through HandleNetMessage.
bool tMissionScriptMgr::HandlesId(uint8_t id)
{
    return (id == tNetMsgId::kScriptEvent) ||
           (id >= tNetMsgId::kTeamScriptDescription && id <= tNetMsgId::kMissionEnd) ||
           id == tNetMsgId::kSetShipPlayerControlled ||
           (id >= tNetMsgId::kSystemHealthAnswer && id <= tNetMsgId::kSystemFractionAnswer) ||
           id == tNetMsgId::kItemAmountAnswer || id == tNetMsgId::kItemCapacityAnswer;
}

// False means the frame belongs to someone else. True means only that the id is one of this
// manager's; the handler may still have ignored the content.
bool tMissionScriptMgr::HandleNetMessage(const tNetFrame& frame)
{
    if (!HandlesId(frame.fHeader.mId()))
        return false;
    fHandlers.mDispatch(frame);
    return true;
}

// Binds each id to a lambda that unpacks the message and passes it on. The lambdas capture this,
// so the manager must outlive the table that holds them. The entries of fParts are optional, and a
// message for an unset one is dropped.
void tMissionScriptMgr::RegisterHandlers(tNetMsgHandlers& handlers)
{
    using H = const tNetMsg_Header&;
    handlers.mRegister<tShipSystemsInfo>(tNetMsgId::kScriptEvent, [this](H, tShipSystemsInfo& m) { DeliverEvent(m); });
    handlers.mRegister<tNetMsg_kTeamScriptDescription>(
        tNetMsgId::kTeamScriptDescription, [this](H, tNetMsg_kTeamScriptDescription& m) {
            // The casts keep the bits of negative fields, so a -1 arrives as 0xFFFFFFFF.
            DeliverTeamDescription(tTeamDescription(static_cast<uint32_t>(m.fTeam), static_cast<uint32_t>(m.fRace),
                                                    m.fFlag, static_cast<uint32_t>(m.fTeamSpec),
                                                    static_cast<uint32_t>(m.fSecondValue)));
        });
    handlers.mRegister<tNetMsg_kShipScriptDescription>(
        tNetMsgId::kShipScriptDescription, [this](H, tNetMsg_kShipScriptDescription& m) {
            // The description gets pointers into these two strings, so they must be named locals
            // that live until DeliverShipDescription has returned; a temporary would be gone at
            // the end of its own statement.
            const std::string className = nMissions::NarrowText(m.fClassName);
            const std::string shipName = nMissions::NarrowText(m.fShipName);
            tShipDescription ship;
            ship.fTeam = m.fTeam;
            ship.fClassName = className.c_str();
            ship.fClassType = m.fClassType;
            ship.fShipName = shipName.c_str();
            ship.fId = m.fLastWord;
            DeliverShipDescription(ship);
        });
    handlers.mRegister<tNetMsg_kTeamReady>(tNetMsgId::kTeamReady,
                                           [this](H, tNetMsg_kTeamReady& m) { TeamReady(m.fTeam); });
    handlers.mRegisterBodiless(tNetMsgId::kBeginMission, [this](H) { BeginMission(); });
    handlers.mRegister<tNetMsg_kDisplayInGameMessage>(
        tNetMsgId::kDisplayInGameMessage,
        [this](H, tNetMsg_kDisplayInGameMessage& m) { mInGameMessage(nMissions::NarrowText(m.fText), m.fKind); });
    handlers.mRegister<tShipSystemsInfo>(tNetMsgId::kSetCommButton, [this](H, tShipSystemsInfo& m) {
        if (fParts.fCommButton)
            fParts.fCommButton(m);
    });
    // Only the count is reset. Old lines stay in the array until they are overwritten, so
    // fDebriefingCount decides which lines are valid.
    handlers.mRegisterBodiless(tNetMsgId::kResetDebriefing, [this](H) { fDebriefingCount = 0; });
    handlers.mRegister<tNetMsg_kBriefingText>(tNetMsgId::kDebriefingMessage, [this](H, tNetMsg_kBriefingText& m) {
        // Lines beyond kDebriefingLines are dropped, which keeps the index inside the array.
        if (fDebriefingCount < kDebriefingLines)
            fDebriefing[static_cast<std::size_t>(fDebriefingCount++)] = nMissions::NarrowText(m.fText);
    });
    handlers.mRegister<tNetMsg_kPlayerStatusChange>(
        tNetMsgId::kPlayerStatusChange, [this](H, tNetMsg_kPlayerStatusChange& m) {
            mStatusChange(m.fStatus, m.fVictoryLevel, m.fPrestige, m.fBonusPrestige);
        });
    handlers.mRegister<tNetMsg_kSetTeamRelation>(tNetMsgId::kSetTeamRelation, [this](H, tNetMsg_kSetTeamRelation& m) {
        mTeamRelation(m.fTeamA, m.fTeamB, m.fRelation, m.fAIWord, m.fAIValue);
    });
    handlers.mRegister<tNetMsg_kScriptPrimitive>(tNetMsgId::kScriptPrimitive, [this](H, tNetMsg_kScriptPrimitive& m) {
        mScriptPrimitive(m.fAction, m.fScriptEntity);
    });
    handlers.mRegister<tNetMsg_kTrackDistanceFromTarget>(tNetMsgId::kTrackDistanceFromTarget,
                                                         [this](H, tNetMsg_kTrackDistanceFromTarget& m) {
                                                             // The host skips this message and the final
                                                             // destination below, while the goal indicator is
                                                             // passed on for the host as well.
                                                             if (!mIsHost() && fParts.fTrackDistance)
                                                                 fParts.fTrackDistance(m);
                                                         });
    handlers.mRegister<tNetMsg_kSetFinalDestination>(tNetMsgId::kSetFinalDestination,
                                                     [this](H, tNetMsg_kSetFinalDestination& m) {
                                                         if (!mIsHost() && fParts.fFinalDestination)
                                                             fParts.fFinalDestination(m);
                                                     });
    handlers.mRegister<tNetMsg_kSetGoalIndicator>(tNetMsgId::kSetGoalIndicator,
                                                  [this](H, tNetMsg_kSetGoalIndicator& m) {
                                                      if (fParts.fGoalIndicator)
                                                          fParts.fGoalIndicator(m);
                                                  });
    handlers.mRegisterBodiless(tNetMsgId::kStartBattle, [this](H) {
        // StartBattle runs while the script records are still there; they are cleared afterwards.
        // The log is cleared before NewPage, so that the battle begins with a fresh page that the
        // clearing does not remove.
        StartBattle();
        mQueueToAll(tNetMsgId::kStartSignal);
        fScriptRecords.clear();
        tMissionLogPage::ClearLog();
        tMissionLogPage::NewPage();
    });
    handlers.mRegisterBodiless(tNetMsgId::kMissionEnd, [this](H) { mMissionEnd(); });
    handlers.mRegister<tNetMsg_kSetShipPlayerControlled>(tNetMsgId::kSetShipPlayerControlled,
                                                         [this](H, tNetMsg_kSetShipPlayerControlled& m) {
                                                             if (fParts.fPlayerControlled)
                                                                 fParts.fPlayerControlled(m.fShipId);
                                                         });
    handlers.mRegister<tNetMsg_kQUERRYREQUEST_HEALTH>(
        tNetMsgId::kSystemHealthAnswer, [this](H, tNetMsg_kQUERRYREQUEST_HEALTH& m) {
            // The first integer tells the receiver which answer this is: 0 for the current value,
            // 1 for the fraction and 2 for the maximum. The item answers use 0 and 2 in the same
            // way under kEventStores.
            mSystemAnswer(m.fShip, {0, m.fWord1, m.fWord2, 0, 0}, {}, kEventSystems);
        });
    handlers.mRegister<tNetMsg_kQUERRYREQUEST_HEALTH>(
        tNetMsgId::kSystemMaxHealthAnswer, [this](H, tNetMsg_kQUERRYREQUEST_HEALTH& m) {
            mSystemAnswer(m.fShip, {2, m.fWord1, m.fWord2, 0, 0}, {}, kEventSystems);
        });
    handlers.mRegister<tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE>(
        tNetMsgId::kSystemFractionAnswer, [this](H, tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE& m) {
            // The fraction travels as the bits of a float in an integer word, so it is
            // reinterpreted and not converted: 0x3F000000 becomes 0.5, where a numeric cast would
            // give 1056964608.
            mSystemAnswer(m.fShip, {1, m.fWord1, 0, 0, 0}, {std::bit_cast<float>(m.fWord2), 0, 0, 0, 0}, kEventSystems);
        });
    handlers.mRegister<tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT>(
        tNetMsgId::kItemAmountAnswer, [this](H, tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT& m) {
            // The last integer comes from fWord5, not fWord4. The capacity answer sends 0 in that
            // place.
            mSystemAnswer(m.fShip, {0, m.fWord1, m.fWord2, m.fWord3, m.fWord5}, {}, kEventStores);
        });
    handlers.mRegister<tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT>(
        tNetMsgId::kItemCapacityAnswer, [this](H, tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT& m) {
            mSystemAnswer(m.fShip, {2, m.fWord1, m.fWord2, m.fWord3, 0}, {}, kEventStores);
        });
}

void tMissionScriptMgr::mInGameMessage(const std::string& text, int32_t kind)
{
    // Kind 4 goes to the top text alone. Every other kind is shown at the bottom and also sent to
    // the officer, with a line break added.
    if (kind == 4) {
        if (fParts.fTopText)
            fParts.fTopText(text, kGreen);
        return;
    }
    if (fParts.fBottomText)
        fParts.fBottomText(text, kYellow);
    if (fParts.fOfficerMessage)
        fParts.fOfficerMessage(OfficerKind(kind), text + "\n");
}

// Stores the result for mMissionEnd and announces it. A status of 0 is ignored entirely, so
// prestige and victory level sent with it are not stored either.
void tMissionScriptMgr::mStatusChange(int32_t status, int32_t victory, int32_t prestige, int32_t bonus)
{
    if (status == 0)
        return;
    fPrestigeGained = prestige;
    fBonusPrestige = bonus;
    fVictoryLevel = victory;
    fMissionStatus = static_cast<uint32_t>(status);
    // Checked after the fields are stored, so a silent status still counts when the mission ends
    // and only the text is left out.
    if (fMissionStatus == kSilentStatus)
        return;
    // Applies when neither mask matches: 0x100 shows "MsnIncomp" in red, 0x2 shows
    // "MissionComplete" in green and 0x10000 shows "MissionFail" in red.
    const char* key = "MsnIncomp";
    uint32_t colour = kRed;
    if ((fMissionStatus & kFailureBits) != 0) {
        key = "MissionFail";
    } else if ((fMissionStatus & kSuccessBits) != 0) {
        key = "MissionComplete";
        colour = kGreen;
    }
    // Without a string lookup the key itself is displayed.
    const std::string text = fParts.fUIString ? fParts.fUIString(key) : std::string(key);
    if (fParts.fTopText)
        fParts.fTopText(text, colour);
}

// Copies the status into fSetup, which must be set by now, then raises the end event and the sound
// cue. A negative fEndDelay selects the default of 8 seconds after a failure and 4 otherwise; 0 is
// a real delay and is kept.
void tMissionScriptMgr::mMissionEnd()
{
    fSetup->fMissionStatus = fMissionStatus;
    const int32_t delay = fSetup->fEndDelay;
    int32_t kind = kEndKind;
    int32_t seconds = delay;
    int32_t cue = kEndCue;
    if ((fMissionStatus & kFailureBits) != 0) {
        // Clears the bit in the copy only: 0x80010000 is stored in fSetup as 0x10000, while
        // fMissionStatus keeps the bit. After a failure the mission type picks the end kind,
        // otherwise this bit does.
        fSetup->fMissionStatus &= ~kEndKindBit;
        kind = fSetup->fMissionType == 0 || fSetup->fMissionType == 1 ? kEndKindCampaign : kEndKind;
        seconds = delay < 0 ? 8 : delay;
        cue = kEndFailureCue;
    } else {
        kind = (fMissionStatus & kEndKindBit) != 0 ? kEndKindCampaign : kEndKind;
        seconds = delay < 0 ? 4 : delay;
    }
    if (fParts.fGameEvent)
        fParts.fGameEvent(kind, seconds);
    if (fParts.fSoundCue)
        fParts.fSoundCue(cue);
}

void tMissionScriptMgr::mScriptPrimitive(int32_t action, int32_t index)
{
    // The index comes from the message, so it is checked before the cast, which would turn -1 into
    // a huge index.
    if (index < 0 || index >= tScriptContext::kDrawings)
        return;
    // A reference to the context's own slot, so the reset below deletes the drawing and leaves the
    // slot empty. Later messages for that index then do nothing.
    std::unique_ptr<tScriptDrawing>& slot = Context().fDrawings[static_cast<std::size_t>(index)];
    if (!slot)
        return;
    if (action == 1)
        slot.reset();
    else if (action == 2)
        slot->fStyle |= 0x4000u;
    else if (action == 3)
        slot->fStyle |= 0x8000u;
}

// One team number out of range drops the whole message. The AI part is called after the relation
// is set, and also when there is no team manager.
void tMissionScriptMgr::mTeamRelation(int32_t a, int32_t b, int32_t code, int32_t word, float value)
{
    if (a < 0 || a >= kTeams || b < 0 || b >= kTeams)
        return;
    if (fParts.fTeams != nullptr) {
        fParts.fTeams->GetTeam(a);
        fParts.fTeams->GetTeam(b);
        fParts.fTeams->SetRelation(a, b, code);
    }
    if (fParts.fTeamAI)
        fParts.fTeamAI(a, b, word, value);
}

void tMissionScriptMgr::mSystemAnswer(int32_t ship, const std::array<int32_t, 5>& ints,
                                      const std::array<float, 5>& floats, int32_t type)
{
    // The answer names only the ship, so its team is looked up here; without a team manager the
    // event is posted with team -1.
    const int32_t team = fParts.fTeams != nullptr ? fParts.fTeams->TeamOfEntity(ship) : -1;
    PostEntityEvent(team, ship, type, ints, floats);
}
