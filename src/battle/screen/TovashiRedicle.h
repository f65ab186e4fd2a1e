#pragma once
// The Tovashi reticle (race 7): four mirrored corner pieces about the target, each a
// large angled plate and two small tabs. At the lock each piece swings a quarter turn
// into place within 0.25 s; the outlined one draws the pieces in place from other
// regions of the same sheet in plain white. The size follows the element size S only.
#include "battle/screen/TargetRedicle.h"

#include <array>

namespace tState_Namespace_Tactical {

class tTovashiRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

class tTovashiOutlinedRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

// A point (x, y) turned by a radians about the pivot (0, -1.325 S).
std::array<float, 2> TovashiRotateAboutPivot(float x, float y, float a, float s);

// The unit's state, objects and sheets (tests).
tRedicleUnitState& TovashiUnitState();
tTovashiRedicle& TovashiRedicle();
tTovashiOutlinedRedicle& TovashiOutlinedRedicle();
tRedicleSheets& TovashiSheets(bool outlined);

}  // namespace tState_Namespace_Tactical
