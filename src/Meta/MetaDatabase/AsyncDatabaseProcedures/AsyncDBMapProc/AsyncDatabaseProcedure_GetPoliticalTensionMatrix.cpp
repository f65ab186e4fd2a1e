/*
 * Answers request 44 with the political tension matrix, read without a hold. A first request
 * against an empty store also writes, because a matrix is then made and kept.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/TensionMatrixRead.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetPoliticalTensionMatrix::tGetPoliticalTensionMatrix(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tGetPoliticalTensionMatrixRequest>(44, [this](tGetPoliticalTensionMatrixRequest& request) {
        std::vector<tPoliticalTensionMatrix> matrices;
        fpAsyncDatabase->GetPoliticalTensionMatrix(matrices);
        tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
        // Takes the first matrix read, or makes one when the list is empty; later requests then
        // find that same matrix by its ID.
        response.SetMatrix(FirstOrNewMatrix(*fpAsyncDatabase, matrices, kSource, kSizeLine));
        Answer(request, response);
    });
    Next();
}

tGetPoliticalTensionMatrix::~tGetPoliticalTensionMatrix() = default;

}  // namespace nAsyncDatabaseProcedure
