/*
 * Sends an empire and a hex and gets one hex back. The request's position is where the search
 * starts and the answer's position is where the base lies, so the two GetPosition methods mean
 * different things. The answer keeps its hex in the one field of its base class, which also
 * supplies its constructors and its reading and writing.
 */
#pragma once
// The nearest base of an empire from a hex: map server 25, from the character server's
// return to base.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetNearestBaseRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetNearestBaseRequest, ".?AVtGetNearestBaseRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetNearestBaseResponse : public tOneFieldResponse<tHexPoint> {
        QV_CLASS_KEY(tGetNearestBaseResponse,
                     ".?AVtGetNearestBaseResponse@tGetNearestBaseRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        // A named view of the base's fField; the answer has no storage of its own, so a second
        // field would need its own WriteBody and ReadBody.
        const tHexPoint& GetPosition() const { return fField; }
        tHexPoint& GetPosition() { return fField; }
        void SetPosition(const tHexPoint& position) { fField = position; }
    };

    tGetNearestBaseRequest() = default;
    tGetNearestBaseRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, uint32_t empire,
                           const tHexPoint& position)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fEmpire(empire),
          fPosition(position)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // The empire goes before the position, and ReadBody takes them in that order. Changing one
        // side alone would shift the bytes and turn part of the position into the empire.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fEmpire, fPosition);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fEmpire, fPosition);
    }

    uint32_t GetEmpire() const { return fEmpire; }
    void SetEmpire(uint32_t empire) { fEmpire = empire; }
    const tHexPoint& GetPosition() const { return fPosition; }
    tHexPoint& GetPosition() { return fPosition; }
    void SetPosition(const tHexPoint& position) { fPosition = position; }

private:
    uint32_t fEmpire = 0;
    // Held by value, so the request keeps its starting hex even if the caller's point changes
    // before it is sent.
    tHexPoint fPosition;
};

}  // namespace nStoredProcedureArguments
