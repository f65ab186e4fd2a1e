#pragma once
// The change rule of every float setter of the game's values: an equal number changes
// nothing; another is stored, and observers are told only when it moved by 1e-5 or more.
#include <cmath>

constexpr float kFloatNotifyStep = 1e-5f;

// True when observers hear of a move from one number to another (a move to or from a
// NaN always counts).
inline bool FloatMovedEnough(float from, float to)
{
    return !(std::fabs(to - from) < kFloatNotifyStep);
}
