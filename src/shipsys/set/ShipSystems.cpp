/*
 * Supplies the default behaviour of a ship's system set, along with helpers built on the role
 * getters that a concrete set implements. Each query fetches its role object at the time of the
 * call and answers a neutral value when that pointer is null, so a reduced set need not override
 * it. The damage totals are the only state changed here, and they saturate instead of wrapping.
 */
#include "shipsys/set/ShipSystems.h"

#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <limits>

tShipSystems::~tShipSystems() = default;

namespace nShipSystemsTotals {

// A total held to the 32-bit range its broadcast field has.
int32_t Added(int32_t total, int32_t value)
{
    // The sum is taken in 64 bits because signed 32-bit overflow is undefined. For example,
    // 2147483600 + 100 gives 2147483700, which is then held to 2147483647.
    const int64_t sum = int64_t{total} + value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace nShipSystemsTotals

void tShipSystems::CountDamage(int32_t shield, int32_t internal)
{
    fDamageTotals.fShield = nShipSystemsTotals::Added(fDamageTotals.fShield, shield);
    fDamageTotals.fInternal = nShipSystemsTotals::Added(fDamageTotals.fInternal, internal);
}

uint8_t tShipSystems::GetAlertState()
{
    return 0;
}

void tShipSystems::ClearAlertState() {}

void tShipSystems::SetBrokenDown(bool) {}

void tShipSystems::BreakDown(int32_t) {}

void tShipSystems::UpdateManagers() {}

float tShipSystems::GetSpeedSetting()
{
    const tMinMaxFloat* speed = DesiredSpeedValue();
    return speed != nullptr ? speed->GetFloatValue() : 0.0f;
}

bool tShipSystems::HasShieldSystem()
{
    return GetShieldGroup() != nullptr;
}

uint32_t tShipSystems::GetShieldFacingMask(int16_t bearing)
{
    return HasShieldSystem() ? static_cast<uint32_t>(ShieldFacingOfBearing(bearing)) : 0u;
}

float tShipSystems::GetShieldFacingStrength(int32_t facing)
{
    const tShieldGroup* group = GetShieldGroup();
    // The whole && chain is the condition of the ?:, so a facing of -1 or 6 never reaches
    // GetShield and ends as 0.0.
    const tShieldSystem* shield = group != nullptr && facing >= 0 && facing < 6 ? group->GetShield(facing) : nullptr;
    return shield != nullptr ? shield->GetStrength() : 0.0f;
}

float tShipSystems::GetECMShiftFactor(int32_t kind)
{
    (void)kind;
    return 1.0f;
}

float tShipSystems::GetCloakSeekerFactor()
{
    tCloakSystem* cloak = GetCloak();
    // The factor is a multiplier, so 1.0 leaves the seeker's damage whole.
    return cloak != nullptr ? cloak->GetSeekerDamageFactor() : 1.0f;
}

bool tShipSystems::HasSeekerControl()
{
    return GetSensorGroup() != nullptr;
}

void tShipSystems::AddControlledSeeker(int32_t seekerID)
{
    if (tSensorGroupSystem* sensors = GetSensorGroup())
        sensors->AddGuidedSeeker(seekerID);
}
