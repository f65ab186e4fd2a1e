/*
 * Answers request 60 with the stored subscriptions. The database fills the list inside the
 * response directly, and the result is success even when that list stays empty, so callers have to
 * look at the list itself.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/GetNotifies.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetAllNotifies::tGetAllNotifies(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tGetNotifies>(60, [this](tGetNotifies& request) {
        tGetNotifies::tGetNotifiesResponse response;
        fpAsyncDatabase->GetAllNotifies(response.GetNotifies());
        response.SetResult(nSwitch::tResponse::kSuccess);
        Answer(request, response);
    });
    Next();
}

tGetAllNotifies::~tGetAllNotifies() = default;

}  // namespace nAsyncDatabaseProcedure
