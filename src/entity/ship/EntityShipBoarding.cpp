// The ship's transports to another ship: boarding parties, hit-and-run raids on a weapon
// or a system, and items given; each shows a transporter beam from the ship to it.
#include "entity/core/EntityMgr.h"
#include "entity/fired/Transporter.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Carries out one transport order: the target is looked up, the beam and its sound are shown, and
// the mode then picks boarders, a raid or an item. Boarders and raids draw on the sending ship's
// bridge group, while an item takes nothing from the sender here. A raid that gets as far as its
// cue, and an item the target takes, are reported to the target's script; boarders and spare parts
// are not.
constexpr int32_t kModeBoard = 0;
constexpr int32_t kModeRaidWeapon = 1;
constexpr int32_t kModeRaidSystem = 2;
constexpr int32_t kModeItem = 3;
constexpr int32_t kTransportSound = 122;
constexpr int32_t kItemSpareParts = 2;
constexpr int32_t kItemKinds = 29;
constexpr uint32_t kScriptItemGiven = 0x10000;
constexpr uint32_t kEntityShipBoardingScriptDamaged = 0x80;
constexpr int32_t kRaidDestroyedVoice = 17;
constexpr int32_t kRaidFailedVoice = 33;
constexpr int32_t kRaidImpulses = 59;
constexpr int32_t kMostDefenceBonus = 16;

tBridgeGroupSystem* BridgeGroupOf(const tEntityShip& ship)
{
    return ship.GetSystems() != nullptr ? ship.GetSystems()->GetBridgeGroup() : nullptr;
}

// Without a bridge group the count is 0, so such a ship gets no further than the beam in a weapon
// raid and adds no bonus when it is raided.
int32_t OwnParties(const tEntityShip& ship)
{
    const tBridgeGroupSystem* group = BridgeGroupOf(ship);
    return group != nullptr ? group->GetBoardingParties(true) : 0;
}

// The raid defence of the target's class type.
int32_t RaidDefence(int32_t classType)
{
    // Each result is above zero because Raid divides by it. A larger value weakens the bonus: 4
    // defenders give 36 / 6 = 6 for class 3, but 36 / 16 = 2 for class 12.
    switch (classType) {
    case 2:
    case 6:
        return 9;
    case 3:
        return 6;
    case 4:
        return 7;
    case 5:
        return 8;
    case 9:
        return 12;
    case 10:
    case 11:
        return 14;
    case 12:
        return 16;
    default:
        return 10;
    }
}

// The system-table entry a raid aims at; -1 outside the mounts or the table (a peer's
// word).
int32_t AimedEntry(int32_t mode, int32_t index)
{
    if (mode == kModeRaidWeapon)
        return index >= 0 && index < tShipSystems::kWeaponTableSize ? tShipSystems::kFirstWeaponIndex + index : -1;
    return tShipSystems::IsSystemIndex(index) ? index : -1;
}

}  // namespace

void tEntityShip::TransportMen(int32_t mode, int32_t targetID, int32_t index, int32_t secondID, int32_t flag)
{
    tEntityMgr& manager = Manager();
    tEntityShip* target = Of(manager.GetEntity(targetID));
    if (target == nullptr)
        return;
    // The beam comes before the checks of each mode, so a transport that is refused later has
    // still been shown.
    AddTransporterBeam(tEntity_Transporter::Allocate(manager, fID, targetID), kTransportSound);
    if (mode == kModeRaidWeapon && OwnParties(*this) == 0)
        return;
    switch (mode) {
    case kModeBoard:
        SendBoarders(*target, index, flag);
        return;
    case kModeRaidWeapon:
    case kModeRaidSystem:
        Raid(*target, mode, index, secondID);
        return;
    case kModeItem:
        GiveItem(*target, index, secondID);
        return;
    default:
        return;
    }
}

void tEntityShip::SendBoarders(tEntityShip& target, int32_t count, int32_t flag)
{
    // The target receives only what this ship gave up: boarders never come from nothing.
    if (count < 1)
        return;
    // Capped before the cast to 16 bits: a count of 40000 becomes 32767 instead of wrapping to a
    // negative number.
    const auto parties = static_cast<int16_t>(std::min<int32_t>(count, std::numeric_limits<int16_t>::max()));
    // Flag 1 adds the boarders without taking any from this ship. Otherwise a failed withdrawal
    // ends the transport before the target gains anything.
    if (flag != 1) {
        tBridgeGroupSystem* own = BridgeGroupOf(*this);
        if (own == nullptr || !own->RemoveFriendlyParties(parties, fTeam))
            return;
    }
    if (tBridgeGroupSystem* theirs = BridgeGroupOf(target))
        theirs->AddBoardingParties(parties, fTeam, fID);
}

void tEntityShip::GiveItem(tEntityShip& target, int32_t item, int32_t secondID)
{
    tShipSystems* theirs = target.GetSystems();
    if (theirs == nullptr)
        return;
    // Spare parts are the engineering officer's emergency repairs.
    if (item == kItemSpareParts) {
        // A negative count is treated as 0, so the gift leaves at least one repair.
        if (tEngineeringOfficerSystem* engineer = theirs->GetEngineeringOfficer())
            engineer->SetEmergencyRepairs(std::max(0, engineer->GetEmergencyRepairs()) + 1);
        return;
    }
    // The second id must name a ship even though it is only passed on to the script.
    if (item < 0 || item >= kItemKinds || Of(Manager().GetEntity(secondID)) == nullptr)
        return;
    if (theirs->AddTransporterItem(item, 1))
        target.NotifyScript(kScriptItemGiven, item, fID, secondID, 0);
}

void tEntityShip::Raid(tEntityShip& target, int32_t mode, int32_t index, int32_t secondID)
{
    tShipSystems* theirs = target.GetSystems();
    const int64_t defenders = OwnParties(target);
    // The multiplication is done in 64 bits and the division drops the fraction: 7 defenders
    // against 16 give 63 / 16 = 3.
    const int64_t bonus = std::min<int64_t>(kMostDefenceBonus, defenders * 9 / RaidDefence(target.fClassType));
    const int64_t roll = Manager().ImpulseOfTurn(kRaidImpulses) + 1 + bonus;
    const int32_t entry = AimedEntry(mode, index);
    tIndividualShipSystem* aimed = theirs != nullptr && entry >= 0 ? theirs->GetSystem(entry) : nullptr;
    // An entry with no health left ends the raid before any party is spent. An entry that is not
    // there does not: the roll, its cost and the cue still follow.
    if (aimed != nullptr && aimed->GetHealth() <= 0)
        return;
    tBridgeGroupSystem* own = BridgeGroupOf(*this);
    // Rolls up to 10 succeed at no cost, 11 to 20 succeed and cost a party, 21 to 30 fail at no
    // cost, and those above 30 fail and cost a party.
    if (own != nullptr && ((roll >= 11 && roll <= 20) || roll > 30))
        own->RemoveFriendlyParties(1, fTeam);
    if (roll < 21) {
        if (aimed != nullptr)
            theirs->DestroyBoxes(entry, 1);
        PlayVoiceCue(kRaidDestroyedVoice);
    } else {
        PlayVoiceCue(kRaidFailedVoice);
    }
    // Sent after failed raids too; the 3 or 4 tells the script whether a weapon or a system was
    // the aim.
    target.NotifyScript(kEntityShipBoardingScriptDamaged, secondID, mode == kModeRaidWeapon ? 3 : 4, 0, 0);
}
