#include "ai/officers/RepairOfficer.h"

#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

namespace nAI {

namespace {

bool IsDamaged(const tIndividualShipSystem& system)
{
    return system.GetHealth() < system.GetMaxHealth();
}

// The candidate, or the system when it is damaged and more important (or there is none).
tRepairableShipSystem* MoreImportant(tRepairableShipSystem* candidate, tRepairableShipSystem* system)
{
    if (system == nullptr || !IsDamaged(*system))
        return candidate;
    if (candidate == nullptr || system->GetRepairImportance() > candidate->GetRepairImportance())
        return system;
    return candidate;
}

}  // namespace

tShipSystems* tAIRepairOfficer::Systems() const
{
    const tEntityShip* ship = tEntityShip::Of(fAI.Entities().GetEntity(fShipID));
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

bool tAIRepairOfficer::CanAct()
{
    tShipSystems* set = Systems();
    return set != nullptr && set->GetDamageControl() != nullptr;
}

tRepairableShipSystem* tAIRepairOfficer::ChooseRepair(tShipSystems& set)
{
    tRepairableShipSystem* candidate = nullptr;
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        candidate = MoreImportant(candidate, set.GetWeapon(index));
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index)
        candidate = MoreImportant(candidate, dynamic_cast<tRepairableShipSystem*>(set.GetSystem(index)));
    return candidate != nullptr && candidate->GetRepairImportance() != 0 ? candidate : nullptr;
}

void tAIRepairOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan, (void)targetId;
    if (fEnabled == 0 || !ActsByChance(fAI.Random().Sequence()))
        return;
    tShipSystems* set = Systems();
    if (set == nullptr || set->GetDamageControl() == nullptr)
        return;
    tEngineeringOfficerSystem* engineering = set->GetEngineeringOfficer();
    if (engineering == nullptr || engineering->GetEmergencyRepairs() <= 0 || engineering->GetQueued(0) != nullptr)
        return;
    if (tRepairableShipSystem* choice = ChooseRepair(*set))
        engineering->QueueEmergencyRepair(choice);
}

}  // namespace nAI
