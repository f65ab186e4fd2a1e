#pragma once
// The communications panel of control area 3 (panel 0): the four message filters of the
// communications officer's log (engineer, mission, science, fleet; they outlive the
// panel) and the replies to a hail. The scene follows the officer's hail state:
// "A3_COMM" (none, or any state outside 0 to 2), "A3_COMM_CHOICE1", "A3_COMM_CHOICE2",
// always with "CommButtons". Filters and replies go only to the ship driven here.
// Main thread only.
#include "battle/panels/Area3Panel.h"

#include <array>
#include <cstdint>

class tCommunicationsOfficerSystem;

class tCommunicationsPanel : public tArea3Panel {
public:
    static constexpr uint32_t kFirstFilter = 0x1007D;
    static constexpr int32_t kFirstFilterToggle = 0x10081;
    static constexpr uint32_t kFirstReply = 0x10085;
    static constexpr int32_t kFilters = 4;

    // The scene of a hail state.
    static const char* SceneOfHailState(int32_t state);
    static const std::array<bool, kFilters>& GetFilters();
    static void ResetFilters();

    tCommunicationsPanel();
    ~tCommunicationsPanel() override;

    void Show() override;
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;

private:
    static void PassFilters(tCommunicationsOfficerSystem& officer);

    tPanelThrottle fThrottle;
};
