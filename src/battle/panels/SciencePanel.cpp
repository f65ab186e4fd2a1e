#include "battle/panels/SciencePanel.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ProbeSystem.h"
#include "ui/UIControlHelpers.h"

namespace nSciencePanel {
namespace {

tState_Namespace_Tactical::tBattleScreenServices& Services()
{
    return tState_Namespace_Tactical::BattleScreenServices();
}

}  // namespace
}  // namespace nSciencePanel

using nSciencePanel::Services;

tSciencePanel::tSciencePanel()
{
    fSceneName = "A3_SCIENCE";
    fPanelNumber = 3;
    Refresh();
    Show();
}

void tSciencePanel::Refresh()
{
    tEntityShip* ship = BoundShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    tProbeSystem* probes = set->GetProbes();
    Services().mSetControlValue(kProbeOption, probes != nullptr ? probes->GetProbeMode() : 1);
    if (tScienceOfficerSystem* science = set->GetScienceOfficer()) {
        Services().mSetControlValue(kSelfDestruct, science->GetSelfDestructCountdown() >= 0.0f ? 1 : 0);
        Services().mSetControlValue(kDeepScan, science->IsDeepScanOn() ? 1 : 0);
        UISetNamedString("A3_ScienceName", science->GetOfficerName());
    }
}

void tSciencePanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != static_cast<uint32_t>(kProbeOption)) {
        tArea3Panel::HandleEvent(event);
        return;
    }
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    tProbeSystem* probes = set != nullptr ? set->GetProbes() : nullptr;
    tHelmOfficerSystem* helm = set != nullptr ? set->GetHelmOfficer() : nullptr;
    if (probes == nullptr || helm == nullptr || helm->IsErraticManeuvers())
        return;
    const int32_t mode = Services().mGetControlValue(kProbeOption);
    if (mode >= 0)
        probes->SetProbeMode(mode);
    Services().mSetControlValue(kProbeOption, probes->GetProbeMode());
}

void tSciencePanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    if (RebindPlayerShip())
        Refresh();
}
