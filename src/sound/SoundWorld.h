#pragma once
// What the sound manager asks of the world around it to place a sound: the battle
// camera's mode, the local player's ship and its target, distances between entities,
// where an entity stands on screen and the battle viewport, and the two clocks. The game
// binds these to its camera, entities and application; the defaults place nothing
// (no entity exists, distances are unknown) and both clocks run on the steady clock.
#include <chrono>
#include <cstdint>

class tSoundWorld {
public:
    virtual ~tSoundWorld() = default;

    // The battle camera's mode.
    virtual int32_t mCameraMode() { return 0; }
    // The local player's ship, or -1.
    virtual int32_t mPlayerShip() { return -1; }
    // The entity the player's ship reports as its target, or -1.
    virtual int32_t mPlayerTarget() { return -1; }
    virtual bool mEntityExists(int32_t) { return false; }
    // Surface to surface; negative when either entity is missing.
    virtual double mSurfaceDistance(int32_t, int32_t) { return -1.0; }
    // The entity's position through the current camera and projection transforms, not
    // yet divided by its fourth component; false for an entity without a physical body.
    virtual bool mProject(int32_t, double (&)[4]) { return false; }
    virtual double mViewportCentreX() { return 0.0; }
    virtual double mViewportHalfWidth() { return 0.0; }
    // Microseconds of the application's clock and of its pausable clock.
    virtual double mApplicationMicros() { return mSteadyMicros(); }
    virtual double mPausableMicros() { return mSteadyMicros(); }

protected:
    static double mSteadyMicros()
    {
        using namespace std::chrono;
        return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
    }
};
