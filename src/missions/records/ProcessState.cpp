#include "missions/records/ProcessState.h"

#include "missions/records/DebugScriptSettings.h"

namespace nMissionRecords {

void ResetProcessState()
{
    tDebugScriptSettings::ResetInstance();
}

}  // namespace nMissionRecords
