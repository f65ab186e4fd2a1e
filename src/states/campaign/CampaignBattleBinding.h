#pragma once
// In a campaign game (game types 4 and 5) the battle's campaign seams answer from the
// mission controller, which keeps the one copy of the mission the matcher pushed: the
// space model and background preset of the battle's hex and the mission the script
// texts name. In any other
// game, or before a push, they answer nothing and the battle keeps its own choices.
// Bound when the program starts.
#include <cstdint>
#include <string>

class tMatchedMission;

namespace nCampaignBattleBinding {

// The pushed mission's space model; empty for none.
std::string SpaceModelName();
// The pushed mission copied; false for none.
bool MatchedMission(tMatchedMission& mission);
// The background preset of the pushed mission's hex; 0 for none.
int32_t BackgroundPreset();

}  // namespace nCampaignBattleBinding
