#pragma once
// tFx_YorlExplosion: a growing, darkening camera-facing explosion playing 32 frames over
// "yorlsplosion1" and "yorlsplosion2" (4 × 4 cells of 64 texels each) while its owner's
// progress runs from 0 to 0.05; nothing afterwards. Drawn only by a view with the
// hardware capability (0x20). Placed by point setup, the scale being the progress.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>

class tFx_YorlExplosion : public tFx_PointSetup {
public:
    // Its texture cells (texels over the texture's size).
    static const std::array<nFxSprite::tCell, 16>& Frames();
    // Null when allocation fails; not started.
    static tFx_YorlExplosion* Create();

    void Draw(tView3D& view) override;

    // The frame (32 and above draw nothing) at a progress.
    static int32_t FrameAt(float progress);

private:
    tFx_YorlExplosion();
};
