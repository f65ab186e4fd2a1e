#pragma once
// tFx_Drone: a drone in flight: the missile model turned along its velocity, a small glow
// of its colour row at its position and a smoke trail of its last 64 positions, sampled
// every 0.03 s of the effect clock and drawn as a tube of diamond cross-section that
// narrows towards the drone and darkens towards its old end. Setup takes the position,
// the velocity (only its direction is used) and the flight progress (unused). Stop hides
// the model and glow at once; the trail fades over 0.96 s, after which the effect
// finishes itself and leaves the list.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class t3DVisual;

class tFx_Drone : public tFx_Attached<tFx_SegmentSetup> {
public:
    static constexpr const char* kModelName = "assets/models/missile/missile.mod";
    static constexpr int32_t kSamples = 64;
    static constexpr float kSampleStep = 0.03f;
    static constexpr float kFadeTime = 0.96f;
    static constexpr float kTrailWidth = 0.4f;
    static constexpr float kGlowHalfSize = 0.5f;

    struct tRow {
        nFxSprite::tCell fGlow;
        nFxSprite::tCell fTrail;
    };
    // The glow and trail rectangles on fx0 of each colour row.
    static const std::array<tRow, 5> kRows;

    // Null when allocation fails; not started.
    static tFx_Drone* Create(int32_t variant);
    ~tFx_Drone() override;

    // The colour row of a variant: 0 → 0, 1 → 2, 2 → 1, 3 → 4, 5 → 3, any other → 1.
    static int32_t RowOf(int32_t variant);
    // The trail's width at the new end of segment i (0..62).
    static float WidthAt(int32_t segment);

    void Setup(const tVector3& a, const tVector3& b, float scale) override;
    void Update() override;
    void Draw(tView3D& view) override;
    virtual void DrawTrail(tView3D& view);

    int32_t Row() const { return fRow; }
    bool TrailOn() const { return fTrailOn; }
    float TrailFade() const { return fTrailFade; }
    int32_t TrailIndex() const { return fTrailIndex; }
    const tVector3& Sample(int32_t i) const { return fTrail[static_cast<size_t>(i)]; }
    float LastSampleTime() const { return fLastSample; }
    bool HasModel() const { return fModel != nullptr; }

private:
    explicit tFx_Drone(int32_t variant);
    // One segment of the tube from p (width w0, brightness a0) to q (w1, a1); false when
    // the two coincide and nothing was drawn.
    bool DrawSegment(tView3D& view, const tVector3& p, const tVector3& q, float w0, float w1, float a0, float a1) const;

    bool fTrailOn = true;
    float fTrailFade = 1.0f;
    int32_t fRow;
    std::array<tVector3, kSamples> fTrail{};
    int32_t fTrailIndex = -1;
    float fLastSample;
    t3DVisual* fModel = nullptr;
};
