#pragma once
// tRealitiveFlightPath: how an observed entity moves relative to an observer (or to a
// fixed point) over the forecast horizon, as a chain of straight relative segments.
#include <array>
#include <cstdint>

#include "ai/paths/FlightPath.h"

namespace nAI {

class tRealitiveFlightPath : public tShipFlightPath {
public:
    explicit tRealitiveFlightPath(float horizon) : tShipFlightPath(horizon) {}
};

}  // namespace nAI
