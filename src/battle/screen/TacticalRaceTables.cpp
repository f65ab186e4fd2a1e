/*
 * Turns a race number into a row of fixed battle-screen values, and a colour in 0..1 into the four
 * bytes the HUD uses; both read constant data and keep no state.
 */
#include "battle/screen/TacticalRaceTables.h"

#include <algorithm>

namespace tState_Namespace_Tactical {
namespace {

constexpr std::array<float, 3> kGrey = {0.2f, 0.2f, 0.2f};

constexpr tRaceRow kRows[kRaceRows] = {
    {{0.0f, 0.1f, 0.2f}, {0.0f, 0.19f, 1.0f}, {0.0f, 1.0f, 0.1f}, 251, 413, "starrow"},
    {{0.2f, 0.0f, 0.0f}, {0.85f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.6f}, 252, 25792, "vorkesh"},
    {{0.1f, 0.1f, 0.2f}, {0.0f, 0.56f, 0.31f}, {0.96f, 0.56f, 0.92f}, 253, 8171, "svr3"},
    {{0.2f, 0.2f, 0.0f}, {0.73f, 0.23f, 0.0f}, {0.16f, 0.98f, 0.22f}, 255, 28256, "pardaxi"},
    {{0.0f, 0.0f, 0.2f}, {0.61f, 0.01f, 0.74f}, {0.67f, 0.02f, 0.81f}, 254, 13557, "vessori"},
    {{0.0f, 0.2f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, 256, 17762, "ruvash"},
    {{0.2025f, 0.0925f, 0.225f}, {0.81f, 0.37f, 0.9f}, {0.81f, 0.37f, 0.9f}, 257, 26011, "qeh"},
    {{0.0175f, 0.215f, 0.2f}, {0.07f, 0.86f, 0.8f}, {0.07f, 0.86f, 0.8f}, 258, 2904, "tovashi"},
    {kGrey, kGrey, kGrey, 251, 2904, "starrow"},
    {kGrey, kGrey, kGrey, 251, 2904, "arrow"},
    {kGrey, kGrey, kGrey, 251, 2904, "arrow"},
    {kGrey, kGrey, kGrey, 251, 2904, "arrow"},
    {kGrey, kGrey, kGrey, 251, 2904, "arrow"},
};

uint8_t ColourByte(float value)
{
    // The clamp comes before the cast, as a float outside the byte's range has no defined
    // conversion; 0.5 gives 127.5, cut to 127.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

const tRaceRow& RaceRow(int32_t race)
{
    // Races -1 and 13 both take row 12, so the index stays inside kRows.
    return kRows[race >= 0 && race < kRaceRows ? race : kRaceRows - 1];
}

std::array<uint8_t, 4> HudColourBytes(const std::array<float, 3>& rgb)
{
    // Row 0's fHudA {0, 0.19, 1} gives 255, 48, 0, 255.
    return {ColourByte(rgb[2]), ColourByte(rgb[1]), ColourByte(rgb[0]), 255};
}

}  // namespace tState_Namespace_Tactical
