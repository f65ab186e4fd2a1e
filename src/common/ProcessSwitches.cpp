#include "common/ProcessSwitches.h"

#include "common/Thread/ThreadState.h"

namespace nCommon {

namespace {
constinit tProcessSwitches gSwitches;
}

tProcessSwitches& ProcessSwitches()
{
    return gSwitches;
}

void ResetProcessSwitches()
{
    gSwitches.fDefaultOutputFlags = tProcessSwitches::kDefaultOutputFlags;
    gSwitches.fDefaultInputFlags = tProcessSwitches::kDefaultInputFlags;
    gSwitches.fReadWithoutHeaders = false;
    gSwitches.fSingleProcessor = tProcessSwitches::kProcessorsUnknown;
    tThreadState::SetInstance(nullptr);
}

}  // namespace nCommon
