#include "Meta/MetaDatabase/Single/ProcessState.h"

#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"

namespace nCampaignDatabase {

void ResetProcessState()
{
    tVQXFileDatabaseMgr::ResetInstance();
    nAsyncDatabaseProcedure::tAsyncDatabaseSingle::ResetTurnBreakCount();
}

}  // namespace nCampaignDatabase
