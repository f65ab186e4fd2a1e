#pragma once
// One held camera key's motion (turn, tilt or zoom): pressing starts it at the base rate,
// held for the ramp time it jumps to the top rate, reversing starts again at the base
// rate with the new sign and releasing stops it at once. The key's commands add to the
// pending input, which each frame's Step consumes.
#include <cstdint>

namespace tState_Namespace_Tactical {

class tCameraRate {
public:
    tCameraRate(float baseRate, float topRate, float rampTime)
        : fBaseRate(baseRate),
          fTopRate(topRate),
          fRampTime(rampTime)
    {
    }

    // 1 or more adds 1, a negative value subtracts 1, 0 clears.
    void Input(int32_t direction);
    // The rate, start time, pending and last input and the top-reached flag back to 0.
    void Clear();
    // Once a frame: the step of this frame, rate x frameSeconds, at the real-time clock's
    // now (seconds). A step that is not a finite number is 0.
    float Step(double now, float frameSeconds);

    float Rate() const { return fRate; }
    bool TopReached() const { return fTopReached; }

private:
    float fRate = 0.0f;
    double fStartTime = 0.0;
    float fBaseRate;
    float fTopRate;
    float fRampTime;
    int32_t fPendingInput = 0;
    int32_t fLastInput = 0;
    bool fTopReached = false;
};

}  // namespace tState_Namespace_Tactical
