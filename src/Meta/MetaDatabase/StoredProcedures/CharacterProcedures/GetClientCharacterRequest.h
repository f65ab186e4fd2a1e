#pragma once
// Client copies of characters by id, then a flag: character server 8, which asks
// database 20 with the same ids and flag. The answer goes to players: HidePrivateFields
// clears what only each character's own player may see.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterListRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetClientCharacterRequest : public tCharacterListRequest {
    QV_CLASS_KEY(tGetClientCharacterRequest, ".?AVtGetClientCharacterRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetClientCharacterResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetClientCharacterResponse,
                     ".?AVtGetClientCharacterResponse@tGetClientCharacterRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetClientCharacterResponse() = default;
        explicit tGetClientCharacterResponse(const std::vector<tClientCharacter>& characters) : fCharacters(characters)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fCharacters);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fCharacters); }

        const std::vector<tClientCharacter>& GetCharacters() const { return fCharacters; }
        std::vector<tClientCharacter>& GetCharacters() { return fCharacters; }
        void SetCharacters(const std::vector<tClientCharacter>& characters) { fCharacters = characters; }

        // The first character, or null for an empty answer.
        const tClientCharacter* GetCharacter() const { return fCharacters.empty() ? nullptr : &fCharacters.front(); }
        tClientCharacter* GetCharacter() { return fCharacters.empty() ? nullptr : &fCharacters.front(); }
        // Clears the log-on name and the IP address text of every character but the viewer's.
        void HidePrivateFields(const nDatabase::tID& viewer);

    private:
        std::vector<tClientCharacter> fCharacters;
    };

    using tCharacterListRequest::tCharacterListRequest;
};

// What a client character takes at the least: eleven words and texts, three points, the
// ship list's count, the medals and the computer byte (the current hex not counted).
template <>
struct tLeastBody<tClientCharacter> {
    static constexpr uint32_t kSize = 11 * 4 + 3 * tHexPoint::kBodySize + 4 + 4 + 1;
};

}  // namespace nStoredProcedureArguments
