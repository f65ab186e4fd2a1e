// The ship's flight model, speed orders and movement-order senders: stand-ins until the
// flight model lands; each does nothing or answers its neutral value.
#include "entity/EntityShip.h"

void tEntityShip::Update(float dt) { (void)dt; }

void tEntityShip::MoveTractored(tVector3& delta, float dt) { (void)delta, (void)dt; }

void tEntityShip::FlightStep(tVector3& delta, float dt) { (void)delta, (void)dt; }

void tEntityShip::SetTurnMode(int32_t mode) { fTurnMode = mode; }

void tEntityShip::SetSpeed(float value) { (void)value; }

void tEntityShip::SpeedUp() {}

void tEntityShip::SlowDown() {}

void tEntityShip::OrderMoveInDirection(const tNetMsg_kMoveInDirection& message) { *fLastMoveInDirection = message; }

void tEntityShip::OrderMoveTo(const tNetMsg_kMoveTo& message) { *fLastMoveTo = message; }

void tEntityShip::OrderOrbit(const tNetMsg_kOrbit& message) { *fLastOrbit = message; }

void tEntityShip::OrderHoldPosition(const tNetMsg_kHoldPosition& message) { *fLastHoldPosition = message; }

void tEntityShip::StartPositionCorrection(const tVector3& offset) { (void)offset; }

void tEntityShip::StartAngleCorrection(float dx, float dy, float dz) { (void)dx, (void)dy, (void)dz; }

int32_t tEntityShip::GetControllerHeading(bool relative) const
{
    (void)relative;
    return 0;
}
