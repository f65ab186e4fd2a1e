#pragma once
// tFx_QRB: the QRB weapon's expanding field, a flat ring in the plane z = 0 at the
// centre's x and y: a band 5 units wide inside the radius (truncated to whole units),
// looping the 16 cells of fx2 every 0.6 s of the effect clock and turning half a turn in
// 48 s. Setup takes the centre and the progress of the field's time; the ring shows from
// a progress of 1/9 (the field's lead-in of 0.125 s over its 1.0 s and lead-in). The
// owner finishes it.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <cstdint>

class tFx_QRB : public tFx_Base {
public:
    static constexpr float kDuration = 1.0f;
    static constexpr float kLeadIn = 0.125f;
    static constexpr float kThreshold = 1.0f - kDuration / (kDuration + kLeadIn);
    static constexpr float kBand = 5.0f;

    // Null when allocation fails; not started.
    static tFx_QRB* Create(float radius);

    // The frame (0..15) at effect-clock time t, and its cell on fx2 (in 255ths).
    static int32_t FrameAt(float t);
    static nFxSprite::tCell Cell(int32_t frame);

    void Setup(const tVector3& a, const tVector3& b, float scale) override;
    void Draw(tView3D& view) override;

    float Progress() const { return fProgress; }

private:
    explicit tFx_QRB(float radius);

    tVector3 fCentre{0, 0, 0};
    float fProgress = 0.0f;
};
