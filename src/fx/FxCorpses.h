#pragma once
// tFx_Corpses: the remains of a destroyed ship, 60 small camera-facing sprites 2 units
// square scattered in a cube of 100 units about the anchor (offsets drawn from the
// machine-local RandomUnitFloat at construction), all animating in step through the
// 8 frames of their strip of "Draketh-Splat" twice a second; even sprites use strip 0,
// odd ones strip 1. Placed by point setup; never culled.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>

class tFx_Corpses : public tFx_PointSetup {
public:
    // Its texture cells (texels over the texture's size).
    static const std::array<std::array<nFxSprite::tCell, 8>, 2>& Strips();
    static constexpr int32_t kSpriteCount = 60;

    // Null when allocation fails; not started.
    static tFx_Corpses* Create();

    void Draw(tView3D& view) override;
    float GetScale() override { return FxScaleOf(tFxKind::kCorpses); }

    const std::array<tVector3, kSpriteCount>& Offsets() const { return fOffsets; }
    // The frame (0..7) at effect-clock time t.
    static int32_t FrameAt(float t);

private:
    tFx_Corpses();

    std::array<tVector3, kSpriteCount> fOffsets;
};
