#pragma once
// The id of a record inside its database: a u32, 0 meaning no id. Ids are handed out
// by the storage counting up from 1 and are never reused.
#include "common/DataStore/Streamable.h"

#include <cstdint>

namespace nDatabase {

class tID : public nDataStore::tStreamable {
    QV_CLASS_KEY(tID, ".?AVtID@nDatabase@@")

    static constexpr uint8_t kVersion = 0;

    tID() : tStreamable(kVersion) {}
    explicit tID(uint32_t value) : tStreamable(kVersion), fValue(value) {}
    tID(const tID& other) = default;
    tID& operator=(const tID& other) = default;
    ~tID() override;

    bool IsValid() const { return fValue != 0; }
    void Clear() { fValue = 0; }
    uint32_t Get() const { return fValue; }

    bool operator==(const tID& other) const { return fValue == other.fValue; }
    bool operator!=(const tID& other) const { return fValue != other.fValue; }
    bool operator<(const tID& other) const { return fValue < other.fValue; }

    // The value as 4 bytes.
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    uint32_t fValue = 0;
};

}  // namespace nDatabase
