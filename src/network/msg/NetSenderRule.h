#pragma once
// Who may send each battle message id. The session dispatcher checks a received
// frame's sender against its id's rule before running it (SenderMayRun); an id outside
// 0 to 127 has none and is dropped.
#include "network/msg/NetMsgId.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct tNetFrame;

enum class tSenderRule : uint8_t {
    kAny,
    kLocalOnly,      // never taken from a peer
    kHost,           // only from the session host
    kOwnerOfTarget,  // from the owner of the target entity
    // The new entity's id lies in the sender's id block, or the sender is the host
    // (which passes the ships of its team on to a joiner); an id of -1 (one to be
    // assigned) only from the host.
    kOwnerOfIdBlockOrHost,
    kSenderIsBodyPlayer,  // the body's first word is the sender's player id
    // From the machine that controls the target, the target's deciding entity or, when
    // the body names one (fBody), the source's entity.
    kControllerOfDecidingEntity,
    kOwnerOfBodyShip,  // from the owner of the ship the body names (fBody)
    // From the owner of the target or, for the boarders an assault shuttle lands (mode
    // 0, flag 1), from the owner of the ship the body names first.
    kTransportMen,
    // From the owner of the target or, for a release (engage 0), from the owner of the
    // ship the body names: a held ship refuses or breaks free of another's hold.
    kTractorChange,
    kHostOrLocal,  // from the session host or out of the local player's own queue
    // The body's first word is the sender's player id, or the sender is the host (which
    // passes the others' on to a joiner, and sets a newcomer's team and tag).
    kBodyPlayerOrHost,
    // The body's first word is the sender's player id, or the sender is the host and the
    // body's player one of its computer players (it speaks for them).
    kBodyPlayerOrHostForComputer,
    // From the body's old host or, once the transport reported a host change to this
    // machine, from the body's new host (the old host may be gone).
    kHostChange,
};

// The body fields the rules read without decoding the body. Their offsets come from the
// message classes' field tables (SenderBodyOffset).
enum class tSenderBodyField : uint8_t {
    kNone,
    kCreateShipId,      // tNetMsg_kCreateShipFromSpec::fEntityID
    kBodyPlayer,        // fPlayerId of the session messages (the first word of each)
    kDamageSource,      // tNetMsg_kDamage::fSourceID
    kSystemAnswerShip,  // fShip of tNetMsg_kQUERRYREQUEST_HEALTH and _HEALTH_PERCENTAGE
    kItemAnswerShip,    // tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT::fShip
    kTransportMode,     // tNetMsg_kTransportMen::fMode, fTargetShipID, fFlag
    kTransportShip,
    kTransportFlag,
    kTractorTarget,  // tNetMsg_kTractorChangeMessage::fTargetID, fEngage
    kTractorEngage,
    kOldHost,  // tNetMsg_kChangeHost::fOldHost, fNewHost
    kNewHost,
    kContactTarget,  // tNetMsg_kSeekerContact::fTargetID
    kCount,
};

// The field's byte offset in the body, or -1 for kNone (and for a field its table no
// longer gives a fixed offset, so that the rule reading it refuses).
int32_t SenderBodyOffset(tSenderBodyField field);

struct tSenderRuleEntry {
    tSenderRule fRule = tSenderRule::kAny;
    // kOwnerOfBodyShip: the field naming the ship; kControllerOfDecidingEntity: the
    // field naming the source, if any.
    tSenderBodyField fBody = tSenderBodyField::kNone;
};

namespace nSenderRuleDetail {

constexpr std::array<tSenderRuleEntry, 128> Build()
{
    using I = tNetMsgId;
    std::array<tSenderRuleEntry, 128> rules{};
    const auto set = [&rules](tSenderRule rule, std::initializer_list<int> ids,
                              tSenderBodyField body = tSenderBodyField::kNone) {
        for (const int id : ids)
            rules[static_cast<std::size_t>(id)] = {rule, body};
    };
    set(tSenderRule::kLocalOnly, {I::kAICalculation, I::kAIChangeTeamRelationshipToWar, I::kEndGame});
    // Speed, orders and warp-out come from the ship's driver.
    set(tSenderRule::kOwnerOfTarget, {I::kAdjustSpeedAbs,
                                      I::kAdjustSpeedRel,
                                      I::kBreakDown,
                                      I::kCorrectPos,
                                      I::kCaptureShip,
                                      I::kCreateDirect,
                                      I::kCreateQXLFire,
                                      I::kCreateQRB,
                                      I::kCreateSeeker,
                                      I::kCreateSeekerAtPoint,
                                      I::kEnableShipModeChange,
                                      I::kHoldPosition,
                                      I::kLayMine,
                                      I::kMoveInDirection,
                                      I::kMoveTo,
                                      I::kOrbit,
                                      I::kRotateTractor,
                                      I::kSelectTarget,
                                      I::kStop,
                                      I::kTransportBomb,
                                      I::kUpdateInternals,
                                      I::kWarpOut,
                                      I::kUpdateCloakStatus});
    set(tSenderRule::kTransportMen, {I::kTransportMen});
    set(tSenderRule::kTractorChange, {I::kTractorChangeMessage});
    set(tSenderRule::kOwnerOfIdBlockOrHost, {I::kCreateShipFromSpec});
    // Mission scripts send the targetable, can-target and mission-message ids, and the host
    // runs the script.
    set(tSenderRule::kHost, {I::kRejectPlayer,        I::kSetPlayerBPVLimit,  I::kSetGameSpeed,
                             I::kShipTargetable,      I::kShipCanTarget,      I::kMissionMessage,
                             I::kDamageSystem,        I::kHealSystem,         I::kSetSystemPercentage,
                             I::kScaleSystem,         I::kGetSystemHealth,    I::kGetSystemMaxHealth,
                             I::kSystemAtMark,        I::kClearSystemTrigger, I::kRemoveItemFromStores,
                             I::kAddItemToStores,     I::kSetItemInStores,    I::kGetItemAmount,
                             I::kGetItemCapacity,     I::kItemAtMark,         I::kClearStoresTrigger,
                             I::kSetTurnAndFireSpeed, I::kSelectMap,          I::kCreateMissionMap,
                             I::kStartSignal});
    // The mission script's results: every machine's script makes the same calls, and the
    // host's copy is the one that counts. Events, team descriptions and readiness come
    // from every machine.
    set(tSenderRule::kHost,
        {I::kBeginMission, I::kDisplayInGameMessage, I::kSetCommButton, I::kResetDebriefing, I::kDebriefingMessage,
         I::kPlayerStatusChange, I::kSetTeamRelation, I::kScriptPrimitive, I::kTrackDistanceFromTarget,
         I::kSetFinalDestination, I::kSetGoalIndicator, I::kStartBattle, I::kMissionEnd, I::kSetShipPlayerControlled});
    // Every machine queues the bodies of its mission map (asteroids, hazards, wrecks) to
    // itself.
    set(tSenderRule::kHostOrLocal, {I::kSetPlayerShipID, I::kCreatePhysicalEntity});
    set(tSenderRule::kHostChange, {I::kChangeHost});
    set(tSenderRule::kBodyPlayerOrHost, {I::kPlayerInfo, I::kSetPlayerTeam, I::kSetPlayerTag});
    set(tSenderRule::kBodyPlayerOrHostForComputer, {I::kSetPlayerReady, I::kSetPlayerFleetInfo, I::kSetPlayerRace});
    set(tSenderRule::kSenderIsBodyPlayer,
        {I::kSetPlayerRaceCompareData, I::kSessionChat, I::kReadyToStart, I::kReadyPolling, I::kSendMapInfo});
    set(tSenderRule::kControllerOfDecidingEntity, {I::kDamage}, tSenderBodyField::kDamageSource);
    set(tSenderRule::kControllerOfDecidingEntity, {I::kKillEntity});
    set(tSenderRule::kOwnerOfBodyShip, {I::kSystemHealthAnswer, I::kSystemMaxHealthAnswer, I::kSystemFractionAnswer},
        tSenderBodyField::kSystemAnswerShip);
    set(tSenderRule::kOwnerOfBodyShip, {I::kItemAmountAnswer, I::kItemCapacityAnswer},
        tSenderBodyField::kItemAnswerShip);
    // A seeker's touch comes from the machine that controls the seeker's target (the
    // seeker checks that the body names its target).
    set(tSenderRule::kOwnerOfBodyShip, {I::kSeekerContact}, tSenderBodyField::kContactTarget);
    return rules;
}

}  // namespace nSenderRuleDetail

// Constant data, so that it is ready before any static initializer asks.
inline constexpr std::array<tSenderRuleEntry, 128> kSenderRule = nSenderRuleDetail::Build();

// What the sender check asks of the world; the entity manager answers it.
class tSenderFacts {
public:
    virtual ~tSenderFacts() = default;
    // The player (1 to 6) whose machine controls the id: ids 0 to 1023 the host's, then
    // the players' blocks; -1 for an id outside the table.
    virtual int32_t OwnerOfId(int32_t id) const = 0;
    virtual int32_t HostPlayer() const = 0;
    virtual int32_t LocalPlayer() const = 0;
    // The entity whose machine decides what happens to the target, or -1.
    virtual int32_t DecidingEntityOf(int32_t target) const = 0;
    // The transport told this machine that the session's host changed.
    virtual bool HostChangeReported() const { return false; }
    // The player is one of the host's computer players (the session's player list knows;
    // the world alone does not).
    virtual bool IsComputerPlayer(int32_t) const { return false; }
};

// Whether the frame, sent from player sender's machine, may run here under its id's rule.
// Ids read from the body count only when the body holds them. A frame aimed at a
// machine-local or drawn id (nEntityIds::IsMadeHereID) runs only when the local player
// sent it.
bool SenderMayRun(const tSenderFacts& facts, int32_t sender, const tNetFrame& frame);
