#pragma once
// The interference factor of the head-up display: when the player's sensors are hurt,
// the targeting reticles scale their colours by one factor between 0 and 1, drawn once
// per frame from the interference level that the reticles record each time they draw.
// Presentation only: it draws the machine-local generator (RandomUnitFloat), never a
// shared sequence. Main thread only.
#include <cstdint>

namespace tState_Namespace_Tactical {

// The level of the current frame: 0 none, higher is worse.
void SetHudInterferenceLevel(int32_t level);
int32_t GetHudInterferenceLevel();
// The factor of this frame: 1.0 at level 0 (the cached factor then stays); otherwise,
// once per frame stamp (the render pass's previous draw time), u x (6 - level) with u
// uniform in 0..1, limited to 0..1, and the same value for every call of that frame.
float GetHudInterference();
// The start values again (tests): level 0, last stamp -1, factor 1.
void ResetHudInterference();

}  // namespace tState_Namespace_Tactical
