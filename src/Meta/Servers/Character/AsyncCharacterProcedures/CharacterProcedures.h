#pragma once
// The character server's procedures by id (0 to 21), each made with the relay and its
// controller; null for an id without one. IsClientFacing tells the ids a client may start.
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tCharacterRelayS;
class tCharacterCtlrS;

namespace nAsyncCharacterProcedures {

tRefPtr<nSwitch::tAsyncProcedure> MakeProcedure(int16_t id, tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
bool IsClientFacing(int16_t id);

}  // namespace nAsyncCharacterProcedures
