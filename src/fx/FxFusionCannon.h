#pragma once
// tFx_FusionCannon: a fusion cannon shot, a tongue of two crossed triangles of fx6 from
// the firing point to 20 units past the struck point, with a flash at the muzzle. The
// tongue shoots out over the first 5 % of the shot's duration on the effect clock, then
// shrinks and dims to nothing; its 16 frames and the flash's 8 run every quarter second.
// Setup takes the firing point, the struck point and a value (kept, not drawn); the
// owner finishes it. Equal points draw nothing, not even the flash.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_FusionCannon : public tFx_Base {
public:
    static constexpr float kReachPast = 20.0f;
    static constexpr float kSideLength = 2.0f;
    static constexpr float kFlashHalfSize = 5.0f;

    // Null when allocation fails; not started.
    static tFx_FusionCannon* Create(float duration);

    void Draw(tView3D& view) override;
    void Setup(const tVector3& from, const tVector3& to, float value) override;

    // The tongue frame (0..15) at effect-clock time t; the flash shows it mod 8.
    static int32_t TongueFrame(float t);
    // The tongue's 16 cells and the flash's 8.
    static const std::array<nFxSprite::tCell, 16>& TongueFrames();
    static const std::array<nFxSprite::tCell, 8>& FlashFrames();
    // The tongue's length as a fraction of its full length and its brightness at the
    // fraction f of the duration.
    static void Growth(float f, float& length, float& brightness);

private:
    explicit tFx_FusionCannon(float duration);

    float fStartTime;
    tVector3 fFrom{0, 0, 0};
    tVector3 fTo{0, 0, 0};
    float fValue = 0.0f;
    float fDuration;
};
