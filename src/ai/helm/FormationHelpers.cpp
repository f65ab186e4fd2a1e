/*
 * Wraps 13-bit headings for comparison and turns a slot distance into speed and heading steps. The
 * functions hold no state, so the same input gives the same answer. The distance ladders test
 * their limits in rising order, and the first match wins.
 */
#include "ai/helm/FormationHelpers.h"

namespace nAI {

namespace {
constexpr int32_t kTurn = 8192;
constexpr int32_t kHalf = 4096;
}  // namespace

bool IsHeadingBehind(int32_t a, int32_t b)
{
    if (a <= kHalf && b <= kHalf)
        return b < a;
    if (a <= kHalf) {
        const int32_t shifted = a < kHalf ? a + kTurn : a;
        return shifted - b < kHalf + 1;
    }
    const int32_t shifted = b < kHalf ? b + kTurn : b;
    return shifted - a < kHalf + 1;
}

bool IsAngleInRange(int32_t v, int32_t low, int32_t high)
{
    // A negative difference first becomes 0..8191, then moves to the side where the range reaches
    // past zero: with low -320, v = -100 becomes 8092 and then -100 again.
    int32_t value = v < 0 ? v + kTurn : v;
    if (low < 0 && value > 6144)
        value -= kTurn;
    if (high >= kTurn && value < 2048)
        value += kTurn;
    return low <= value && value <= high;
}

float FormationCatchUpSpeed(float d)
{
    if (d < 0.5f)
        return 0.1f;
    if (d < 1.0f)
        return 0.3f;
    if (d < 2.0f)
        return 0.6f;
    if (d < 4.0f)
        return 1.0f;
    if (d < 12.0f)
        return d - 3.0f;
    if (d < 18.0f)
        return 9.0f;
    if (d < 40.0f)
        return 10.0f;
    if (d < 70.0f)
        return 13.0f;
    if (d < 100.0f)
        return 15.0f;
    return 20.0f;
}

float FormationSlowDown(float d)
{
    if (d < 1.0f)
        return 0.1f;
    if (d < 45.0f)
        return d / 9.0f;
    return 5.0f;
}

int32_t FormationHeadingCorrection(float d)
{
    if (d < 3.0f)
        return 64;
    if (d < 5.0f)
        return 96;
    if (d < 10.0f)
        return 320;
    if (d < 15.0f)
        return 480;
    return 800;
}

}  // namespace nAI
