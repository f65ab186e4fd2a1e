#pragma once
// tFx_Tractor: a tractor beam, a thin blue spike from the holding ship widening to the
// held object and fading to black there, with twelve rings of fx1 sliding along it from
// source to target one spacing every 0.4 s of the effect clock, dimming as they go.
// Setup takes the source, the target and a scale (kept, not drawn); the owner finishes
// it. Equal points draw nothing.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

class tFx_Tractor : public tFx_Base {
public:
    static constexpr int32_t kRings = 12;
    // The ring's cell of fx1.
    static constexpr nFxSprite::tCell kRing{192 / 256.0f, 191 / 256.0f, 255 / 256.0f, 128 / 256.0f};
    // The spike's colour at the holding ship.
    static const tVector3 kBeamColour;

    // Null when allocation fails; not started.
    static tFx_Tractor* Create();

    void Draw(tView3D& view) override;
    void Setup(const tVector3& source, const tVector3& target, float scale) override;

private:
    tFx_Tractor();

    float fBirthTime;
    tVector3 fSource{0, 0, 0};
    tVector3 fTarget{0, 0, 0};
    float fScale = 0.0f;
};
