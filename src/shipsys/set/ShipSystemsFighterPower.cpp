// The fighter set's energy: one pass over its systems on the machine that drives the
// craft, and the power for speed, which every machine ramps.
#include "shipsys/power/SpeedPower.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystemsFighter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMaxDesiredSpeed = 31.0f;
// The one allocation pass serves every power group.
constexpr int32_t kAllGroups = 0;

}  // namespace

void tShipSystemsFighter::Update()
{
    tShipServices& services = GetServices();
    if (!services.IsShipDrivenHere()) {
        AllocateSpeed(GetTotalEnginePower());
        return;
    }
    float power = GetTotalEnginePower();
    const float step = services.Clocks().GetFrameStep();
    fList.TotalAsked().mSetValue(0.0f);
    // No battery: nothing stands behind a shortfall.
    float charge = 0.0f;
    power = fList.PayHoldingCosts(power, &charge, step);
    power = AllocateSpeed(power);
    fList.AllocateEnergy(power, &charge, step, kAllGroups);
}

float tShipSystemsFighter::AllocateSpeed(float power)
{
    return nSpeedPower::Allocate(GetServices(), fPowerUsedForSpeed, fDesiredPowerForSpeed, fSpeedClampTime, power);
}

float tShipSystemsFighter::SetDesiredPowerForSpeed(float power)
{
    return nSpeedPower::Request(GetServices(), fDesiredPowerForSpeed, fPowerUsedForSpeed, fSpeedClampTime,
                                GetWarpEnginePower(), GetTotalEnginePower(), power);
}

float tShipSystemsFighter::SetDesiredSpeed(float speed)
{
    if (!std::isfinite(speed))
        return fDesiredSpeed.GetFloatValue();
    speed = std::min(speed, kMaxDesiredSpeed);
    fDesiredSpeed.mSetValue(speed);
    // The panels hear of every order, a repeated one too.
    fDesiredSpeed.mNotify(tNotifier::kChanged);
    SetDesiredPowerForSpeed(speed * nSpeedPower::MoveCostOf(GetServices()));
    return fDesiredSpeed.GetFloatValue();
}
