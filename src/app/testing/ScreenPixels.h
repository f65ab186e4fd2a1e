#pragma once
// Test support: counts of a screenshot's pixels in a rectangle (window coordinates) that
// pass a test, and the tests the campaign roads share: text (light in every channel) and
// a gauge's red fill.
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

inline bool IsGaugeFill(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 0xA0 && ((pixel >> 8) & 0xFF) < 0x30 && (pixel & 0xFF) < 0x30;
}

}  // namespace nProgramTest
