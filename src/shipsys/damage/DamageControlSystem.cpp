/*
 * Turns elapsed time into repair orders and repair points for the owner's shields and engines.
 * Update runs the base step first, then the shield walk, at a rate set by the lab, the science
 * officer and the rules mode, then the engine pass. The engine pass also runs down the timer that
 * StartEmergencyRepair sets, so an emergency ends in Update and nowhere else. An engine order
 * chosen at the end of one step earns its first points in the next.
 */
#include "shipsys/damage/DamageControlSystem.h"

#include "common/ProcessSwitches.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemSetUp.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/ShieldGroup.h"

#include <array>

namespace {

struct tRates {
    float fBase;
    float fPerLabBox;
    float fTopScienceOfficer;
};

constexpr tRates kRates{0.15f, 0.05f, 0.5f};
constexpr tRates kRulesModeRates{0.1f, 0.033f, 0.25f};

bool RulesMode()
{
    return nCommon::ProcessSwitches().fRulesMode.load();
}

// Centre warp, left warp, right warp, impulse, APR; absent ones null.
std::array<tRepairableShipSystem*, 5> EnginesOf(tShipSystems* owner)
{
    if (owner == nullptr)
        return {};
    // The order matters to RepairEngines: it decides who gets the emergency bonus, who follows an
    // ordered engine, and which draw falls to which engine.
    return {owner->GetCenterWarp(), owner->GetLeftWarp(), owner->GetRightWarp(), owner->GetImpulse(), owner->GetAPR()};
}

}  // namespace

int32_t GetSizeClassIndex(const tIndividualShipSystem* system)
{
    const int32_t boxes = system != nullptr ? system->GetMaxHealth() / tIndividualShipSystem::kHealthPerBox : 0;
    if (boxes <= 1)
        return 0;
    if (boxes <= 4)
        return boxes - 1;
    if (boxes <= 6)
        return 4;
    if (boxes <= 11)
        return boxes - 2;
    return 10;
}

tDamageControlSystem::tDamageControlSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                           const tSystemDescriptor* descriptor)
{
    fParent = parent;
    SetOwner(owner);
    // Power priority 20, repair importance 0, repair cost 3 per box.
    nSystemSetUp::Apply(*this, {kKindDamageControl, 20, 0, 3}, descriptor);
    SetBPV(LookUpBPV("DamageControl", 0));
}

float tDamageControlSystem::GetPowerConsumption()
{
    return 0.0f;
}

float tDamageControlSystem::TakeEnergy(float amount, float step)
{
    if (step > 0.0f)
        Charge(1.0f, step);
    return amount;
}

int32_t tDamageControlSystem::GetPowerCategory() const
{
    return 2;
}

// Checks nothing itself, so a call during a running emergency sets the time back to full; ask
// CanStartEmergencyRepair first.
void tDamageControlSystem::StartEmergencyRepair()
{
    fEmergencyTimeLeft = kEmergencyTurns;
    fEmergencyRepair = true;
}

float tDamageControlSystem::GetEmergencyRepairProgress() const
{
    if (!fEmergencyRepair)
        return 0.0f;
    return (kEmergencyTurns - fEmergencyTimeLeft) / kEmergencyTurns;
}

bool tDamageControlSystem::CanStartEmergencyRepair() const
{
    if (fEmergencyRepair)
        return false;
    for (const tRepairableShipSystem* engine : EnginesOf(fOwner)) {
        if (engine != nullptr && engine->GetHealth() < engine->GetMaxHealth())
            return true;
    }
    return false;
}

float tDamageControlSystem::GetShieldRepairRate() const
{
    // For example, 4 lab boxes and a rank 5 officer give 0.15 + 4 x 0.05 + 0.5 = 0.85 points per
    // turn outside the rules mode.
    const tRates& rates = RulesMode() ? kRulesModeRates : kRates;
    float rate = rates.fBase;
    if (fOwner == nullptr)
        return rate;
    if (const tLabSystem* lab = fOwner->GetLab())
        rate += static_cast<float>(lab->GetBoxesBegun()) * rates.fPerLabBox;
    if (const tScienceOfficerSystem* officer = fOwner->GetScienceOfficer()) {
        if (officer->GetOfficerRank() == 5)
            rate += rates.fTopScienceOfficer;
    }
    return rate;
}

void tDamageControlSystem::Update(float step)
{
    tRepairableShipSystem::Update(step);
    RepairShields(step);
    RepairEngines(step);
}

void tDamageControlSystem::RepairShields(float step)
{
    tShieldGroup* group = fOwner != nullptr ? fOwner->GetShieldGroup() : nullptr;
    if (group == nullptr)
        return;
    const float points = GetShieldRepairRate() * step;
    for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place) {
        tShieldSystem* shield = group->GetShield(place);
        // The walk ends at the first gap, so shields at later places get neither an order nor
        // points.
        if (shield == nullptr)
            break;
        if (!shield->HasRepairOrder() && shield->GetHealth() < shield->GetMaxHealth())
            shield->SetRepairOrder(kRepairFullyAndMoveOn, 0);
        if (shield->HasRepairOrder())
            shield->ApplyRepairPoints(points, 0);
    }
}

void tDamageControlSystem::RepairEngines(float step)
{
    const std::array<tRepairableShipSystem*, 5> engines = EnginesOf(fOwner);
    bool orderedSeen = false;
    bool damagedSeen = false;
    bool bonusOpen = true;
    for (tRepairableShipSystem* engine : engines) {
        if (engine == nullptr)
            continue;
        // Once set, this stays set for the rest of the pass, so the engines after an ordered one
        // are given points even without an order of their own.
        if (engine->HasRepairOrder())
            orderedSeen = true;
        if (engine->GetHealth() != engine->GetMaxHealth())
            damagedSeen = true;
        float amount = kEngineRate * step;
        if (fEmergencyRepair && orderedSeen && bonusOpen && step != 0.0f) {
            amount = kEmergencyEngineRate * step;
            bonusOpen = false;
        }
        if (orderedSeen)
            engine->ApplyRepairPoints(amount, 0);
        // Falls for each engine present, ordered or not: five engines at a step of 0.1 use up 0.5
        // turn per update. Without an emergency it is simply held at 0.
        fEmergencyTimeLeft -= step;
        if (fEmergencyTimeLeft < 0.0f) {
            fEmergencyTimeLeft = 0.0f;
            fEmergencyRepair = false;
        }
    }
    if (orderedSeen || !damagedSeen)
        return;

    std::array<int32_t, 5> weights{};
    int32_t total = 0;
    for (size_t i = 0; i < engines.size(); ++i) {
        weights[i] = engines[i] != nullptr ? engines[i]->GetRepairNeed(0) : 0;
        total += weights[i];
    }
    // Leaving before the draw keeps the shared sequence unmoved when no engine has a need.
    tShipServices* services = Services();
    if (total <= 0 || services == nullptr)
        return;
    int32_t pick = services->Draws().GetSharedSequence().mRandomBelow(total);
    // Takes off the weights until the pick falls inside one. With weights 0, 2, 0, 3, 0 a pick of
    // 2 passes the left warp, becomes 0 and lands on the impulse engine. An engine of weight 0,
    // absent ones included, can't be chosen.
    for (size_t i = 0; i < engines.size(); ++i) {
        if (weights[i] > pick) {
            engines[i]->SetRepairOrder(kRepairNextBox, 0);
            return;
        }
        pick -= weights[i];
    }
}
