#pragma once
// The preferences panel of control area 3 (panel 10, "A3_PREFS"): the camera radio
// (positions 1 to 4: cameras 0, 3, 5, 2; a camera without a position leaves the radio
// unmarked), the camera's lock on the target, QuickTips and the grid (both saved as
// [UI] QuickTip and Grid). All of it is this machine's own. The game-speed bar is hidden
// unless the connection type is 8. Main thread only.
#include "battle/panels/Area3Panel.h"

#include <cstdint>

class tPrefsPanel : public tArea3Panel {
public:
    static constexpr uint32_t kCameraStatus = 0x10087;
    static constexpr int32_t kCameraTarget = 0x10088;
    static constexpr int32_t kQuickTip = 0x10117;
    static constexpr int32_t kGridSwitch = 0x10118;
    static constexpr int32_t kConnectionWithSpeedBar = 8;

    tPrefsPanel();
    void HandleEvent(const tGameEvent& event) override;
    void Update() override {}

    // Selects the camera of a radio position; other positions do nothing.
    static void SelectCameraOfPosition(int32_t position);
    // The radio position shown at construction.
    int32_t GetShownPosition() const { return fShownPosition; }
    bool IsSpeedBarHidden() const { return fSpeedBarHidden; }

private:
    static void ShowLowerMessage(const char* english, const char* german);
    void ToggleLock();
    void SwitchQuickTips();
    void SwitchGrid();

    int32_t fShownPosition = 0;
    bool fSpeedBarHidden = false;
};
