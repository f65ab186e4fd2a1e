/*
 * Keeps the defence controls in step with the player's ship and applies their clicks to it. Update
 * decides when to call Refresh, which copies tractor, weasel and point defence state from the
 * bound ship to the controls. HandleEvent writes to the driven ship and leaves the radio and
 * toggle to the next Refresh. Both paths share fWeaselsShown, the count last given to the tally.
 */
#include "battle/panels/DefensePanel.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/PointDefence.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/UISceneHelpers.h"

#include <algorithm>
#include <cmath>

namespace nDefensePanel {
namespace {

constexpr const char* kDefenceScene = "A3_DEFENSE";
constexpr const char* kWeasels = "A3_DefWildWeasels";

tTallyGroup* WeaselTally()
{
    // The cast gives null both when the control is not found and when it is of another type.
    return dynamic_cast<tTallyGroup*>(FindTemplateControl(tString(kWeasels), tString("")));
}

}  // namespace
}  // namespace nDefensePanel

using namespace nDefensePanel;

tDefensePanel::tDefensePanel()
{
    fSceneName = kDefenceScene;
    fPanelNumber = 6;
    Show();
    // With no ship the tally scene is not placed and nothing is refreshed.
    if (BoundShip() == nullptr)
        return;
    const uint32_t base = static_cast<uint32_t>(UIGetSceneIndex(tString("A3_TEMPLATE")));
    UIShowSceneAtOwner(tString(kWeasels), tString(""), FindTemplateControl(tString(kDefenceScene), tString("")), base,
                       nullptr);
    Refresh();
}

tDefensePanel::~tDefensePanel()
{
    UIHideScene(tString(kWeasels));
}

void tDefensePanel::ShowWeasels(int32_t count)
{
    // The count is recorded even if no tally is found.
    fWeaselsShown = count;
    if (tTallyGroup* tally = WeaselTally())
        tally->SetTally(count);
}

void tDefensePanel::HandleEvent(const tGameEvent& event)
{
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    // Without a driven ship's systems the event ends here and does not reach the base panel.
    if (set == nullptr)
        return;
    if (tShuttleBaySystem* bay = set->GetShuttleBay(); bay != nullptr && bay->GetWildWeaselCount() != fWeaselsShown)
        ShowWeasels(bay->GetWildWeaselCount());
    if (event.fType == static_cast<uint32_t>(kPointDefenceToggle)) {
        const int32_t value = nBattlePanels::PanelServices().mGetControlValue(kPointDefenceToggle);
        // A negative control value is no usable state, so the ship is left as it is.
        if (value < 0)
            return;
        tState_Namespace_Tactical::SetPointDefence(*ship, value != 0);
        if (value != 0)
            ship->PlayVoiceCue(kPointDefenceVoice);
        return;
    }
    if (event.fType >= kDefTract0 && event.fType <= kDefTract6) {
        // The code's offset is the beam count: 0x1005D asks for 3.
        if (tTractorSystem* tractor = set->GetTractor())
            tractor->SeekerBeamsWanted().mSetValue(static_cast<float>(event.fType - kDefTract0));
        return;
    }
    tArea3Panel::HandleEvent(event);
}

void tDefensePanel::Update()
{
    const double now = NowMicros();
    // The rebind runs before the time check, so a ship change is noticed on every call and skips
    // the wait.
    const bool changed = RebindPlayerShip();
    if (!changed && now < fNextRefresh)
        return;
    fNextRefresh = now + kRefreshMicros;
    if (BoundShip() != nullptr)
        Refresh();
}

void tDefensePanel::Refresh()
{
    tEntityShip* ship = BoundShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    tTractorSystem* tractor = set->GetTractor();
    int32_t positions = 1;
    int32_t value = 0;
    if (tractor != nullptr) {
        // One position more than the beams, since zero beams is a choice too: 4 beams enable 5
        // positions.
        positions = std::max(tractor->GetBeamCount(), 0) + 1;
        const float wanted = tractor->SeekerBeamsWanted().GetFloatValue();
        // A wanted 3 marks position 4, and 9 is clamped to 6 and marks 7. NaN would pass through
        // the clamp and has no defined integer value, so non-finite input counts as 0 and marks
        // position 1.
        value = (std::isfinite(wanted) ? static_cast<int32_t>(std::clamp(wanted, 0.0f, 6.0f)) : 0) + 1;
    }
    SetTemplateRadioEnabledCount(tString(kDefenceScene), tString("A3_DefTract"), positions);
    nBattlePanels::PanelServices().mSetTemplateControlValue(kDefenceScene, "A3_DefTract", value);
    tShuttleBaySystem* bay = set->GetShuttleBay();
    const int32_t weasels = bay != nullptr ? bay->GetWildWeaselCount() : 0;
    // This comparison must come before ShowWeasels, which overwrites the old count. A changed
    // stock drops the tally's selection.
    if (weasels != fWeaselsShown)
        if (tTallyGroup* tally = WeaselTally())
            tally->ClearSelection();
    ShowWeasels(weasels);
    nBattlePanels::PanelServices().mSetControlValue(kPointDefenceToggle,
                                                    tState_Namespace_Tactical::IsPointDefenceOn(*ship) ? 1 : 0);
}
