#pragma once
// The Pardaxi reticle (race 3): three crosshair bars around the target. At the lock the
// plain one grows from the centre, turns from half a turn into place and steps through
// eight frames of the bar image within 0.5 s; the outlined one draws the three bars from
// one still image. Both variants share the unit's sheets.
#include "battle/screen/TargetRedicle.h"

namespace tState_Namespace_Tactical {

class tPardaxiBaseRedicle : public tTargetRedicle {
public:
    tVector3 fCenter{0, 0, 0};
};

class tPardaxiRedicle : public tPardaxiBaseRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;
};

class tPardaxiOutlinedRedicle : public tPardaxiBaseRedicle {
public:
    void Draw(tEntity* target, tView3D* view, int32_t level) override;
};

// The unit's state, objects and sheets (tests).
tRedicleUnitState& PardaxiUnitState();
tPardaxiRedicle& PardaxiRedicle();
tPardaxiOutlinedRedicle& PardaxiOutlinedRedicle();
tRedicleSheets& PardaxiSheets();

}  // namespace tState_Namespace_Tactical
