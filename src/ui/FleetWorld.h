#pragma once
// What a fleet control row asks of the battle world: facts about a ship of the player's
// fleet, its entry in its team's fleet group, and the orders the row gives it. The
// session binds it to a battle world and its AI, where the orders act only on ships
// driven on this machine (fleet-group settings, arming and firing) or go as battle
// messages every machine runs (the target); unbound, a row sees no ship and orders
// nothing. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <string>

struct tFleetShip {
    bool fExists = false;
    std::string fClassName;
    std::string fShipName;
    int32_t fRace = 0;
    float fHealth = 0.0f;
    bool fAIControlled = false;
    bool fCloaked = false;
    bool fHasSystems = false;
    // The system set's readiness to fire.
    bool fMayFire = false;
    bool fHasCaptain = false;
    int32_t fCaptainTarget = -1;
    // The captain's current target record.
    int32_t fCaptainCurrentTarget = -1;
    // The ship's own target.
    int32_t fTarget = -1;
};

// The ship's entry in its team's fleet group.
struct tFleetEntryState {
    bool fExists = false;
    int32_t fSize = 0;
    int32_t fOrder = 0;
    int32_t fFormation = 0;
    bool fInFormation = false;
    int32_t fWeaponMode = 0;
    bool fStealth = false;
};

// What a weapon-mode button does to every weapon of a ship not under AI control.
enum class eFleetWeapons { kDisarm, kArmNormal, kArmOverload, kArm };

class tFleetWorld {
public:
    virtual ~tFleetWorld() = default;
    // The ship of the id; fExists false when there is none.
    virtual tFleetShip Ship(int32_t id) const = 0;
    virtual int32_t LocalRace() const = 0;
    // The ship's fleet-group entry; fExists false without a fleet group.
    virtual tFleetEntryState FleetEntry(int32_t ship) const = 0;
    virtual void SetOrder(int32_t ship, int32_t order) = 0;
    virtual void SetFormation(int32_t ship, int32_t formation) = 0;
    virtual void SetInFormation(int32_t ship, bool in) = 0;
    virtual void SetWeaponMode(int32_t ship, int32_t mode) = 0;
    virtual void SetStealth(int32_t ship, bool stealth) = 0;
    virtual void SetWeapons(int32_t ship, eFleetWeapons action) = 0;
    // Fires every weapon of the ship.
    virtual void Fire(int32_t ship) = 0;
    virtual void SelectTarget(int32_t ship, int32_t target) = 0;
    // The player takes control of the ship and the former ship tells the mission scripts
    // (event 0x20000 with the ship's id); nothing without a player ship.
    virtual void TakeControl(int32_t ship) = 0;
    // A move command to the AI manager for the ship.
    virtual void MoveTo(int32_t ship, const tVector3& point) = 0;
    // A scrolling head-up text by its text key.
    virtual void HudText(const char* key) = 0;
    virtual void VoiceCue(int32_t request) = 0;
};

// The bound world; null when none is.
tFleetWorld* FleetWorld();
void SetFleetWorld(tFleetWorld* world);
