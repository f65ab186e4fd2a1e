/*
 * Packs three 8-bit channels into one word with shifts; the 15-bit form scales each channel down
 * first.
 */
#include "MetaClient/ColorWords.h"

uint32_t MakeColor15(uint8_t red, uint8_t green, uint8_t blue)
{
    // The division truncates: 255 gives 31, 128 gives 15 and 8 gives 0.
    const auto five = [](uint8_t value) { return uint32_t(value) * 31u / 255u; };
    return 0x80000000u | five(red) << 10 | five(green) << 5 | five(blue);
}

uint32_t MakeColor24(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}
