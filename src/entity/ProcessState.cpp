/*
 * Puts process-wide state back in one call. When ResetBelowFirst answers false it returns at once,
 * and the entity state is not reset by that call.
 */
#include "entity/ProcessState.h"

#include "entity/core/EntityMgr.h"
#include "entity/core/EntityRandom.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/ShipHitDisplay.h"
#include "platform/ResetRound.h"
#include "weapons/ProcessState.h"

namespace nEntity {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nWeapons::ResetProcessState}))
        return;
    ResetProcessEntityMgr();
    ResetEntityRandom();
    EntityNameManager().mClear();
    tShipHitDisplay::ResetForTesting();
}

}  // namespace nEntity
