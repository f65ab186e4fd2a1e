/*
 * Resets run from the lower libraries upwards: the round helper gets this function's own address
 * with theirs, and a false answer ends the call before any state here is touched.
 */
#include "shipsys/ProcessState.h"

#include "entity/specs/ProcessState.h"
#include "network/msg/ProcessState.h"
#include "platform/ResetRound.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/MachineWeaponsState.h"
#include "shipsys/set/ShipSystemsExt.h"

namespace nShipSys {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nShipSpecs::ResetProcessState, &nNetwork::ResetProcessState}))
        return;
    SetSystemIDCounter(0);
    ResetBPVTable();
    ResetHitLocation();
    ProcessWeaponsState().Reset();
}

}  // namespace nShipSys
