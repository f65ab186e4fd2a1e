#pragma once
// tFx_Pulsar: the pulsar hazard, one camera-facing sprite 70 units across looping 32
// frames, the 16 cells (4 × 4 of 64 texels) of "pulsar_1" then those of "pulsar_2",
// once every 1.25 s of the effect clock. Placed by point setup; never culled.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>

class tFx_Pulsar : public tFx_PointSetup {
public:
    // Its texture cells (texels over the texture's size).
    static const std::array<nFxSprite::tCell, 16>& Frames();
    static constexpr float kHalfSize = 35.0f;

    // Null when allocation fails; not started.
    static tFx_Pulsar* Create();

    void Draw(tView3D& view) override;
    float GetScale() override { return FxScaleOf(tFxKind::kPulsar); }

    // The frame (0..31) at effect-clock time t.
    static int32_t FrameAt(float t);

private:
    tFx_Pulsar();
};
