/*
 * Holds the one set of switches and hands out a reference to it, so callers read and write the
 * atomics directly. A reset stores them one by one; a thread that reads meanwhile can see old and
 * new values mixed.
 */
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
    // A switch added to the struct needs its line here too, or its value carries over.
    gSwitches.fDefaultOutputFlags = tProcessSwitches::kDefaultOutputFlags;
    gSwitches.fDefaultInputFlags = tProcessSwitches::kDefaultInputFlags;
    gSwitches.fReadWithoutHeaders = false;
    gSwitches.fSingleProcessor = tProcessSwitches::kProcessorsUnknown;
    gSwitches.fThreadCallStackTracking = 0;
    gSwitches.fThreadCompactCallStack = 0;
    gSwitches.fThreadExceptionGuard = 0;
    gSwitches.fThreadMessageBox = 0;
    gSwitches.fThreadIdleTimeoutMs = tProcessSwitches::kThreadIdleTimeoutMs;
    gSwitches.fRulesMode = false;
    gSwitches.fPlanetCollisions = true;
    gSwitches.fWeaponDamageLog = false;
    gSwitches.fDamageTrace = false;
    gSwitches.fShipStacking = false;
    tThreadState::SetInstance(nullptr);
}

}  // namespace nCommon
