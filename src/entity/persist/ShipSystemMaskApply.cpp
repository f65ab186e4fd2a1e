// The apply steps: damage, stores, officers.
#include "entity/persist/ShipSnapshotBay.h"
#include "entity/persist/ShipSnapshotEntries.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/OfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

using nSnapshotEntries::SystemEntry;
using nSnapshotEntries::WeaponAt;
using nSnapshotEntries::WeaponEntry;

// Records count whole boxes and systems hold health units, so ApplyDamage multiplies: 3 recorded
// boxes become 3 * kUnitsPerBox.
constexpr int32_t kUnitsPerBox = tIndividualShipSystem::kHealthPerBox;
// Damage control always gets 6 boxes, whatever was recorded.
constexpr int32_t kDamageControlMaximum = 6 * kUnitsPerBox;

// The tractor follows the transporters.
constexpr std::array<int32_t, tDamageState::kEntryCount> kSystemOrder = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24};

}  // namespace

void tShipSystemMask::ApplyDamage(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return;
    for (int32_t mount = 0; mount < kEntryCount; ++mount) {
        if (tIndividualShipSystem* weapon = WeaponEntry(*set, mount)) {
            // The maximum goes in first, so the health is set with the recorded maximum already in
            // place.
            weapon->SetMaxHealth(fDamage.fWeaponMaximum[mount] * kUnitsPerBox);
            weapon->SetHealth(fDamage.fWeaponBoxes[mount] * kUnitsPerBox);
        }
    }
    // The order names each of the 25 entries once; only 13 is out of sequence, coming after 15.
    for (int32_t entry : kSystemOrder) {
        tIndividualShipSystem* system = SystemEntry(*set, entry);
        if (system == nullptr)
            continue;
        const int32_t maximum = fDamage.fSystemMaximum[entry];
        // A group recorded without boxes keeps its own.
        if (entry == tDamageState::kDamageControlGroup && maximum == 0)
            continue;
        // Damage control's fixed maximum does not touch its health: recorded as 2 boxes of 4, it
        // ends with 2 boxes of 6.
        system->SetMaxHealth(entry == tDamageState::kDamageControl ? kDamageControlMaximum : maximum * kUnitsPerBox);
        system->SetHealth(fDamage.fSystemBoxes[entry] * kUnitsPerBox);
    }
    // Runs once after both loops, so it sees the weapons and systems at their new values.
    set->RefreshHealth();
}

void tShipSystemMask::ApplyStores(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return;
    const tStoresState::tMissileInfo& missiles = fStores.fMissiles;
    for (int32_t mount = 0; mount < kEntryCount; ++mount) {
        tBaseWeapon* weapon = WeaponAt(*set, mount);
        // The type number rules out other weapons cheaply; the cast below still has to confirm the
        // class before rack calls are made.
        if (weapon == nullptr || !nSnapshotEntries::IsDroneRackType(weapon->GetWeaponType()))
            continue;
        auto* rack = dynamic_cast<tDroneRack*>(weapon);
        if (rack == nullptr)
            continue;
        rack->SetAmmoType(missiles.fAmmoType, missiles.fSpeedClass);
        // Only the low eight bits get through, so a multiple must lie within 0 to 255 to arrive
        // unchanged.
        rack->SetReloadMultiple(static_cast<uint8_t>(missiles.fReloadMultiple));
        // Keeps up to one drone a rack loaded after its own refill.
        rack->SetNumberLoaded(missiles.fLoaded[mount]);
        rack->SetReloads(missiles.fStored[mount]);
    }

    if (tShuttleBaySystem* bay = set->GetShuttleBay()) {
        using namespace nSnapshotBay;
        SetCraftCount(*bay, kPlainShuttles, fStores.fShuttles[tStoresState::kPlainShuttles].fCount);
        SetCraftCount(*bay, kWildWeasels, fStores.fShuttles[tStoresState::kWildWeasels].fCount);
        SetCraftCount(*bay, kScatterPacks, fStores.fShuttles[tStoresState::kScatterPacks].fCount);
        SetCraftCount(*bay, kSuicideShuttles, fStores.fShuttles[tStoresState::kSuicideShuttles].fCount);
        for (int32_t slot = 0; slot < kFighterSlots; ++slot) {
            tFighterSlot fighters;
            // The slot's values lie in parallel arrays of the record, and the same index has to be
            // used in each of them.
            fighters.fReady = fStores.fFighters[slot];
            fighters.fCountB = fStores.fCountB[slot];
            fighters.fCountC = fStores.fCountC[slot];
            fighters.fGrade = fStores.fGrade[slot];
            fighters.fType = fStores.fFighterType[slot];
            SetFighterSlot(*bay, slot, fighters);
        }
    }

    if (tBridgeGroupSystem* bridge = set->GetBridgeGroup()) {
        // Count, base and maximum are separate arrays indexed by tStockKind. Boarding parties
        // belong to the bridge group, spare parts to the engineer and transporter bombs to the
        // weapons officer, so each stock depends on a different holder being present.
        bridge->SetBoardingParties(fStores.fStockCount[kBoardingParties], true);
        bridge->SetBoardingPartiesBase(fStores.fStockBase[kBoardingParties]);
        bridge->SetBoardingPartiesMax(fStores.fStockMaximum[kBoardingParties]);
    }

    if (tEngineeringOfficerSystem* engineer = set->GetEngineeringOfficer()) {
        // An officer left without repairs stays without.
        if (engineer->GetEmergencyRepairs() != 0)
            engineer->SetEmergencyRepairs(fStores.fStockCount[kSpareParts]);
    } else {
        // This changes the snapshot and not the ship, which is why applying is not const. A later
        // apply of the same snapshot to a ship that has an engineer would hand over 0 repairs.
        fStores.fStockMaximum[kSpareParts] = 0;
        fStores.fStockCount[kSpareParts] = 0;
        fStores.fStockBase[kSpareParts] = 0;
    }

    // Without a weapons officer the bombs stay in the record, unlike the spare parts above.
    if (tWeaponsOfficerSystem* weapons = set->GetWeaponsOfficer()) {
        weapons->SetTransporterBombs(fStores.fStockCount[kTransporterBombs]);
        weapons->SetTransporterBombsBase(fStores.fStockBase[kTransporterBombs]);
        weapons->SetTransporterBombsMax(fStores.fStockMaximum[kTransporterBombs]);
    }

    if (tTransporterSystem* transporters = set->GetTransporters()) {
        // Items are added to what the hold already has, whereas the stocks above are set. Applying
        // the same snapshot twice to one ship therefore adds the items twice.
        for (const tTransporterHoldItem& item : fStores.fTransporterHold) {
            // The kind is compared as unsigned before the conversion below, so a huge value cannot
            // turn into a negative index.
            if (item.fKind >= static_cast<uint32_t>(tTransporterSystem::kItemKinds) || item.fCount == 0)
                continue;
            const auto kind = static_cast<int32_t>(item.fKind);
            // count units of one each, added at once: a count off the campaign link could
            // otherwise run for billions of calls, and the hold's count stays within its
            // 32-bit signed range.
            const int64_t room = int64_t{std::numeric_limits<int32_t>::max()} - transporters->GetItemCount(kind);
            // With 2147483640 units held and 100 recorded, room is 7 and 7 are added; a full hold
            // has room 0 and is skipped. The last limit keeps the result within 32 bits even if
            // the held count were negative and made room larger than that.
            const int64_t count = std::min<int64_t>({int64_t{item.fCount}, room, std::numeric_limits<int32_t>::max()});
            if (count > 0)
                transporters->AddItem(kind, static_cast<int32_t>(count));
        }
    }
}

void tShipSystemMask::ApplyOfficers(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return;
    // Goes from the last post down to 0; a post without an officer is passed over and the rest
    // still get their records.
    for (int32_t post = kOfficerCount - 1; post >= 0; --post) {
        tOfficerSystem* officer = nSnapshotEntries::OfficerEntry(*set, post);
        if (officer == nullptr)
            continue;
        const tOfficer& record = fOfficers.fOfficers[post];
        officer->SetOfficerName(tString(record.fName));
        // Rank and state are converted to the signed type that the officer's setters are given.
        officer->SetOfficerRank(static_cast<int32_t>(record.fRank));
        officer->SetOfficerState(static_cast<int32_t>(record.fState));
    }
}
