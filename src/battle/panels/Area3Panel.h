#pragma once
// The base of the duty panels of control area 3: one scene of the UI stage, a panel
// number, the player's ship by its id, and the helm commands every panel handles (hold
// the heading, the five high-energy turns). Orders go only to the ship driven here,
// through the ship's own operations and the game-state manager's event ring.
//
// The panels refresh on a throttle of the real-time clock: a refresh stamp in
// microseconds (0 at first); work is due once the clock has passed the stamp by 201234
// µs, and the new stamp is now plus the elapsed fraction of the game turn times the
// panel's factor (109991; the energy panel's is 201234). Main thread only.
#include "app/GameEvent.h"

#include <cstdint>
#include <string>

class tEntityShip;

// The refresh stamp of a panel.
class tPanelThrottle {
public:
    static constexpr double kInterval = 201234.0;
    static constexpr double kTurnFactor = 109991.0;

    explicit tPanelThrottle(double turnFactor = kTurnFactor) : fTurnFactor(turnFactor) {}
    // True when work is due at now (µs), then stamped with the turn fraction (0 to 1).
    bool mDue(double nowMicros, double turnFraction);
    double mGetStamp() const { return fStamp; }

private:
    double fTurnFactor;
    double fStamp = 0.0;
};

class tArea3Panel {
public:
    static constexpr uint32_t kGoSteady = 0x1003E;
    static constexpr uint32_t kTurn = 0x10043;
    static constexpr uint32_t kMakeUTurn = 0x10044;
    static constexpr uint32_t kTurnSharpLeft = 0x10048;

    // Bound to the player's ship (none: -1).
    tArea3Panel();
    // Hides the panel's scene.
    virtual ~tArea3Panel();
    tArea3Panel(const tArea3Panel&) = delete;
    tArea3Panel& operator=(const tArea3Panel&) = delete;

    // Reveals the panel's scene.
    virtual void Show();
    // The helm commands; every other code is ignored.
    virtual void HandleEvent(const tGameEvent& event);
    virtual void Update() = 0;
    virtual void Refresh() {}

    const std::string& GetSceneName() const { return fSceneName; }
    int32_t GetPanelNumber() const { return fPanelNumber; }
    int32_t GetShipId() const { return fShipId; }

protected:
    // The bound ship when it still exists; null otherwise.
    tEntityShip* BoundShip() const;
    // Binds the player's ship; true when it changed.
    bool RebindPlayerShip();
    // The real-time clock (µs) and the turn fraction the throttles read.
    static double NowMicros();
    static double TurnFraction();

    std::string fSceneName;
    int32_t fPanelNumber = 0;
    int32_t fShipId = -1;
};
