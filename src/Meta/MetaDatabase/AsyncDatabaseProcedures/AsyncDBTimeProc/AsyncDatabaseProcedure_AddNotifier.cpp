/*
 * Registers a subscription for request 59 unless the database already has it, and answers in both
 * cases with a subscription and a result that tells which case it was.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tAddNotifier::tAddNotifier(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tRegisterForNotify>(59, [this](tRegisterForNotify& request) {
        tRegisterForNotify::tRegisterForNotifyResponse response;
        if (fpAsyncDatabase->NotifyExists(&request.GetNotify())) {
            response.GetNotify() = request.GetNotify();
            response.SetResult(2);
        } else {
            // The answer is taken from this copy after the store, so it shows whatever AddNotify
            // wrote into it.
            tNotify stored(request.GetNotify());
            fpAsyncDatabase->AddNotify(&stored);
            response.GetNotify() = stored;
            response.SetResult(nSwitch::tResponse::kSuccess);
        }
        Answer(request, response);
    });
    Next();
}

tAddNotifier::~tAddNotifier() = default;

}  // namespace nAsyncDatabaseProcedure
