#pragma once
// Control area 6: the one panel of the weapon or ship system the player works with. A
// panel is a scene of the UI stage (loaded from "A6_TEMPLATE" by the layout step) whose
// controls it fills from the system and whose control events it turns into orders; the
// live values of the shown weapon are the player shadow's, which the panel tells what it
// shows.
//
// A panel keeps the player's ship by its id and the system by its mount (or its kind for
// the ship systems) and looks both up again at every tick and event; orders go only to
// the ship driven here. Exactly one panel is current (the module operations below). The
// panel is updated on a throttle of the real-time clock: once 203234 µs have passed the
// stamp, which becomes now plus the turn's elapsed fraction times 104991 µs. Main thread
// only.
#include "app/GameEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>

class tBaseWeapon;
class tEntityShip;
class tIndividualShipSystem;
class tShipSystems;

// The area-6 scene names by panel kind.
inline constexpr std::array<const char*, 19> kArea6SceneNames = {
    "A6_PLASMA",  "A6_LUMENAR",     "A6_QUELLON", "A6_DISRUPTOR", "A6_DRONES", "A6_QRB",     "A6_QXL",
    "A6_FUSION",  "A6_VORTANE",     "A6_BRIDGE",  "A6_FIGHTER",   "A6_SENSOR", "A6_SHIELDS", "A6_SHUTTLE",
    "A6_TRACTOR", "A6_TRANSPORTER", "A6_AMD",     "A6_MULTIPLE",  "A6_EMPTY"};

namespace nArea6 {

enum tSceneIndex : int32_t {
    kPlasmaScene = 0,
    kLumenarScene = 1,
    kQuellonScene = 2,
    kDisruptorScene = 3,
    kDronesScene = 4,
    kQRBScene = 5,
    kQXLScene = 6,
    kFusionScene = 7,
    kVortaneScene = 8,
    kSensorScene = 11,
    kShieldsScene = 12,
    kShuttleScene = 13,
    kTractorScene = 14,
    kTransporterScene = 15,
    kAMDScene = 16,
    kMultipleScene = 17,
    kEmptyScene = 18,
};

// The alert status control (0 green, 1 yellow, 2 red; -1 missing) and the commands
// that raise it.
inline constexpr int32_t kAlertStatus = 0x1009B;
inline constexpr uint32_t kYellowAlert = 0x1000F;
inline constexpr uint32_t kRedAlert = 0x10010;

// The tick's throttle.
inline constexpr double kTickInterval = 203234.0;
inline constexpr double kTickTurnFactor = 104991.0;

}  // namespace nArea6

class tArea6Panel {
public:
    tArea6Panel() = default;
    // Hides the panel's scene.
    virtual ~tArea6Panel();
    tArea6Panel(const tArea6Panel&) = delete;
    tArea6Panel& operator=(const tArea6Panel&) = delete;

    // True when the alert status is at least the level; otherwise queues the command
    // that raises it (yellow for level 1, red for any other) and answers false.
    virtual bool RequireAlert(int32_t level);
    // Conceals the scene; the panel shows nothing from then on.
    virtual void Hide();
    // Reveals the scene, then picks its gauges.
    virtual void Show();
    virtual void HandleEvent(const tGameEvent& event) { (void)event; }
    virtual void Update() {}
    virtual void PickGauges() {}

    // Null once hidden.
    const char* GetSceneName() const { return fSceneName; }
    int32_t GetShipId() const { return fShipId; }
    int32_t GetMount() const { return fMount; }

protected:
    // Keeps the system of the player's ship (null keeps none).
    void KeepSystem(tIndividualShipSystem* system);
    // Keeps the ship alone (the panels of several weapons).
    void KeepShip(int32_t shipId) { fShipId = shipId; }
    // The kept system on the player's ship, whoever drives it; null when it is gone.
    tIndividualShipSystem* ShownSystem() const;
    tBaseWeapon* ShownWeapon() const;
    // The same, only when the ship is driven here: the one that takes orders.
    tIndividualShipSystem* DrivenSystem() const;
    tBaseWeapon* DrivenWeapon() const;
    void SetScene(int32_t index) { fSceneName = kArea6SceneNames[static_cast<std::size_t>(index)]; }
    // The radio's choice of the panel's scene; -1 when it cannot be read.
    int32_t RadioValue(const char* radio) const;
    void SetRadio(const char* radio, int32_t value) const;
    static void Conceal(const char* name);
    static void Reveal(const char* name);

    const char* fSceneName = nullptr;

private:
    tIndividualShipSystem* SystemOf(tEntityShip* ship) const;

    int32_t fShipId = -1;
    // The weapon's mount (49 to 73), -1 for a ship system, which is kept by its kind.
    int32_t fMount = -1;
    int32_t fKind = -1;
};

// The module: the current panel (owned), the shields-panel flag and the tick stamp.
// Replaces the current panel by the one that fits the system of the player's ship (null:
// the empty panel) and shows it.
void ShowArea6Panel(tIndividualShipSystem* system);
// Replaces the current panel by the one that fits the weapons selected on the player's
// ship (none without a ship).
void ShowArea6MultiPanel();
// The panel of the system of that kind of the player's ship (none: the empty panel).
void ShowArea6PanelOfKind(int32_t kind);
// Deletes the current panel, if any.
void DeleteArea6Panel();
// Offers the event to the current panel while the player has a ship; answers false (the
// event goes on to the other panels).
bool Area6HandleEvent(const tGameEvent& event);
void Area6Tick();
tArea6Panel* CurrentArea6Panel();
bool LastArea6PanelWasShields();
double Area6TickStamp();
// Tests: makes the panel current (the one before deleted) and clears the tick stamp.
void SetArea6PanelForTesting(tArea6Panel* panel);
void ResetArea6ForTesting();
