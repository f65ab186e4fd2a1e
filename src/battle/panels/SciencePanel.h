#pragma once
// The science panel of control area 3 (panel 3, scene "A3_SCIENCE"): the probe launcher's
// mode, the science officer's deep scan and self-destruct state and name. A new probe
// mode reaches the launcher of the ship driven here only while its helm does not fly
// erratic manoeuvres; the control is then set back to the launcher's mode.
#include "battle/panels/Area3Panel.h"

#include <cstdint>

class tSciencePanel : public tArea3Panel {
public:
    static constexpr int32_t kProbeOption = 0x1003D;
    static constexpr int32_t kDeepScan = 0x1003A;
    static constexpr int32_t kSelfDestruct = 0x1003B;

    tSciencePanel();
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;
    void Refresh() override;

private:
    tPanelThrottle fThrottle;
};
