/*
 * Asks about one empire and brings back one number. The request adds the empire to the return
 * header, and the answer adds a status to the result, which it gets from tOneFieldResponse. A
 * caller has to look at GetStatus, since the result does not tell the two outcomes apart.
 */
#pragma once
// Whether an empire still holds territory: map server 26, from its battle processing.
// The answer's status is 0 while one hex is the empire's, 1 when none is; its result
// stays 1.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRequestEmpireStatus : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tRequestEmpireStatus, ".?AVtRequestEmpireStatus@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // On the wire the result comes first, then the status: a default answer is 01000000 00000000.
    class tRequestEmpireStatusResponse : public tOneFieldResponse<uint32_t> {
        QV_CLASS_KEY(tRequestEmpireStatusResponse,
                     ".?AVtRequestEmpireStatusResponse@tRequestEmpireStatus@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        // The default 0 already means that the empire holds territory, so the side that answers
        // must set 1 explicitly when it finds no hex.
        uint32_t GetStatus() const { return fField; }
        void SetStatus(uint32_t status) { fField = status; }
    };

    tRequestEmpireStatus() = default;
    tRequestEmpireStatus(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, uint32_t empire)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fEmpire(empire)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // Empire 2 without a return address is 00 02000000: the flag byte, then the number.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fEmpire);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fEmpire);
    }

    uint32_t GetEmpire() const { return fEmpire; }
    void SetEmpire(uint32_t empire) { fEmpire = empire; }

private:
    // Not 0, because an unset request would then ask about empire 0.
    uint32_t fEmpire = 0xFFFFFFFEu;
};

}  // namespace nStoredProcedureArguments
