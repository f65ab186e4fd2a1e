/*
 * Keeps the strengths of a ship's marines and of the boarders against them, and settles their
 * fight for the bridges. Update gathers game time and runs Fight, which rolls casualties for both
 * sides; once the defenders are down, DamageBridges spends the bout's hits on the members. When
 * the last one is lost, SendCaptureMessage queues a message from the driving machine, and Capture
 * swaps the strengths and moves the ship to the attacker's team. Strengths are held in units and
 * turn into whole parties only for dice and counts. The home team outlasts a capture, so a
 * recapture can be told apart.
 */
#include "shipsys/systems/BridgeGroupSystem.h"

#include "lockstep/RandomSequence.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/StreamCase.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/BoardingCombatTable.h"
#include "shipsys/systems/BridgeSystems.h"

#include <algorithm>

namespace {

// Hits a bout deals to the bridges. A bridge of three boxes loses two half boxes to the first
// bout, and with two boxes left it falls to the second.
constexpr int32_t kBoutHits = 2;
constexpr int32_t kCapturedEvent = 2;
constexpr int32_t kCaptureSound = 116;
constexpr int32_t kCaptureVoiceCue = 39;
constexpr float kCaptureWarningTime = 0.25f;
constexpr int32_t kShipValueCounter = 0;

// The product is narrowed to 16 bits, so count must not exceed 1023: that makes 32736 units, and
// one party more would not fit.
float StrengthOf(int16_t count)
{
    return static_cast<float>(static_cast<int16_t>(count * tBridgeGroupSystem::kStrengthPerParty));
}

// Rounds toward zero, so a part party counts as none: 63 units are 1 party, 31 are 0, and a beaten
// side at -1 is 0 too.
int16_t PartiesOf(float strength)
{
    return static_cast<int16_t>(static_cast<int32_t>(strength / tBridgeGroupSystem::kStrengthPerParty));
}

// Relations outside 1 to 3 make the arriving parties boarders.
bool IsFriendlyRelation(int32_t relation)
{
    return relation >= 1 && relation <= 3;
}

}  // namespace

// Null descriptors or a count of 0 give a group without bridges.
tBridgeGroupSystem::tBridgeGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                       const tSystemDescriptor* descriptors, int32_t count)
{
    fKind = kKindBridgeGroup;
    fOwner = owner;
    fParent = parent;
    fPowerPriority = 20;
    MakeGroup();
    for (int32_t i = 0; descriptors != nullptr && i < count; ++i) {
        const tSystemDescriptor* entry = &descriptors[i];
        tBridgeTypeSystem* member = nullptr;
        switch (entry->fKind) {
        case kKindBridge:
            member = fBridge = new tBridgeSystem(owner, this, entry, 1);
            break;
        case kKindFlagBridge:
            member = fFlagBridge = new tFlagBridgeSystem(owner, this, entry, 1);
            break;
        case kKindEmergencyBridge:
            member = fEmergencyBridge = new tEmergencyBridgeSystem(owner, this, entry, 1);
            break;
        case kKindAuxilliaryControl:
            member = fAuxilliaryControl = new tAuxilliaryControlSystem(owner, this, entry, 1);
            break;
        default:
            // Goes on to the next entry, not just out of the switch; AddSubSystem would otherwise
            // be handed a null member.
            continue;
        }
        // A second entry of one kind: the getter answers the later one, the group owns both.
        AddSubSystem(member);
    }
    fMarineBPV = LookUpBPV("Marine", 1);
    TakeHomeTeam();
}

// Leaves -1 while there is no ship to ask, and Update tries again until a team is known. Capture
// does not touch the home team.
void tBridgeGroupSystem::TakeHomeTeam()
{
    const tShipServices* services = Services();
    fHomeTeam = services != nullptr && services->HasShip() ? services->GetShipTeam() : -1;
}

// A kind the ship lacks is a null entry, so callers must test for it.
std::array<tBridgeTypeSystem*, 4> tBridgeGroupSystem::Members() const
{
    return {fEmergencyBridge, fAuxilliaryControl, fBridge, fFlagBridge};
}

int32_t tBridgeGroupSystem::BridgeBoxes() const
{
    int32_t boxes = 0;
    for (const tBridgeTypeSystem* member : Members())
        boxes += member != nullptr ? member->GetBoxesBegun() : 0;
    return boxes;
}

int32_t tBridgeGroupSystem::GetPowerCategory() const
{
    return 2;
}

int32_t tBridgeGroupSystem::GetTotalBPV() const
{
    // Marines count by units, not by whole parties: 48 units at a value of 1 add 1.5, and the sum
    // is then cut to an integer. Boarders add nothing.
    const float marines = static_cast<float>(fMarineBPV) * (fFriendlyBParties / kStrengthPerParty);
    return static_cast<int32_t>(static_cast<float>(tIndividualShipSystem::GetTotalBPV()) + marines);
}

void tBridgeGroupSystem::SetBoardingParties(int16_t count, bool friendly)
{
    (friendly ? fFriendlyBParties : fUnFriendlyBParties) = StrengthOf(count);
    MarkChanged();
}

bool tBridgeGroupSystem::AddBoardingParties(int16_t count, int32_t team, int32_t attacker)
{
    const float strength = StrengthOf(count);
    const tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return false;
    // Asked from the ship's present team, not its home team, so after a capture the new owner's
    // parties are the friends.
    if (IsFriendlyRelation(services->Teams().GetRelation(services->GetShipTeam(), team))) {
        fFriendlyBParties = static_cast<float>(static_cast<int32_t>(fFriendlyBParties + strength));
        MarkChanged();
        return true;
    }
    // Fight sets boarders it has wiped out to exactly 0, so the next landing passes this compare
    // and names a new attacker. A landing of no parties names nobody.
    if (fUnFriendlyBParties == 0.0f && strength > 0.0f)
        fPrimaryAttacker = attacker;
    fUnFriendlyBParties = static_cast<float>(static_cast<int32_t>(fUnFriendlyBParties + strength));
    MarkChanged();
    return true;
}

bool tBridgeGroupSystem::RemoveFriendlyParties(int16_t count, int32_t)
{
    const tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return false;
    // Tested before anything is stored: 80 units can give up 2 parties and keep 16, but a request
    // for 3 needs 96 and is refused.
    const float left = fFriendlyBParties - StrengthOf(count);
    if (left < 0.0f)
        return false;
    fFriendlyBParties = left;
    MarkChanged();
    return true;
}

// Needs no ship and takes what there is: killing 5 parties of 32 units leaves 0, where
// RemoveFriendlyParties would refuse.
int32_t tBridgeGroupSystem::KillFriendlyParties(int16_t count)
{
    fFriendlyBParties = std::max(0.0f, fFriendlyBParties - StrengthOf(count));
    MarkChanged();
    return PartiesOf(fFriendlyBParties);
}

int32_t tBridgeGroupSystem::GetBoardingParties(bool friendly) const
{
    return PartiesOf(friendly ? fFriendlyBParties : fUnFriendlyBParties);
}

float tBridgeGroupSystem::GetControlRatio()
{
    // Covers both -1, before the first paced check, and 0, which could not be divided by.
    if (fReferenceStrength <= 0.0f)
        return 0.0f;
    const float now = static_cast<float>(BridgeBoxes() * kStrengthPerParty) + fFriendlyBParties;
    // Reinforcements above the reference raise it too, so the ratio stops at 1 and later losses
    // count from the new peak. From 128 units, losing one party gives 96 / 128 = 0.75.
    fReferenceStrength = std::max(fReferenceStrength, now);
    return now / fReferenceStrength;
}

bool tBridgeGroupSystem::IsCaptured() const
{
    const tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return true;
    // An unknown home team (-1) counts as not captured.
    return services->GetShipTeam() != fHomeTeam && fHomeTeam != -1;
}

void tBridgeGroupSystem::Update(float step)
{
    float work = 0.0f;
    if (!ThrottleUpdate(step, work))
        return;
    // The countdown starts at 0, so the first check that brings any time fights at once.
    fTurnsTillNextFight -= work;
    if (fTurnsTillNextFight < 0.0) {
        // Time beyond the impulse is dropped, not carried over, so a check fights one bout at
        // most, however long the step.
        fTurnsTillNextFight = kBoutTurns;
        Fight();
    }
    if (fHomeTeam < 0)
        TakeHomeTeam();
    // Taken once, after the bout above, so what a first bout killed is not part of the reference.
    if (fReferenceStrength < 0.0f)
        fReferenceStrength = static_cast<float>(BridgeBoxes() * kStrengthPerParty) + fFriendlyBParties;
}

// A roll uses up a draw of the shared sequence, so changing the number or order of rolls in Fight
// shifts the draws after them.
int32_t tBridgeGroupSystem::RollDie()
{
    tShipServices* services = Services();
    return services != nullptr ? services->Draws().GetSharedSequence().mRandomBelow(6) : 0;
}

void tBridgeGroupSystem::Fight()
{
    if (fUnFriendlyBParties <= 0.0f)
        return;
    // Every bout moves the strengths: the copies on other machines learn them from the
    // driver's broadcast.
    MarkChanged();
    // Both counts are taken before casualties fall, so the sides strike at the same time: parties
    // lost in this bout still roll in it.
    int16_t friendly = PartiesOf(fFriendlyBParties);
    int16_t hostile = PartiesOf(fUnFriendlyBParties);
    // The table ends at ten parties, so a larger side rolls once for each full ten and once for
    // the rest: 25 parties use row 10 twice and row 5 once.
    for (; friendly >= 10; friendly = static_cast<int16_t>(friendly - 10))
        fUnFriendlyBParties -= static_cast<float>(BoardingCasualties(10, RollDie()));
    for (; hostile >= 10; hostile = static_cast<int16_t>(hostile - 10))
        fFriendlyBParties -= static_cast<float>(BoardingCasualties(10, RollDie()));
    if (friendly > 0)
        fUnFriendlyBParties -= static_cast<float>(BoardingCasualties(friendly, RollDie()));
    if (hostile > 0) {
        fFriendlyBParties -= static_cast<float>(BoardingCasualties(hostile, RollDie()));
        // A beaten defence drops one unit further, so exactly 0 becomes -1. It stays below 0 only
        // if the bridges are lost as well.
        if (fFriendlyBParties <= 0.0f)
            fFriendlyBParties -= 1.0f;
    }
    // Defenders of less than a party no longer roll, but they shield the bridges until their last
    // unit is gone. If both sides fall in one bout, the bridges are left alone.
    if (fFriendlyBParties <= 0.0f && fUnFriendlyBParties > 0.0f) {
        if (DamageBridges(kBoutHits))
            SendCaptureMessage();
        else
            fFriendlyBParties = 0.0f;
    }
    if (fUnFriendlyBParties < 0.0f)
        fUnFriendlyBParties = 0.0f;
}

// Hits go to the members in the order of Members. A member falls when the hits left match its
// boxes, and otherwise loses half a box for each: 2 hits take a one-box emergency bridge, then
// cost a three-box auxiliary control half a box.
bool tBridgeGroupSystem::DamageBridges(int32_t hits)
{
    const int32_t total = BridgeBoxes();
    if (hits >= 1 && total >= 1) {
        for (tBridgeTypeSystem* member : Members()) {
            if (hits <= 0)
                break;
            if (member == nullptr || member->IsLostToAttacker())
                continue;
            const int32_t boxes = member->GetBoxesBegun();
            // A member without boxes uses up no hits; they pass on to the next.
            if (boxes <= 0)
                continue;
            if (hits < boxes) {
                member->DamageHalfBoxes(hits);
                hits = 0;
            } else {
                member->SetLostToAttacker();
                hits -= boxes;
            }
        }
    }
    // The total was counted before the hits. With no box on any bridge there is nothing to shoot
    // at, so the boarders take every member at once.
    if (total < 1) {
        for (tBridgeTypeSystem* member : Members())
            if (member != nullptr)
                member->SetLostToAttacker();
    }
    return AllBridgesLost();
}

// Also true without members, so a ship without bridges can be captured as soon as its defenders
// are beaten.
bool tBridgeGroupSystem::AllBridgesLost() const
{
    for (const tBridgeTypeSystem* member : Members())
        if (member != nullptr && !member->IsLostToAttacker())
            return false;
    return true;
}

void tBridgeGroupSystem::SendCaptureMessage()
{
    tShipServices* services = Services();
    // One message while one is on its way, and only from the driving machine.
    if (services == nullptr || !services->IsShipDrivenHere() || fCapturePending)
        return;
    tNetMsg_kCaptureShip message;
    // The attacker's ship id travels as the value; the ship to be captured is the message's
    // target.
    message.fValue = fPrimaryAttacker;
    services->GetNetQueue().QueueMsg(message, kCaptureShipId, services->GetShipID(), 0.0);
    // Fight comes here again on each bout after the last bridge is lost, and this flag holds back
    // further messages until Capture clears it.
    fCapturePending = true;
}

void tBridgeGroupSystem::Capture(int32_t attackerShipId)
{
    tShipServices* services = Services();
    const bool hasShip = services != nullptr && services->HasShip();
    const bool attackerExists = hasShip && services->World().Facts(attackerShipId).fExists;
    // Cleared ahead of the returns below, so a capture that is turned down still lets a new
    // message go out.
    fCapturePending = false;
    // The ship's own side cannot capture it: a second capture would swap back.
    if (attackerExists && services->World().Facts(attackerShipId).fTeam == services->GetShipTeam())
        return;
    // The boarders become the ship's marines and the remaining defenders become the boarders: 64
    // against 192 turns into 192 against 64. This happens even when the ship or the attacker no
    // longer exists.
    const float oldFriendly = fFriendlyBParties;
    fFriendlyBParties = fUnFriendlyBParties;
    fUnFriendlyBParties = static_cast<float>(static_cast<int32_t>(oldFriendly));
    MarkChanged();
    if (!hasShip)
        return;
    if (attackerExists) {
        const int32_t team = services->World().Facts(attackerShipId).fTeam;
        services->NotifyShipScript(kCapturedEvent, team);
        services->Presentation().ClearLocalHailsFor(attackerShipId);
        services->SetShipTeam(team);
        // Compared after SetShipTeam, so the warning goes to a player on the side that has just
        // gained the ship. A negative team matches nobody.
        const bool playersTeam =
            services->GetShipTeam() >= 0 && services->GetShipTeam() == services->Session().GetPlayerShipTeam();
        const int32_t value = services->GetShipValue();
        if (team == fHomeTeam) {
            services->OrderShipCaptainDisengage(false);
            if (playersTeam) {
                services->Presentation().ShowScrollingMessage("CaptureWarning", 1, kCaptureWarningTime);
                services->Presentation().PlaySound(kCaptureSound);
            }
            // Undoes what the capture added: with a ship value of 150 both times, the home team's
            // counter goes to 150 and back to 0.
            services->Teams().AddToTeamCounter(fHomeTeam, kShipValueCounter, -value);
        } else {
            services->OrderShipCaptainDisengage(true);
            if (playersTeam) {
                services->Presentation().PlayShipSound(kCaptureSound);
                services->Presentation().ShowScrollingMessage("CaptureWarning", 0, kCaptureWarningTime);
            }
            services->Teams().AddToTeamCounter(fHomeTeam, kShipValueCounter, value);
        }
        services->Presentation().PlayVoiceCue(attackerShipId, kCaptureVoiceCue);
    }
    const int32_t mode = services->Session().GetLocalGameMode();
    if ((mode == 0 || mode == 1) && services->Session().IsPlayerShipOnTeamOf(attackerShipId))
        services->Session().CountShipCaptured();
}

// The order of these calls is the order of the fields in the stream, so a field moved or added
// here changes the format for both writer and reader.
uint32_t tBridgeGroupSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    const tStreamCase which = StreamCaseOf(flags);
    // Nothing is written for these, not even the header.
    if (which == tStreamCase::kNone || which == tStreamCase::kHealth)
        return flags;
    flags = StreamHeader(stream, flags, mode);
    const bool complete = which == tStreamCase::kComplete;
    if (complete) {
        StreamFieldI32(fNumberOfSubShips, stream, mode, "fNumberOfSubShips");
        StreamFieldI32(fBridgeCommandType, stream, mode, "fBridgeCommandType");
        StreamFieldI32(fBridgeCommandAttitude, stream, mode, "fBridgeCommandAttitude");
        StreamFieldVector3(fTargetPosition.data(), stream, mode, "fTargetPosition");
    }
    // A state stream ends after the header. A change stream adds just these three fields, enough
    // for a copy to follow the fight; the countdown and the attacker travel in the complete stream
    // alone.
    if (which != tStreamCase::kState) {
        StreamFieldBool(fIsLosttoAttacker, stream, mode, "fIsLosttoAttacker");
        StreamFieldFloat(fFriendlyBParties, stream, mode, "fFriendlyBParties");
        StreamFieldFloat(fUnFriendlyBParties, stream, mode, "fUnFriendlyBParties");
    }
    if (complete) {
        StreamFieldI32(fPrimaryAttacker, stream, mode, "fPrimaryAttacker");
        StreamFieldDouble(fTurnsTillNextFight, stream, mode, "fTurnsTillNextFight");
        for (int32_t& value : fPrimaryAttackerArray)
            StreamFieldI32(value, stream, mode, "fPrimaryAttacker Array");
    }
    return flags;
}
