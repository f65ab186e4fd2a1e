#include "shipsys/ProcessState.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/MachineWeaponsState.h"
#include "shipsys/set/ShipSystemsExt.h"

namespace nShipSys {

void ResetProcessState()
{
    SetSystemIDCounter(0);
    ResetBPVTable();
    ResetHitLocation();
    ProcessWeaponsState().Reset();
}

}  // namespace nShipSys
