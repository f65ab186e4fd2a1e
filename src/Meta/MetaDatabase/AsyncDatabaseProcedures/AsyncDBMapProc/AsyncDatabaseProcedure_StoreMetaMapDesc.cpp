/*
 * Stores the map description of request 40 and answers with the copy that was written. A valid ID
 * marks a record that exists and is updated; without one the description is added as new.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescStore.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tStoreMetaMapDesc::tStoreMetaMapDesc(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tMetaMapDescStore>(40, [this](tMetaMapDescStore& request) {
        tMetaMapDesc description = request.GetDescription();
        if (description.GetID().IsValid())
            fpAsyncDatabase->UpdateMetaMapDesc(&description);
        else
            fpAsyncDatabase->AddMetaMapDesc(&description);
        tMetaMapDescStore::tMetaMapDescStoreResponse response;
        // Taken after the write, so what the database call sets in the copy reaches the asker.
        response.SetDescription(description);
        Answer(request, response);
    });
    Next();
}

tStoreMetaMapDesc::~tStoreMetaMapDesc() = default;

}  // namespace nAsyncDatabaseProcedure
