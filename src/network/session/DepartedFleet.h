#pragma once
// A player who leaves a battle takes the human fleet's ships along: the host queues a
// kill (20) for each of them, stamped like any frame, so that every machine still in
// the session ends them in the same frame (the sender rule lets the host kill a ship
// whose owner has left).
#include <cstdint>

class tEntityMgr;
class tNetMsgQueue;

// Queues the kill of each live ship of player's id block that belongs to the human
// fleet; answers the number queued.
int32_t QueueDepartedFleetKills(const tEntityMgr& world, tNetMsgQueue& net, int32_t player);
