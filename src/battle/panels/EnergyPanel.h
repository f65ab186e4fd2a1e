#pragma once
// The energy panel of control area 3 (panel 9, scene "A3_ENERGY"): the power wanted by
// the five energy groups and the battery's stored power as texts, the groups' priority
// sliders (a slider at 0 is priority 5, at 5 priority 0) and the battery's use toggle.
// The controls' events change nothing at once: each refresh reads the sliders and the
// toggle into the ship driven here. The panel opens, and takes a new player ship, with
// the sliders (range 0 to 5) at the ship's priorities and the toggle at its battery use.
// Its throttle stamps with the turn fraction times 201234 µs.
#include "battle/panels/Area3Panel.h"

#include <cstdint>
#include <string>

class tEnergyPanel : public tArea3Panel {
public:
    static constexpr double kTurnFactor = 201234.0;
    static constexpr int32_t kBatteryToggle = 0x10068;
    static constexpr int32_t kBatteryText = 0x10067;
    static constexpr int32_t kMaxPriority = 5;

    tEnergyPanel();
    // Swallows the sliders' and the toggle's events (and engine doubling); the rest goes to
    // the base.
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;
    // Puts the bound ship's priorities on the sliders and its battery use on the toggle.
    void Refresh() override;

    // A group's demand as shown ("%1.1f"), and the battery's ("%d" of the truncated
    // power); "???" for a value that is no finite number or, for the battery, beyond 32 bits.
    static std::string DemandText(float demand);
    static std::string BatteryText(float power);
    // The priority of a slider's value; -1 (none) outside 0 to 5.
    static int32_t PriorityOfSlider(int32_t value);
    // The slider's value that shows a priority (clamped to 0 to 5).
    static int32_t SliderOfPriority(int32_t priority);

private:
    tPanelThrottle fThrottle{kTurnFactor};
};
