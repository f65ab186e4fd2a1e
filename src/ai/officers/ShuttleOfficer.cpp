/*
 * Reads the weapons of the ship and its target and turns them into at most two conversion orders
 * per scoring. Act gates on weight and chance, resolves both ships and the bay, then judges the
 * threat before passing a kind to Order, which lets the maker build and check it. The bay's own
 * queue is the memory between scorings: a kind already pending there is not ordered again.
 */
#include "ai/officers/ShuttleOfficer.h"

#include "ai/manager/AIManager.h"
#include "ai/officers/ConversionMaker.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"

#include <memory>

namespace nAI {

bool tAIShuttleOfficer::HasDrones(const tEntityShip& ship, int32_t n)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return false;
    int32_t drones = 0;
    for (int32_t mount = 0; mount < tShipSystems::kWeaponTableSize; ++mount) {
        // An empty mount or another kind of weapon casts to null and adds nothing.
        if (const auto* rack = dynamic_cast<const tDroneRack*>(set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount)))
            drones += rack->GetTotalDrones();
        // Stops as soon as the sum suffices: racks of 4 and 2 meet a request for 6 at the second
        // one.
        if (drones >= n)
            return true;
    }
    return false;
}

bool tAIShuttleOfficer::HasPlasma(const tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    if (set == nullptr)
        return false;
    for (int32_t mount = 0; mount < tShipSystems::kWeaponTableSize; ++mount) {
        const tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        if (weapon != nullptr && weapon->GetWeaponType() >= 0 && weapon->GetWeaponType() <= kLastPlasmaKind)
            return true;
    }
    return false;
}

bool tAIShuttleOfficer::HasPendingConversion(const tShuttleBaySystem& bay, int32_t kind)
{
    for (int16_t n = 0; static_cast<std::size_t>(n) < bay.GetConversionCount(); ++n)
        if (const tShuttleConversionBase* order = bay.GetConversion(n); order != nullptr && order->GetKind() == kind)
            return true;
    return false;
}

tShuttleBaySystem* tAIShuttleOfficer::Bay(const tEntityShip& ship) const
{
    tShipSystems* set = ship.GetSystems();
    return set != nullptr ? set->GetShuttleBay() : nullptr;
}

bool tAIShuttleOfficer::CanAct()
{
    const tEntityShip* ship = tEntityShip::Of(fAI.Entities().GetEntity(fShipID));
    return ship != nullptr && Bay(*ship) != nullptr;
}

void tAIShuttleOfficer::Order(tEntityShip& ship, tShuttleBaySystem& bay, int32_t kind) const
{
    std::unique_ptr<tShuttleConversionBase> order = fMaker->Make(ship, kind);
    if (order != nullptr && fMaker->CheckAvailable(*order) && fMaker->CheckAllowed(*order))
        bay.AddConversion(std::move(order));
}

void tAIShuttleOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    // Chance is tested last, so the random sequence is not asked for without a maker or at too low
    // a weight.
    if (fMaker == nullptr || fWeight < kMinimumWeight || !ActsByChance(fAI.Random().Sequence()))
        return;
    tEntityMgr& entities = fAI.Entities();
    tEntityShip* ship = tEntityShip::Of(entities.GetEntity(fShipID));
    const tEntityShip* target = targetId < 0 ? nullptr : tEntityShip::Of(entities.GetEntity(targetId));
    tShuttleBaySystem* bay = ship != nullptr ? Bay(*ship) : nullptr;
    if (target == nullptr || bay == nullptr)
        return;
    const int32_t admin = bay->CountShuttlesOfKind(tShuttleConversionBase::kToAdmin);
    // Past this point either a plain shuttle is aboard or an order stands at index 0, which is
    // what makes the dereference in the decoy branch valid.
    if (admin == 0 && bay->GetConversion(0) == nullptr)
        return;
    const bool threatened = HasDrones(*target, kThreateningDrones) || HasPlasma(*target);
    const bool armed = HasDrones(*ship, kArmingDrones);
    constexpr int32_t kDecoy = tShuttleConversionBase::kToSensorDecoy;
    constexpr int32_t kScatterPack = tShuttleConversionBase::kToScatterPack;
    // A decoy that is ready and one still being converted both count, so the ship prepares one at
    // a time.
    if (threatened && bay->CountShuttlesOfKind(kDecoy) == 0 && !HasPendingConversion(*bay, kDecoy)) {
        if (admin == 0)
            fMaker->Start(*bay->GetConversion(0));
        Order(*ship, *bay, kDecoy);
    }
    // The comparison is strict while the gate above lets the minimum itself through: at 0.3 only a
    // decoy can be ordered, at 0.31 a scatter pack as well.
    if (armed && fWeight > kMinimumWeight && !HasPendingConversion(*bay, kScatterPack))
        Order(*ship, *bay, kScatterPack);
}

}  // namespace nAI
