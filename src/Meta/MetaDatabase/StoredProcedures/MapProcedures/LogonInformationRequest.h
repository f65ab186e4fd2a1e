#pragma once
// The client's map start-up to its own map relay (5): how many times to ask the
// character server for the client's character. On the wire the field alone: no header,
// whatever return address the request holds.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tLogonInformationRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tLogonInformationRequest, ".?AVtLogonInformationRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tLogonInformationRequest() = default;
    explicit tLogonInformationRequest(uint32_t attempts) : fAttempts(attempts) {}

    void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fAttempts); }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fAttempts); }

    uint32_t GetAttempts() const { return fAttempts; }
    void SetAttempts(uint32_t attempts) { fAttempts = attempts; }

private:
    uint32_t fAttempts = 0;
};

}  // namespace nStoredProcedureArguments
