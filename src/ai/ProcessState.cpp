#include "ai/ProcessState.h"

namespace nAI {

void ResetProcessState() {}

}  // namespace nAI
