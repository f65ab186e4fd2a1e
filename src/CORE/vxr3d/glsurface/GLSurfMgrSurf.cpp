/*
 * Gives a system-memory surface a pixel buffer of its own, held only while the surface points at
 * it.
 */
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

#include <climits>
#include <new>

int tGLSurfMgrSurf::RowPitch(uint32_t bitsPerPixel, int width)
{
    if (width <= 0)
        return 0;
    // Computed in 64 bits so that a large width cannot overflow. Three 24-bit pixels: (72 + 31) /
    // 32 * 4 = 12.
    const int64_t pitch = (int64_t{bitsPerPixel} * width + 31) / 32 * 4;
    return pitch > INT_MAX ? 0 : static_cast<int>(pitch);
}

tGLSurfMgrSurf::tGLSurfMgrSurf(const tGLPixFmt& format, int width, int height)
{
    const int pitch = RowPitch(format.mGetBitsPerPixel(), width);
    if (!format.mIsValid() || pitch == 0 || height <= 0)
        return;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * height]());
    if (!buffer)
        return;
    // Ownership moves only on success; otherwise the buffer is freed on return.
    if (tSysMemSurf::mCreate(format, width, height, pitch, buffer.get()))
        fOwnedBits = std::move(buffer);
}

tGLSurfMgrSurf::~tGLSurfMgrSurf() = default;

bool tGLSurfMgrSurf::mCreate(const tGLPixFmt& format, int width, int height, int pitch, uint8_t* bits)
{
    const bool created = tSysMemSurf::mCreate(format, width, height, pitch, bits, nullptr, kGLPaletteSize);
    if (fOwnedBits && fOwnedBits.get() != fBits)
        fOwnedBits.reset();
    return created;
}
