/*
 * Drops the campaign values' singletons, but only when nPlatform::ResetBelowFirst, which is handed
 * the common library's reset, answers true; on false this call leaves them alone.
 */
#include "Meta/Servers/Values/ProcessState.h"

#include "Meta/Servers/Values/BaseTypeConverter.h"
#include "Meta/Servers/Values/ServerStats.h"
#include "Meta/Servers/Values/VQXThreadState.h"
#include "common/ProcessState.h"
#include "platform/ResetRound.h"

namespace nMetaValues {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nCommon::ResetProcessState}))
        return;
    tVQXThreadState::ResetInstance();
    tServerStats::ResetInstance();
    tBaseTypeConverter::ResetInstance();
}

}  // namespace nMetaValues
