/*
 * Answers request 45 with the tension matrix and leaves it held, so that request 46 can write it
 * back. An existing matrix needs one read; a missing one is made first and then read again for
 * update, since making it gives the asker no hold.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/TensionMatrixRead.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetPoliticalTensionMatrixForUpdate::tGetPoliticalTensionMatrixForUpdate(tAsyncDatabase* database)
    : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tGetPoliticalTensionMatrixRequest>(45, [this](tGetPoliticalTensionMatrixRequest& request) {
        std::vector<tPoliticalTensionMatrix> matrices;
        fpAsyncDatabase->GetPoliticalTensionMatrixForUpdate(matrices);
        // Held records are the asker's once answered.
        HoldAll(matrices);
        tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
        response.SetMatrix(FirstOrNewMatrix(*fpAsyncDatabase, matrices, kSource, kSizeLine));
        // The list still shows the first read, so empty here means that the matrix in the response
        // was newly made.
        if (matrices.empty()) {
            // The matrix just made is held too, so that the asker can write it back.
            fpAsyncDatabase->GetPoliticalTensionMatrixForUpdate(matrices);
            HoldAll(matrices);
            // Should the second read find nothing, the response keeps the matrix set above.
            if (!matrices.empty())
                response.SetMatrix(matrices.front());
        }
        AnswerHolding(request, response);
    });
    Next();
}

tGetPoliticalTensionMatrixForUpdate::~tGetPoliticalTensionMatrixForUpdate() = default;

}  // namespace nAsyncDatabaseProcedure
