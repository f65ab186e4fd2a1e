#pragma once
// tFx_Ethranian: the Ethranian hazard, a camera-facing sprite 7 units across looping 32
// frames of "Ethranian" (cells of 42 texels, 6 to a row; cells 32 to 35 unused) once
// every 1.25 s of the effect clock. Placed by point setup; never culled.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>

class tFx_Ethranian : public tFx_PointSetup {
public:
    // Its texture cells (texels over the texture's size).
    static const std::array<nFxSprite::tCell, 32>& Frames();
    static constexpr float kHalfSize = 3.5f;

    // Null when allocation fails; not started.
    static tFx_Ethranian* Create();

    void Draw(tView3D& view) override;
    float GetScale() override { return FxScaleOf(tFxKind::kEthranian); }

    // The frame (0..31) at effect-clock time t.
    static int32_t FrameAt(float t);

private:
    tFx_Ethranian();
};
