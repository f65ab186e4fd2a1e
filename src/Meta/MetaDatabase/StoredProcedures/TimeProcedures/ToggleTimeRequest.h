#pragma once
// Stops (false) or runs again (true) the campaign clock: one-way, to the clock server
// (procedure 3).
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tToggleTimeRequest : public tOneFieldRecord<bool> {
    QV_CLASS_KEY(tToggleTimeRequest, ".?AVtToggleTimeRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    using tOneFieldRecord::tOneFieldRecord;

    bool GetRun() const { return fField; }
    void SetRun(bool run) { fField = run; }
};

}  // namespace nStoredProcedureArguments
