/*
 * Carries an order that has no fields of its own, as a request and answer pair. WriteAfter and
 * ReadAfter get no extra arguments here, so the request's body is just the return header of
 * tRequestWithResponse and the answer's body is just the result of tResponse.
 */
#pragma once
// The map server's turn break asks itself (16) to move the computer characters.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tMoveAIRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMoveAIRequest, ".?AVtMoveAIRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tMoveAIRequestResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tMoveAIRequestResponse, ".?AVtMoveAIRequestResponse@tMoveAIRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tMoveAIRequestResponse() = default;

        void WriteBody(nDataStore::tOutput& output) const override { WriteAfter<nSwitch::tResponse>(output, *this); }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this); }
    };

    // Leaves the return address unset, which the base writes as a single 00 byte.
    tMoveAIRequest() = default;
    explicit tMoveAIRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // A field added later must be passed here and in ReadBody, in the same position.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this); }
};

}  // namespace nStoredProcedureArguments
