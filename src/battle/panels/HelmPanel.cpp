/*
 * Shows the ship's helm order, helm officer and speed bar. The constructor fills the scene at
 * once, and Update then repeats the work whenever the throttle lets it through: it rebinds the
 * player's ship, attaches the speed bar if needed, and reads order and officer afresh. Each
 * missing link, from ship through system set to officer, only leaves its own part of the scene as
 * it was. The radio is written on a change alone, judged against a value shared by the panels of
 * this class.
 */
#include "battle/panels/HelmPanel.h"

#include "battle/panels/PlayerShadow.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/DragBar.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"

#include <cstdio>

namespace nHelmPanel {
namespace {

constexpr const char* kHelmScene = "A3_HELM";
// The speed bar's control and the player shadow's value it shows.
constexpr const char* kSpeedBar = "DesireSpeed";

// The radio position of the ship's helm order (positions from 1).
int32_t HelmGroupOf(const tEntityShip& ship)
{
    // Order states count from 0 and radio positions from 1, so state 2 gives position 3. A ship
    // without a helm shows position 1, the same as state 0.
    const tEntityControlShip* helm = ship.GetHelm();
    return (helm != nullptr ? helm->GetOrderState() : 0) + 1;
}

void ShowHelmGroup(int32_t position)
{
    tState_Namespace_Tactical::BattleScreenServices().mSetTemplateControlValue(kHelmScene, "HelmGroup", position);
}

tHelmOfficerSystem* HelmOf(const tEntityShip* ship)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetHelmOfficer() : nullptr;
}

}  // namespace
}  // namespace nHelmPanel

using namespace nHelmPanel;

std::string tHelmPanel::HetPercentText(float chance)
{
    char text[32];
    // A chance of 0.8333 gives "83.3" and 1 gives "100.0"; snprintf cuts an overlong result to the
    // buffer.
    std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(chance) * 100.0);
    return text;
}

int32_t& tHelmPanel::LastHelmGroup()
{
    static int32_t last = 1;
    return last;
}

tHelmPanel::tHelmPanel()
{
    fSceneName = kHelmScene;
    fPanelNumber = 1;
    const tEntityShip* ship = BoundShip();
    if (ship != nullptr)
        ShowHelmGroup(HelmGroupOf(*ship));
    if (const tHelmOfficerSystem* helm = HelmOf(ship)) {
        tState_Namespace_Tactical::BattleScreenServices().mSetControlValue(kErraticControl,
                                                                           helm->IsErraticManeuvers() ? 1 : 0);
        UISetNamedString("A3_HelmName", helm->GetOfficerName());
        UISetNamedString("A3_HetPercent", tString(fHetPercent));
    }
    Show();
    ConnectSpeedBar();
}

void tHelmPanel::ConnectSpeedBar()
{
    auto* bar = dynamic_cast<tDragBar*>(FindTemplateControl(tString(kHelmScene), tString(kSpeedBar)));
    // A bar that already has a notifier is left alone, so this can run at each refresh without
    // connecting twice.
    if (bar != nullptr && bar->mGetNotifier() == nullptr)
        GetActualPlayer()->mConnect(bar, tString(kSpeedBar));
}

void tHelmPanel::ShowOfficer(const tHelmOfficerSystem& helm)
{
    UISetNamedString("A3_HelmName", helm.GetOfficerName());
    fHetPercent = HetPercentText(helm.GetSuccessChance());
    UISetNamedString("A3_HetPercent", tString(fHetPercent));
    tState_Namespace_Tactical::BattleScreenServices().mSetControlValue(kErraticControl,
                                                                       helm.IsErraticManeuvers() ? 1 : 0);
}

void tHelmPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    // The rebinding comes first, so that BoundShip below gives the ship for this refresh.
    RebindPlayerShip();
    ConnectSpeedBar();
    const tEntityShip* ship = BoundShip();
    if (ship != nullptr) {
        const int32_t position = HelmGroupOf(*ship);
        if (position != LastHelmGroup())
            ShowHelmGroup(position);
        LastHelmGroup() = position;
    }
    if (const tHelmOfficerSystem* helm = HelmOf(ship))
        ShowOfficer(*helm);
}
