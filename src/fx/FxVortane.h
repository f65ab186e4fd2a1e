#pragma once
// tFx_Vortane: a Vortane bolt, two crossed strips 4 units long along its direction of
// travel through 8 frames of fx4 looping every 0.25 s of the effect clock, with a glow
// one unit ahead of its centre. Setup takes the bolt's centre and its direction (any
// length). Stop hides it for good and lets the next pass delete it. The blast's ring
// draws its twelve bolts with the same DrawBolt.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_Vortane : public tFx_Attached<tFx_SegmentSetup> {
public:
    // Its texture cells (texels over the texture's size).
    static const std::array<nFxSprite::tCell, 8>& Frames();
    static const nFxSprite::tCell& Glow();
    static constexpr float kHalfWidth = 0.5f;
    static constexpr float kHalfLength = 2.0f;
    static constexpr float kGlowHalfSize = 0.5f;

    // Null when allocation fails; not started.
    static tFx_Vortane* Create();

    void Draw(tView3D& view) override;
    void Stop() override;

    // The frame (0..7) at effect-clock time t.
    static int32_t FrameAt(float t);
    // One bolt at the point along the direction, with fx4 selected and the render
    // settings set by the caller; the view and object matrices are left at the identity.
    static void DrawBolt(tView3D& view, const tVector3& at, const tVector3& direction);

private:
    tFx_Vortane();
};
