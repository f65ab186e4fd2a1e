#pragma once
// A texture of the software renderer: an 8-bit palettized system-memory surface that
// owns its texels (rows of width bytes, top row first) and its palette, and holds one
// reference to the shade table of that palette. Palette changes through
// mSetPaletteEntries keep the table in step; mCreate is refused, since the texels are
// the texture's own. The two flags are the rasteriser's.
#include "CORE/vxr3d/common/ShadeTable.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <cstdint>

class tTexInfo : public tSysMemSurf {
public:
    tTexInfo();
    ~tTexInfo() override;

    // After the copy, moves to the table of the new palette; false when none is had.
    bool mSetPaletteEntries(uint32_t first, uint32_t count, const tGLColor* entries) override;
    // Always false.
    bool mCreate(const tGLPixFmt& format, int width, int height, int pitch, uint8_t* bits,
                 const tGLColor* paletteEntries, uint32_t paletteCount) override;

    // (Re)makes the texture width × height with the 256 entries of palette, keeping the
    // texels when the size stays. False for a size below 1 × 1, a null palette, or when
    // the texels or a shade table cannot be had.
    bool mInit(int width, int height, const tGLColor* palette);
    void mSetFlags(uint8_t flagA, uint8_t flagB);

    uint8_t mGetFlagA() const { return fFlagA; }
    uint8_t mGetFlagB() const { return fFlagB; }
    int32_t mGetWidthLog2() const { return fWidthLog2; }
    int32_t mGetTexWidth() const { return fTexWidth; }
    int32_t mGetTexHeight() const { return fTexHeight; }
    uint8_t* mGetTexels() const { return fTexels; }
    tShadeTable* mGetShadeTable() const { return fShadeTable; }
    // The first row of the shade table's pixels, or null without a table.
    const uint16_t* mGetShadePixels() const { return fShadeTable ? fShadeTable->mGetPixels() : nullptr; }

private:
    void mFreeTexels();
    // Moves to the table of fPalette unless the one held matches it.
    bool mFollowPalette();

    uint8_t fFlagA = 0;
    uint8_t fFlagB = 0;
    int32_t fWidthLog2 = 0;
    int32_t fTexWidth = 0;
    int32_t fTexHeight = 0;
    uint8_t* fTexels = nullptr;
    tShadeTable* fShadeTable = nullptr;
};
