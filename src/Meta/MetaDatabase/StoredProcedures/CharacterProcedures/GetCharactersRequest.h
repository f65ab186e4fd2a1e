#pragma once
// Characters by id (an empty list: every one), then the humans-only flag, which only
// database procedure 18 reads: database 18, 19, 20 and 23 (for update); character server
// 7 and 9 pass them on.
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterListRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetCharactersRequest : public tCharacterListRequest {
    QV_CLASS_KEY(tGetCharactersRequest, ".?AVtGetCharactersRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetCharactersResponse : public tOneFieldResponse<std::vector<tServCharacter>> {
        QV_CLASS_KEY(tGetCharactersResponse,
                     ".?AVtGetCharactersResponse@tGetCharactersRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const std::vector<tServCharacter>& GetCharacters() const { return fField; }
        std::vector<tServCharacter>& GetCharacters() { return fField; }
        void SetCharacters(const std::vector<tServCharacter>& characters) { fField = characters; }
    };

    using tCharacterListRequest::tCharacterListRequest;
};

}  // namespace nStoredProcedureArguments
