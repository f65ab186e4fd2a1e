/*
 * Writes the campaign information of request 4 back to the database, which ends the hold taken by
 * tLockCurrentTurn. The answer repeats the information as the request brought it, not the copy
 * given to the update.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tUnlockCurrentTurn::tUnlockCurrentTurn(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tTurnRequest>(4, [this](tTurnRequest& request) {
        tCampaignInfo info(request.GetCampaignInfo());
        fpAsyncDatabase->UpdateCampaignInfo(&info);
        tTurnRequest::tTurnResponse response(request.GetCampaignInfo());
        Answer(request, response);
    });
    Next();
}

tUnlockCurrentTurn::~tUnlockCurrentTurn() = default;

}  // namespace nAsyncDatabaseProcedure
