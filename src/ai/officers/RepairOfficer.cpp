/*
 * Spends the ship's emergency repairs on its most important damaged system. Act passes the enable
 * and chance gates, looks the ship's systems up afresh, and queues what ChooseRepair returns only
 * if the queue is empty and stock remains. No pointer to the ship or its systems is kept between
 * calls, so a ship that has gone just ends the call.
 */
#include "ai/officers/RepairOfficer.h"

#include "ai/manager/AIManager.h"
#include "ai/officers/DamagedSystems.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystems.h"

namespace nAI {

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
    tRepairableShipSystem* choice = MostImportantDamaged(set).fSystem;
    // Importance 0 means not worth a repair, even when it is the best candidate found.
    return choice != nullptr && choice->GetRepairImportance() != 0 ? choice : nullptr;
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
    if (tRepairableShipSystem* choice = ChooseRepair(*set)) {
        engineering->QueueEmergencyRepair(choice);
        NotePanelOperation();
    }
}

}  // namespace nAI
