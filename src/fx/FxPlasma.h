#pragma once
// tFx_Plasma: a plasma torpedo, an animated glow turning once in 20 s at its head in one
// of five colours, shedding sparks along its path: six per unit of distance from the
// launch point, at most 200 alive, each rising and falling in brightness over 0.0425 s
// of game time. Head and sparks shrink and dim with the flight's progress. Setup takes
// the position, the velocity (kept, not drawn) and the progress 0..1. After Stop the
// sparks alive play out; once none is left the effect finishes itself.
//
// Spark directions draw the machine-local generator; births and ages read the game time
// (tFxSystem::GameTime), the head and frames the effect clock.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_Plasma : public tFx_Base {
public:
    static constexpr int32_t kSparks = 200;
    static constexpr float kSparksPerUnit = 6.0f;
    static constexpr float kSparkLife = 0.0425f;
    static constexpr float kSparkPeak = kSparkLife * 0.5f;
    static constexpr float kHeadHalfSize = 1.6f;
    static constexpr float kSparkHalfSize = 0.6f;
    static constexpr float kSparkSpeed = 15.0f;

    struct tSpark {
        tVector3 fOrigin;
        tVector3 fVelocity;
        double fBirth = 0.0;
        bool fActive = false;
    };

    // Variant 0..4 (red, orange, yellow, green, violet; others are clamped into it). Null
    // when allocation fails; not started. The first after start-up or Cleanup loads the
    // five textures.
    static tFx_Plasma* Create(int32_t variant);

    // Cell n of the plasma textures: 42-texel cells (41 used), 6 to a row; 0..31 the
    // head's frames, 32..35 the sparks'.
    static nFxSprite::tCell Cell(int32_t n);
    static int32_t HeadFrameAt(float t);
    static int32_t SparkFrameAt(float t);
    // A spark's brightness at an age, before the progress dims it.
    static float SparkBrightness(double age);

    void Setup(const tVector3& a, const tVector3& b, float scale) override;
    void Update() override;
    void Draw(tView3D& view) override;
    bool IsActive() override { return fAlive; }
    void Stop() override { fAlive = false; }
    // Sheds the sparks the distance from the launch point asks for, into free slots.
    virtual void Emit();

    int32_t Variant() const { return fVariant; }
    const tSpark& Spark(int32_t i) const { return fSparks[static_cast<size_t>(i)]; }
    int32_t ActiveSparks() const;
    int32_t Emitted() const { return fEmitted; }
    // A spark's position at the game time.
    static tVector3 SparkAt(const tSpark& spark, double now);

private:
    explicit tFx_Plasma(int32_t variant);

    tVector3 fHead{0, 0, 0};
    tVector3 fVelocity{0, 0, 0};
    float fProgress = 0.0f;
    int32_t fVariant;
    bool fAlive = true;
    std::array<tSpark, kSparks> fSparks{};
    tVector3 fLaunch{0, 0, 0};
    bool fEmitting = false;
    int32_t fEmitted = 0;
};

// tFx_PlasmaVent: a 16-frame flipbook of fx3 (4 × 4 cells of a quarter each) of half size
// 1 facing the camera, the explosion puff's; the frame follows the progress (point
// setup's scale) 0..1 as the puff's phase (tFx_Explosion::FrameOf).
class tFx_PlasmaVent : public tFx_PointSetup {
public:
    // Null when allocation fails; not started.
    static tFx_PlasmaVent* Create();

    void Draw(tView3D& view) override;

private:
    tFx_PlasmaVent() = default;
};
