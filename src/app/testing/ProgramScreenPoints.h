#pragma once
// Test support: points and colours of the front end's screens as the program's frame shows
// them (the 640 x 480 scenes centred in the 800 x 600 window; colours read back from the
// 16-bit frame buffer), and what the battle screen's 3D view shows.
#include "platform/testing/ForeignWindowTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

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

// The front end's backdrop, at its top and bottom.
inline constexpr uint32_t kBackdropTop = 0x102040;
inline constexpr uint32_t kBackdropBottom = 0x183060;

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

// The skirmish screen: its start and customize buttons side by side, no line-up below.
inline bool ShowsSkirmishScreen(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 20, 260) && ButtonAt(shot, 220, 260) && !ButtonAt(shot, 10, 440);
}

// The skirmish line-up ("CustomSkmsh"): the player's first ship slot, the first computer
// side's team, and the start, cancel and advanced buttons along the bottom.
inline bool ShowsLineUp(const nTesting::tScreenshot& shot)
{
    return ButtonAt(shot, 10, 150) && ButtonAt(shot, 200, 250) && ButtonAt(shot, 10, 440) && ButtonAt(shot, 220, 440) &&
           ButtonAt(shot, 430, 440);
}

// The battle screen's cover (the sample cast's deep blue field), and its 3D view where
// the layout's panels leave it: right of their column and below the message bar, with
// points inside it.
inline constexpr uint32_t kBattleCover = 0x081020;
inline constexpr int32_t kBattleViewLeft = 204;
inline constexpr int32_t kBattleViewTop = 44;
inline constexpr int32_t kBattleViewPoints[2][2] = {{232, 208}, {600, 450}};

// The most common colour of the battle's 3D view (right of the panels, below the message
// bar), read at every seventh pixel.
inline uint32_t BattleViewBackground(const nTesting::tScreenshot& shot)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = kBattleViewTop; y < shot.fHeight; y += 7)
        for (int32_t x = kBattleViewLeft; x < shot.fWidth; x += 7)
            ++counts[shot.At(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
}

// The pixel lies well apart from the colour (more than 0x30 in a channel).
inline bool ApartFrom(uint32_t pixel, uint32_t colour)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 0x30)
            return true;
    return false;
}

// A ship drawn in the 3D view: at least 300 pixels of it whose whole 3 x 3 neighbourhood
// lies well apart from the background (stars are single points, the dust is faint).
inline bool ShowsShipInTheView(const nTesting::tScreenshot& shot)
{
    const uint32_t background = BattleViewBackground(shot);
    int32_t count = 0;
    for (int32_t y = kBattleViewTop + 1; y + 1 < shot.fHeight; ++y)
        for (int32_t x = kBattleViewLeft + 1; x + 1 < shot.fWidth; ++x) {
            bool all = true;
            for (int32_t dy = -1; dy <= 1 && all; ++dy)
                for (int32_t dx = -1; dx <= 1 && all; ++dx)
                    all = ApartFrom(shot.At(x + dx, y + dy), background);
            count += all ? 1 : 0;
        }
    return count >= 300;
}

// The pause sign's colours: its cell of the effect texture where the program has loaded
// the sheet, else white, untextured.
inline constexpr uint32_t kPauseSignCell = 0xFFA221;
inline constexpr uint32_t kPauseSignUntextured = 0xFFFFFF;

// The sign's quad about the viewport's centre (500, 280: the viewport stands right of the
// panels and above the bottom elements), in one of its colours at two of its points or
// more.
inline bool ShowsPauseSign(const nTesting::tScreenshot& shot)
{
    for (uint32_t colour : {kPauseSignCell, kPauseSignUntextured}) {
        int32_t exact = 0;
        for (const auto& [x, y] : {std::pair{500, 280}, std::pair{440, 260}, std::pair{560, 300}, std::pair{440, 300}})
            exact += Near(shot.At(x, y), colour) ? 1 : 0;
        if (exact >= 2)
            return true;
    }
    return false;
}

// Some pixel of the window's rectangle differs between the two frames.
inline bool DiffersInWindow(const nTesting::tScreenshot& before, const nTesting::tScreenshot& after, int32_t left,
                            int32_t top, int32_t width, int32_t height)
{
    if (before.fWidth != after.fWidth || before.fHeight != after.fHeight)
        return true;
    for (int32_t y = std::max(0, top); y < std::min(top + height, after.fHeight); ++y)
        for (int32_t x = std::max(0, left); x < std::min(left + width, after.fWidth); ++x)
            if (!Near(before.At(x, y), after.At(x, y)))
                return true;
    return false;
}

}  // namespace nProgramTest
