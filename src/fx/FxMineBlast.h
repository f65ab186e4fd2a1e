#pragma once
// tFx_MineBlast: the flash of a mine or anti-drone blast, a camera-facing sprite of half
// size 12 that plays the 15 cells (4 × 4 of 64 texels, the last unused) of "mine-boom2"
// over the first 0.8 s of its life on the effect clock, its age capped at its duration.
// Its culling sphere grows by 10 units a second from creation.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>

class tFx_MineBlast : public tFx_Base {
public:
    static constexpr float kHalfSize = 12.0f;
    static constexpr int32_t kFrameCount = 15;
    // Its texture cells (texels over the texture's size).
    static const std::array<nFxSprite::tCell, kFrameCount>& Frames();

    // duration in seconds; null when allocation fails; not started.
    static tFx_MineBlast* Create(float duration);

    void Draw(tView3D& view) override;
    void Setup(const tVector3& a, const tVector3& b, float value) override;
    void Update() override;

    // The frame at an age (seconds); kFrameCount and above draw nothing.
    static int32_t FrameAt(float age);

private:
    explicit tFx_MineBlast(float duration);

    float fDuration;
    float fCreated;
};
