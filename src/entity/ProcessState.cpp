#include "entity/ProcessState.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/core/EntityRandom.h"
#include "entity/ship/ShipHitDisplay.h"

namespace nEntity {

void ResetProcessState()
{
    ResetProcessEntityMgr();
    ResetEntityRandom();
    EntityNameManager().mClear();
    tShipHitDisplay::ResetForTesting();
}

}  // namespace nEntity
