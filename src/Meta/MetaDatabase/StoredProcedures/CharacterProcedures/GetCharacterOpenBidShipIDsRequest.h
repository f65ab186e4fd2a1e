#pragma once
// The ids of the auction ships a character holds open bids on: character server 19,
// database 33.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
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

    class tGetCharacterOpenBidShipIDsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(
            tGetCharacterOpenBidShipIDsResponse,
            ".?AVtGetCharacterOpenBidShipIDsResponse@tGetCharacterOpenBidShipIDsRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetCharacterOpenBidShipIDsResponse() = default;
        explicit tGetCharacterOpenBidShipIDsResponse(const std::vector<nDatabase::tID>& shipIDs) : fShipIDs(shipIDs) {}

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fShipIDs);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fShipIDs); }

        const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }
        std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
        void SetShipIDs(const std::vector<nDatabase::tID>& shipIDs) { fShipIDs = shipIDs; }

    private:
        std::vector<nDatabase::tID> fShipIDs;
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
