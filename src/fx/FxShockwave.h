#pragma once
// The two shockwave looks, a flash with an expanding ring, driven by the owner's progress
// s (0 to 1, the scale of point setup). Both draw only on a view with the hardware
// capability (0x20), darkening to black as s reaches 1; their owners finish them.
//
// tFx_Shockwave: a flash on "fx0" shrinking from half size 20, a glow on "fx1" growing to
// half size 80 and a flat ring on "fx1" growing to half size 100.
// tFx_Shockwave2: 32 explosion frames of "expl_00-15" and "expl_16-31" while s runs to
// 1/15, and a flat ring of "expl_ring16f" whose frame follows the effect clock.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>

class tFx_Shockwave : public tFx_PointSetup {
public:
    // Its texture cells (texels over the texture's size).
    static const nFxSprite::tCell& Flash();
    static const nFxSprite::tCell& Glow();
    static const nFxSprite::tCell& Ring();
    // Null when allocation fails; not started.
    static tFx_Shockwave* Create();
    void Draw(tView3D& view) override;

private:
    tFx_Shockwave() = default;
};

class tFx_Shockwave2 : public tFx_PointSetup {
public:
    // Its texture cells (texels over the texture's size).
    static const std::array<nFxSprite::tCell, 16>& Frames();
    static const std::array<nFxSprite::tCell, 16>& RingFrames();
    // Null when allocation fails; not started.
    static tFx_Shockwave2* Create();
    void Draw(tView3D& view) override;

    // The explosion frame (32 and above: none) at a progress, and the ring frame at an
    // effect-clock time.
    static int32_t ExplosionFrameAt(float progress);
    static int32_t RingFrameAt(float t);

private:
    tFx_Shockwave2();
};
