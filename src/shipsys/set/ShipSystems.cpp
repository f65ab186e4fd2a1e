#include "shipsys/set/ShipSystems.h"

#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "values/MinMaxFloat.h"

tShipSystems::~tShipSystems() = default;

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
