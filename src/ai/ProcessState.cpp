#include "ai/ProcessState.h"

#include "ai/calc/CalculationMgr.h"

namespace nAI {

void ResetProcessState()
{
    CalculationMgr().StopAll();
}

}  // namespace nAI
