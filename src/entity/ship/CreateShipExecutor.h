#pragma once
// The create-ship message's executor: every machine of a battle runs it from the
// session's dispatch (the message has no target) and makes the same ship from the row
// the message carries.
//
// An entity id of -1 asks for an id: the host assigns one for a message of player flag
// 0, the machine whose local player's team is the message's team for player flag 1; the
// assigning machine writes it into the message and queues it again at once (delay
// -1.0), every machine creating nothing now. One machine alone assigns, so the battle
// gets one ship.
//
// A message off the wire may hold anything: a team outside -1 to 19, an id below -1,
// taken or past the entity table, or a row that reads past the buffer's bytes creates
// nothing, traces one line and is the same refusal on every machine. The ship name is
// copied bounded and terminated. The executor draws no random number itself.
#include "network/msg/NetMsgEntity.h"

#include <cstdint>

class tEntityMgr;
class tEntityShip;
class tNetMsgHandlers;

// The ship made, null when none was (an id asked for, or a refusal).
tEntityShip* ExecuteCreateShip(tEntityMgr& manager, tNetMsg_kCreateShipFromSpec& message);

// Registers ExecuteCreateShip on the manager for id 12; false when the id already has a
// handler.
bool RegisterCreateShipExecutor(tNetMsgHandlers& handlers, tEntityMgr& manager);
