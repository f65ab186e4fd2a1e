/*
 * Caches one random factor per frame stamp, so that repeated calls within a frame agree.
 */
#include "battle/screen/HudInterference.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "battle/screen/TacticalRenderPass.h"

#include <algorithm>

namespace tState_Namespace_Tactical {

namespace {

int32_t gInterferenceLevel = 0;
float gInterferenceStamp = -1.0f;
float gInterferenceFactor = 1.0f;

}  // namespace

void SetHudInterferenceLevel(int32_t level)
{
    gInterferenceLevel = level;
}

int32_t GetHudInterferenceLevel()
{
    return gInterferenceLevel;
}

float GetHudInterference()
{
    const float stamp = PublishedFrame().fPreviousDrawTime;
    if (gInterferenceLevel == 0) {
        // Level 0 uses up the stamp too: a level raised later in the same frame gets the old
        // factor until the next stamp.
        gInterferenceStamp = stamp;
        return 1.0f;
    }
    if (gInterferenceStamp != stamp) {
        const float u = RandomUnitFloat();
        // At level 4, u = 0.3 gives 0.6; from level 6 up the factor is 0.
        gInterferenceFactor = std::clamp(u * (6.0f - static_cast<float>(gInterferenceLevel)), 0.0f, 1.0f);
    }
    gInterferenceStamp = stamp;
    return gInterferenceFactor;
}

void ResetHudInterference()
{
    gInterferenceLevel = 0;
    gInterferenceStamp = -1.0f;
    gInterferenceFactor = 1.0f;
}

}  // namespace tState_Namespace_Tactical
