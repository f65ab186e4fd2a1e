// Procedure 21: the tension matrix stored through the database (46); the stored matrix
// goes to the controller and the database's answer is passed on unchanged, failures
// included.
//
// Safe form: a failed store leaves the controller's matrix as it was.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/Servers/Map/AsyncMapProcedures/AnswerProcedure.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "common/Debug/Validate.h"

namespace nAsyncMapProcedures {

tMade MakeUpdateTensionMatrix(tMapCtlrS* controller)
{
    using nStoredProcedureArguments::tUpdatePoliticalTensionMatrixRequest;
    using tStored = tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse;
    QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
    return tMade(new tThroughDatabase<tUpdatePoliticalTensionMatrixRequest, tStored>(
        kUpdateTensionMatrix, kDbUpdateTensionMatrix, [controller](const tStored& response) {
            if (controller != nullptr && response.GetResult() == 0)
                controller->SetPoliticalTensionMatrix(response.GetMatrix());
        }));
}

}  // namespace nAsyncMapProcedures
