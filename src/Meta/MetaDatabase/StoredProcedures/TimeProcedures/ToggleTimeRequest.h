#pragma once
// Stops (false) or runs again (true) the campaign clock: one-way, to the clock server
// (procedure 3).
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tToggleTimeRequest : public nDataStore::tStreamable {
    QV_CLASS_KEY(tToggleTimeRequest, ".?AVtToggleTimeRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tToggleTimeRequest() : nDataStore::tStreamable(kVersion) {}
    explicit tToggleTimeRequest(bool run) : nDataStore::tStreamable(kVersion), fRun(run) {}

    void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fRun); }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fRun); }

    bool GetRun() const { return fRun; }
    void SetRun(bool run) { fRun = run; }

private:
    bool fRun = false;
};

}  // namespace nStoredProcedureArguments
