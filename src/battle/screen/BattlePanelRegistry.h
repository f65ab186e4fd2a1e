#pragma once
// The seam between the battle interface and the control panels: the panels live above
// the battle screen, so the interface knows them only through this registry, which the
// panels' library fills at start (RegisterBattlePanels). Every member is empty until it
// is filled; an empty member does nothing (no panel is shown, no schematic made). The
// program has one registry (BattlePanels). Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/Base/String/String.h"
#include "app/GameEvent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class tConnector;

namespace tState_Namespace_Tactical {

class tState_Tactical;

// A control panel of area 3 as the interface drives it.
class tBattlePanel {
public:
    virtual ~tBattlePanel() = default;
    virtual void Update() = 0;
    // True when the panel took the event.
    virtual bool HandleEvent(const tGameEvent& event) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The duty panel's number (what the probes print), -1 when it has none.
    virtual int32_t PanelNumber() const { return -1; }
    // Slides the panel sideways with the HUD groups (the fleet panel's own mover).
    virtual void SlideBy(int32_t dx, float seconds)
    {
        (void)dx;
        (void)seconds;
    }
};

// One row of the panel template table: a scene, its base template and up to three
// control scenes shown with the same template.
struct tPanelTemplateRow {
    tString fScene;
    tString fTemplate;
    std::array<tString, 3> fControls;
};

struct tBattlePanelRegistry {
    static constexpr uint32_t kFirstPanel = 0x1010B;
    static constexpr uint32_t kLastPanel = 0x10116;
    static constexpr uint32_t kShuttleConversionPanel = 0x10113;
    static constexpr uint32_t kFleetPanel = 0x10114;
    static constexpr size_t kPanelCount = kLastPanel - kFirstPanel + 1;

    struct tPanelKind {
        std::function<std::unique_ptr<tBattlePanel>(tState_Tactical&)> fMake;
        // The panel is kept when the player switches away (shuttle conversion, fleet).
        bool fKept = false;
    };
    // By command code - kFirstPanel.
    std::array<tPanelKind, kPanelCount> fPanels;

    struct tPlayerShadow {
        std::function<void(int32_t shipId)> fAttach;
        std::function<void()> fRelease;
        std::function<void()> fRefresh;
        // The connector the shadow publishes its named values on, which the interface's
        // "PlayerShip" connector passes the controls' connections to.
        std::function<tConnector*()> fConnector;
    };
    tPlayerShadow fPlayerShadow;

    // The ship schematics of areas 5 and 7.
    struct tSchematics {
        std::function<void(tState_Tactical&)> fMake;
        std::function<void()> fDelete;
        std::function<void()> fReset;
        std::function<void()> fRebuildArea5;
        std::function<void()> fUpdate;
        std::function<bool(const tGameEvent&)> fEvent;
        // Area 5 uses the first template, area 7 the second.
        std::function<void(const tString& area5Template, const tString& area7Template)> fSetTemplates;
        std::function<void(const tString& weapons)> fSetArea5SceneName;
        std::function<void(const tString& weapons, const tString& empty)> fSetArea7SceneNames;
    };
    tSchematics fSchematics;

    struct tArea6 {
        std::function<void(int32_t systemType)> fShowArea6Panel;
        std::function<void()> fShowArea6MultiPanel;
        std::function<void()> fArea6Tick;
        std::function<bool(const tGameEvent&)> fArea6HandleEvent;
        std::function<void()> fDeleteArea6Panel;
    };
    tArea6 fArea6;

    // The fleet panel's order to a point of the battle plane.
    std::function<void(tBattlePanel& fleet, const tVector3& point)> fOrderToPoint;

    struct tTemplates {
        std::vector<tPanelTemplateRow> fRows;
        // The weapons panels load their layouts into these scenes.
        std::function<void(const tString& weapons, const tString& allWeapons)> fBuildWeaponLayouts;
    };
    tTemplates fTemplates;

    // The preloaded scenes handed to the panels that use them (shields, transporter,
    // shuttle bay and the others), by scene name.
    std::function<void(const tString& scene)> fTakeOwners;
};

// The program's registry.
tBattlePanelRegistry& BattlePanels();
// Empties the registry (tests).
void ResetBattlePanelsForTesting();

}  // namespace tState_Namespace_Tactical
