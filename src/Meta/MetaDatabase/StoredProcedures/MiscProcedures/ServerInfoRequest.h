#pragma once
// The information server's trigger to its own relay (procedure 2): one-way, no fields.
#include "common/DataStore/Streamable.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tServerInfoRequest : public nDataStore::tStreamable {
    QV_CLASS_KEY(tServerInfoRequest, ".?AVtServerInfoRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tServerInfoRequest() : tStreamable(kVersion) {}
    ~tServerInfoRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;
};

}  // namespace nStoredProcedureArguments
