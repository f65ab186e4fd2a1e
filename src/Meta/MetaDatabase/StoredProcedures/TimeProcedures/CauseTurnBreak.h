#pragma once
// The request for a turn break at once, to the clock server (procedure 4), which runs a
// turn break and answers the return address. Only the header travels.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tCauseTurnBreak : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tCauseTurnBreak, ".?AVtCauseTurnBreak@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tCauseTurnBreak() = default;
    explicit tCauseTurnBreak(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this); }
};

}  // namespace nStoredProcedureArguments
