#pragma once
// A map hex named in campaign requests and events: column and row, (-1, -1) for no
// location. Packs to one word, column in the high 16 bits and row in the low 16; only
// the low 16 bits of each survive, so 0xFFFFFFFF unpacks to (65535, 65535). Body: x
// then y as little-endian u32.
#include "common/DataStore/Streamable.h"

#include <cstdint>

class tCompressedPosition : public nDataStore::tStreamable {
    QV_CLASS_KEY(tCompressedPosition, ".?AVtCompressedPosition@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kNoLocation = 0xFFFFFFFFu;

    tCompressedPosition() : tStreamable(kVersion) {}
    tCompressedPosition(uint32_t x, uint32_t y) : tStreamable(kVersion), fX(x), fY(y) {}
    explicit tCompressedPosition(uint32_t packed) : tStreamable(kVersion), fX(packed >> 16), fY(packed & 0xFFFFu) {}
    tCompressedPosition(const tCompressedPosition& other) = default;
    tCompressedPosition& operator=(const tCompressedPosition& other) = default;
    ~tCompressedPosition() override;

    bool operator==(const tCompressedPosition& other) const { return fX == other.fX && fY == other.fY; }

    uint32_t GetPacked() const { return (fX << 16) | (fY & 0xFFFFu); }
    uint32_t GetX() const { return fX; }
    uint32_t GetY() const { return fY; }
    void SetX(uint32_t x) { fX = x; }
    tCompressedPosition& SetY(uint32_t y)
    {
        fY = y;
        return *this;
    }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    uint32_t fX = kNoLocation;
    uint32_t fY = kNoLocation;
};
