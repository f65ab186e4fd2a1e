#pragma once
// The Vehlani reticle (race 0, and any race outside 0..7): the plain one frames the
// target with four corner brackets that slide in at the lock, two segmented bars on
// each side whose split points drift with the effect clock, and two slider markers
// wandering up and down the sides; the outlined one draws the brackets with two
// outlined bar frames and no animation.
#include "battle/screen/TargetRedicle.h"

#include <array>
#include <cstdint>

namespace tState_Namespace_Tactical {

// A drifting split point of a side bar.
struct tRedicleDrift {
    float fOffset = 0.0f;
    float fSpeed = 0.0f;
    float fPhase = 0.0f;
};

class tVehlaniRedicle : public tTargetRedicle {
public:
    static constexpr int32_t kDrifts = 12;

    // Drifts and sliders seeded from the presentation generator.
    tVehlaniRedicle();
    void Draw(tEntity* target, tView3D* view, int32_t level) override;
    // The stretch a..b (0 the bar's lower end, 1 its upper) of the side bar 0 (outer
    // left), 2 (outer right), 4 (inner left) or 8 (inner right), split at the drift
    // points from depth on; inside a quads primitive that Draw has begun.
    virtual void DrawBar(tView3D* view, int32_t side, int32_t depth, float a, float b);

    std::array<tRedicleDrift, kDrifts> fDrifts{};
    std::array<tRedicleSlider, 2> fSliders{};
    tVector3 fCenter{0, 0, 0};
};

class tVehlaniOutlinedRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

tRedicleUnitState& VehlaniUnitState();
// The unit's objects and sheets (tests).
tVehlaniRedicle& VehlaniRedicle();
tVehlaniOutlinedRedicle& VehlaniOutlinedRedicle();
tRedicleSheets& VehlaniSheets(bool outlined);

}  // namespace tState_Namespace_Tactical
