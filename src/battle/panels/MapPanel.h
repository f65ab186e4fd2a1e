#pragma once
// The 2D map panel of control area 3 (panel 7, "A3_2DMAP") over the one 2D map control:
// zoom in and out (levels 1 to 3) and the map redrawn on the panels' schedule. Every
// other command, the helm's and turns included, is ignored. Main thread only.
#include "battle/panels/Area3Panel.h"

#include <cstdint>

class t2DMapPanel : public tArea3Panel {
public:
    static constexpr uint32_t kZoomIn = 0x1006E;
    static constexpr uint32_t kZoomOut = 0x1006F;

    t2DMapPanel();
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;

    float GetZoom() const { return fZoom; }

private:
    float fZoom = 0.0f;
    tPanelThrottle fThrottle;
};
