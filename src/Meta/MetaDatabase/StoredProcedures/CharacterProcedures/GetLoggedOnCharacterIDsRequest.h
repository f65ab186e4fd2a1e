/*
 * Carries a yes/no filter out and a list of character ids back. The request adds one flag to the
 * return address and message id, which it hands to its base class so that the answer can find its
 * way back. The nested response holds a single vector in the one-field base and adds just named
 * access to it. A sender uses the value constructor; a receiver starts from the default one and
 * lets ReadBody fill it.
 */
#pragma once
// The ids of the logged-on characters with ships (with the flag, the computer
// characters whatever their log-on): database 21, from the mission server's turn break.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetLoggedOnCharacterIDsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetLoggedOnCharacterIDsRequest, ".?AVtGetLoggedOnCharacterIDsRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetLoggedOnCharacterIDsRequestResponse : public tOneFieldResponse<std::vector<nDatabase::tID>> {
        QV_CLASS_KEY(
            tGetLoggedOnCharacterIDsRequestResponse,
            ".?AVtGetLoggedOnCharacterIDsRequestResponse@tGetLoggedOnCharacterIDsRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const std::vector<nDatabase::tID>& GetCharacterIDs() const { return fField; }
        std::vector<nDatabase::tID>& GetCharacterIDs() { return fField; }
        void SetCharacterIDs(const std::vector<nDatabase::tID>& characterIDs) { fField = characterIDs; }
    };

    tGetLoggedOnCharacterIDsRequest() = default;
    tGetLoggedOnCharacterIDsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                    bool includeAI)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fIncludeAI(includeAI)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // The flag follows the base class's part, so ReadBody has to take the two in the same
        // order.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fIncludeAI);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fIncludeAI);
    }

    bool GetIncludeAI() const { return fIncludeAI; }
    void SetIncludeAI(bool includeAI) { fIncludeAI = includeAI; }

private:
    // A default-built request leaves the computer characters out until ReadBody or the setter
    // changes this.
    bool fIncludeAI = false;
};

}  // namespace nStoredProcedureArguments
