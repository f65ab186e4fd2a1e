/*
 * Turns a request for speed power into power in use, a step at a time. Request caps the wish and
 * stores it; Allocate moves the power in use toward it and answers the power left over. Both write
 * rampTime, the engine time from which the next move is counted, so the caller must keep it
 * between calls.
 */
#include "shipsys/power/SpeedPower.h"

#include "network/msg/NetMsgEntity.h"
#include "shipsys/seams/ShipServices.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <cmath>

namespace nSpeedPower {
namespace {

constexpr double kRampMicroseconds = 100000.0;
constexpr float kRampStep = 1.0f;
constexpr uint8_t kAdjustSpeedId = 1;
constexpr double kAdjustSpeedDelay = 250.0;

float Truncated(float value)
{
    return std::trunc(value);
}

}  // namespace

float MoveCostOf(const tShipServices& services)
{
    const float cost = services.GetShipMoveCost();
    return cost == 0.0f ? 1.0f : cost;
}

float Request(tShipServices& services, tMinMaxFloat& desired, const tMinMaxFloat& used, double& rampTime,
              float warpPower, float totalPower, float power)
{
    if (!std::isfinite(power))
        return desired.GetFloatValue();
    const float warp = Truncated(warpPower);
    const float total = Truncated(totalPower);
    // Warp 30.7 and total 34.2 give a cap of 31; with a total of 30.9 both truncate to 30 and the
    // cap stays 30.
    const float cap = total > warp ? warp + 1.0f : warp;
    power = std::min(power, cap);
    desired.mSetValue(power);
    const float inUse = used.GetFloatValue();
    if (desired.GetFloatValue() == inUse && power != inUse)
        rampTime = services.Clocks().GetEngineTimeMicroseconds();
    return desired.GetFloatValue();
}

float Allocate(tShipServices& services, tMinMaxFloat& used, const tMinMaxFloat& desired, double& rampTime, float power)
{
    // A drop in the offered power takes effect at once: 20 in use with 12 on offer becomes 12
    // without any ramp.
    float inUse = std::max(0.0f, std::min(used.GetFloatValue(), power));
    float wanted = desired.GetFloatValue();
    if (wanted > power) {
        wanted = power;
        if (services.IsShipDrivenHere()) {
            // Dividing by the move cost turns power into speed: 12 units at a cost of 1.5 order
            // speed 8.
            const tNetMsg_kAdjustSpeed message = tNetMsg_kAdjustSpeed::Cut(wanted / MoveCostOf(services));
            services.GetNetQueue().QueueMsg(message, kAdjustSpeedId, services.GetShipID(), kAdjustSpeedDelay);
        }
    }
    const double now = services.Clocks().GetEngineTimeMicroseconds();
    if (wanted != inUse && now - rampTime > kRampMicroseconds) {
        const float difference = wanted - inUse;
        // A gap under one unit is closed in full, so 19.4 goes to 20 and does not overshoot.
        inUse += std::fabs(difference) < kRampStep ? difference : std::copysign(kRampStep, difference);
        rampTime = now;
    }
    used.mSetValue(inUse);
    return power - inUse;
}

}  // namespace nSpeedPower
