#pragma once
// The race screens' per-race tables: the cursor set and the voice-over text key of each
// race index; any other index takes "starrow" and has no text.
#include <array>
#include <cstdint>
#include <set>

namespace nCampaignScreens {

struct tRaceLook {
    const char* fCursorSet;
    const char* fTextKey;  // null: no race text
};

constexpr std::array<tRaceLook, 9> kRaceLooks = {{
    {"starrow", "VhlVOText"},
    {"vorkesh", "DrkVOText"},
    {"svr3", "SvrVOText"},
    {"pardaxi", "PdxVOText"},
    {"vessori", "VssVOText"},
    {"ruvash", "RwhVOText"},
    {"qeh", "QEHVOText"},
    {"tovashi", "TovVOText"},
    {"starrow", "MrtVOText"},
}};

inline tRaceLook RaceLook(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(kRaceLooks.size()))
        return {"starrow", nullptr};
    return kRaceLooks[static_cast<std::size_t>(index)];
}

// The race's UI font and cursor set.
void SelectRaceLook(int32_t index);

// The race numbers (race index + 1) a campaign's race choice steps through.
constexpr int32_t kRaceNumbers = 10;
// The first race number from number on (step 0 or +1: upwards, -1: downwards; step 0
// tries number itself first), wrapping from 10 to 1 and back, whose race index is
// allowed; 0 when none of the ten is.
int32_t NextAllowedRaceNumber(int32_t number, int32_t step, const std::set<int32_t>& allowed);

}  // namespace nCampaignScreens
