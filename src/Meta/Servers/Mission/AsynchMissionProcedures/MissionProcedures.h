#pragma once
// The mission matcher's procedures, each made with the controller and the relay.
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tMissionMatcherCtlrS;
class tMissionMatcherRelayS;

namespace nAsynchMissionProcedures {

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;

// The match event's id at the relay.
inline constexpr uint32_t kMatchCharacter = 2;

// 0: registers for turn breaks, stores the campaign information, initialises the
// controller (its plug-ins) and publishes the relay.
tMade MakeInitialize(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);
// 1: a turn break: match events for a share of the logged-on characters, drawn with
// repetition; acknowledged when it ends.
tMade MakeTurnBreak(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay);

}  // namespace nAsynchMissionProcedures
