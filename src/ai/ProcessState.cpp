/*
 * Stops the process's calculations once the entity library is reset, unless ResetBelowFirst
 * answers false.
 */
#include "ai/ProcessState.h"

#include "ai/calc/CalculationMgr.h"
#include "entity/ProcessState.h"
#include "platform/ResetRound.h"

namespace nAI {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nEntity::ResetProcessState}))
        return;
    CalculationMgr().StopAll();
}

}  // namespace nAI
