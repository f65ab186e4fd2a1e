#pragma once
// The Draketh reticle (race 1): three textured bars about the target like a triangle,
// each carrying three small markers that wander along parts of the bar, and a pointer
// below the target. At the lock the bars and the pointer start 320 pixels out and slide
// in within 0.25 s; the outlined one draws bars and pointer still, without markers.
#include "battle/screen/TargetRedicle.h"

#include <array>

namespace tState_Namespace_Tactical {

class tDrakethRedicle : public tTargetRedicle {
public:
    // The sliders seeded from the presentation generator, within 0-0.18, 0.3-0.45 and
    // 0.58-0.9 of the bar.
    tDrakethRedicle();
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
    std::array<tRedicleRangeSlider, 3> fRangeSliders{};
};

class tDrakethOutlinedRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

// The unit's state, objects and sheets (tests).
tRedicleUnitState& DrakethUnitState();
tDrakethRedicle& DrakethRedicle();
tDrakethOutlinedRedicle& DrakethOutlinedRedicle();
tRedicleSheets& DrakethSheets(bool outlined);

}  // namespace tState_Namespace_Tactical
