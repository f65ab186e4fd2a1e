#pragma once
// tFx_Lumenar: the shot of a Lumenar bank, two crossed quads from the firing point to the
// struck point that grow to full length over the first 0.165 of the shot, turn 32 times
// about the beam over the shot, fade with its progress and flicker. Setup takes the two
// points and the progress (0 at firing, 1 at its end); the owner finishes it.
#include "fx/present/FxBase.h"

class tFx_Lumenar : public tFx_Base {
public:
    static constexpr float kGrowth = 0.165f;
    static constexpr float kHalfWidth = 0.15f;
    static constexpr float kFlickerMin = 0.6f;
    static constexpr float kFlickerMax = 1.0f;

    // Null when allocation fails; not started.
    static tFx_Lumenar* Create(const tVector3& colour);

    void Draw(tView3D& view) override;
    void Setup(const tVector3& start, const tVector3& end, float progress) override;

    // The drawn length of a beam of length length at the progress.
    static float VisibleLength(float length, float progress);
    float Flicker() const { return fFlicker; }

private:
    explicit tFx_Lumenar(const tVector3& colour) : fColour(colour) {}

    tVector3 fStart{0, 0, 0};
    tVector3 fEnd{0, 0, 0};
    float fProgress = 0.0f;
    float fFlicker = 1.0f;
    tVector3 fColour;
};
