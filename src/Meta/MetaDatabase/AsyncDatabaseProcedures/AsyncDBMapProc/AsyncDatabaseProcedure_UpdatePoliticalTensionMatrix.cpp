/*
 * Writes back the tension matrix that request 45 left held, reads it again and answers with what
 * is stored. The result is judged on that second read and not on the write: a missing matrix and
 * one without rows both give kNoRows.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "switch/Response.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

namespace {
constexpr uint32_t kNoRows = 1;
}

tUpdatePoliticalTensionMatrix::tUpdatePoliticalTensionMatrix(tAsyncDatabase* database)
    : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tUpdatePoliticalTensionMatrixRequest>(46, [this](tUpdatePoliticalTensionMatrixRequest& request) {
        // A copy, because the database call takes a pointer and the request's matrix is left as it
        // came.
        tPoliticalTensionMatrix written = request.GetMatrix();
        fpAsyncDatabase->UpdatePoliticalTensionMatrix(&written);
        std::vector<tPoliticalTensionMatrix> matrices;
        fpAsyncDatabase->GetPoliticalTensionMatrix(matrices);
        tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse response;
        if (!matrices.empty())
            response.SetMatrix(matrices.front());
        // The empty test must come first, since front() on an empty list is undefined.
        response.SetResult(!matrices.empty() && !matrices.front().GetRows().empty() ? nSwitch::tResponse::kSuccess
                                                                                    : kNoRows);
        Answer(request, response);
    });
    Next();
}

tUpdatePoliticalTensionMatrix::~tUpdatePoliticalTensionMatrix() = default;

}  // namespace nAsyncDatabaseProcedure
