#pragma once
// The schematic shadows: connectors that watch one ship for the ship schematics of the
// battle screen and keep, for it, one weapon record per mount ("Weapon1" to "Weapon25"),
// the six shield states with their reinforcement and power marks, four internal-system
// records and a few ship-wide values, which the schematic's controls observe.
//   tShadowBase    what both schematics share: the records and their refresh;
//   tShadowPlayer  the player's ship: weapon groups, the power-up sequence at the start
//                  of a battle, the alert status and the weapon summary text;
//   tShadowTarget  the player's target: what the sensors may know of it (an information
//                  level that hides detail with distance), its race, capture data and
//                  marine counts.
//
// Shadows only read the battle: the watched ship and the player's ship are kept by id
// and looked up at every call, the mounts by their index. What the player shadow
// changes (weapons off line during the power-up, selections, groups) goes only to the
// ship this machine drives. Main thread only.
#include "Vantor/UI/Values/Connector.h"
#include "ui/Shadows.h"
#include "ui/ValueIntStat.h"
#include "ui/ValueWeaponStat.h"
#include "ui/WidgetStats.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <array>
#include <cstdint>
#include <string>

class tBaseWeapon;
class tEntityShip;
class tHUDText_Base;
class tIndividualShipSystem;
class tObjBase;
class tShieldSystem;
class tShipSystems;
class tVarButtonGroup;

namespace nSchematicShadow {

inline constexpr int32_t kMounts = 25;
inline constexpr int32_t kFacings = 6;
inline constexpr int32_t kInternals = 4;
inline constexpr int32_t kImageTypes = 93;
inline constexpr int32_t kGroups = 10;
inline constexpr int32_t kNothingKnown = 13;
// The power-up: calls per step and its last step.
inline constexpr int32_t kPowerUpCountdown = 10;
inline constexpr int32_t kPowerUpEnd = 8;

// The picture of a system type on the area-5 (player) or area-7 (target) schematic;
// null outside 0 to 92.
const char* ImageName(int32_t type, bool target);

// The stem followed by index + 1 ("Weapon1" for 0).
std::string Numbered(const char* stem, int32_t index);

// The program-wide flag under which everything of every ship is known: the observer
// flag, and while a film plays.
bool FullInformation();

// What the player's side knows of the ship: 0 everything, 13 nothing (below).
int32_t GetShipInformationLevel(const tEntityShip* ship);
// One observer's step of the level: the carried level lowered through the distance
// thresholds and moved by its science officer (scan level 0 to 1 and rank; rank 0 for
// no officer). Each observer starts from 12.
int32_t ObserverLevel(float distance, float scanLevel, int32_t rank);

}  // namespace nSchematicShadow

class tShadowShip : public tConnector {
public:
    ~tShadowShip() override = default;
    virtual void Unwatch() = 0;
    virtual int32_t GetHullType() const = 0;
    virtual int32_t GetRace() const = 0;
    virtual void Watch(tEntityShip* ship) = 0;
    virtual tEntityShip* GetSubject() const = 0;
    virtual void PublishValues() = 0;
    virtual void BindShields(tVarButtonGroup* panel) = 0;
    virtual void BindWeapons(tVarButtonGroup* panel) = 0;
    virtual void BindSystems(tVarButtonGroup* panel) = 0;
    virtual void Update() = 0;
    virtual void RefreshWeaponsPanel() = 0;
    virtual void FinishPowerUp() {}
    virtual void SelectWeaponGroup(int32_t group) { (void)group; }
    virtual void StoreWeaponGroup(int32_t group) { (void)group; }
    virtual void AddToWeaponGroup(int32_t group, int32_t mount) { (void)group, (void)mount; }
    virtual void RemoveFromWeaponGroup(int32_t group, int32_t mount) { (void)group, (void)mount; }
};

class tShadowBase : public tShadowShip {
public:
    tShadowBase();
    ~tShadowBase() override;

    void Unwatch() override;
    int32_t GetHullType() const override { return fHullType; }
    void Watch(tEntityShip* ship) override;
    tEntityShip* GetSubject() const override;
    void PublishValues() override;
    void BindShields(tVarButtonGroup* panel) override;
    void BindWeapons(tVarButtonGroup* panel) override;
    void Update() override;
    virtual void ShowArcs(bool shown);
    virtual void UpdateHull() {}
    virtual void UpdateLumenarPower();
    virtual void UpdateSensorStat();
    virtual void UpdateShields();
    virtual void UpdateShuttleStat();
    virtual void UpdateTractorStat();
    virtual void UpdateTransporterStat();
    virtual void UpdateWeapon(int32_t mount, bool beamOnly);
    virtual void BindInternalSystems(tVarButtonGroup* panel, tEntityShip* ship);

    // Reads for the schematics and tests.
    tWeaponStat Weapon(int32_t mount) const { return fWeapons[static_cast<size_t>(mount)].Get(); }
    int32_t Shield(int32_t facing) const { return fShields[static_cast<size_t>(facing)].Get(); }
    int32_t Reinforcement(int32_t facing) const { return fReinforcements[static_cast<size_t>(facing)].Get(); }
    int32_t ShieldPower(int32_t facing) const { return fShieldPower[static_cast<size_t>(facing)].Get(); }
    tInternalStat Internal(int32_t index) const { return fInternals[static_cast<size_t>(index)].Get(); }
    // The facing whose marker is highlighted; -1 for none.
    int32_t HighlightedFacing() const { return fHighlighted; }
    float LumenarPower() const { return fLumenarPower.Get(); }
    bool ArcsShown() const { return fArcsShown; }
    tVarButtonGroup* WeaponsPanel() const { return fWeaponsPanel; }
    tVarButtonGroup* SystemsPanel() const { return fSystemsPanel; }
    tVarButtonGroup* ShieldsPanel() const { return fShieldsPanel; }
    // Forgets the bound panels (their scenes go).
    void ForgetPanels();

protected:
    // The weapon at the mount (0 to 24) of the watched ship; null for none.
    tBaseWeapon* MountWeapon(int32_t mount) const;
    tShieldSystem* FacingShield(int32_t facing) const;
    tShipSystems* WatchedSystems() const;
    tEntityShip* RecordedPlayerShip() const;
    // The record reset of a watch.
    void ResetRecords();
    // The internal record from the system: its condition and health fraction.
    void UpdateInternal(int32_t index, tIndividualShipSystem* system, tIndividualShipSystem* second);
    // Wires a control of the panel to a system (null: none); false for a missing control.
    virtual bool WireControl(tVarButtonGroup* panel, const char* name, tIndividualShipSystem* system, int32_t type);
    // The facing toward the entity of that id is highlighted (-1: none).
    void HighlightFacing(int32_t entityId);
    void SetFacingDimmed(int32_t facing, bool dimmed);
    // Hooks of the player's update.
    virtual void NoteAlert(int32_t level) { (void)level; }
    virtual void AfterWeaponUpdate(int32_t mount) { (void)mount; }

    int32_t fShipId = -1;
    int32_t fPlayerShipId = -1;
    tVarButtonGroup* fWeaponsPanel = nullptr;
    tVarButtonGroup* fSystemsPanel = nullptr;
    tVarButtonGroup* fShieldsPanel = nullptr;
    int32_t fTeam = -1;
    int32_t fHighlighted = -1;
    std::array<tObjBase*, nSchematicShadow::kFacings> fFacingMarkers{};
    int32_t fHullType = -1;
    std::array<tValueWeaponStat, nSchematicShadow::kMounts> fWeapons;
    std::array<bool, nSchematicShadow::kMounts> fMounted{};
    std::array<tValue<int32_t>, nSchematicShadow::kFacings> fShields;
    std::array<tValue<int32_t>, nSchematicShadow::kFacings> fReinforcements;
    std::array<tValue<int32_t>, nSchematicShadow::kFacings> fShieldPower;
    std::array<tValue<int32_t>, 4> fEngines;
    std::array<tValueIntStat, nSchematicShadow::kInternals> fInternals;
    tMinMaxFloat fLumenarPower;
    bool fPowerUpActive = false;
    bool fFirstUpdate = false;
    bool fArcsShown = false;
    // Within one update only: the watched ship's set and whether it is driven here.
    struct tUpdating {
        tShipSystems* fSet = nullptr;
        bool fDrivenHere = false;
        bool fActive = false;
    };
    tUpdating fUpdating;
};

class tShadowPlayer : public tShadowBase {
public:
    tShadowPlayer();
    ~tShadowPlayer() override;

    int32_t GetRace() const override;
    void BindSystems(tVarButtonGroup* panel) override;
    void Update() override;
    void RefreshWeaponsPanel() override;
    void FinishPowerUp() override;
    void SelectWeaponGroup(int32_t group) override;
    void StoreWeaponGroup(int32_t group) override;
    void AddToWeaponGroup(int32_t group, int32_t mount) override;
    void RemoveFromWeaponGroup(int32_t group, int32_t mount) override;
    // One step of the power-up sequence.
    void StepPowerUp();
    bool IsPoweringUp() const { return fPowerUpActive; }
    int32_t PowerUpStep() const { return fStep; }
    int32_t AlertLevel() const { return fAlert; }
    // The push buttons may fire (a selected weapon bears and is ready).
    bool FireReady() const { return fFireReady; }

protected:
    bool WireControl(tVarButtonGroup* panel, const char* name, tIndividualShipSystem* system, int32_t type) override;
    void NoteAlert(int32_t level) override;
    void AfterWeaponUpdate(int32_t mount) override;

private:
    // The control of the power-up's mount, its detail state set and its press run.
    void PowerUpMount();
    // The weapons panel's button that watches the mount's record (a button that took its
    // weapon's picture carries that template's name), else the one of the mount's name;
    // null when neither is there.
    tObjBase* MountButton(int32_t mount) const;
    void Report(int32_t variant) const;
    void SetShieldControlsDimmed(bool dimmed);
    // Off line every weapon of the ship driven here.
    void DisarmAll();

    int32_t fWeaponIndex = nSchematicShadow::kMounts;
    int32_t fStep = -1;
    int32_t fCountdown = 0;
    int32_t fAlert = -1;
    bool fAlertToSend = false;
    bool fFireReady = false;
};

class tShadowTarget : public tShadowBase {
public:
    tShadowTarget();
    ~tShadowTarget() override;

    int32_t GetRace() const override;
    void Watch(tEntityShip* ship) override;
    void PublishValues() override;
    void BindWeapons(tVarButtonGroup* panel) override;
    void BindSystems(tVarButtonGroup* panel) override;
    void Update() override;
    void RefreshWeaponsPanel() override {}
    void UpdateLumenarPower() override {}
    void UpdateSensorStat() override;
    void UpdateShuttleStat() override;
    void UpdateTractorStat() override;
    void UpdateTransporterStat() override;
    void UpdateShields() override;
    void UpdateWeapon(int32_t mount, bool beamOnly) override;
    virtual void UpdateInformationLevel();

    int32_t Level() const { return fLevel; }
    int32_t Trend() const { return fTrend; }
    int32_t ShipRace() const { return fShipRace.Get(); }
    tCaptureStat CaptureData() const { return fCapture.Get(); }
    int32_t EnemyMarines() const { return fEnemyMarines.Get(); }
    int32_t FriendlyMarines() const { return fFriendlyMarines.Get(); }
    // Read by the area-7 schematic.
    bool WeaponsBound() const { return fWeaponsBound; }

protected:
    bool WireControl(tVarButtonGroup* panel, const char* name, tIndividualShipSystem* system, int32_t type) override;

private:
    tValue<int32_t> fShipRace{0};
    tValueCaptureStat fCapture;
    tValue<int32_t> fEnemyMarines{0};
    tValue<int32_t> fFriendlyMarines{0};
    tShadowIntStr fEnemyMarinesText;
    tShadowIntStr fFriendlyMarinesText;
    int32_t fLevel = nSchematicShadow::kNothingKnown;
    int32_t fPreviousLevel = nSchematicShadow::kNothingKnown;
    int32_t fTrend = 0;
    int32_t fLevelAge = 0;
    bool fShieldsUndimmed = false;
    bool fInternalsSet = false;
    bool fWeaponsBound = false;
    // The hull type of a target that is no ship (-1: a ship or none).
    int32_t fObjectHull = -1;
};

// Makes the shadow of the kind (0 player, 1 target) and keeps it in that kind's global
// pointer; answers the pointer's address (another kind: a pointer that stays null). The
// caller owns the shadow.
tShadowBase** CreateShipShadow(int32_t kind);

// The weapon summary of the player's ship into the text list (below the HUD's upper box
// by default): the target's range and speed, the sensor shifts, and one line per weapon
// type of the selected weapons with its count and damage at the target's range.
void WriteWeaponSummary(tEntityShip& player, tHUDText_Base& list);
