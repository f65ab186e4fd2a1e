/*
 * Asks for characters without naming any: the request adds no field to its base, so the choice
 * lies wholly with the answering side. The response holds the full server records in the fField of
 * the one-field base, and its accessors hand out that one vector.
 */
#pragma once
// Every logged-on computer character, held for update until written back: character
// server 12, which asks database 27; sent by the map server's computer moves.
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetAllLoggedOnAICharactersForUpdate : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetAllLoggedOnAICharactersForUpdate,
                 ".?AVtGetAllLoggedOnAICharactersForUpdate@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Only the accessor names are added here; the constructors are inherited and the list itself
    // belongs to tOneFieldResponse.
    class tGetAllLoggedOnAICharactersForUpdateResponse : public tOneFieldResponse<std::vector<tServCharacter>> {
        QV_CLASS_KEY(tGetAllLoggedOnAICharactersForUpdateResponse,
                     ".?AVtGetAllLoggedOnAICharactersForUpdateResponse@tGetAllLoggedOnAICharactersForUpdate@"
                     "nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const std::vector<tServCharacter>& GetCharacters() const { return fField; }
        // Gives direct access to the stored list, so changes made through it are changes to the
        // response. The reference must not outlive the response.
        std::vector<tServCharacter>& GetCharacters() { return fField; }
        void SetCharacters(const std::vector<tServCharacter>& characters) { fField = characters; }
    };

    tGetAllLoggedOnAICharactersForUpdate() = default;
    explicit tGetAllLoggedOnAICharactersForUpdate(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                  uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    // Lists no field after the base. A selection added to this request would need its field both
    // here and in ReadBody, in the same order.
    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this); }
};

}  // namespace nStoredProcedureArguments
