/*
 * Pairs a character lookup, whose constructors it inherits unchanged, with an answer of a single
 * 32-bit word. The response keeps that word in the fField of its one-field base.
 */
#pragma once
// A character's medals word: character server 21, database 35.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

// Declares no field or stream code of its own, so what identifies the character is settled in
// tCharacterLookupRequest.
class tGetCharacterMedalsRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterMedalsRequest, ".?AVtGetCharacterMedalsRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetCharacterMedalsResponse : public tOneFieldResponse<uint32_t> {
        QV_CLASS_KEY(tGetCharacterMedalsResponse,
                     ".?AVtGetCharacterMedalsResponse@tGetCharacterMedalsRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        uint32_t GetMedals() const { return fField; }
        // Overwrites the whole word; nothing is merged with the medals held before.
        void SetMedals(uint32_t medals) { fField = medals; }
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
