#include "weapons/ProcessState.h"

#include "shipsys/WeaponMaker.h"
#include "weapons/FactoryWeaponMaker.h"

namespace nWeapons {

void ResetProcessState()
{
    SetWeaponMaker(&AnchorFactoryWeaponMaker());
}

}  // namespace nWeapons
