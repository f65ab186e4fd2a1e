#pragma once
// The Sevrani reticle (race 2): a bevelled trapezoid frame about the target, wider at the
// top, shaded from bright to dim, with a textured side piece at the left and right. At
// the lock the frame starts 320 pixels out and closes in within 0.25 s; the outlined one
// draws the trapezoid as two line outlines in another colour with the same side pieces.
#include "battle/screen/TargetRedicle.h"

namespace tState_Namespace_Tactical {

class tSevraniRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

class tSevraniOutlinedRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

// The unit's state, objects and sheets (tests).
tRedicleUnitState& SevraniUnitState();
tSevraniRedicle& SevraniRedicle();
tSevraniOutlinedRedicle& SevraniOutlinedRedicle();
tRedicleSheets& SevraniSheets(bool outlined);

}  // namespace tState_Namespace_Tactical
