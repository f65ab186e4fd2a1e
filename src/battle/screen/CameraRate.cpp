/*
 * Turns a key's repeated commands into one motion step per frame. Input counts commands between
 * frames; Step reduces the count to a direction, compares it with the last frame's to choose the
 * rate, then clears it, so a held key must send its command again before each Step.
 */
#include "battle/screen/CameraRate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tState_Namespace_Tactical {

void tCameraRate::Input(int32_t direction)
{
    if (direction == 0)
        fPendingInput = 0;
    else if (direction > 0)
        fPendingInput = fPendingInput < std::numeric_limits<int32_t>::max() ? fPendingInput + 1 : fPendingInput;
    else
        fPendingInput = fPendingInput > std::numeric_limits<int32_t>::min() ? fPendingInput - 1 : fPendingInput;
}

void tCameraRate::Clear()
{
    fRate = 0.0f;
    fStartTime = 0.0;
    fPendingInput = 0;
    fLastInput = 0;
    fTopReached = false;
}

float tCameraRate::Step(double now, float frameSeconds)
{
    const int32_t input = std::clamp(fPendingInput, -1, 1);
    if (input == 0) {
        if (fLastInput != 0)
            fRate = 0.0f;
    } else if (fLastInput == 0 || (input > 0) != (fLastInput > 0)) {
        fStartTime = now;
        fRate = static_cast<float>(input) * fBaseRate;
        fTopReached = false;
    } else if (!fTopReached && now - fStartTime >= fRampTime) {
        // With a base rate of 100, a top rate of 200 and a ramp of 1.25 s, a key pressed at 10.0 s
        // moves at 100 until 11.25 s, then at 200; a negative rate becomes -200.
        fRate = std::copysign(fTopRate, fRate);
        fTopReached = true;
    }
    fLastInput = input;
    fPendingInput = 0;
    const float step = fRate * frameSeconds;
    return std::isfinite(step) ? step : 0.0f;
}

}  // namespace tState_Namespace_Tactical
