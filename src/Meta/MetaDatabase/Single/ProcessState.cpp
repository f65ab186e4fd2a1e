/*
 * Returns process-wide state to its starting point from the bottom up: nMetaDatabase's reset goes
 * first, and this layer's two resets run only if ResetBelowFirst returns true.
 */
#include "Meta/MetaDatabase/Single/ProcessState.h"

#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/ProcessState.h"
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "platform/ResetRound.h"

namespace nCampaignDatabase {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nMetaDatabase::ResetProcessState}))
        return;
    tVQXFileDatabaseMgr::ResetInstance();
    nAsyncDatabaseProcedure::tAsyncDatabaseSingle::ResetTurnBreakCount();
}

}  // namespace nCampaignDatabase
