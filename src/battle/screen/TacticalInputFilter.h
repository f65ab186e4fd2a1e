#pragma once
// The battle screen's key and mouse filters. The game-state manager offers each key press
// and mouse event to the current state before it queues it; the battle screen rewrites
// them in place into battle commands: key presses through the battle key map, clicks in
// the 3D view by the mouse mode (0 normal, 1 aiming a transport, 2 to 4 the three
// placement modes; any other value acts as 0). Neither filter swallows an event: one it
// has nothing to say about stays as it came. Before the battle runs, or without a current
// sub-state, nothing is rewritten; the current sub-state sees every event first.
//
// In mode 1 the cursor tells whether a transport can reach the point under the mouse;
// it is checked at most once per 50 ms of the real-time clock. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "app/GameEvent.h"

#include <cstdint>
#include <optional>

// What the filters take of the battle screen state and the world.
class tTacticalInputState {
public:
    struct tRect {
        int32_t fLeft = 0;
        int32_t fTop = 0;
        int32_t fRight = 0;
        int32_t fBottom = 0;
        // Left and top edges inside, right and bottom outside.
        bool mContains(int32_t x, int32_t y) const { return x >= fLeft && x < fRight && y >= fTop && y < fBottom; }
    };

    virtual ~tTacticalInputState() = default;

    // Set once the battle has started.
    virtual bool IsBattleRunning() const = 0;
    virtual bool HasCurrentSubState() const = 0;
    // The current sub-state's handlers: true when it handled the event.
    virtual bool SubStateHandlesKey(tGameEvent& event) = 0;
    virtual bool SubStateHandlesMouse(tGameEvent& event) = 0;
    // The 3D view in window pixels.
    virtual tRect GetViewRect() const = 0;
    // The point of the battle plane under the window point, if there is one.
    virtual std::optional<tVector3> ScreenToBattlePlane(int32_t x, int32_t y) = 0;

    // The ship the local player controls (tPlayerShipQueries answers these four from the
    // entity manager).
    virtual bool HasPlayerShip() const = 0;
    // From the player ship's surface to the point (not below 0).
    virtual float SurfaceDistanceToPoint(const tVector3& point) const = 0;
    // The player ship has a transporter system that reports itself ready.
    virtual bool IsTransporterReady() const = 0;
    // The count of the item list of the player ship's weapons officer; none without the
    // ship or the officer.
    virtual std::optional<int32_t> WeaponsOfficerItemCount() const = 0;

    // The standard cursor of the player's race.
    virtual void ShowStandardCursor() = 0;
    virtual void ShowNamedCursor(const char* name) = 0;
    // The real-time clock in microseconds.
    virtual double NowMicroseconds() const = 0;
};

class tTacticalInputFilter {
public:
    // Mouse events by type.
    enum : uint32_t {
        kMouseMove = 1,
        kLeftDown = 2,
        kLeftUp = 3,
        kMiddleDown = 4,
        kMiddleUp = 5,
        kRightDown = 6,
        kRightUp = 7,
    };
    // The commands clicks become.
    enum : uint32_t {
        kSteerToPoint = 0x10023,
        kMoveToPoint = 0x10024,
        kControlClick = 0x10025,
        kClickOnShip = 0x10027,
        kModeTwoClick = 0x10028,
        kTransportToPoint = 0x10029,
        kModeThreeClick = 0x1002A,
        kModeFourClick = 0x1002B,
    };
    static constexpr double kCursorCheckMicroseconds = 50000.0;
    static constexpr float kTransportReach = 50.0f;

    explicit tTacticalInputFilter(tTacticalInputState& state) : fState(state) {}

    // A key press: the key map's command when one is bound (the map is made on first use).
    void mFilterKey(tGameEvent& event);
    // A mouse event: by the mouse mode when it lies inside the view.
    void mFilterMouse(tGameEvent& event);

    int32_t mGetMouseMode() const { return fMouseMode; }
    void mSetMouseMode(int32_t mode) { fMouseMode = mode; }
    // When the next transport-cursor check may run (microseconds of the real-time clock).
    double mGetNextCursorCheck() const { return fNextCursorCheck; }

private:
    // False when there is no player ship: the event then stays as it came.
    bool mCheckTransportCursor(const tGameEvent& event);
    void mBackToModeZero();

    tTacticalInputState& fState;
    int32_t fMouseMode = 0;
    double fNextCursorCheck = 0.0;
};
