#pragma once
// tFx_Explosion: a small explosion puff, a camera-facing sprite 2 units square that runs
// once through the 16 cells of the shared texture "fx3" (4 × 4 cells 0.25 wide) as its
// phase goes from 0 to 1. Its owner places it with Setup(point, unused, phase) and
// finishes it; it culls by its unit sphere.
#include "fx/present/FxBase.h"

class tFx_Explosion : public tFx_Base {
public:
    // Null when allocation fails; not started.
    static tFx_Explosion* Create();

    void Draw(tView3D& view) override;
    void Setup(const tVector3& a, const tVector3& b, float phase) override;

    // Phase × 15 rounded half to even, clamped to 0..15.
    static int32_t FrameOf(float phase);
    // The puff at the point and phase (the plasma vent draws the same).
    static void DrawPuff(tView3D& view, const tVector3& at, float phase);

private:
    tFx_Explosion();

    float fPhase = 0.0f;
};
