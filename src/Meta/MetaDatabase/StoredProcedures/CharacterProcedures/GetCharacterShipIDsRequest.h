/*
 * Turns a character lookup into the list of that character's ship ids. The request adds no field
 * to the lookup base, and the response only names the vector that the one-field base holds.
 */
#pragma once
// The ids of the ships a character owns: character server 17, database 31.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetCharacterShipIDsRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterShipIDsRequest, ".?AVtGetCharacterShipIDsRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Has the same field type as the open-bid response but is a class of its own with its own key,
    // so the two are not interchangeable.
    class tGetCharacterShipIDsResponse : public tOneFieldResponse<std::vector<nDatabase::tID>> {
        QV_CLASS_KEY(tGetCharacterShipIDsResponse,
                     ".?AVtGetCharacterShipIDsResponse@tGetCharacterShipIDsRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const std::vector<nDatabase::tID>& GetShipIDs() const { return fField; }
        // The caller may edit the ids in place; the reference is good only as long as the response
        // lives.
        std::vector<nDatabase::tID>& GetShipIDs() { return fField; }
        void SetShipIDs(const std::vector<nDatabase::tID>& shipIDs) { fField = shipIDs; }
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
