/*
 * Turns the energy granted to capacitor weapons into a charging rate for the capacitor they share.
 * RequestPower files a need for the refill; later Act takes the grant, ApplyEnergy turns it into a
 * level for the plan's option, and the rate is set from that level. Both paths go through
 * UpdateCharge, which reads the capacitor at most once per game-time value, so a bid and its
 * spending at the same time work from the same figures. The two families differ in the gauge they
 * read, the floor of the rate and the QRB's extra sphere step.
 */
#include "ai/officers/CapacitorOfficers.h"

#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/planner/AIPowerPlanner.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/QRB2.h"

#include <algorithm>

namespace nAI {

namespace {

constexpr int32_t kLumenarLow = 6, kLumenarHigh = 10;
constexpr int32_t kQRBKind = 24;

}  // namespace

tAICapacitorOfficer::tAICapacitorOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t low,
                                         int32_t high, int32_t category)
    : tAIWeaponOfficer(manager, planner, shipID, low, high),
      fCategory(category)
{
}

tShipSystems* tAICapacitorOfficer::Set() const
{
    tEntityShip* ship = Ship();
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

// Levels are kept by option alone: plans with the same option share a slot, and an option outside
// the table falls on its nearest end.
float& tAICapacitorOfficer::Level(const tAIPlan& plan)
{
    return fLevels[static_cast<std::size_t>(std::clamp(plan.fOption, 0, kPlans - 1))];
}

float tAICapacitorOfficer::PlanLevel(const tAIPlan& plan) const
{
    return fLevels[static_cast<std::size_t>(std::clamp(plan.fOption, 0, kPlans - 1))];
}

float tAICapacitorOfficer::UpdateCharge()
{
    const auto now = static_cast<float>(Manager().GameSeconds());
    // Exact equality is enough, as the same game time always converts to the same float. The
    // starting value of -1 lets a first call at time 0 through.
    if (now == fLastUpdate)
        return fShortfall;
    tShipSystems* set = Set();
    if (set == nullptr)
        return fShortfall;
    // Set only once the systems are found, so a call without them does not use up this time value
    // and a later one can still read the capacitor.
    fLastUpdate = now;
    fCapacity = MaxCapacity(*set);
    // An empty capacitor has no shortfall to measure (0 / 0): it is left alone.
    if (!(fCapacity > 0.0f)) {
        fNeeded = 0.0f;
        return fShortfall;
    }
    // With a maximum of 4, a charge of 2 gives 0.5. At a charge of 3 the new 0.25 is smaller, so
    // 0.5 stays and fNeeded remains 2 although only 1 is missing.
    const float empty = 1.0f - Charge(*set) / fCapacity;
    if (empty == 0.0f)
        fShortfall = 0.0f;
    else if (empty > fShortfall)
        fShortfall = empty;
    fNeeded = fShortfall * fCapacity;
    return fShortfall;
}

void tAICapacitorOfficer::RequestPower(const tAIPlan& plan, int32_t targetId)
{
    (void)targetId;
    // Must come before the need is filed, since it refreshes fNeeded.
    UpdateCharge();
    Planner().AddNeed(fCategory, fNeeded, 0, Handle(), &plan);
}

// Returns the energy left over. With a maximum of 4 and a shortfall of 0.75 the need is 3: a grant
// of 4 sets level 0.75 and returns 1, while a grant of 1.5 sets level 0.375, marks the weapons as
// half powered and returns 0.
float tAICapacitorOfficer::ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy)
{
    (void)targetId;
    float result = 1.0f;
    UpdateCharge();
    // Covers both a maximum of 0 and a capacitor not yet read; leaving here avoids the division
    // below and keeps the plan's level and record as they were.
    if (fCapacity == 0.0f)
        return energy;
    float& level = Level(plan);
    if (fNeeded > 0.0f) {
        if (energy > fNeeded) {
            level = fShortfall;
            energy -= fNeeded;
        } else {
            level = energy / fCapacity;
            // fShortfall cannot be 0 here, because fNeeded is its product with the capacity and is
            // above 0.
            result = level / fShortfall;
            energy = 0.0f;
        }
    } else {
        level = 0.0f;
    }
    tPlanRecord& record = Record(plan);
    // The weapons draw on one capacitor, so they all get the same powered fraction.
    for (int32_t w = 0; w < GetWeaponCount(); ++w)
        record.fPowered[static_cast<std::size_t>(w)] = result;
    return energy;
}

// Lumenar.

tAILumenarOfficer::tAILumenarOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAICapacitorOfficer(manager, planner, shipID, kLumenarLow, kLumenarHigh, kCategory)
{
}

float tAILumenarOfficer::Charge(tShipSystems& set) const
{
    return set.GetLumenarCharge();
}

float tAILumenarOfficer::MaxCapacity(tShipSystems& set) const
{
    return set.GetMaxLumenarCapacity();
}

// TakeEnergy empties the store and the leftover that ApplyEnergy returns is dropped, so a surplus
// does not carry over to the next cycle.
void tAILumenarOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    ApplyEnergy(plan, targetId, TakeEnergy());
    if (tShipSystems* set = Set())
        set->SetDesiredLumenarRate(PlanLevel(plan));
}

// QRB.

tAIQRBOfficer::tAIQRBOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAICapacitorOfficer(manager, planner, shipID, kQRBKind, kQRBKind, kCategory)
{
    // Reaches just the weapons the base has gathered by now; an entry that is not a tQRB2 gives a
    // null cast and is skipped.
    for (int32_t w = 0; w < GetWeaponCount(); ++w)
        if (auto* qrb = dynamic_cast<tQRB2*>(Weapon(w).fWeapon))
            qrb->SetRadiusSetting(kRadiusSetting);
}

float tAIQRBOfficer::Charge(tShipSystems& set) const
{
    return set.GetQRBCharge();
}

float tAIQRBOfficer::MaxCapacity(tShipSystems& set) const
{
    return set.GetMaxQRBCapacity();
}

// Both limits belong to the upper branch: exactly 0.01 gives 0.5, and exactly 0.5 passes through
// unchanged.
float tAIQRBOfficer::RateOf(float level)
{
    if (level < 0.01f)
        return 0.0f;
    if (level < 0.5f)
        return 0.5f;
    return level;
}

void tAIQRBOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    ApplyEnergy(plan, targetId, TakeEnergy());
    tShipSystems* set = Set();
    if (set == nullptr)
        return;
    // Has to follow ApplyEnergy, which writes the level read here; the sphere decision comes after
    // the rate is set.
    set->SetDesiredQRBRate(RateOf(PlanLevel(plan)));
    if (tEntityShip* ship = Ship())
        DefendWithSpheres(plan, *ship, *set);
}

int32_t tAIQRBOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    if (!force)
        return 0;
    return tAICapacitorOfficer::Fire(plan, force, most);
}

}  // namespace nAI
