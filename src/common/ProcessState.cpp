/*
 * Puts the library's pieces back one after another, each through its own reset function, with no
 * lock around the whole.
 */
#include "common/ProcessState.h"

#include "CORE/vxr3d/math/ProcessState.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Database/Database.h"
#include "common/Debug/CallStack.h"
#include "common/ProcessSwitches.h"
#include "common/Stats/StatTracker.h"
#include "common/Thread/ThreadPool.h"
#include "platform/ResetRound.h"

namespace nCommon {

void ResetProcessState()
{
    // A false result ends the call before any of this library's own state is touched.
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nVxr3dMath::ResetProcessState}))
        return;
    ResetProcessSwitches();
    nDatabase::tDatabase::ResetSettings();
    tCallStack::ResetIgnoredTexts();
    tStatTracker::ResetInstance();
    tCommonSettings::ResetInstance();
    tServerSettings::ResetInstance();
    tClientSettings::ResetInstance();
    tThreadPool::ResetInstance();
}

}  // namespace nCommon
