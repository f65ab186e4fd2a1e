#include "entity/specs/ProcessState.h"

#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"

namespace nShipSpecs {

void ResetProcessState()
{
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

}  // namespace nShipSpecs
