/*
 * Turns directions, degrees and radians into engine angles, measures the signed turn between two
 * angles and tests whether an arc holds one. Directions go through quadrant tables built once on
 * the first call, so later lookups need no trigonometry. An arc masks its bounds when it is built,
 * but Contains compares its argument as given, so the angle passed in has to lie within one turn
 * already.
 */
#include "ai/angles/Angles.h"

#include "CORE/vxr3d/math/AngleTables.h"

#include <array>
#include <bit>
#include <cmath>

namespace nAI {

namespace {

constexpr int32_t kQuadrantEntries = 10001;
constexpr float kRoundingBias = 12582912.0f;  // 1.5 x 2^23

using tQuadrantTable = std::array<int16_t, kQuadrantEntries>;

// The four quadrant tables, filled on first use and constant afterwards. The engine's
// angle of a direction is already in 8192 units per turn, so no shift applies.
const std::array<tQuadrantTable, 4>& QuadrantTables()
{
    static const std::array<tQuadrantTable, 4> tables = [] {
        std::array<tQuadrantTable, 4> made;
        for (tQuadrantTable& table : made)
            table.fill(-11);
        for (int32_t i = 0; i < kQuadrantEntries; ++i) {
            const float x = static_cast<float>(i) / 10000.0f;
            const float y = std::sqrt(1.0f - x * x);
            made[0][i] = Angle16FromXY(x, y);
            made[1][i] = Angle16FromXY(-x, y);
            made[2][i] = Angle16FromXY(-x, -y);
            made[3][i] = Angle16FromXY(x, -y);
        }
        return made;
    }();
    return tables;
}

// |x| x 10000 rounded to the nearest whole number the way the float unit rounds: adding
// 1.5 x 2^23 leaves the integer in the low mantissa bits.
int32_t TableIndex(float x)
{
    if (!(std::fabs(x) < 1.0f))
        return kQuadrantEntries - 1;
    const float biased = std::fabs(x) * 10000.0f + kRoundingBias;
    // For 0.5 the sum is 12587912, whose low 23 bits are 0x00400000 + 5000; taking off the bit
    // that the bias itself sets leaves 5000.
    const int32_t index = static_cast<int32_t>(std::bit_cast<uint32_t>(biased) & 0x007FFFFFu) - 0x00400000;
    if (index < 0)
        return 0;
    return index < kQuadrantEntries ? index : kQuadrantEntries - 1;
}

uint16_t DegreesToAngle(double degrees)
{
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1.0e8)
        return 0;
    // The cast truncates towards zero before the mask wraps: -30 degrees is -682.67 units, which
    // becomes -682 and then 7510.
    const int64_t units = static_cast<int64_t>(degrees * kUnitsPerDegree);
    return static_cast<uint16_t>(units & kAngleMask);
}

}  // namespace

int16_t TurnDirection(int32_t a, int32_t b, uint32_t* direction)
{
    a &= kAngleMask;
    b &= kAngleMask;
    // Adding a turn for a > b here and for a <= b below makes equal angles 0 apart one way and
    // 8192 the other, so the positive way wins with 0.
    const int32_t positive = b - a + (a > b ? kAngleTurn : 0);
    const int32_t negative = a - b + (a <= b ? kAngleTurn : 0);
    if (direction != nullptr && *direction != kTurnEither) {
        if (*direction == kTurnPositive)
            return static_cast<int16_t>(positive);
        if (*direction == kTurnNegative)
            return static_cast<int16_t>(-negative);
        return 0;
    }
    if (positive < negative) {
        if (direction != nullptr)
            *direction = kTurnPositive;
        return static_cast<int16_t>(positive);
    }
    if (direction != nullptr)
        *direction = kTurnNegative;
    return static_cast<int16_t>(-negative);
}

int32_t RadiansToAngle(float radians)
{
    const double units = static_cast<double>(radians) * (4096.0 / 3.141592653589793);
    // The bound stays under the int32_t maximum, beyond which the cast is undefined.
    if (!std::isfinite(units) || std::fabs(units) > 2.0e9)
        return 0;
    return static_cast<int32_t>(units);
}

int16_t AngleOfDirection(float x, float y)
{
    const std::array<tQuadrantTable, 4>& tables = QuadrantTables();
    int32_t quadrant = -1;
    // A point on an axis fits two quadrants and the first match takes it; NaN fails the
    // comparisons and leaves -1.
    if (x >= 0.0f && y >= 0.0f)
        quadrant = 0;
    else if (x <= 0.0f && y >= 0.0f)
        quadrant = 1;
    else if (x <= 0.0f && y <= 0.0f)
        quadrant = 2;
    else if (x >= 0.0f && y <= 0.0f)
        quadrant = 3;
    if (quadrant < 0)
        return 0;
    // The table is coarsest near |x| = 1, where the step from entry 10000 to 9999 spans about 18
    // units.
    return tables[quadrant][TableIndex(x)];
}

tAngleArc::tAngleArc(double startDegrees, double endDegrees)
    : fStart(DegreesToAngle(startDegrees)),
      fEnd(DegreesToAngle(endDegrees))
{
}

bool tAngleArc::Contains(int32_t angle) const
{
    // Equal bounds fall through to the wrapped test, whose two halves then cover the whole turn.
    if (fStart < fEnd)
        return fStart <= angle && angle <= fEnd;
    return (fStart <= angle && angle <= kAngleTurn) || (0 <= angle && angle <= fEnd);
}

}  // namespace nAI
