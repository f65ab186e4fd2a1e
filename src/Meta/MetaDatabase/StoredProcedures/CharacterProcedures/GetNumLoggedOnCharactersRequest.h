/*
 * Asks for a head count and gets one uint32_t back, without any ids or character records. The
 * request sends a single flag behind its base class's part, and the nested response keeps the
 * number in the one-field base under the name of a count. The return address and message id given
 * to the constructor go to the base class, which ties the answer to its request.
 */
#pragma once
// How many characters are logged on (the database counts only humans, whatever the
// flag): database 26, from the economy server's turn break.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetNumLoggedOnCharactersRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetNumLoggedOnCharactersRequest, ".?AVtGetNumLoggedOnCharactersRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetNumLoggedOnCharactersRequestResponse : public tOneFieldResponse<uint32_t> {
        QV_CLASS_KEY(
            tGetNumLoggedOnCharactersRequestResponse,
            ".?AVtGetNumLoggedOnCharactersRequestResponse@tGetNumLoggedOnCharactersRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        uint32_t GetCount() const { return fField; }
        void SetCount(uint32_t count) { fField = count; }
    };

    tGetNumLoggedOnCharactersRequest() = default;
    tGetNumLoggedOnCharactersRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                     bool humansOnly)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fHumansOnly(humansOnly)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // The flag stays part of the message even though it does not change the count: a reader
        // expects it here, so dropping it on one side would break the layout.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fHumansOnly);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fHumansOnly);
    }

    bool GetHumansOnly() const { return fHumansOnly; }
    void SetHumansOnly(bool humansOnly) { fHumansOnly = humansOnly; }

private:
    // False by default, so a default-built request does not claim a humans-only count.
    bool fHumansOnly = false;
};

}  // namespace nStoredProcedureArguments
