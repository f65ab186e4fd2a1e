/*
 * Resets the debug script settings, but only when the round helper, given the common library's
 * reset, answers true.
 */
#include "missions/records/ProcessState.h"

#include "common/ProcessState.h"
#include "missions/records/DebugScriptSettings.h"
#include "platform/ResetRound.h"

namespace nMissionRecords {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nCommon::ResetProcessState}))
        return;
    tDebugScriptSettings::ResetInstance();
}

}  // namespace nMissionRecords
