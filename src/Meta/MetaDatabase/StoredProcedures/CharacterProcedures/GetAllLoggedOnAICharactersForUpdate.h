#pragma once
// Every logged-on computer character, held for update until written back: character
// server 12, which asks database 27; sent by the map server's computer moves.
#include "Meta/MetaDatabase/ServCharacter.h"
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

    class tGetAllLoggedOnAICharactersForUpdateResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetAllLoggedOnAICharactersForUpdateResponse,
                     ".?AVtGetAllLoggedOnAICharactersForUpdateResponse@tGetAllLoggedOnAICharactersForUpdate@"
                     "nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetAllLoggedOnAICharactersForUpdateResponse() = default;
        explicit tGetAllLoggedOnAICharactersForUpdateResponse(const std::vector<tServCharacter>& characters)
            : fCharacters(characters)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fCharacters);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fCharacters); }

        const std::vector<tServCharacter>& GetCharacters() const { return fCharacters; }
        std::vector<tServCharacter>& GetCharacters() { return fCharacters; }
        void SetCharacters(const std::vector<tServCharacter>& characters) { fCharacters = characters; }

    private:
        std::vector<tServCharacter> fCharacters;
    };

    tGetAllLoggedOnAICharactersForUpdate() = default;
    explicit tGetAllLoggedOnAICharactersForUpdate(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                  uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this); }
};

}  // namespace nStoredProcedureArguments
