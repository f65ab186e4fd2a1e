/*
 * Carries a hex position to the map server and one full hex back. The position is set at
 * construction or through SetPosition and is streamed after the base request's fields. The nested
 * answer names the single field of its base class as the hex.
 */
#pragma once
// One hex by its position: map server 10 (plain) or 11 (held for update, through
// database 42). The answer carries the hex.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

// Holds no for-update flag, unlike tMetaMapDescRequest: the body is the same for both uses, and
// the procedure number it is sent to makes the difference.
class tMetaMapHexRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapHexRequest, ".?AVtMetaMapHexRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Adds no streaming of its own; the base class holds the hex in fField.
    class tMetaMapHexResponse : public tOneFieldResponse<tMetaMapHex> {
        QV_CLASS_KEY(tMetaMapHexResponse, ".?AVtMetaMapHexResponse@tMetaMapHexRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const tMetaMapHex& GetHex() const { return fField; }
        tMetaMapHex& GetHex() { return fField; }
        void SetHex(const tMetaMapHex& hex) { fField = hex; }
    };

    tMetaMapHexRequest() = default;
    tMetaMapHexRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                       const tHexPoint& position)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fPosition(position)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fPosition);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        // Must mirror WriteBody: the base request first, then the position.
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fPosition);
    }

    const tHexPoint& GetPosition() const { return fPosition; }
    // Gives the held position itself, so it can be changed in place before the request is written.
    tHexPoint& GetPosition() { return fPosition; }
    void SetPosition(const tHexPoint& position) { fPosition = position; }

private:
    tHexPoint fPosition;
};

}  // namespace nStoredProcedureArguments
