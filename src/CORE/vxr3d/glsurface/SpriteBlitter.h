#pragma once
// Drawing an encoded screen sprite (SpriteRunFormat.h) onto raw destination rows.
// Pixel values are copied exactly: no blending and no conversion. Transparent runs
// leave the destination untouched.
#include <cstdint>

// The sprite's columns [left, right) of its rows [top, bottom), in sprite coordinates,
// with the sprite's pixel (0, 0) landing on destination pixel (originX, originY). The
// caller has cut the area to the sprite and to the destination: every pixel written
// lies inside it. bits is the destination's pixel (0, 0), pitch its signed row step.
// False for a depth without a run layout (nothing is drawn).
bool BlitSpriteRows(const uint8_t* image, uint32_t bitsPerPixel, uint8_t* bits, int32_t pitch, int64_t originX,
                    int64_t originY, int32_t left, int32_t top, int32_t right, int32_t bottom);
