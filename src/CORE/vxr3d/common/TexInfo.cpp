/*
 * Keeps a texture's texel buffer, its 256-entry palette and its one counted shade table in step.
 * Both ways of changing the palette, a full init and an update of some entries, end in the same
 * table check and return its result.
 */
#include "CORE/vxr3d/common/TexInfo.h"

#include "Vantor/Base/File/MemAlloc.h"

#include <algorithm>
#include <bit>
#include <memory>

tTexInfo::tTexInfo()
{
    fPixFmt.mSetPalettized8();
    fPalette = std::make_unique<tGLColor[]>(kGLPaletteSize);
}

tTexInfo::~tTexInfo()
{
    mFreeTexels();
    if (fShadeTable)
        fShadeTable->mRelease();
}

void tTexInfo::mFreeTexels()
{
    tMemFree(fTexels);
    fTexels = nullptr;
}

bool tTexInfo::mCreate(const tGLPixFmt&, int, int, int, uint8_t*, const tGLColor*, uint32_t)
{
    return false;
}

bool tTexInfo::mFollowPalette()
{
    if (fShadeTable && fShadeTable->mHasPalette(fPalette.get()))
        return true;
    // The old reference goes first, and the field takes the result even when it is null, so no
    // table is released twice.
    if (fShadeTable)
        fShadeTable->mRelease();
    fShadeTable = tShadeTable::mFind(fPalette.get());
    return fShadeTable != nullptr;
}

bool tTexInfo::mSetPaletteEntries(uint32_t first, uint32_t count, const tGLColor* entries)
{
    return tSysMemSurf::mSetPaletteEntries(first, count, entries) && mFollowPalette();
}

bool tTexInfo::mInit(int width, int height, const tGLColor* palette)
{
    if (width < 1 || height < 1 || !palette)
        return false;
    const int64_t texelCount = int64_t{width} * height;
    // Only the texel count matters: 64 × 32 remade as 32 × 64 keeps its buffer.
    if (fTexels && int64_t{fTexWidth} * fTexHeight != texelCount) {
        mFreeTexels();
        fWidthLog2 = fTexWidth = fTexHeight = 0;
    }
    if (!fTexels) {
        fTexels = static_cast<uint8_t*>(tMemAlloc(static_cast<size_t>(texelCount)));
        if (!fTexels)
            return false;
    }
    fTexWidth = width;
    fTexHeight = height;
    // For a power of two this is the logarithm: 256 gives 255, eight low ones, so 8; width 1 gives
    // 0.
    fWidthLog2 = std::countr_one(static_cast<uint32_t>(width - 1));
    fBounds = {0, 0, width, height};
    fBits = fTexels;
    fPitch = width;
    std::copy_n(palette, kGLPaletteSize, fPalette.get());
    return mFollowPalette();
}

void tTexInfo::mSetFlags(uint8_t flagA, uint8_t flagB)
{
    fFlagA = flagA;
    fFlagB = flagB;
}
