/*
 * Gives the weapon base the least it needs to be built, charged and fired: the damage, arming and
 * holding figures are all 0, and no range brackets are added. Charging goes through the base,
 * while Shoot empties the charge and keeps the shot's details for inspection.
 */
#include "weapons/StandInWeapon.h"

tStandInWeapon::tStandInWeapon(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    fChargeRate = kStandInChargeRate;
}

void tStandInWeapon::SetMode(uint8_t mode)
{
    // As a family does, the mode brings the charge rate back (after off line, say).
    fFiringMode = mode;
    fChargeRate = kStandInChargeRate;
}

float tStandInWeapon::TakeEnergy(float energy, float step)
{
    // Recorded before the base decides what to take, so an offer that it turns down counts too.
    ++fEnergyOffers;
    fLastOfferedEnergy = energy;
    fLastOfferedStep = step;
    return tBaseWeapon::TakeEnergy(energy, step);
}

float tStandInWeapon::GetExpectedDamage(uint8_t, int32_t, int32_t)
{
    return 0.0f;
}

float tStandInWeapon::GetMinDamage(uint8_t)
{
    return 0.0f;
}

float tStandInWeapon::GetMaxDamage(uint8_t)
{
    return 0.0f;
}

bool tStandInWeapon::IsReady() const
{
    return fCharge >= fMaxCharge && GetWorkingElements() > 0 && fOnLine;
}

int32_t tStandInWeapon::Fire(bool all)
{
    return RunFiringSequence(all);
}

float tStandInWeapon::GetHoldEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

float tStandInWeapon::GetArmEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

void tStandInWeapon::BuildRangeTable() {}

void tStandInWeapon::SetDroneValues(float factor, int32_t count)
{
    fDroneFactor = factor;
    fDroneCount = count;
}

void tStandInWeapon::Shoot()
{
    ResetCharge();
    ++fShotCount;
    fLastShot = tShot{fTargetID, fTargetBearing, GetOffCentreAngle(), fFiringMode, RollBelow(6)};
}
