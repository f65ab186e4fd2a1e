#pragma once
// The clocks the battle cameras read: the real-time clock, which runs on while the game
// is paused, and the length of the last frame as that clock measured it. Both are
// machine-local; the cameras change nothing that other machines keep. The battle's
// clocks bind it; until then the process's clock (ProcessCameraClock) answers: the real
// time runs and the frame length is 0, so held camera keys move nothing.
namespace tState_Namespace_Tactical {

class tCameraClock {
public:
    virtual ~tCameraClock() = default;

    // Seconds of the real-time clock.
    virtual double NowSeconds() const = 0;
    // The duration of the last frame in seconds.
    virtual float FrameSeconds() const = 0;
};

// The process's clock, made on first use and never destroyed. Main thread only.
const tCameraClock& ProcessCameraClock();

}  // namespace tState_Namespace_Tactical
