#pragma once
// The panels' benchmarks' baseline: a copy of a panel's rectangle of a 16-bit surface,
// taken once as drawn and copied back over it row by row.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nBench {

class tAreaBlit {
public:
    tAreaBlit(std::vector<uint16_t>& pixels, int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height)
        : fPixels(pixels),
          fPitch(pitch),
          fX(x),
          fY(y),
          fWidth(width),
          fHeight(height),
          fPicture(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
        for (int32_t row = 0; row < fHeight; ++row)
            std::memcpy(Row(fPicture, row), Surface(row), RowBytes());
    }
    void operator()()
    {
        for (int32_t row = 0; row < fHeight; ++row)
            std::memcpy(Surface(row), Row(fPicture, row), RowBytes());
        benchmark::DoNotOptimize(fPixels.data());
        benchmark::ClobberMemory();
    }

private:
    uint16_t* Row(std::vector<uint16_t>& picture, int32_t row) const
    {
        return &picture[static_cast<size_t>(row) * static_cast<size_t>(fWidth)];
    }
    uint16_t* Surface(int32_t row) const
    {
        return &fPixels[static_cast<size_t>(fY + row) * static_cast<size_t>(fPitch) + static_cast<size_t>(fX)];
    }
    size_t RowBytes() const { return static_cast<size_t>(fWidth) * sizeof(uint16_t); }

    std::vector<uint16_t>& fPixels;
    int32_t fPitch, fX, fY, fWidth, fHeight;
    std::vector<uint16_t> fPicture;
};

}  // namespace nBench
