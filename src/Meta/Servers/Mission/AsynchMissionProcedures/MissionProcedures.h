#pragma once
// The mission matcher's procedures, each made with the controller and the relay.
#include "switch/AsyncProcedure.h"

#include <cstdint>
#include <memory>

class tMissionMatcherCtlrS;
class tMissionMatcherRelayS;

namespace nAsynchMissionProcedures {

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;
// One place among the relay's live matches, given back when its last copy goes.
using tLiveMatch = std::shared_ptr<void>;

// The match event's id at the relay.
inline constexpr uint32_t kMatchCharacter = 2;
// The choice's, the forfeit's and the clearing's ids at the relay.
inline constexpr uint16_t kChooseMission = 3;
inline constexpr uint16_t kForfeitCharacter = 4;
inline constexpr uint16_t kClearMissionSetting = 5;
// The character server's ids for taking characters for update and writing them back.
inline constexpr uint32_t kCharacterGetForUpdate = 9;
inline constexpr uint32_t kCharacterUpdate = 10;

// 0: registers for turn breaks, stores the campaign information, initialises the
// controller (its plug-ins) and publishes the relay.
tMade MakeInitialize(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);
// 1: a turn break: match events for a share of the logged-on characters, drawn with
// repetition; acknowledged when it ends.
tMade MakeTurnBreak(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);
// 2: a match event for one character: screened, its missions determined, stored, linked
// to the character and offered to its player's mission relay. It holds its place.
tMade MakeMatchCharacter(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay, tLiveMatch live);
// 3: a player's choice among the offered missions: teams filled, humans drafted,
// computer characters created, the matched mission sent and the battle started. A
// client chooses only for its own character.
tMade MakeChooseMission(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);
// 4: a forfeit: the character put into the host state and stored with its ships, then
// reported to the score server as a mission it hosted alone, and the news. A client
// forfeits only its own character.
tMade MakeForfeitCharacter(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);
// 5: a character's prepared missions and its link to them are cleared.
tMade MakeClearMissionSetting(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);

}  // namespace nAsynchMissionProcedures
