#pragma once
// Shade tables: for one 256-colour palette, the 16-bit pixel of every palette index at
// each of 32 light levels (31 full brightness, 0 one 32nd of it), gamma corrected
// once, in the shade-table format (5-5-5 until the software view sets its frame
// buffer's). Textures with byte-identical palettes share one table: mFind hands out a
// reference to a table of the process-wide list, building a new one when none matches,
// and the last mRelease frees it. Format and gamma changes rebuild every table in
// place, so the textures holding them need not be told. Main thread only.
#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/GLPixFmt.h"

#include <cstdint>

class tShadeTable {
public:
    static constexpr int kLevels = 32;

    tShadeTable(const tShadeTable&) = delete;
    tShadeTable& operator=(const tShadeTable&) = delete;

    // A table for the 256 entries of palette with one more reference; null when a new
    // one cannot be allocated.
    static tShadeTable* mFind(const tGLColor* palette);
    // Drops one reference; the last one unlinks and frees the table. The count left.
    int32_t mRelease();
    // Fills the pixels from the palette with the current format and gamma.
    void mBuild();

    // Rows of 256 pixels, one per level from 0 up: [level][palette index].
    const uint16_t* mGetPixels() const { return &fShadePixels[0][0]; }
    uint16_t mGetPixel(int level, int index) const { return fShadePixels[level][index]; }
    const tGLColor* mGetPalette() const { return fPalette; }
    bool mHasPalette(const tGLColor* palette) const;
    int32_t mGetRefCount() const { return fRefCount; }
    tShadeTable* mGetNext() const { return fNext; }

    // The newest table of the list, or null.
    static tShadeTable* GetFirst();

private:
    tShadeTable() = default;

    tShadeTable* fNext = nullptr;
    uint16_t fShadePixels[kLevels][kGLPaletteSize] = {};
    tGLColor fPalette[kGLPaletteSize] = {};
    int32_t fRefCount = 0;
};

// Copies format and rebuilds every table when it differs from the current one.
void SetShadeTableFormat(const tGLPixFmt& format);
const tGLPixFmt& GetShadeTableFormat();
// Accepted (true, every table rebuilt) only for 0 < gamma <= 10.
bool SetShadeTableGamma(float gamma);
float GetShadeTableGamma();
// Test support: the format back to 5-5-5 and the gamma to 1.0 (tables rebuilt).
void ResetShadeTableSettings();
