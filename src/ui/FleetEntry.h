#pragma once
// A fleet control row: one ship of the player's fleet, shown in five template scenes side
// by side (background; ship with its order buttons; target; discipline with its formation
// buttons and fire button; weapons with the weapon-mode buttons and the stealth toggle).
// Its buttons set the ship's entry in its team's fleet group or act on the ship through
// the fleet world (FleetWorld.h); about every 0.2 s (real-time clock, jittered by the
// machine-local generator) it refreshes its gauges and names. Rows slide in with slide
// movers. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "ui/FleetWorld.h"
#include "ui/SlideMover.h"

#include <array>
#include <cstdint>
#include <string>

class tGauge;
class tMultiStateText;
class tValueBtn;
class tVisObject;
class tVQXFireButton;
class tVQXStatic;

// The fleet control panel that owns the rows.
class tFleetRowOwner {
public:
    virtual ~tFleetRowOwner() = default;
    virtual void ReleaseShipButtons() = 0;
};

class tFleetEntry : public tRadioGroup {
public:
    static constexpr int32_t kTakeControlCommand = 0x10076;
    static constexpr int32_t kMaxRows = 6;
    static constexpr double kRefreshMicros = 200000.0;
    static constexpr double kJitterMicros = 100000.0;
    enum eScene {
        kBackground,
        kShip,
        kShipActions,
        kTarget,
        kDiscipline,
        kDisciplineActions,
        kWeapons,
        kWeaponsActions,
        kSceneCount
    };

    tFleetEntry();
    // Unloads the scenes.
    ~tFleetEntry() override;

    // Shows the row's scenes in the parent, placed at their placeholders of the target's
    // template, hidden, and finds the row's controls.
    virtual void LoadRow(int32_t row, tObjBase* parent, tObjBase* target);
    virtual void Layout();
    virtual void HideScenes();
    virtual void UnloadScenes();
    virtual void OnCommand(int32_t code);
    virtual void GotoLocation(const tVector3& point);
    virtual void SetPanel(tFleetRowOwner* panel) { fPanel = panel; }
    virtual void ReleaseShipButton();
    virtual void SlideBy(float duration, int32_t dx, int32_t dy);
    bool mHandleEvent(tUIEvent& event) override;

    // The ship of the id, or none (-1).
    void SetShip(int32_t ship);
    void SetTargetId(int32_t id) { fTargetId = id; }
    // Steps the slide and, when due, refreshes; false when a refresh finds the ship gone.
    bool Refresh();

    int32_t GetShipId() const { return fShipId; }
    int32_t GetTargetId() const { return fTargetId; }
    int32_t GetRow() const { return fRow; }
    bool IsSliding() const { return fSliding != 0; }
    double NextRefresh() const { return fNextRefresh; }
    tVisObject* Scene(eScene scene) const { return fScenes[scene]; }
    // The scene name of the kind for the row.
    static std::string SceneName(eScene scene, int32_t row);
    tValueBtn* ShipNameButton();
    tVQXFireButton* FireButton() const { return fFireButton; }

    // The top of the first row's background, kept when row 0 loads.
    static int16_t FirstRowTop();

private:
    tValueBtn* FindFormationButton();
    std::string DisplayName(const tFleetShip& ship) const;
    bool mClick(tObjBase* target);

    int32_t fShipId = -1;
    int32_t fTargetId = -1;
    tValueBtn* fShipNameButton = nullptr;
    tValueBtn* fFormationButton = nullptr;
    tFleetRowOwner* fPanel = nullptr;
    // Background, ship, ship actions, target, discipline, discipline actions.
    std::array<tSlideMover, 6> fMovers;
    int32_t fRow = 0;
    std::array<tVisObject*, kSceneCount> fScenes{};
    tGauge* fTargetGauge = nullptr;
    tVQXStatic* fTargetName = nullptr;
    tMultiStateText* fTargetOrder = nullptr;
    tGauge* fShipGauge = nullptr;
    tVQXStatic* fShipName = nullptr;
    uint8_t fSliding = 0;
    std::array<tValueBtn*, 4> fOrderButtons{};
    std::array<tValueBtn*, 3> fFormationButtons{};
    std::array<tValueBtn*, 5> fWeaponButtons{};
    tValueBtn* fStealthToggle = nullptr;
    tVQXFireButton* fFireButton = nullptr;
    double fNextRefresh = 0.0;
};
