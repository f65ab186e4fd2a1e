#pragma once
// The fleet panel of control area 3 (panel 8, "A3_FLEET"), kept across duties: up to six
// fleet rows ("FleetMem1" to 6), one per member of the player team's fleet group in the
// group's order, the radio "ActiveShip" (one position a member, all of them counted)
// whose row hands the player's control to its ship, and the formation column beside the
// rows. While it lives it narrows the battle's 3D view to the column's left and the
// first row's bottom and the upper message window to the window width less 50; both are
// restored when it goes. Fleet ids that name no live member are skipped. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "battle/panels/Area3Panel.h"
#include "battle/panels/FormationControl.h"
#include "ui/FleetEntry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class tObjBase;
class tTeamFleet;

namespace tState_Namespace_Tactical {
class tState_Tactical;
}

class tFleetPanel : public tArea3Panel, public tFleetRowOwner {
public:
    static constexpr int32_t kRows = tFleetEntry::kMaxRows;
    static constexpr uint32_t kActiveShip = 0x10076;

    // The rows' spacing: ((bottom - top) - 6 h) / 5 + h.
    static int32_t FormationStep(int32_t top, int32_t height, int32_t bottom);
    // "<stem><resolution>", cut at 63 characters.
    static std::string SceneNameOf(const char* stem, const std::string& resolution);

    // The view owner may be null (no view to narrow).
    explicit tFleetPanel(tState_Namespace_Tactical::tState_Tactical* viewOwner);
    ~tFleetPanel() override;

    void Show() override;
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;
    // Passes the offsets and time to every row.
    void SlideRows(int32_t dx, int32_t dy, float seconds);
    // Every row whose go-to order is armed sends its ship there; the fleet order radio
    // is cleared.
    void OrderToPoint(const tVector3& point);
    void ReleaseShipButtons() override;

    int32_t GetMemberCount() const { return fMemberCount; }
    // The "ActiveShip" positions last given (0 before any member was found).
    int32_t GetActivePositions() const { return fActivePositions; }
    int32_t GetLastTargetId() const { return fLastTargetId; }
    bool HasFormationControl() const { return fFormation != nullptr; }
    tFormationControl* GetFormationControl() const { return fFormation.get(); }

private:
    static tTeamFleet* FleetOf(tEntityShip* ship);
    void FillRows();
    void NarrowView();

    tState_Namespace_Tactical::tState_Tactical* fViewOwner;
    int32_t fSavedRight = 0;
    int32_t fSavedBottom = 0;
    std::array<tFleetEntry*, kRows> fRows{};
    std::array<tObjBase*, kRows> fFormationScenes{};
    tObjBase* fFormationBackground = nullptr;
    int32_t fMemberCount = 0;
    int32_t fActivePositions = 0;
    int32_t fLastTargetId = -1;
    std::string fFleetSceneName;
    std::string fFormationSceneName;
    std::unique_ptr<tFormationControl> fFormation;
    tPanelThrottle fThrottle;
};
