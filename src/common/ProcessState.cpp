#include "common/ProcessState.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Database/Database.h"
#include "common/Debug/CallStack.h"
#include "common/ProcessSwitches.h"
#include "common/Stats/StatTracker.h"
#include "common/Thread/ThreadPool.h"

namespace nCommon {

void ResetProcessState()
{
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
