/*
 * Fetches the whole tension matrix with a request that has no fields of its own. Since the body is
 * the same for a plain read and a read for update, the choice between them lies in the procedure
 * number the request is sent under and cannot be told from the object. The answer wraps the matrix
 * in the single field of its base class.
 */
#pragma once
// The campaign's tension matrix: map server 19 (plain) or 20 (for update), database 44
// or 45.
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetPoliticalTensionMatrixRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetPoliticalTensionMatrixRequest, ".?AVtGetPoliticalTensionMatrixRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetPoliticalTensionMatrixResponse : public tOneFieldResponse<tPoliticalTensionMatrix> {
        QV_CLASS_KEY(
            tGetPoliticalTensionMatrixResponse,
            ".?AVtGetPoliticalTensionMatrixResponse@tGetPoliticalTensionMatrixRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const tPoliticalTensionMatrix& GetMatrix() const { return fField; }
        // Gives the stored matrix itself, so changes made through it go out with the answer;
        // SetMatrix replaces it with a copy.
        tPoliticalTensionMatrix& GetMatrix() { return fField; }
        void SetMatrix(const tPoliticalTensionMatrix& matrix) { fField = matrix; }
    };

    tGetPoliticalTensionMatrixRequest() = default;
    explicit tGetPoliticalTensionMatrixRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                               uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // With no fields listed, the request's header is the whole body.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this); }
};

}  // namespace nStoredProcedureArguments
