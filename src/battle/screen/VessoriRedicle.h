#pragma once
// The Vessori reticle (race 4): a textured ring whose texture scrolls around the target,
// with a bracket above and one below, each carrying four small pips. The plain one grows
// from nothing and spins half a turn into place during the 0.5 s after a lock; the
// outlined one draws the ring as two thin circles and the brackets without pips. Both
// variants share the unit's sheets.
#include "battle/screen/TargetRedicle.h"

namespace tState_Namespace_Tactical {

class tVessoriBaseRedicle : public tTargetRedicle {
public:
    tVector3 fCenter{0, 0, 0};
};

class tVessoriRedicle : public tVessoriBaseRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;
    // The scrolling ring about the local origin, as its own primitive.
    virtual void DrawRing(tView3D* view);
    // One pip (big or small) into the quads Draw has begun, point-mirrored by sign; from
    // the clean or the noise pip rectangles.
    virtual void DrawPip(tView3D* view, bool big, int32_t sign, float x, float y);
    virtual void DrawNoisyPip(tView3D* view, bool big, int32_t sign, float x, float y);
};

class tVessoriOutlinedRedicle : public tVessoriBaseRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;
    // Two circle outlines about the local origin.
    virtual void DrawRing(tView3D* view);
};

// The unit's state, objects and sheets (tests): the TargetingRedicles and the circle sheets.
tRedicleUnitState& VessoriUnitState();
tVessoriRedicle& VessoriRedicle();
tVessoriOutlinedRedicle& VessoriOutlinedRedicle();
tRedicleSheets& VessoriSheets(bool circle);

}  // namespace tState_Namespace_Tactical
