#pragma once
// tFx_Fissure: a space fissure, a camera-facing square 100 units wide looping the 16
// cells (4 × 4 of 64 × 50 texels) of "space-rift" twice a second on the effect clock, so
// every fissure shows the same frame. Placed by point setup; never culled.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>

class tFx_Fissure : public tFx_PointSetup {
public:
    // Its texture cells (texels over the texture's size).
    static const std::array<nFxSprite::tCell, 16>& Frames();
    static constexpr float kHalfSize = 50.0f;

    // Null when allocation fails; not started. The first after start-up or Cleanup loads
    // the texture.
    static tFx_Fissure* Create();

    void Draw(tView3D& view) override;
    float GetScale() override { return FxScaleOf(tFxKind::kFissure); }

    // The frame at effect-clock time t (seconds).
    static int32_t FrameAt(float t);

private:
    tFx_Fissure();
};
