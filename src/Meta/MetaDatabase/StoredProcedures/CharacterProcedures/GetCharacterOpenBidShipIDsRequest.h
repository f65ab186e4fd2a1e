/*
 * Turns a character lookup into a list of ship ids. The request takes everything but its key,
 * version and response type from the lookup base, and the response keeps the ids in the fField of
 * the one-field base.
 */
#pragma once
// The ids of the auction ships a character holds open bids on: character server 19,
// database 33.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetCharacterOpenBidShipIDsRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterOpenBidShipIDsRequest,
                 ".?AVtGetCharacterOpenBidShipIDsRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Carries ids alone, with no bid or ship data, so a receiver that needs more has to ask for it
    // by id.
    class tGetCharacterOpenBidShipIDsResponse : public tOneFieldResponse<std::vector<nDatabase::tID>> {
        QV_CLASS_KEY(
            tGetCharacterOpenBidShipIDsResponse,
            ".?AVtGetCharacterOpenBidShipIDsResponse@tGetCharacterOpenBidShipIDsRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const std::vector<nDatabase::tID>& GetShipIDs() const { return fField; }
        std::vector<nDatabase::tID>& GetShipIDs() { return fField; }
        // Replaces the stored list with a copy; an empty vector leaves no ids behind.
        void SetShipIDs(const std::vector<nDatabase::tID>& shipIDs) { fField = shipIDs; }
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
