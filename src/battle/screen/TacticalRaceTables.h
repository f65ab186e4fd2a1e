#pragma once
// The per-race values of the battle screen: grid colour, the two HUD colours, the music
// at Enter, the layout parameter and the cursor set at Exit. Races outside 0 to 12 take
// the last row.
#include <array>
#include <cstdint>

namespace tState_Namespace_Tactical {

struct tRaceRow {
    std::array<float, 3> fGrid;  // red, green, blue in 0..1
    std::array<float, 3> fHudA;
    std::array<float, 3> fHudB;
    uint16_t fMusic;
    int32_t fLayoutParameter;
    const char* fCursorSet;
};

inline constexpr int32_t kRaceRows = 13;

const tRaceRow& RaceRow(int32_t race);

// A colour of four bytes blue, green, red, alpha 255 from red, green, blue in 0..1
// (clamped, times 255, truncated).
std::array<uint8_t, 4> HudColourBytes(const std::array<float, 3>& rgb);

}  // namespace tState_Namespace_Tactical
