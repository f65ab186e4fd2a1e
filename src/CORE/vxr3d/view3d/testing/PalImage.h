#pragma once
// Test support: an 8-bit palettised image in memory, the source of a texture.
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <cstdint>
#include <vector>

namespace nSWViewTest {

// Palette entries 1 to 4 are red, green, blue and white, every other entry i grey i.
class tPalImage {
public:
    tPalImage(int32_t width, int32_t height, uint8_t fill = 0)
        : fWidth(width),
          fPitch((width + 3) / 4 * 4),
          fBytes(static_cast<size_t>(fPitch) * height, fill)
    {
        for (int i = 0; i < kGLPaletteSize; ++i)
            fPalette[i] = tGLColor::FromRGB(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        fPalette[1] = tGLColor::FromRGB(255, 0, 0);
        fPalette[2] = tGLColor::FromRGB(0, 255, 0);
        fPalette[3] = tGLColor::FromRGB(0, 0, 255);
        fPalette[4] = tGLColor::FromRGB(255, 255, 255);
        fCreated =
            fSurface.mCreate(tGLPixFmt(kPixFmtPal8), width, height, fPitch, fBytes.data(), fPalette, kGLPaletteSize);
    }
    void mSet(int x, int y, uint8_t index) { fBytes[static_cast<size_t>(y) * fPitch + x] = index; }
    // Every texel of row y (0 the top) to index.
    void mRow(int y, uint8_t index)
    {
        for (int x = 0; x < fWidth; ++x)
            mSet(x, y, index);
    }
    tSysMemSurf* mGet() { return &fSurface; }
    bool mCreated() const { return fCreated; }
    const tGLColor* mPalette() const { return fPalette; }

private:
    int32_t fWidth;
    int32_t fPitch;
    std::vector<uint8_t> fBytes;
    tGLColor fPalette[kGLPaletteSize];
    tSysMemSurf fSurface;
    bool fCreated = false;
};

}  // namespace nSWViewTest
