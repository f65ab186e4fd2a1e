#pragma once
// The power for speed both system sets keep: the request capped by the engines, and the
// step's ramp of the power in use toward it. The ramp moves at most once in 100000 µs of
// engine time, by at most one unit; where the engines cannot pay for the request, the
// machine that drives the ship cuts the ordered speed to what they can pay (id 1, every
// machine runs it), and only that machine, so that one cut goes out per shortfall.
#include <cstdint>

class tMinMaxFloat;
class tShipServices;

namespace nSpeedPower {

// The energy one unit of speed costs; a move cost of 0 counts as 1.
float MoveCostOf(const tShipServices& services);

// The request p capped at the warp power (truncated), plus 1.0 when the total power
// (truncated) exceeds it, stored in desired; a request that lands on the power in use
// makes the next ramp move wait. Answers the stored request; one that is no number
// changes nothing.
float Request(tShipServices& services, tMinMaxFloat& desired, const tMinMaxFloat& used, double& rampTime,
              float warpPower, float totalPower, float power);

// One step out of power: the power in use (at most power) ramps toward the request
// (cut to power); answers what is left.
float Allocate(tShipServices& services, tMinMaxFloat& used, const tMinMaxFloat& desired, double& rampTime, float power);

}  // namespace nSpeedPower
