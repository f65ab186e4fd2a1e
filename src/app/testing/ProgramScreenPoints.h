#pragma once
// Test support: points and colours of the front end's screens as the program's frame shows
// them (the 640 x 480 scenes centred in the 800 x 600 window; colours read back from the
// 16-bit frame buffer).
#include <cstdint>
#include <cstdlib>

#include "platform/testing/ForeignWindowTestSupport.h"

namespace nProgramTest {

// A point of the scene, in the window.
inline int32_t X(int32_t sceneX)
{
    return 80 + sceneX;
}
inline int32_t Y(int32_t sceneY)
{
    return 60 + sceneY;
}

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

// The main menu (its first button, no set-up menu's last one) and the set-up menu.
inline bool ShowsMainMenu(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 230, 90) && !ButtonAt(shot, 230, 420);
}
inline bool ShowsSetupMenu(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 230, 390) && ButtonAt(shot, 230, 420);
}

// The battle screen's cover (the sample cast's deep blue field), and its 3D view where
// the layout's panels leave it: right of their column and below the message bar, with
// points inside it.
inline constexpr uint32_t kBattleCover = 0x081020;
inline constexpr int32_t kBattleViewLeft = 204;
inline constexpr int32_t kBattleViewTop = 44;
inline constexpr int32_t kBattleViewPoints[2][2] = {{232, 208}, {600, 450}};

}  // namespace nProgramTest
