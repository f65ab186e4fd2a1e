/*
 * Keeps the science controls in step with the player's ship. Refresh fills them from BoundShip,
 * while HandleEvent changes the launcher of PanelDrivenShip, so showing and commanding are kept
 * apart. The constructor fills the controls before it shows the scene, and Update fills them again
 * only when RebindPlayerShip returns true.
 */
#include "battle/panels/SciencePanel.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ProbeSystem.h"
#include "ui/UIControlHelpers.h"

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
    nBattlePanels::PanelServices().mSetControlValue(kProbeOption, probes != nullptr ? probes->GetProbeMode() : 1);
    if (tScienceOfficerSystem* science = set->GetScienceOfficer()) {
        // A countdown of 0.0 still shows 1; only a negative one, such as -1.0, shows 0.
        nBattlePanels::PanelServices().mSetControlValue(kSelfDestruct,
                                                        science->GetSelfDestructCountdown() >= 0.0f ? 1 : 0);
        nBattlePanels::PanelServices().mSetControlValue(kDeepScan, science->IsDeepScanOn() ? 1 : 0);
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
    // Returning here also skips the write-back at the end, so the control keeps the user's choice
    // while the launcher keeps its mode.
    if (probes == nullptr || helm == nullptr || helm->IsErraticManeuvers())
        return;
    const int32_t mode = nBattlePanels::PanelServices().mGetControlValue(kProbeOption);
    // A negative reading sets nothing, but the write below still runs: with the launcher at 2, a
    // reading of -1 puts 2 back in the control.
    if (mode >= 0)
        probes->SetProbeMode(mode);
    nBattlePanels::PanelServices().mSetControlValue(kProbeOption, probes->GetProbeMode());
}

void tSciencePanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    if (RebindPlayerShip())
        Refresh();
}
