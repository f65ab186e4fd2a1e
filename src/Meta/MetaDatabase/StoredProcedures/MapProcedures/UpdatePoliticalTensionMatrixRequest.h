/*
 * Sends a whole tension matrix and brings a whole matrix back. The request writes its matrix after
 * the return header, and the answer writes one after its result, through tOneFieldResponse. The
 * two matrices are separate objects, so the sender must read the answer's to see what was stored;
 * its own request does not change.
 */
#pragma once
// The new state of the tension matrix, which the sender holds for update: map server
// 21, database 46. The answer carries the matrix as stored.
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tUpdatePoliticalTensionMatrixRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tUpdatePoliticalTensionMatrixRequest,
                 ".?AVtUpdatePoliticalTensionMatrixRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // The inherited constructors and the streaming come from the base, so only the class key and
    // the accessors are particular to this answer.
    class tUpdatePoliticalTensionMatrixResponse : public tOneFieldResponse<tPoliticalTensionMatrix> {
        QV_CLASS_KEY(tUpdatePoliticalTensionMatrixResponse,
                     ".?AVtUpdatePoliticalTensionMatrixResponse@tUpdatePoliticalTensionMatrixRequest@"
                     "nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const tPoliticalTensionMatrix& GetMatrix() const { return fField; }
        // Gives direct access to the answer's matrix, so it can be filled in place instead of
        // being assigned through SetMatrix.
        tPoliticalTensionMatrix& GetMatrix() { return fField; }
        void SetMatrix(const tPoliticalTensionMatrix& matrix) { fField = matrix; }
    };

    tUpdatePoliticalTensionMatrixRequest() = default;
    tUpdatePoliticalTensionMatrixRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                         const tPoliticalTensionMatrix& matrix)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fMatrix(matrix)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // The matrix writes itself as a nested record, so a change to its own layout also changes
        // this message and the answer.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fMatrix);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        // Replaces the contents of fMatrix, so read into a request whose earlier matrix is no
        // longer needed.
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fMatrix);
    }

    const tPoliticalTensionMatrix& GetMatrix() const { return fMatrix; }
    tPoliticalTensionMatrix& GetMatrix() { return fMatrix; }
    void SetMatrix(const tPoliticalTensionMatrix& matrix) { fMatrix = matrix; }

private:
    tPoliticalTensionMatrix fMatrix;
};

}  // namespace nStoredProcedureArguments
