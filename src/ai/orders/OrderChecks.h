#pragma once
// What an order must be for a captain to take it: a command code of the order table on
// the class that fixes it, finite points and ranges, and entity ids of the entity table
// or -1. Script values reach the orders unchecked, so the intake drops any other.
#include "ai/orders/ShipCommand.h"

namespace nAI {

// Null when the order may be taken; else a short reason for the trace line.
const char* OrderFault(const tShipCommand& order);

}  // namespace nAI
