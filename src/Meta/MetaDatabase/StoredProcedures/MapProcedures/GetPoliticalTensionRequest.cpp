/*
 * Turns a tension found in the matrix into the answer's sentence.
 */
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"

namespace nStoredProcedureArguments {

tGetPoliticalTensionRequest::tGetPoliticalTensionResponse::tGetPoliticalTensionResponse(
    const tGetPoliticalTensionRequest& request, const tPoliticalTensionMatrix& matrix)
{
    tPoliticalTensionMatrix::tPoliticalTension tension;
    // The order of the empires gives the direction. When GetTension returns false, fText keeps its
    // default.
    if (matrix.GetTension(static_cast<int32_t>(request.GetEmpire()), static_cast<int32_t>(request.GetOtherEmpire()),
                          &tension))
        matrix.DescribeTension(fText, tension, true);
}

}  // namespace nStoredProcedureArguments
