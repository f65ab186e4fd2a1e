/*
 * Implements a reference-counted surface over the caller's pixel memory. mCreate checks the
 * description completely before it stores anything; after that mLock and mUnlock move a counter
 * that decides whether the header's getters show bits and pitch.
 */
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <algorithm>
#include <cstdlib>

tSysMemSurf::tSysMemSurf() = default;
tSysMemSurf::~tSysMemSurf() = default;

int tSysMemSurf::mAddRef()
{
    return static_cast<int>(++fRefCount);
}

int tSysMemSurf::mRelease()
{
    if (fRefCount == 0)
        return 0;
    if (--fRefCount == 0) {
        // The object must come from new, and no member may be touched after this, so 0 is returned
        // as a constant.
        delete this;
        return 0;
    }
    return static_cast<int>(fRefCount);
}

bool tSysMemSurf::mLock()
{
    if (fBits == nullptr)
        return false;
    ++fLockCount;
    return true;
}

bool tSysMemSurf::mUnlock()
{
    if (fLockCount == 0)
        return false;
    --fLockCount;
    return true;
}

namespace {

// In 64 bits, so that first + count cannot wrap past the test.
bool FitsPalette(const tGLColor* palette, uint32_t first, uint32_t count, const void* entries)
{
    return palette != nullptr && uint64_t{first} + count <= kGLPaletteSize && (entries != nullptr || count == 0);
}

}  // namespace

bool tSysMemSurf::mSetPaletteEntries(uint32_t first, uint32_t count, const tGLColor* entries)
{
    if (!FitsPalette(fPalette.get(), first, count, entries))
        return false;
    std::copy_n(entries, count, fPalette.get() + first);
    return true;
}

bool tSysMemSurf::mGetPaletteEntries(uint32_t first, uint32_t count, tGLColor* out)
{
    if (!FitsPalette(fPalette.get(), first, count, out))
        return false;
    std::copy_n(fPalette.get() + first, count, out);
    return true;
}

bool tSysMemSurf::mCreate(const tGLPixFmt& format, int width, int height, int pitch, uint8_t* bits,
                          const tGLColor* paletteEntries, uint32_t paletteCount)
{
    // Rounds up to whole bytes: 101 pixels of 8 bits give (808 + 7) / 8 = 101. The 64-bit
    // arithmetic also lets the absolute value of the lowest int pitch be taken.
    const int64_t rowBytes = (int64_t{format.mGetBitsPerPixel()} * width + 7) / 8;
    if (std::llabs(int64_t{pitch}) < rowBytes)
        return false;
    if (bits == nullptr || pitch == 0 || width <= 0 || height <= 0 || !format.mIsValid())
        return false;
    fPixFmt = format;
    fBounds = {0, 0, width, height};
    fLockCount = 0;
    fBits = bits;
    fPitch = pitch;
    if (format.mIsPalettized()) {
        // An existing palette keeps its entries when none are passed; a new one starts
        // value-initialised.
        if (!fPalette)
            fPalette = std::make_unique<tGLColor[]>(kGLPaletteSize);
        if (paletteEntries != nullptr)
            std::copy_n(paletteEntries, std::min<uint32_t>(paletteCount, kGLPaletteSize), fPalette.get());
    } else {
        fPalette.reset();
    }
    return true;
}
