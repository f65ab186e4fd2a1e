/*
 * Pairs an inherited character lookup with an answer of one 32-bit number, which the response
 * keeps in the fField of its one-field base.
 */
#pragma once
// A character's rank: character server 20, database 34.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetCharacterRankRequest : public tCharacterLookupRequest {
    // The key names the class first and then its enclosing scope. It is plain text, so renaming or
    // moving the class does not change it.
    QV_CLASS_KEY(tGetCharacterRankRequest, ".?AVtGetCharacterRankRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetCharacterRankResponse : public tOneFieldResponse<uint32_t> {
        QV_CLASS_KEY(tGetCharacterRankResponse,
                     ".?AVtGetCharacterRankResponse@tGetCharacterRankRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        uint32_t GetRank() const { return fField; }
        // Stores the number as given, without a range check.
        void SetRank(uint32_t rank) { fField = rank; }
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
