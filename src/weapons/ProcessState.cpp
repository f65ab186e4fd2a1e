/*
 * Puts the factory's weapon maker back as the set's maker, once the ship systems' reset has had
 * its turn.
 */
#include "weapons/ProcessState.h"

#include "platform/ResetRound.h"
#include "shipsys/ProcessState.h"
#include "shipsys/set/WeaponMaker.h"
#include "weapons/FactoryWeaponMaker.h"

namespace nWeapons {

void ResetProcessState()
{
    // When this answers false, the maker is left untouched.
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nShipSys::ResetProcessState}))
        return;
    SetWeaponMaker(&AnchorFactoryWeaponMaker());
}

}  // namespace nWeapons
