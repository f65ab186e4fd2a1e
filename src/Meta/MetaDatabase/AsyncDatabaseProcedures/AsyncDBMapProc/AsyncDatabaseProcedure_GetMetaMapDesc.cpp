/*
 * Answers request 38 with the first stored map description, held for the asker when the request is
 * for update. When no description is stored, the step removes the hexes too and answers with the
 * response's default description.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetMetaMapDesc::tGetMetaMapDesc(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tMetaMapDescRequest>(38, [this](tMetaMapDescRequest& request) {
        std::vector<tMetaMapDesc> descriptions;
        // The flag is the reverse of the request's: true reads without a hold, false reads for
        // update.
        fpAsyncDatabase->GetMetaMapDesc(descriptions, !request.IsForUpdate());
        // Held records are the asker's once answered.
        if (request.IsForUpdate())
            HoldAll(descriptions);
        tMetaMapDescRequest::tResponse response;
        if (!descriptions.empty()) {
            response.SetDescription(descriptions.front());
        } else {
            // A map without description has no valid hexes either.
            std::vector<tMetaMapHex> hexes;
            fpAsyncDatabase->GetAllMetaMapHexesForUpdate(hexes);
            HoldAll(hexes);
            for (tMetaMapHex& hex : hexes) {
                fpAsyncDatabase->RemoveMetaMapHex(&hex);
                // The removal ends the hex's hold, so Handed takes it off this procedure's account
                // before the answer.
                Handed(hex.GetID());
            }
        }
        AnswerHolding(request, response);
    });
    Next();
}

tGetMetaMapDesc::~tGetMetaMapDesc() = default;

}  // namespace nAsyncDatabaseProcedure
