#pragma once
// A 32-bit colour whose bytes in memory are blue, green, red, alpha: read as a
// little-endian word it is 0xAARRGGBB. Palette entries have the same layout and a
// palette is 256 of them.
#include <cstdint>

struct tGLColor {
    uint8_t fBlue = 0;
    uint8_t fGreen = 0;
    uint8_t fRed = 0;
    uint8_t fAlpha = 0;

    static constexpr tGLColor FromRGB(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 0)
    {
        return tGLColor{blue, green, red, alpha};
    }
    static constexpr tGLColor FromARGB(uint32_t argb)
    {
        return tGLColor{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
                        static_cast<uint8_t>(argb >> 24)};
    }
    constexpr uint32_t mARGB() const
    {
        return uint32_t{fBlue} | uint32_t{fGreen} << 8 | uint32_t{fRed} << 16 | uint32_t{fAlpha} << 24;
    }

    friend bool operator==(const tGLColor&, const tGLColor&) = default;
};

static_assert(sizeof(tGLColor) == 4, "a palette is 1024 bytes");

inline constexpr int kGLPaletteSize = 256;
