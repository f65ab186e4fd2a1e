#pragma once
// The small rules of formation keeping. Angles are 13-bit headings (8192 a turn) or
// differences of two of them.
#include <cstdint>

namespace nAI {

// Whether heading b lies behind heading a, the way the formation step compares turns.
bool IsHeadingBehind(int32_t a, int32_t b);
// Whether v lies within low..high, both of which may reach a quarter turn past 0..8191.
bool IsAngleInRange(int32_t v, int32_t low, int32_t high);
// The speed added to catch up with a slot d away.
float FormationCatchUpSpeed(float d);
// The speed taken off when ahead of a slot d away.
float FormationSlowDown(float d);
// The heading units turned towards a slot d away.
int32_t FormationHeadingCorrection(float d);

}  // namespace nAI
