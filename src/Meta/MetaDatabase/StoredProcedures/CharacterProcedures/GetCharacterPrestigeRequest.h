/*
 * Pairs an inherited character lookup with an answer of one unsigned 32-bit number, kept in the
 * fField of the one-field response base.
 */
#pragma once
// A character's current prestige: character server 18, database 32.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetCharacterPrestigeRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterPrestigeRequest, ".?AVtGetCharacterPrestigeRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Adds only named access to the base's field; its constructors are inherited.
    class tGetCharacterPrestigeResponse : public tOneFieldResponse<uint32_t> {
        QV_CLASS_KEY(tGetCharacterPrestigeResponse,
                     ".?AVtGetCharacterPrestigeResponse@tGetCharacterPrestigeRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        uint32_t GetPrestige() const { return fField; }
        // The parameter is unsigned, so a negative number does not survive: -1 passed here is
        // stored as 4294967295. A caller with signed arithmetic has to settle the lower limit
        // first.
        void SetPrestige(uint32_t prestige) { fField = prestige; }
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
