#pragma once
// The game keys the campaign screens filter beside the front end's Enter and Escape,
// and the setting that lets the debugging keys through ([Debug] DebugKeys of VQX.INI, 0
// by default, read at each key).
#include <cstdint>

namespace nCampaignKeys {

inline constexpr int32_t kPageUp = 261;
inline constexpr int32_t kPageDown = 262;

bool DebugKeysOn();

}  // namespace nCampaignKeys
