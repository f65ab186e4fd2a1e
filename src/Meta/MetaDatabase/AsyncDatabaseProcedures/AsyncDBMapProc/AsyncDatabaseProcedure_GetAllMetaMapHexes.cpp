/*
 * Serves request 39 as a plain read: the one step fills the response's own hex list straight from
 * the database and answers, with nothing held for a later write-back.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetAllMetaMapHexes::tGetAllMetaMapHexes(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tAllMetaMapHexesRequest>(39, [this](tAllMetaMapHexesRequest& request) {
        tAllMetaMapHexesRequest::tResponse response;
        fpAsyncDatabase->GetAllMetaMapHexes(&response.GetHexes());
        Answer(request, response);
    });
    // Moves on to the step just added, which must be registered first.
    Next();
}

tGetAllMetaMapHexes::~tGetAllMetaMapHexes() = default;

}  // namespace nAsyncDatabaseProcedure
