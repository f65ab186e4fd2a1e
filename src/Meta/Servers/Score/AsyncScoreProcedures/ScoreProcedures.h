#pragma once
// The score server's procedures and the ids of what they ask of other servers.
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tDataValidatorS;

namespace nAsyncScoreProcedures {

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;

inline constexpr int16_t kInitialize = 0;
inline constexpr int16_t kTurnBreak = 1;
inline constexpr int16_t kMissionComplete = 2;
inline constexpr int16_t kPostMissionTeamUpdate = 3;
inline constexpr int16_t kPlaceBase = 4;
inline constexpr int16_t kRemoveBase = 5;

// Other servers' procedures.
inline constexpr uint32_t kClockRegister = 2;
inline constexpr uint32_t kClockToggleTime = 3;
inline constexpr uint32_t kCharacterGetForUpdate = 9;
inline constexpr uint32_t kCharacterUpdate = 10;
inline constexpr uint32_t kCharacterKill = 11;
inline constexpr uint32_t kCharacterAwardMedal = 13;
inline constexpr uint32_t kCharacterMoveToNearestBase = 14;
inline constexpr uint32_t kDbGetShipsForUpdate = 6;
inline constexpr uint32_t kDbUpdateShips = 7;
inline constexpr uint32_t kDbKillShips = 11;
inline constexpr uint32_t kDbGetCharactersForUpdate = 23;
inline constexpr uint32_t kDbUpdateCharacters = 24;
inline constexpr uint32_t kDbKillCharacters = 25;
inline constexpr uint32_t kDbStoreBattleResult = 65;
inline constexpr uint32_t kShipAssign = 8;
inline constexpr uint32_t kMatcherMatch = 2;
inline constexpr uint32_t kMapGetHex = 10;
inline constexpr uint32_t kMapGetHexForUpdate = 11;
inline constexpr uint32_t kMapUpdateHex = 12;
inline constexpr uint32_t kMapBaseTransition = 14;
inline constexpr uint32_t kMapTensionMatrix = 19;
inline constexpr uint32_t kMapProcessBattle = 23;
inline constexpr uint32_t kClientCampaignEvent = 7;
inline constexpr const char* kMissionRelayName = "MissionRelayNameC";

// The server's news: system, of medium urgency, kept 3, in the channel's colour.
using nNews::kDefaultColour;
using nNews::kMediumUrgency;
using nNews::kNewsPersistence;
using nNews::kSystemNews;

// 0: registers with the clock, publishes the relay once it answers.
tMade MakeInitialize(tDataValidatorS* relay);
// 1: stores the announced turn, acknowledges when it ends.
tMade MakeTurnBreak(tDataValidatorS* relay);
// 2: a mission-complete report scored; a host's also decides the hex's outcome.
tMade MakeMissionComplete(tDataValidatorS* relay);
// 3: a team's ships brought up to how they left the battle.
tMade MakePostMissionTeamUpdate();
// 4: a player's base ship becomes a base on the map.
tMade MakePlaceBase(tDataValidatorS* relay);
// 5: a destroyed base leaves the map.
tMade MakeRemoveBase(tDataValidatorS* relay);

using nServerProcedures::EndOnThrow;

}  // namespace nAsyncScoreProcedures
