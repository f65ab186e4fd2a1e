#pragma once
// tFx_QXLWave: a QXL shot's wave, a flattened box tapering out from the firing point to
// the target, its four sides running the four strips of qxl-beam backwards sixteen
// frames a second, its brightness swelling and fading with the owner's phase and
// flickering on the machine-local generator (one draw a frame). Setup takes the two
// points and the signed phase: a negative one draws the narrow form. The owner finishes
// it; equal points draw nothing.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <cstdint>

class tView3D;

class tFx_QXLWave : public tFx_Base {
public:
    // Null when allocation fails; not started.
    static tFx_QXLWave* Create();

    void Draw(tView3D& view) override;
    void Setup(const tVector3& start, const tVector3& end, float value) override;
    // The box of the given length along z in the beam's frame, in the brightness drawn.
    virtual void DrawBeam(tView3D& view, float length);

    // The strip (0..3) at effect-clock time t.
    static int32_t BeamFrame(float t);
    // Strip k (0..3): full height, 56 texels wide, 4 in from its 64-texel column.
    static nFxSprite::tCell BeamCell(int32_t k);
    float Phase() const { return fPhase; }
    bool Narrow() const { return fNarrow; }
    float Brightness() const { return fBrightness; }

private:
    tFx_QXLWave();

    float fCreated;
    tVector3 fStart{0, 0, 0};
    tVector3 fEnd{0, 0, 0};
    float fPhase = 0.0f;
    float fBrightness = 0.0f;
    bool fNarrow = true;
};
