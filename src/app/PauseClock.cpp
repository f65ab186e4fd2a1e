/*
 * Adds up the differences between timer readings while no pause is held, and derives the frame
 * statistics from that sum at each Tick.
 */
#include "app/PauseClock.h"

#include "platform/Clock.h"

namespace {

tPauseClock gRealTimer;

}  // namespace

tPauseClock::tPauseClock(tTimer timer) : fTimer(timer ? timer : nPlatform::MonotonicMicros)
{
    // Ten entries of 0.005 sum to the starting average of 0.05 s, or 20 frames per second.
    for (float& entry : fRing)
        entry = 0.005f;
}

double tPauseClock::Now()
{
    if (fPauseDepth > 0)
        return fFrozenTime;
    const double real = static_cast<double>(fTimer());
    if (fLastRealTime == 0)
        fLastRealTime = real;
    fAccumulated += real - fLastRealTime;
    fLastRealTime = real;
    return fAccumulated;
}

void tPauseClock::SetPaused(bool paused)
{
    if (paused) {
        // Now() has to be read before the depth rises, since from then on it returns fFrozenTime.
        if (fPauseDepth == 0)
            fFrozenTime = Now();
        ++fPauseDepth;
        return;
    }
    if (fPauseDepth <= 0) {
        fPauseDepth = 0;
        return;
    }
    if (--fPauseDepth == 0) {
        // The paused span is left out.
        fLastRealTime = static_cast<double>(fTimer());
        fAccumulated = fFrozenTime;
    }
}

void tPauseClock::Tick()
{
    if (fPauseDepth > 0)
        return;
    const double previous = fCurrentTime;
    fCurrentTime = Now();
    fCurrentSeconds = fCurrentTime * 1e-6;
    // Each entry is a tenth of a frame's seconds, so the ring's sum is the average: a frame of
    // 20,000 microseconds enters as 0.002.
    const float d = static_cast<float>((fCurrentTime - previous) * 1e-6 * 0.1);
    fAverageFrameTime = fAverageFrameTime - fRing[fRingIndex] + d;
    fRing[fRingIndex] = d;
    if (++fRingIndex == 10)
        fRingIndex = 0;
    fFramesPerSecond = fAverageFrameTime > 0 ? 1.0f / fAverageFrameTime : 0.0f;
    ++fFrameCount;
}

tPauseClock& GetRealTimer()
{
    return gRealTimer;
}

void ResetRealTimer(tPauseClock::tTimer timer)
{
    gRealTimer = tPauseClock(timer);
}
