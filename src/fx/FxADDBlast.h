#pragma once
// tFx_ADDBlast: an anti-drone rack's shot, four bursts of the anti-drone flash a quarter
// of a second apart about the blast point, each with two thin streaks from the firing
// ship towards it, turned to face the camera. Setup takes the ship's centre, the blast
// point and the progress; a new blast point scatters bursts 1 to 3 within 1.25 units of
// it, drawn from the machine-local generator. The owner finishes it.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_ADDBlast : public tFx_Base {
public:
    static constexpr const char* kTextureName = "assets/textures/anti-drone.bmp";
    static constexpr int32_t kBursts = 4;
    static constexpr float kBurstTime = 0.5f;
    static constexpr float kStagger = 0.25f;
    static constexpr float kFlashHalfSize = 2.0f;
    static constexpr nFxSprite::tCell kStreak{192 / 256.0f, 39 / 256.0f, 255 / 256.0f, 22 / 256.0f};

    // Null when allocation fails; not started. The first after start-up or Cleanup loads
    // the texture.
    static tFx_ADDBlast* Create(float duration);

    // Flash frame f (0..14): column f mod 4, row f div 4 of 64 texels.
    static nFxSprite::tCell FlashCell(int32_t frame);

    void Setup(const tVector3& a, const tVector3& b, float scale) override;
    void Update() override;
    void Draw(tView3D& view) override;

    const tVector3& BurstPoint(int32_t i) const { return fBursts[static_cast<size_t>(i)]; }

private:
    explicit tFx_ADDBlast(float duration);
    void DrawFlash(tView3D& view, const tVector3& at, float age) const;
    void DrawStreak(tView3D& view, const tVector3& at, float age) const;

    float fDuration;
    float fStartTime;
    std::array<tVector3, kBursts> fBursts{};
    tVector3 fSource{0, 0, 0};
    float fProgress = 0.0f;
    std::array<float, kBursts> fAges{};
};
