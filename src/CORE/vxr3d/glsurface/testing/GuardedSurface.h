#pragma once
// For tests: a 5-6-5 system-memory surface with rows the chosen pitch apart, whose memory
// is fenced by guard bytes: a band before the first row, one after the last, and the bytes
// of each row past its pixels. Every guard byte holds a pattern of its position; a write to
// any of them is a stray write, which mCheck finds and the destruction fails the running
// test for (with the place of the first stray byte).
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSurfaceTest {

class tGuardedSurface {
public:
    static constexpr size_t kBand = 64;

    // pitch in bytes, at least two per pixel (a smaller one is taken as exactly that).
    tGuardedSurface(int width, int height, int pitch, uint16_t fill = 0)
        : fWidth(width),
          fHeight(height),
          fPitch(pitch < 2 * width ? 2 * width : pitch),
          fBytes(kBand + static_cast<size_t>(fPitch) * static_cast<size_t>(height) + kBand)
    {
        for (size_t at = 0; at < fBytes.size(); ++at)
            fBytes[at] = GuardByte(at);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mSetPixel(x, y, fill);
        fCreated = fSurface.mCreate(tGLPixFmt(kPixFmtRGB565), width, height, fPitch, fBytes.data() + kBand);
    }
    ~tGuardedSurface()
    {
        if (!mCheck())
            ADD_FAILURE() << "stray write into the guard of a " << fWidth << " x " << fHeight
                          << " surface: " << mStray();
    }
    tGuardedSurface(const tGuardedSurface&) = delete;
    tGuardedSurface& operator=(const tGuardedSurface&) = delete;

    bool mCreated() const { return fCreated; }
    tSysMemSurf* mGet() { return &fSurface; }
    tSysMemSurf* operator->() { return &fSurface; }
    int mPitch() const { return fPitch; }

    uint16_t mPixel(int x, int y) const
    {
        const size_t at = mPixelAt(x, y);
        return static_cast<uint16_t>(fBytes[at] | fBytes[at + 1] << 8);
    }
    void mSetPixel(int x, int y, uint16_t value)
    {
        const size_t at = mPixelAt(x, y);
        fBytes[at] = static_cast<uint8_t>(value);
        fBytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }

    // True while every guard byte holds its pattern.
    bool mCheck() const { return mFirstStray() == fBytes.size(); }
    // Where the first stray byte is: "before the first row", "after the last row" or
    // "row r, byte b past its pixels"; empty when none.
    std::string mStray() const
    {
        const size_t at = mFirstStray();
        if (at == fBytes.size())
            return {};
        if (at < kBand)
            return "before the first row, " + std::to_string(kBand - at) + " bytes ahead";
        const size_t inRows = at - kBand;
        const size_t row = inRows / static_cast<size_t>(fPitch);
        if (row >= static_cast<size_t>(fHeight))
            return "after the last row, byte " + std::to_string(inRows - static_cast<size_t>(fPitch) * fHeight);
        return "row " + std::to_string(row) + ", byte " +
               std::to_string(inRows % static_cast<size_t>(fPitch) - 2 * static_cast<size_t>(fWidth)) +
               " past its pixels";
    }

private:
    static uint8_t GuardByte(size_t at) { return static_cast<uint8_t>(0xA5 ^ (at * 29)); }

    size_t mPixelAt(int x, int y) const
    {
        return kBand + static_cast<size_t>(y) * static_cast<size_t>(fPitch) + 2 * static_cast<size_t>(x);
    }
    bool mIsGuard(size_t at) const
    {
        if (at < kBand || at >= kBand + static_cast<size_t>(fPitch) * static_cast<size_t>(fHeight))
            return true;
        return (at - kBand) % static_cast<size_t>(fPitch) >= 2 * static_cast<size_t>(fWidth);
    }
    size_t mFirstStray() const
    {
        for (size_t at = 0; at < fBytes.size(); ++at)
            if (mIsGuard(at) && fBytes[at] != GuardByte(at))
                return at;
        return fBytes.size();
    }

    int fWidth;
    int fHeight;
    int fPitch;
    std::vector<uint8_t> fBytes;
    tSysMemSurf fSurface;
    bool fCreated = false;
};

}  // namespace nSurfaceTest
