#include "entity/ProcessState.h"

#include "entity/EntityMgr.h"
#include "entity/EntityNameManager.h"
#include "entity/EntityRandom.h"
#include "entity/ShipHitDisplay.h"

namespace nEntity {

void ResetProcessState()
{
    ResetProcessEntityMgr();
    ResetEntityRandom();
    EntityNameManager().mClear();
    tShipHitDisplay::ResetForTesting();
}

}  // namespace nEntity
