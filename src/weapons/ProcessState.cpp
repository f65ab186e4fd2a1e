#include "weapons/ProcessState.h"

#include "shipsys/set/WeaponMaker.h"
#include "weapons/FactoryWeaponMaker.h"

namespace nWeapons {

void ResetProcessState()
{
    SetWeaponMaker(&AnchorFactoryWeaponMaker());
}

}  // namespace nWeapons
