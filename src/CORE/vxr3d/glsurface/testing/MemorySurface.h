/*
 * Owns the bytes that the surface draws into, so a test can lock and write through the surface and
 * then inspect the same memory through mPixel or mBytes. A test should check mCreated first, since
 * the constructor only records whether mCreate succeeded.
 */
#pragma once
// For tests: a system-memory surface over a buffer of its own, top-down with rows
// rounded up to 4 bytes, and pixel access by position without locking.
#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <cstdint>
#include <vector>

namespace nSurfaceTest {

class tMemorySurface {
public:
    tMemorySurface(const tGLPixFmt& format, int width, int height, uint8_t fill = 0)
        : fBytesPerPixel(PixelBytes(format)),
          fPitch((static_cast<int>(format.mGetBitsPerPixel()) * width + 31) / 32 * 4),
          fBytes(static_cast<size_t>(fPitch) * height, fill)
    {
        fCreated = fSurface.mCreate(format, width, height, fPitch, fBytes.data());
    }

    bool mCreated() const { return fCreated; }
    tSysMemSurf& operator*() { return fSurface; }
    tSysMemSurf* operator->() { return &fSurface; }
    tSysMemSurf* mGet() { return &fSurface; }

    uint32_t mPixel(int x, int y) const
    {
        return ReadPixelValue(fBytes.data() + static_cast<size_t>(y) * fPitch + static_cast<size_t>(x) * fBytesPerPixel,
                              fBytesPerPixel);
    }
    void mSetPixel(int x, int y, uint32_t value)
    {
        WritePixelValue(fBytes.data() + static_cast<size_t>(y) * fPitch + static_cast<size_t>(x) * fBytesPerPixel,
                        fBytesPerPixel, value);
    }
    const std::vector<uint8_t>& mBytes() const { return fBytes; }

private:
    // Members initialise in this order: fBytes needs fPitch for its size, and fSurface after
    // fBytes is destroyed before its memory.
    uint32_t fBytesPerPixel;
    int fPitch;
    std::vector<uint8_t> fBytes;
    tSysMemSurf fSurface;
    bool fCreated = false;
};

}  // namespace nSurfaceTest
