#pragma once
// The effect system's process-wide state that the view-free side reads: the list of live
// effects, the effect clock, the camera matrix of the frame being drawn and the handles
// of the shared effect textures "fx0" to "fx6". The drawing part (fx/FxSystem.h) keeps
// them: it loads the textures, sets the clock each frame and runs the effects pass.
// Main thread only.
#include "CORE/vxr3d/math/Matrix4.h"

#include <array>
#include <cstdint>

class tFx_Base;
class tView3D;

namespace tFxSystem {

constexpr int32_t kSharedTextureCount = 7;

// The newest live effect; null when none.
extern tFx_Base* fLiveEffects;
// Seconds of the effect clock at the start of the frame, and between the last two frames.
extern float fNow;
extern float fFrameTime;
// 0 for a texture that did not load.
extern std::array<uint32_t, kSharedTextureCount> fTextures;
// The view's camera matrix of the frame being drawn; the identity before the first.
extern tMatrix4 fCameraMatrix;

// The list's length.
int32_t LiveCount();

// What the base's DrawBase draws with; the drawing part binds it.
using tBoundingCircleDrawer = void (*)(tFx_Base& effect, tView3D& view);
void BindBoundingCircleDrawer(tBoundingCircleDrawer drawer);

}  // namespace tFxSystem
