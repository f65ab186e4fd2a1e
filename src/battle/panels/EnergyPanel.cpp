/*
 * Shows what each energy group demands and what the battery holds, and carries the positions of
 * the priority sliders and the battery toggle into the ship. The control values are the meeting
 * point: Refresh writes the ship's settings to them, and a due pass of Update reads them back.
 * Refresh therefore has to run for a ship before its first read-back, which the constructor and
 * the rebind check in Update see to.
 */
#include "battle/panels/EnergyPanel.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/UIControlHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nEnergyPanel {
namespace {

// The energy groups in the order the panel walks them, with the control of the text of
// each one's demand and of its priority slider.
struct tGroupControls {
    int32_t fGroup;
    int32_t fDemandText;
    int32_t fSlider;
};
// A row's index is not its group number: the first slider, 0x10062, belongs to group 1 and the
// second to group 0.
constexpr tGroupControls kGroups[5] = {
    {1, 0x10069, 0x10062}, {0, 0x1006A, 0x10063}, {4, 0x1006B, 0x10064}, {3, 0x1006C, 0x10065}, {2, 0x1006D, 0x10066},
};

}  // namespace
}  // namespace nEnergyPanel

std::string tEnergyPanel::DemandText(float demand)
{
    if (!std::isfinite(demand))
        return "???";
    char text[64];
    std::snprintf(text, sizeof text, "%1.1f", static_cast<double>(demand));
    return text;
}

std::string tEnergyPanel::BatteryText(float power)
{
    // Truncating as a double keeps both 32-bit limits exact, so the range test below holds before
    // the cast, which is undefined for a value out of range. 7.9 gives 7, and -0.5 gives 0.
    const double whole = std::trunc(static_cast<double>(power));
    if (!std::isfinite(whole) || whole < INT32_MIN || whole > INT32_MAX)
        return "???";
    return std::to_string(static_cast<int32_t>(whole));
}

int32_t tEnergyPanel::PriorityOfSlider(int32_t value)
{
    // Slider 2 gives priority 3. The -1 tells Update to leave the group's priority alone.
    return value >= 0 && value <= kMaxPriority ? kMaxPriority - value : -1;
}

int32_t tEnergyPanel::SliderOfPriority(int32_t priority)
{
    return kMaxPriority - std::clamp(priority, 0, kMaxPriority);
}

tEnergyPanel::tEnergyPanel()
{
    fSceneName = "A3_ENERGY";
    fPanelNumber = 9;
    // Fills the controls before the panel is shown.
    Refresh();
    Show();
}

void tEnergyPanel::Refresh()
{
    // The sliders and the toggle start from the ship's own settings: each refresh reads
    // them back into the ship, which would otherwise take the controls' first values.
    tEntityShip* ship = BoundShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    tState_Namespace_Tactical::tBattleScreenServices& services = tState_Namespace_Tactical::BattleScreenServices();
    for (const auto& group : nEnergyPanel::kGroups) {
        SetControlRange(group.fSlider, 0, kMaxPriority);
        services.mSetControlValue(group.fSlider, SliderOfPriority(set->GetPriority(group.fGroup)));
    }
    if (tBatterySystem* battery = set->GetBattery())
        services.mSetControlValue(kBatteryToggle, battery->IsDischargeEnabled() ? 1 : 0);
}

void tEnergyPanel::HandleEvent(const tGameEvent& event)
{
    if ((event.fType >= 0x10061 && event.fType <= 0x10066) || event.fType == static_cast<uint32_t>(kBatteryToggle))
        return;
    tArea3Panel::HandleEvent(event);
}

void tEnergyPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    // Without this Refresh, the slider positions left from the previous ship would be written into
    // the new one below.
    if (RebindPlayerShip())
        Refresh();
    tEntityShip* ship = BoundShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    for (const auto& group : nEnergyPanel::kGroups)
        SetControlText(group.fDemandText, tString(DemandText(set->GetDesiredPowerOfClass(group.fGroup))));
    tBatterySystem* battery = set->GetBattery();
    if (battery != nullptr)
        SetControlText(kBatteryText, tString(BatteryText(battery->GetCharge())));
    // The settings reach only the ship driven here.
    if (nBattlePanels::PanelDrivenShip() != ship)
        return;
    tState_Namespace_Tactical::tBattleScreenServices& services = tState_Namespace_Tactical::BattleScreenServices();
    for (const auto& group : nEnergyPanel::kGroups) {
        const int32_t priority = PriorityOfSlider(services.mGetControlValue(group.fSlider));
        // The test comes before the cast, since -1 as a uint8_t would become priority 255.
        if (priority >= 0)
            set->SetPriority(group.fGroup, static_cast<uint8_t>(priority));
    }
    const int32_t toggle = services.mGetControlValue(kBatteryToggle);
    // Above 0 enables and exactly 0 disables; a negative value, as read from a missing control,
    // leaves the battery as it is.
    if (battery != nullptr && toggle > 0)
        battery->EnableDischarge();
    else if (battery != nullptr && toggle == 0)
        battery->DisableDischarge();
}
