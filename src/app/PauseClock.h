#pragma once
// The application clock: running time in microseconds over the monotonic clock, which
// stands still while paused (nested: the clock runs again only when every pause has
// been resumed), with the frame rate averaged over the last ten frames. One global
// instance (GetRealTimer); tests make their own over a fake timer. Main thread only.
#include <cstdint>

class tPauseClock {
public:
    // The engine timer: microseconds.
    using tTimer = int64_t (*)();

    explicit tPauseClock(tTimer timer = nullptr);

    // The running time; the frozen time while paused.
    double Now();
    void SetPaused(bool paused);
    // Once a frame (not while paused): the current time and the frame statistics.
    void Tick();

    bool IsPaused() const { return fPauseDepth > 0; }
    int32_t PauseDepth() const { return fPauseDepth; }
    double CurrentTime() const { return fCurrentTime; }
    double CurrentSeconds() const { return fCurrentSeconds; }
    float FramesPerSecond() const { return fFramesPerSecond; }
    float AverageFrameTime() const { return fAverageFrameTime; }
    uint32_t FrameCount() const { return fFrameCount; }

private:
    tTimer fTimer;
    int32_t fPauseDepth = 0;
    double fFrozenTime = 0;
    double fLastRealTime = 0;  // 0: not read yet
    double fAccumulated = 0;
    uint32_t fFrameCount = 0;
    double fCurrentTime = 0;
    double fCurrentSeconds = 0;
    float fFramesPerSecond = 20.0f;
    float fAverageFrameTime = 1.0f / 20.0f;
    float fRing[10];
    int32_t fRingIndex = 0;
};

tPauseClock& GetRealTimer();
// Test support: the global clock back to its start, over timer (null: the monotonic
// clock).
void ResetRealTimer(tPauseClock::tTimer timer = nullptr);
