#pragma once
// Test support: points and colours of the front end's screens as the program's frame shows
// them (the 640 x 480 scenes centred in the 800 x 600 window; colours read back from the
// 16-bit frame buffer).
#include <cstdint>
#include <cstdlib>

#include "platform/testing/ForeignWindowTestSupport.h"

namespace nProgramTest {

// A point of the scene, in the window.
inline int32_t X(int32_t sceneX) { return 80 + sceneX; }
inline int32_t Y(int32_t sceneY) { return 60 + sceneY; }

// Each channel within 8 of the colour's own.
inline bool Near(uint32_t pixel, uint32_t rgb)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

inline constexpr uint32_t kButtonFace = 0x7B797B;

// A text button of the front end at its cast place: the face just inside its left edge
// (the caption begins further in).
inline bool ButtonAt(const nTesting::tScreenshot& shot, int32_t sceneX, int32_t sceneY)
{
    return Near(shot.At(X(sceneX) + 2, Y(sceneY) + 18), kButtonFace);
}

}  // namespace nProgramTest
