/*
 * Carries a server's name and turn interval to the clock behind the common request header, and the
 * clock's time back. A sender fills the request through the constructor or the setters, and
 * WriteBody puts header, name and interval on the stream. A receiver can start from a default
 * request, whose fields ReadBody fills in the same order. The nested response keeps its time in
 * the one field of its base and adds named access to it.
 */
#pragma once
// A server's registration for every n-th turn break at the clock server (procedure 2);
// the answer carries the campaign's current time, result 0 once registered.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"
#include "switch/UniqueName.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRegisterForTurnBreakRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tRegisterForTurnBreakRequest, ".?AVtRegisterForTurnBreakRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tRegisterForTurnBreakResponse : public tOneFieldResponse<tCurrentTime> {
        QV_CLASS_KEY(tRegisterForTurnBreakResponse,
                     ".?AVtRegisterForTurnBreakResponse@tRegisterForTurnBreakRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        // Returns a copy: changing it leaves the answer as it was, so a new time has to go through
        // SetTime.
        tCurrentTime GetTime() const { return fField; }
        void SetTime(const tCurrentTime& time) { fField = time; }
    };

    tRegisterForTurnBreakRequest() = default;
    tRegisterForTurnBreakRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                 const nSwitch::tUniqueName& uniqueName, uint32_t turnFrequency)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fUniqueName(uniqueName),
          fTurnFrequency(turnFrequency)
    {
    }

    // The order is the stream format and must match ReadBody. Without version bytes, switch 5,
    // object 12, message 7, an empty name and frequency 4 give 13 header bytes, a zero count of 4
    // bytes and 04 00 00 00: 21 bytes.
    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fUniqueName, fTurnFrequency);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fUniqueName, fTurnFrequency);
    }

    // The registering server.
    const nSwitch::tUniqueName& GetUniqueName() const { return fUniqueName; }
    nSwitch::tUniqueName& GetUniqueName() { return fUniqueName; }
    void SetUniqueName(const nSwitch::tUniqueName& uniqueName) { fUniqueName = uniqueName; }
    uint32_t GetTurnFrequency() const { return fTurnFrequency; }
    void SetTurnFrequency(uint32_t turnFrequency) { fTurnFrequency = turnFrequency; }

private:
    nSwitch::tUniqueName fUniqueName;
    uint32_t fTurnFrequency = 0;
};

}  // namespace nStoredProcedureArguments
