/*
 * Passes the battle from request 65 on to the database in a single call. No answer is sent, so the
 * sender cannot tell when or whether the call was made.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/StoreBattleResultRequest.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tStoreBattleResult::tStoreBattleResult(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tStoreBattleResultRequest>(
        65, [this](tStoreBattleResultRequest& request) { fpAsyncDatabase->StoreBattleResult(&request.GetBattle()); });
    Next();
}

tStoreBattleResult::~tStoreBattleResult() = default;

}  // namespace nAsyncDatabaseProcedure
