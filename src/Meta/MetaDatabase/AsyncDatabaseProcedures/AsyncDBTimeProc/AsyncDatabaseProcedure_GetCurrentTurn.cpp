/*
 * Answers request 2 with the campaign information, which the database writes straight into the
 * response. The step sets no result, so the caller gets the one the response was constructed with.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetCurrentTurn::tGetCurrentTurn(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tTurnRequest>(2, [this](tTurnRequest& request) {
        tTurnRequest::tTurnResponse response;
        fpAsyncDatabase->GetCurrentTurn(response.GetCampaignInfo());
        Answer(request, response);
    });
    Next();
}

tGetCurrentTurn::~tGetCurrentTurn() = default;

}  // namespace nAsyncDatabaseProcedure
