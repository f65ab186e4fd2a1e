#pragma once
// The weapons panel of control area 3 (panel 2): the player's ship's weapons as buttons
// in one of three displays (beam weapons, heavy weapons, all weapons) and the weapons
// officer's firing options. The display, and the buttons the layout step found, are
// shared by every weapons panel of the process: a panel opens in the display the last
// one left. Buttons are kept by their layout and button names and found at each step.
#include "battle/panels/Area3Panel.h"

#include <cstdint>
#include <string>

class tWeaponsPanel : public tArea3Panel {
public:
    static constexpr uint32_t kFiringMethod = 0x1004B;
    static constexpr uint32_t kFireToDisable = 0x1004C;
    static constexpr uint32_t kAllWeaponsDisplay = 0x10051;
    static constexpr uint32_t kLumenarWeaponsDisplay = 0x10052;
    static constexpr uint32_t kHeavyWeaponsDisplay = 0x10053;
    static constexpr int32_t kAllButtons = 18;
    static constexpr int32_t kMenuButtons = 8;

    tWeaponsPanel();
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;
    // Unbinds the buttons, then lists the ship's weapons of the current display.
    virtual void Rebuild();

    // The display shown and the one the all-weapons display returns to.
    static uint32_t& CurrentDisplay();
    static uint32_t& PreviousDisplay();
    // The layout step: shows the five layouts in their scenes and finds the 26 buttons.
    static void BuildWeaponLayouts();
    // The display state of a fresh process.
    static void ResetDisplayState();
    // The scene of a display.
    static const char* SceneOf(uint32_t display);

private:
    void SwitchDisplay(uint32_t display);

    tPanelThrottle fThrottle;
};
