#pragma once
// The 15-bit colours of the front-end's own drawing: five bits each of red, green and
// blue, red highest.
#include <cstdint>

constexpr uint16_t MakeColor555(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint16_t>((red / 8) << 10 | (green / 8) << 5 | blue / 8);
}
