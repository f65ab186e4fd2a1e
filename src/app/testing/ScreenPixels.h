#pragma once
// Test support: counts of a screenshot's pixels in a rectangle (window coordinates) that
// pass a test, and the tests the campaign roads share: text (light in every channel), a
// gauge's red fill, the map tab's hexes and its movement gauge.
#include "platform/testing/ForeignWindowTestSupport.h"

#include <cstdint>

namespace nProgramTest {

inline int CountPixels(const nTesting::tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h,
                       bool (*test)(uint32_t))
{
    int count = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t column = x; column < x + w; ++column)
            count += test(shot.At(column, row)) ? 1 : 0;
    return count;
}

inline bool IsLightPixel(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0 && (pixel & 0xFF) > 0xC0;
}

// A hex body of the campaign map in a race tint: some channel well lit.
inline bool IsTinted(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0x50 || ((pixel >> 8) & 0xFF) > 0x50 || (pixel & 0xFF) > 0x50;
}

// The campaign map tab's map window (window coordinates).
inline constexpr int32_t kMapLeft = 113;
inline constexpr int32_t kMapTop = 126;
inline constexpr int32_t kMapWidth = 522;
inline constexpr int32_t kMapHeight = 342;

// Zoom 1: the served map's hexes cover most of the map window, in their tints.
inline bool ShowsNormalMap(const nTesting::tScreenshot& shot)
{
    return CountPixels(shot, kMapLeft, kMapTop, kMapWidth, kMapHeight, IsTinted) > kMapWidth * kMapHeight / 2;
}

inline bool IsGaugeFill(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0xA0 && ((pixel >> 8) & 0xFF) < 0x30 && (pixel & 0xFF) < 0x30;
}

// The map tab's movement gauge (window coordinates): some of its bar filled from its left
// end while a move is under way.
inline constexpr int32_t kGaugeLeft = 660;
inline constexpr int32_t kGaugeTop = 470;
inline constexpr int32_t kGaugeWidth = 120;
inline constexpr int32_t kGaugeHeight = 12;
inline bool ShowsMovementGauge(const nTesting::tScreenshot& shot)
{
    return IsGaugeFill(shot.At(kGaugeLeft, kGaugeTop + kGaugeHeight / 2)) &&
           CountPixels(shot, kGaugeLeft, kGaugeTop, kGaugeWidth, kGaugeHeight, IsGaugeFill) >= kGaugeHeight;
}

}  // namespace nProgramTest
