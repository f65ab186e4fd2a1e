/*
 * Keeps the ship grant settings as plain fields behind a lock of their own. They hold defaults
 * until Load copies the selected profile's values over them, so the profile must be selected
 * first.
 */
#include "Meta/Servers/Ship/ShipSettings.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Thread/ThreadState.h"

tShipSettings::tShipSettings() : fLock(tThreadState::Instance()->GetValue()) {}

tShipSettings::~tShipSettings() = default;

// A key that is missing or of the wrong type leaves its field as it was: 4.5 for the minimum size
// keeps 3.
void tShipSettings::Load()
{
    tOptexLock lock(&fLock);
    const tServerSettings& settings = *tServerSettings::Instance();
    settings.GetInt("Ship/AssignShips/EmpireEconomicBonus", &fEmpireEconomicBonus);
    settings.GetInt("Ship/AssignShips/PrestigeModiferOnShipGrant", &fPrestigeModiferOnShipGrant);
    settings.GetFloat("Ship/AssignShips/EmpireStrengthBonusOrdinal", &fEmpireStrengthBonusOrdinal);
    settings.GetInt("Ship/AssignShips/MinimumClassTypeSize", &fMinimumClassTypeSize);
    settings.GetInt("Ship/AssignShips/MaximumClassTypeSize", &fMaximumClassTypeSize);
}

int32_t tShipSettings::GetEmpireEconomicBonus() const
{
    tOptexLock lock(&fLock);
    return fEmpireEconomicBonus;
}

int32_t tShipSettings::GetPrestigeModiferOnShipGrant() const
{
    tOptexLock lock(&fLock);
    return fPrestigeModiferOnShipGrant;
}

float tShipSettings::GetEmpireStrengthBonusOrdinal() const
{
    tOptexLock lock(&fLock);
    return fEmpireStrengthBonusOrdinal;
}

// Locks for this one value only; a Load may fall between this call and the one for the maximum.
int32_t tShipSettings::GetMinimumClassTypeSize() const
{
    tOptexLock lock(&fLock);
    return fMinimumClassTypeSize;
}

int32_t tShipSettings::GetMaximumClassTypeSize() const
{
    tOptexLock lock(&fLock);
    return fMaximumClassTypeSize;
}
