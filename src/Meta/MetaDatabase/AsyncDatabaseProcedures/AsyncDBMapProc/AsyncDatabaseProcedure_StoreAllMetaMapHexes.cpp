/*
 * Adds the hexes of request 41 to the database one by one and answers with success. Hexes already
 * stored are not removed first, so storing the same map twice adds to it.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesStore.h"
#include "switch/Response.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tStoreAllMetaMapHexes::tStoreAllMetaMapHexes(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tAllMetaMapHexesStore>(41, [this](tAllMetaMapHexesStore& request) {
        for (tMetaMapHex& hex : request.GetHexes())
            fpAsyncDatabase->AddMetaMapHex(&hex);
        tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse response;
        // Set whatever the number of hexes; an empty list succeeds too.
        response.SetResult(nSwitch::tResponse::kSuccess);
        Answer(request, response);
    });
    Next();
}

tStoreAllMetaMapHexes::~tStoreAllMetaMapHexes() = default;

}  // namespace nAsyncDatabaseProcedure
