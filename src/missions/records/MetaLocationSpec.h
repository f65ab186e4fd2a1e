#pragma once
// Where in the campaign a mission may be played: three words fixed by the mission
// modules and the mission server. The body is the three words, each a little-endian
// u32, first to third.
#include "common/DataStore/Streamable.h"

#include <cstdint>

class tMetaLocationSpec : public nDataStore::tStreamable {
    QV_CLASS_KEY(tMetaLocationSpec, ".?AVtMetaLocationSpec@@")

    static constexpr uint8_t kVersion = 0;

    tMetaLocationSpec() : tStreamable(kVersion) {}
    tMetaLocationSpec(int32_t first, int32_t second, int32_t third)
        : tStreamable(kVersion),
          fFirst(first),
          fSecond(second),
          fThird(third)
    {
    }
    tMetaLocationSpec(const tMetaLocationSpec& other) = default;
    tMetaLocationSpec& operator=(const tMetaLocationSpec& other) = default;
    ~tMetaLocationSpec() override;

    bool operator==(const tMetaLocationSpec& other) const
    {
        return fFirst == other.fFirst && fSecond == other.fSecond && fThird == other.fThird;
    }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    int32_t fFirst = 0;
    int32_t fSecond = 63;
    int32_t fThird = 1;
};
