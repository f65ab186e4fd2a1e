/*
 * Passes zoom commands to the current 2D map control and has it updated when the throttle is due;
 * without a map, both do nothing.
 */
#include "battle/panels/MapPanel.h"

#include "ui/MapControl.h"

#include <cmath>

t2DMapPanel::t2DMapPanel()
{
    fPanelNumber = 7;
    fSceneName = "A3_2DMAP";
    const t2DMapControl* map = t2DMapControl::Current();
    fZoom = map != nullptr ? static_cast<float>(map->mGetZoom()) : 0.0f;
    Show();
}

void t2DMapPanel::HandleEvent(const tGameEvent& event)
{
    t2DMapControl* map = t2DMapControl::Current();
    if (map == nullptr || (event.fType != kZoomIn && event.fType != kZoomOut))
        return;
    fZoom += event.fType == kZoomIn ? -1.0f : 1.0f;
    map->mSetZoom(static_cast<int32_t>(std::lround(fZoom)));
    // The control's own level is read back, so fZoom follows what the control holds, not what was
    // asked for.
    fZoom = static_cast<float>(map->mGetZoom());
}

void t2DMapPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    if (t2DMapControl* map = t2DMapControl::Current())
        map->mUpdate();
}
