/*
 * Carries two 16-bit limits behind the return header and gets back a bare result. The constructor
 * takes signed 32-bit limits and narrows them, which is how -1 turns into kNotGiven. The receiver
 * compares the getters with kNotGiven before it uses a value as a limit.
 */
#pragma once
// The census of computer characters: map server 15, with the most to create and to
// remove (0xFFFF, which -1 gives, for the map server's settings). The answer is the
// result alone.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tTakeCensusRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tTakeCensusRequest, ".?AVtTakeCensusRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tTakeCensusRequestResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tTakeCensusRequestResponse,
                     ".?AVtTakeCensusRequestResponse@tTakeCensusRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tTakeCensusRequestResponse() = default;

        void WriteBody(nDataStore::tOutput& output) const override { WriteAfter<nSwitch::tResponse>(output, *this); }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this); }
    };

    tTakeCensusRequest() = default;
    tTakeCensusRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                       int32_t maxAIsToCreate, int32_t maxAIsToKill)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fMaxAIsToCreate(static_cast<uint16_t>(maxAIsToCreate)),
          fMaxAIsToKill(static_cast<uint16_t>(maxAIsToKill))
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // Four bytes after the header, two for each limit, with creation first. Widening a field
        // to 32 bits would change the layout for both sides.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fMaxAIsToCreate, fMaxAIsToKill);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fMaxAIsToCreate, fMaxAIsToKill);
    }

    // Returns an unsigned value, so compare it with kNotGiven. A comparison with -1 fails, because
    // 0xFFFF is promoted to 65535.
    uint16_t GetMaxAIsToCreate() const { return fMaxAIsToCreate; }
    void SetMaxAIsToCreate(uint16_t maxAIsToCreate) { fMaxAIsToCreate = maxAIsToCreate; }
    uint16_t GetMaxAIsToKill() const { return fMaxAIsToKill; }
    void SetMaxAIsToKill(uint16_t maxAIsToKill) { fMaxAIsToKill = maxAIsToKill; }

    static constexpr uint16_t kNotGiven = 0xFFFF;

private:
    // Zero is a real limit, not "not given": a default request asks for none to be created and
    // none removed.
    uint16_t fMaxAIsToCreate = 0;
    uint16_t fMaxAIsToKill = 0;
};

}  // namespace nStoredProcedureArguments
