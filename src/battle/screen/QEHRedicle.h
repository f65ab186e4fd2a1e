#pragma once
// The QEH reticle (race 6): two tall textured strips at the sides of the target. At the
// lock the left strip unrolls downward and the right one upward within 0.25 s, with a
// line joining their growing ends; the outlined one shows both strips whole in plain
// white. One sheet holds the clean, outlined and two noise strips side by side.
#include "battle/screen/TargetRedicle.h"

namespace tState_Namespace_Tactical {

class tQEHRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

class tQEHOutlinedRedicle : public tTargetRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;

    tVector3 fCenter{0, 0, 0};
};

// The unit's state, objects and sheets (tests).
tRedicleUnitState& QEHUnitState();
tQEHRedicle& QEHRedicle();
tQEHOutlinedRedicle& QEHOutlinedRedicle();
tRedicleSheets& QEHSheets(bool outlined);

}  // namespace tState_Namespace_Tactical
