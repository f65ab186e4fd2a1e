/*
 * Plans how many ECM or ECCM points a ship buys against its target, and pays for them with energy
 * bid for in steps. Act has the subclass fill the step list, then one step at a time is offered;
 * each AddEnergy moves the offer to the next. OnEnergyDistributed turns the energy received into
 * the highest fully paid level and sets it on the sensor group. The step list and its index link
 * these calls, so planning must come before payment.
 */
#include "ai/officers/EWOfficers.h"

#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

tSensorGroupSystem* SensorsOf(tEntityShip* ship)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetSensorGroup() : nullptr;
}

// Any state but visible counts as cloaked; a ship without a cloak never does.
bool IsCloaked(tEntityShip& ship)
{
    tShipSystems* set = ship.GetSystems();
    const tCloakSystem* cloak = set != nullptr ? set->GetCloak() : nullptr;
    return cloak != nullptr && cloak->GetState() != kCloakVisible;
}

// Rounds toward zero: -3.7 becomes -3, so a lock margin short by less than one point counts as 0.
int32_t WholePart(double value)
{
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

int32_t NetECCM(const tSensorGroupSystem& group, int32_t selector)
{
    return WholePart(group.GetLockMargin(selector));
}

tAIEWOfficer::tAIEWOfficer(tAIManager& manager, int32_t shipID, uint8_t leads)
    : tAIOfficer(shipID),
      fAI(manager),
      fLeads(leads)
{
}

tEntityShip* tAIEWOfficer::ShipOf(int32_t id) const
{
    return id < 0 ? nullptr : tEntityShip::Of(fAI.Entities().GetEntity(id));
}

bool tAIEWOfficer::CanAct()
{
    return SensorsOf(ShipOf(fShipID)) != nullptr;
}

float tAIEWOfficer::Budget() const
{
    return fLeads != 0 ? kBudget : kBudget - static_cast<float>(fLeaderLevel);
}

// The level reached if every step is paid for, not the level the ship has now.
uint16_t tAIEWOfficer::GetPlannedLevel() const
{
    return fStepCount == 0 ? 0 : static_cast<uint16_t>(fSteps[fStepCount - 1u].fLevel);
}

// A step's level is the running total, its cost only its own share. With skipFree, free steps at
// the head of the list are passed over, so the offer starts at the first one that costs energy.
void tAIEWOfficer::AddStep(int32_t level, float cost, float priority, bool skipFree)
{
    if (fStepCount >= kMaxSteps)
        return;
    fSteps[fStepCount] = {level, cost, priority};
    if (skipFree && fStepIndex == fStepCount)
        ++fStepIndex;
    ++fStepCount;
}

void tAIEWOfficer::OfferStep()
{
    if (fStepCount > fStepIndex) {
        fWanted = fSteps[fStepIndex].fCost;
        fPriority = fSteps[fStepIndex].fPriority;
    } else {
        ClearOffer();
    }
}

void tAIEWOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    if (fEnabled == 0 || targetId == -1 || !WeightAllows())
        return;
    tEntityShip* ship = ShipOf(fShipID);
    tEntityShip* target = ShipOf(targetId);
    if (ship == nullptr || target == nullptr || ship->IsFighterOrShuttle() || IsCloaked(*ship))
        return;
    // Rewound before the chance draw: an act that loses the draw keeps the earlier steps but
    // starts again at the first.
    fStepIndex = 0;
    if (!ActsByChance(fAI.Random().Sequence()))
        return;
    PlanSteps(*ship, *target);
}

// Each call counts as payment of the step on offer, whatever the amount. Returns whether another
// step is now offered.
bool tAIEWOfficer::AddEnergy(float amount)
{
    tEnergyRequest::AddEnergy(amount);
    ++fStepIndex;
    if (fStepIndex >= fStepCount) {
        ClearOffer();
        return false;
    }
    OfferStep();
    return true;
}

void tAIEWOfficer::OnEnergyDistributed()
{
    const float energy = TakeEnergy();
    float paid = 0.0f;
    int32_t level = 0;
    // Steps are paid in order, and a part payment buys nothing. With costs 2, 5 and 3 at levels 2,
    // 7 and 10, energy 7 gives level 7 and energy 6 gives level 2.
    for (const tStep& step : Steps()) {
        paid += step.fCost;
        if (paid > energy)
            break;
        level = step.fLevel;
    }
    if (tSensorGroupSystem* group = SensorsOf(ShipOf(fShipID))) {
        SetStatus(*group, level);
        NotePanelOperation();
    }
}

void tAIECCMOfficer::PlanSteps(tEntityShip& ship, tEntityShip& target)
{
    (void)target;
    const tSensorGroupSystem* group = SensorsOf(&ship);
    if (group == nullptr)
        return;
    ClearOffer();
    // The ECCM already up is subtracted, so the steps plan the whole level rather than an
    // addition: a margin of 1 with 5 points up is a deficit of 4.
    float deficit = static_cast<float>(NetECCM(*group, 0)) - group->GetECCM();
    if (deficit >= 0.0f)
        return;
    deficit = -deficit;
    const int32_t levels = nSensorMath::IntegerSquareRoot(deficit);
    if (levels <= 0)
        return;
    ClearSteps();
    const float budget = Budget();
    float total = 0.0f;
    for (int32_t i = 0; i < kMaxSteps; ++i) {
        const int32_t k = levels - i;
        if (k <= 0)
            break;
        // Each step brings the total to deficit - k squared + 1. A deficit of 10 with root 3 costs
        // 2, 5 and 3, for totals of 2, 7 and 10.
        const auto points = static_cast<float>(
            WholePart(static_cast<double>(deficit) - static_cast<double>(nSensorMath::SquareOf(k)) + 1.0 - total));
        if (budget < points + total)
            break;
        total += points;
        // A step of no points gets a fixed priority, as the usual formula would divide by zero.
        const bool free = points == 0.0f;
        AddStep(WholePart(total), points, free ? kFreeStepPriority : kPriorityScale * static_cast<float>(k) / points,
                free);
    }
    OfferStep();
}

void tAIECCMOfficer::SetStatus(tSensorGroupSystem& group, int32_t level)
{
    group.SetDesiredECCM(level);
}

void tAIECMOfficer::PlanSteps(tEntityShip& ship, tEntityShip& target)
{
    const tSensorGroupSystem* theirs = SensorsOf(&target);
    if (theirs == nullptr || SensorsOf(&ship) == nullptr)
        return;
    const float v = static_cast<float>(NetECCM(*theirs, 0)) + theirs->GetTargetECM();
    const int32_t levels = v < 0.0f ? nSensorMath::IntegerSquareRoot(-v) : 0;
    ClearSteps();
    const float budget = Budget();
    float total = 0.0f;
    for (int32_t i = 0; i < kMaxSteps; ++i) {
        const int32_t n = levels + 1 + i;
        // Each step aims at a total of n squared + v: with v = 0 the steps cost 1, 3 and 5. The
        // minimum of 1 keeps the priority's divisor above zero.
        const auto points = static_cast<float>(
            std::max(1, WholePart(static_cast<double>(nSensorMath::SquareOf(n)) + static_cast<double>(v) - total)));
        if (budget < points + total)
            break;
        total += points;
        AddStep(WholePart(total), points, kPriorityScale * static_cast<float>(n) / points, false);
    }
    OfferStep();
}

void tAIECMOfficer::SetStatus(tSensorGroupSystem& group, int32_t level)
{
    group.SetDesiredECM(level);
}

}  // namespace nAI
