#include "shipsys/ProcessState.h"

#include "shipsys/BPVTable.h"
#include "shipsys/IndividualShipSystem.h"
#include "shipsys/MachineWeaponsState.h"
#include "shipsys/ShipSystemsExt.h"

namespace nShipSys {

void ResetProcessState()
{
    SetSystemIDCounter(0);
    ResetBPVTable();
    ResetHitLocation();
    ProcessWeaponsState().Reset();
}

}  // namespace nShipSys
