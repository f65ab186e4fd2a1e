#pragma once
// Base of every answer with a result code: 1 until a result is set, kSuccess (0) for
// success, 2 for a failure of a campaign server. Body: u32 result.
#include "common/DataStore/Streamable.h"

#include <cstdint>

namespace nSwitch {

class tResponse : public nDataStore::tStreamable {
    QV_CLASS_KEY(tResponse, ".?AVtResponse@nSwitch@@")

public:
    static constexpr uint32_t kSuccess = 0;
    static constexpr uint32_t kNoResult = 1;

    tResponse();
    ~tResponse() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    void SetResult(uint32_t result) { fResult = result; }
    uint32_t GetResult() const { return fResult; }

private:
    uint32_t fResult = kNoResult;
};

}  // namespace nSwitch
