#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tLockCurrentTurn::tLockCurrentTurn(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tTurnRequest>(3, [this](tTurnRequest& request) {
        tCampaignInfo info;
        fpAsyncDatabase->LockCurrentTurn(info);
        // Held until the unlock; given back when this step fails or cannot answer.
        if (info.GetID().IsValid())
            Hold(info.GetID());
        tTurnRequest::tTurnResponse response(info);
        AnswerHolding(request, response);
    });
    Next();
}

tLockCurrentTurn::~tLockCurrentTurn() = default;

}  // namespace nAsyncDatabaseProcedure
