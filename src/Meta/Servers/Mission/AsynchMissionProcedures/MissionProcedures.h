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

// 0: registers for turn breaks, stores the campaign information, initialises the
// controller (its plug-ins) and publishes the relay.
tMade MakeInitialize(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);
// 1: a turn break: match events for a share of the logged-on characters, drawn with
// repetition; acknowledged when it ends.
tMade MakeTurnBreak(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);
// 2: a match event for one character: screened, its missions determined, stored, linked
// to the character and offered to its player's mission relay. It holds its place.
tMade MakeMatchCharacter(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay, tLiveMatch live);

}  // namespace nAsynchMissionProcedures
