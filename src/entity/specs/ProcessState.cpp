/*
 * Empties the ship table and the fighter table once the libraries below are reset; when
 * ResetBelowFirst returns false, both stay untouched.
 */
#include "entity/specs/ProcessState.h"

#include "common/ProcessState.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/ResetRound.h"

namespace nShipSpecs {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nCommon::ResetProcessState}))
        return;
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

}  // namespace nShipSpecs
