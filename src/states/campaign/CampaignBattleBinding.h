#pragma once
// In a campaign game (game types 4 and 5) the battle's campaign seams answer from the
// mission controller, which keeps the one copy of the mission the matcher pushed: the
// space model and background preset of the battle's hex, the mission the script texts
// name, the teams' campaign identifiers, the campaign records the battle's ships are
// made from and the states they leave the battle with. In any other game, or before a
// push, they answer nothing and the battle keeps its own choices. The sources are bound
// when the program starts, the session's side by BindToSession.
#include <cstdint>
#include <string>

class tEntity;
class tEntityShip;
class tGameSession;
class tMatchedMission;

namespace nCampaignBattleBinding {

// The pushed mission's space model; empty for none.
std::string SpaceModelName();
// The pushed mission copied; false for none.
bool MatchedMission(tMatchedMission& mission);
// The background preset of the pushed mission's hex; 0 for none.
int32_t BackgroundPreset();
// The character of the pushed mission's team slot with that team index; false for none.
bool MatchedMissionTeam(int32_t team, int32_t& identifier);
// A ship a message made takes its campaign record's state and name; one leaving the
// battle writes its state back into the record. Nothing for a ship without a record.
void CampaignShipMade(tEntityShip& ship);
void ShipLeaves(tEntity& ship);

// The session's battle seam, team identifiers and leaving ships answered as above (the
// program's session when none is given); a campaign battle's start binds them.
void BindToSession(tGameSession& session);
void BindToSession();

}  // namespace nCampaignBattleBinding
