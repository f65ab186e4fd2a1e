#pragma once
// The Ruvash reticle (race 5): a shaded ring about the target with two textured claws,
// above and below, closing in on it. The plain one grows from nothing to full size in
// 0.5 s after a lock and turns its claws while it grows; the outlined one draws a thin
// ring and the claws in their final pose. Both variants share the unit's sheets.
#include "battle/screen/TargetRedicle.h"

namespace tState_Namespace_Tactical {

class tRuvashBaseRedicle : public tTargetRedicle {
public:
    // One claw inside the model matrix that Draw set; mirror turns it a half turn about
    // the centre; row 0 clean, 1 interference, 2 outlined.
    virtual void DrawClaw(tView3D* view, bool mirror, int32_t row);

    tVector3 fCenter{0, 0, 0};
};

class tRuvashRedicle : public tRuvashBaseRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;
    // The ring about the local origin, bright at its outer edge and fading inward.
    virtual void DrawRing(tView3D* view);
};

class tRuvashOutlinedRedicle : public tRuvashBaseRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;
    // The ring's outline.
    virtual void DrawRing(tView3D* view);
};

// small below 48 px of R, big above 64 px, blended linearly between.
float RuvashSizeBlend(float big, float small);

// The unit's state (with the lock progress, 1 at start), objects and sheets (tests).
tRedicleUnitState& RuvashUnitState();
float& RuvashLockProgress();
tRuvashRedicle& RuvashRedicle();
tRuvashOutlinedRedicle& RuvashOutlinedRedicle();
tRedicleSheets& RuvashSheets();

}  // namespace tState_Namespace_Tactical
