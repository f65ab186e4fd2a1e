/*
 * Answers a character lookup with two values of different kinds: a full map hex record for the
 * location and a bare hex point for the destination. With two fields the response cannot use the
 * one-field base of its sibling requests, so it stores and streams them itself. The request side
 * is inherited from the lookup base.
 */
#pragma once
// Where a character is: the map hex of its location and its move destination;
// character server 16, database 30.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetCharacterPositionRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterPositionRequest, ".?AVtGetCharacterPositionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetCharacterPositionResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetCharacterPositionResponse,
                     ".?AVtGetCharacterPositionResponse@tGetCharacterPositionRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetCharacterPositionResponse() = default;
        // Copies both values and leaves the tResponse base default-constructed, so whatever the
        // base holds is not set from these arguments.
        tGetCharacterPositionResponse(const tMetaMapHex& mapHex, const tHexPoint& destination)
            : fMapHex(mapHex),
              fDestination(destination)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override
        {
            // The map hex goes before the destination, and ReadBody names them in the same order.
            // Swapping them on one side alone would make the reader fill each from the wrong
            // bytes.
            WriteAfter<nSwitch::tResponse>(output, *this, fMapHex, fDestination);
        }
        void ReadBody(nDataStore::tInput& input) override
        {
            ReadAfter<nSwitch::tResponse>(input, *this, fMapHex, fDestination);
        }

        // The hex the character stands on.
        const tMetaMapHex& GetMapHex() const { return fMapHex; }
        tMetaMapHex& GetMapHex() { return fMapHex; }
        void SetMapHex(const tMetaMapHex& mapHex) { fMapHex = mapHex; }
        // Where the character moves to.
        const tHexPoint& GetDestination() const { return fDestination; }
        tHexPoint& GetDestination() { return fDestination; }
        void SetDestination(const tHexPoint& destination) { fDestination = destination; }

    private:
        tMetaMapHex fMapHex;
        // Holds a point only, not a tMetaMapHex, so the answer gives no map data for the
        // destination hex.
        tHexPoint fDestination;
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
