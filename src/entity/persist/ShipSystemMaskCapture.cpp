// The capture steps: damage, stores, officers.
#include "common/ProcessSwitches.h"
#include "entity/persist/ShipSnapshotBay.h"
#include "entity/persist/ShipSnapshotEntries.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/OfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"

#include <algorithm>
#include <limits>

namespace {

using nSnapshotEntries::SystemEntry;
using nSnapshotEntries::WeaponAt;
using nSnapshotEntries::WeaponEntry;

// The records keep bytes and 16-bit words: a wider value saturates rather than wraps
// (a wrapped box count would make the record invalid).
template <class T>
T Narrow(int64_t value)
{
    // The value arrives as int64_t, so both limits of the target type fit and the cast after the
    // clamp loses nothing. In int8_t a count of 200 is kept as 127 and -300 as -128; in uint16_t
    // 70000 is kept as 65535 and -1 as 0.
    return static_cast<T>(std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// The 8-bit form into the record's own text (no cache, no temporary).
void CopyText(const tString& text, std::string& out)
{
    // The resize comes first because the loop writes by index; an empty text leaves the record's
    // name empty.
    out.resize(static_cast<std::size_t>(text.mLength()));
    // Only the low eight bits of a character are kept, so 0x0141 is stored as 0x41.
    for (int32_t i = 0; i < text.mLength(); ++i)
        out[static_cast<std::size_t>(i)] = static_cast<char>(text[i] & 0xFF);
}

}  // namespace

// Copies maximum and begun boxes for each weapon mount and system entry the ship has. An entry the
// ship lacks is skipped, so the record keeps the numbers it held before. CaptureStores derives
// weapon health from the weapon arrays filled here, so this step has to run before it.
void tShipSystemMask::CaptureDamage(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return;
    for (int32_t mount = 0; mount < kEntryCount; ++mount) {
        if (const tIndividualShipSystem* weapon = WeaponEntry(*set, mount)) {
            fDamage.fWeaponMaximum[mount] = Narrow<int8_t>(weapon->GetMaxBoxes());
            fDamage.fWeaponBoxes[mount] = Narrow<int8_t>(weapon->GetBoxesBegun());
        }
    }
    for (int32_t entry = 0; entry < kEntryCount; ++entry) {
        if (const tIndividualShipSystem* system = SystemEntry(*set, entry)) {
            fDamage.fSystemMaximum[entry] = Narrow<int8_t>(system->GetMaxBoxes());
            fDamage.fSystemBoxes[entry] = Narrow<int8_t>(system->GetBoxesBegun());
        }
    }
}

// Needs the damage record of the same ship to be filled already. Parts the ship lacks are treated
// in two ways: without a shuttle bay or an engineering officer the matching stock is cleared,
// while without transporters, a bridge group or a weapons officer the record keeps its earlier
// values.
void tShipSystemMask::CaptureStores(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return;
    tStoresState::tMissileInfo& missiles = fStores.fMissiles;
    // The missile block is reset before the walk because the totals below are running sums:
    // capturing twice into one record would otherwise count the racks twice.
    missiles.fTotalsCurrent = true;
    missiles.fPerMountCurrent = true;
    missiles.fAmmoType = 0;
    missiles.fSpeedClass = 0;
    missiles.fReloadMultiple = 0;
    missiles.fTotalRacks = 0;
    missiles.fTotalCapacity = 0;
    missiles.fTotalLoaded = 0;
    missiles.fTotalStored = 0;
    // -1 marks a mount without a weapon. HasStores depends on it to tell an absent weapon from a
    // destroyed one, which is recorded as 0.
    fStores.fWeaponHealth.fill(-1);
    missiles.fLoaded.fill(0);
    missiles.fStored.fill(0);
    missiles.fRacks.fill(0);
    missiles.fRackCapacity.fill(0);

    for (int32_t mount = 0; mount < kEntryCount; ++mount) {
        if (WeaponEntry(*set, mount) == nullptr)
            continue;
        // Whole boxes over the box count: 1000 intact, else 0. A weapon without boxes
        // counts as destroyed.
        const int32_t maximum = fDamage.fWeaponMaximum[mount];
        // Integer division runs before the multiplication, and that makes the result all or
        // nothing: 4 of 4 boxes give 1 * 1000, 3 of 4 give 0 * 1000. Multiplying first would
        // record 750 instead.
        fStores.fWeaponHealth[mount] =
            maximum != 0 ? static_cast<int16_t>(fDamage.fWeaponBoxes[mount] / maximum * 1000) : int16_t{0};
        // Health is already written at this point, so an entry that WeaponAt does not return as a
        // weapon still has its health recorded and only goes without arc and rack data.
        const tBaseWeapon* weapon = WeaponAt(*set, mount);
        if (weapon == nullptr)
            continue;
        const int32_t type = weapon->GetWeaponType();
        if (nSnapshotEntries::KeepsArc(type)) {
            fStores.fWeaponArc[mount] = Narrow<int16_t>(weapon->GetArcCode());
        } else if (nSnapshotEntries::IsDroneRackType(type)) {
            // The type code alone does not prove the class. If the cast fails, the mount's rack
            // figures stay at the 0 set above and the ammo of an earlier rack stands.
            const auto* rack = dynamic_cast<const tDroneRack*>(weapon);
            if (rack == nullptr)
                continue;
            // Every rack overwrites the ammo: the last one decides.
            rack->GetAmmoType(missiles.fAmmoType, missiles.fSpeedClass);
            missiles.fRacks[mount] = Narrow<uint16_t>(rack->GetNumberOfRacks());
            missiles.fStored[mount] = Narrow<uint16_t>(rack->GetReloads());
            missiles.fLoaded[mount] = Narrow<uint16_t>(rack->GetNumberLoaded());
            missiles.fRackCapacity[mount] = Narrow<uint16_t>(rack->GetCapacity());
            // Like the ammo, the reload multiple is one value for the whole ship, taken from the
            // last rack visited.
            missiles.fReloadMultiple = rack->GetReloadMultiple();
            // The sums are formed in 64 bits and narrowed afterwards, so a total stops at 65535:
            // 65000 + 1000 is stored as 65535, not as 464. They add the per-mount values already
            // narrowed above, which keeps totals and mounts consistent.
            missiles.fTotalRacks = Narrow<uint16_t>(int64_t{missiles.fTotalRacks} + missiles.fRacks[mount]);
            missiles.fTotalLoaded = Narrow<uint16_t>(int64_t{missiles.fTotalLoaded} + missiles.fLoaded[mount]);
            missiles.fTotalStored = Narrow<uint16_t>(int64_t{missiles.fTotalStored} + missiles.fStored[mount]);
            // The count held, not the racks' capacity.
            missiles.fTotalCapacity =
                Narrow<uint16_t>(int64_t{missiles.fTotalCapacity} + missiles.fLoaded[mount] + missiles.fStored[mount]);
        }
    }

    tStoresState::tShuttleStock& plain = fStores.fShuttles[tStoresState::kPlainShuttles];
    if (const tShuttleBaySystem* bay = set->GetShuttleBay()) {
        using namespace nSnapshotBay;
        plain.fMaximum = Narrow<int8_t>(GetMaxShuttles(ship, *bay));
        plain.fBase = Narrow<int8_t>(GetBaseShuttles(ship, *bay));
        // Every craft aboard or out counts as a plain shuttle here.
        plain.fCount = Narrow<int8_t>(int64_t{GetCraftCount(*bay, kPlainShuttles)} + CountShuttlesOut(*bay) +
                                      GetCraftCount(*bay, kSuicideShuttles) + GetCraftCount(*bay, kWildWeasels) +
                                      GetCraftCount(*bay, kScatterPacks));
        for (int32_t slot = 0; slot < kFighterSlots; ++slot) {
            const tFighterSlot fighters = GetFighterSlot(*bay, slot);
            // Fighters in flight still belong to the ship's stock: 4 ready and 2 out are recorded
            // as 6.
            fStores.fFighters[slot] = Narrow<int8_t>(int64_t{fighters.fReady} + fighters.fOut);
            fStores.fCountB[slot] = Narrow<int8_t>(fighters.fCountB);
            fStores.fCountC[slot] = Narrow<int8_t>(fighters.fCountC);
            fStores.fGrade[slot] = Narrow<int8_t>(fighters.fGrade);
            fStores.fFighterType[slot] = fighters.fType;
        }
    } else {
        // Without a bay the plain triple loses count, base and maximum, whereas the loop below
        // clears just the count of the other kinds.
        plain = {};
        for (int32_t kind = 1; kind < tStoresState::kShuttleKindCount; ++kind)
            fStores.fShuttles[kind].fCount = 0;
        fStores.fFighters.fill(0);
        fStores.fCountB.fill(0);
        fStores.fCountC.fill(0);
        fStores.fGrade.fill(0);
        fStores.fFighterType.fill(std::string());
    }

    if (const tTransporterSystem* transporters = set->GetTransporters()) {
        // Emptied here because the loop appends; a second capture would otherwise list the kinds
        // twice. The list is left alone when the ship has no transporters.
        fStores.fTransporterHold.clear();
        for (int32_t kind = 0; kind < tTransporterSystem::kItemKinds; ++kind) {
            if (!transporters->HasItem(kind))
                continue;
            // One of each kind held, not the number held.
            tTransporterHoldItem item;
            item.fKind = static_cast<uint32_t>(kind);
            item.fCount = 1;
            fStores.fTransporterHold.push_back(item);
        }
    }

    if (const tBridgeGroupSystem* bridge = set->GetBridgeGroup()) {
        fStores.fStockCount[kBoardingParties] = Narrow<int8_t>(bridge->GetBoardingParties(true));
        fStores.fStockBase[kBoardingParties] = Narrow<int8_t>(bridge->GetBoardingPartiesBase());
        fStores.fStockMaximum[kBoardingParties] = Narrow<int8_t>(bridge->GetBoardingPartiesMax());
    }

    if (const tEngineeringOfficerSystem* engineer = set->GetEngineeringOfficer()) {
        const tDamageControlSystem* control = set->GetDamageControl();
        // Without damage control the base is 0, which makes the maximum 0 as well.
        const int32_t base = control != nullptr ? GetSizeClassIndex(control) : 0;
        const int32_t repairs = engineer->GetEmergencyRepairs();
        const bool rulesMode = nCommon::ProcessSwitches().fRulesMode.load();
        fStores.fStockBase[kSpareParts] = Narrow<int8_t>(base);
        // A repairs value of -1 stands for the full base. With a base of 3, -1 records 3 and 1
        // records 1; the maximum is then 9, or 3 in rules mode.
        fStores.fStockCount[kSpareParts] = Narrow<int8_t>(repairs == -1 ? base : repairs);
        fStores.fStockMaximum[kSpareParts] = Narrow<int8_t>(rulesMode ? base : 3 * base);
    } else {
        // Zeroed so that spare parts from an earlier capture do not survive in a reused record.
        fStores.fStockMaximum[kSpareParts] = 0;
        fStores.fStockCount[kSpareParts] = 0;
        fStores.fStockBase[kSpareParts] = 0;
    }

    if (tWeaponsOfficerSystem* weapons = set->GetWeaponsOfficer()) {
        fStores.fStockCount[kTransporterBombs] = Narrow<int8_t>(weapons->GetTransporterBombs());
        fStores.fStockBase[kTransporterBombs] = Narrow<int8_t>(weapons->GetTransporterBombsBase());
        fStores.fStockMaximum[kTransporterBombs] = Narrow<int8_t>(weapons->GetTransporterBombsMax());
    }
}

// Copies name, rank, state and rank value for the posts the ship has filled. A post without an
// officer keeps the record it had, so a reused snapshot can still hold an earlier officer there.
void tShipSystemMask::CaptureOfficers(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return;
    for (int32_t post = kOfficerCount - 1; post >= 0; --post) {
        const tOfficerSystem* officer = nSnapshotEntries::OfficerEntry(*set, post);
        if (officer == nullptr)
            continue;
        tOfficer& record = fOfficers.fOfficers[post];
        CopyText(officer->GetOfficerName(), record.fName);
        record.fRank = static_cast<uint32_t>(officer->GetOfficerRank());
        record.fState = static_cast<uint32_t>(officer->GetOfficerState());
        record.fRankValue = static_cast<uint32_t>(officer->GetRankValue());
    }
}
