/*
 * Sends a race and gets back the hex where its new character is placed. The request adds one
 * number to its header, and the answer keeps the hex in the single field of its base class under
 * the name of a position. The sender fills the race in the constructor; the receiver
 * default-builds the request and reads into it.
 */
#pragma once
// Where a new character of a race starts: map server 9, from the character server's
// creation.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetStartLocationRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetStartLocationRequest, ".?AVtGetStartLocationRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetStartLocationResponse : public tOneFieldResponse<tHexPoint> {
        QV_CLASS_KEY(tGetStartLocationResponse,
                     ".?AVtGetStartLocationResponse@tGetStartLocationRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const tHexPoint& GetPosition() const { return fField; }
        tHexPoint& GetPosition() { return fField; }
        // Writes the same fField that the base class sends, so it must be called before the answer
        // is written.
        void SetPosition(const tHexPoint& position) { fField = position; }
    };

    tGetStartLocationRequest() = default;
    tGetStartLocationRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, uint32_t race)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fRace(race)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fRace);
    }
    // Reads the race after the header, matching WriteBody; a further field must be added to both
    // at the same place.
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fRace); }

    uint32_t GetRace() const { return fRace; }
    void SetRace(uint32_t race) { fRace = race; }

private:
    // A default-built request names race 0, with nothing to show that it was never set.
    uint32_t fRace = 0;
};

}  // namespace nStoredProcedureArguments
