#pragma once
// A change of music track that never waits on the main thread: it asks the sound
// manager to fade the music out, and a frame-call-list entry starts the new track once
// the music has stopped or 5000 ms of the real-time clock have passed. A new change
// replaces one still pending. Held by static screens for the whole run, so it never
// leaves the list on destruction (the list may be gone by then). Main thread only.
#include "app/FrameCallList.h"

#include <cstdint>

class tMusicChange : public tFrameCall {
public:
    static constexpr double kFadeLength = 100.0;
    static constexpr double kMaxWaitMicros = 5000000.0;

    // Starts the fade (over that many milliseconds, or a stop at once); the track starts
    // now when no music plays.
    void mStart(uint16_t track, double fadeMilliseconds = kFadeLength, bool immediate = false);
    void mOnFrame() override;
    bool mIsPending() const { return fPending; }
    // Test support: forgets a pending change.
    void mResetForTesting();

private:
    void mFinish();

    uint16_t fTrack = 0;
    double fStarted = 0;
    bool fPending = false;
};
