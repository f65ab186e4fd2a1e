#pragma once
// The AI's angle helpers over engine angles (8192 units per turn, masked to 13 bits; a
// bearing of 0 is dead ahead, 4096 dead astern) and the angular arc, a sector given in
// degrees such as a shield facing or a firing arc.
#include <cstdint>

namespace nAI {

// Turn directions as TurnDirection reports and takes them.
constexpr uint32_t kTurnEither = 0;
constexpr uint32_t kTurnNegative = 1;
constexpr uint32_t kTurnPositive = 2;

// The signed turn from angle a to angle b (both masked to 13 bits). With direction
// pointing at kTurnPositive or kTurnNegative the turn is taken that way (the negative
// way is the negated distance going round the other side); any other forced value gives
// 0. With no direction, or one pointing at kTurnEither, the shorter way wins and is
// written back: a positive distance below the negative one answers it with
// kTurnPositive, otherwise the negated negative distance with kTurnNegative, so a half
// turn answers -4096 and a = b answers 0 with kTurnPositive.
int16_t TurnDirection(int32_t a, int32_t b, uint32_t* direction = nullptr);

// radians x 4096 / pi, truncated; 0 for a value that is not finite or would not fit.
int32_t RadiansToAngle(float radians);

// The angle of the unit vector (x, y), looked up by |x| in a quadrant table of 10001
// entries chosen by the signs of x and y (x >= 0, y >= 0 first, then x <= 0, y >= 0,
// x <= 0, y <= 0 and x >= 0, y <= 0). An |x| a little above 1 (float error) is held at
// the table's last entry; NaN gives 0.
int16_t AngleOfDirection(float x, float y);

// 22.755555555555556: engine units per degree.
constexpr double kUnitsPerDegree = 8192.0 / 360.0;

class tAngleArc {
public:
    tAngleArc() = default;
    // Each bound in degrees times the units per degree, truncated and masked to 13 bits
    // (a bound that is not finite counts as 0).
    tAngleArc(double startDegrees, double endDegrees);

    // fStart <= angle <= fEnd; for an arc through 0 (or a full circle, both bounds
    // equal) fStart <= angle <= 8192 or 0 <= angle <= fEnd.
    bool Contains(int32_t angle) const;

    uint16_t fStart = 0;
    uint16_t fEnd = 0;
};

}  // namespace nAI
