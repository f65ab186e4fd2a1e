/*
 * Builds the palette on the first request and hands out a pointer to the same static array on each
 * call.
 */
#include "CORE/vxr3d/glsurface/SystemPalette.h"

#include <array>

namespace {

std::array<tGLColor, kGLPaletteSize> MakePalette()
{
    std::array<tGLColor, kGLPaletteSize> p{};
    static constexpr uint32_t kLow[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                          0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    static constexpr uint32_t kHigh[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                           0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 10; ++i) {
        p[i] = tGLColor::FromARGB(kLow[i]);
        p[246 + i] = tGLColor::FromARGB(kHigh[i]);
    }
    // Blue varies fastest, so cube colour (r, g, b) lands at 10 + 36r + 6g + b: (0, 0, 1) is entry
    // 11 and (5, 5, 5) entry 225.
    int index = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[index++] = tGLColor::FromRGB(static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                                               static_cast<uint8_t>(b * 51));
    // Continues from 226 for 20 entries, 8, 20 and so on up to 236 at entry 245.
    for (int i = 0; index < 246; ++i, ++index) {
        auto grey = static_cast<uint8_t>(8 + i * 12);
        p[index] = tGLColor::FromRGB(grey, grey, grey);
    }
    return p;
}

}  // namespace

const tGLColor* SystemPalette()
{
    static const std::array<tGLColor, kGLPaletteSize> palette = MakePalette();
    return palette.data();
}
