// The automatic defence of the Lumenar banks: a look at the team's shared threats and
// then at the ship's own, each firing at most one shot.
#include "shipsys/ShipServices.h"
#include "shipsys/ShipSystems.h"
#include "weapons/LumenarBank.h"

namespace {

constexpr uint32_t kEngageableFlag = 2;

// Fired entities of these types are never engaged: plasma D, Quellon, Vortane, drone
// rack D.
bool IsNeverEngagedType(int32_t weaponType)
{
    switch (weaponType) {
    case 5:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
    case 28:
        return true;
    default:
        return false;
    }
}

// Relations whose threats the own-list pass leaves alone.
bool IsSkippedRelation(int32_t relation)
{
    return relation == 2 || relation == 3 || relation == 4 || relation == 7;
}

}  // namespace

float tLumenarBank::GetDefenceRange(int32_t, bool plasma) const
{
    switch (fKind) {
    case kKindQv3:
    case kKindQvG:
        return plasma ? 10.0f : 20.0f;
    case kKindQv4:
        return 40.0f;
    default:
        return 10.0f;
    }
}

bool tLumenarBank::IsPlasmaThreat(int32_t id) const
{
    const tShipServices* services = Services();
    if (services == nullptr || !services->IsEntityWeapon(id))
        return false;
    const int32_t type = services->GetEntityWeaponType(id);
    return type >= 0 && type <= 5;
}

bool tLumenarBank::IsLiveThreat(int32_t id) const
{
    const tShipServices* services = Services();
    if (services == nullptr || !services->EntityExists(id) || !services->IsEntityAlive(id))
        return false;
    return services->IsEntityWeapon(id) || (services->IsEntityShip(id) && services->IsEntitySmallCraft(id));
}

bool tLumenarBank::IsExcludedThreatType(int32_t id) const
{
    const tShipServices* services = Services();
    if (services == nullptr || !services->IsEntityWeapon(id))
        return false;
    return IsNeverEngagedType(services->GetEntityWeaponType(id)) &&
           !(services->IsEntityShip(id) && services->IsEntitySmallCraft(id));
}

int32_t tLumenarBank::FindDefenceBank()
{
    const int32_t working = WorkingBanks();
    for (int32_t bank = 0; bank < working; ++bank) {
        float& timer = BankTimer(bank);
        if (timer < 0.0000001f) {
            timer = 0.0f;
            return bank;
        }
    }
    return -1;
}

void tLumenarBank::RunDefenceLook()
{
    tShipServices* services = Services();
    if (fFiringMode != kModeDefence || !IsReady() || services == nullptr || !services->HasShip())
        return;
    if (services->GetShipWildWeasel() != -1 || services->IsShipCloaked() || !services->HasShipThreatList())
        return;
    const int32_t count = services->GetThreatCount(services->GetShipTeam());
    if (count > 0)
        DefendTeamThreats(count);
    DefendOwnThreats();
}

void tLumenarBank::DefendTeamThreats(int32_t count)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    const int32_t team = services->GetShipTeam();
    const int32_t ship = services->GetShipID();
    const int32_t listed = std::min(count, services->GetThreatCount(team));
    for (int32_t index = 0; index < listed; ++index) {
        const tShipServices::tThreatPair pair = services->GetThreat(team, index);
        if (!services->EntityExists(pair.fID) || !services->IsEntityAlive(pair.fID))
            continue;
        const float distance = services->GetSurfaceDistanceByID(ship, pair.fID);
        if (distance < kRetryDistance)
            fDefenceRetry = true;
        if (!(distance < GetDefenceRange(pair.fStrength, IsPlasmaThreat(pair.fID))) || !IsLiveThreat(pair.fID) ||
            IsExcludedThreatType(pair.fID))
            continue;
        const int32_t bank = FindDefenceBank();
        if (bank < 0)
            continue;
        fCurrentBank = bank;
        const int32_t damage = RollDamage(pair.fID, true);
        QueueDefenceShot(pair.fID, damage);
        const int32_t left = pair.fStrength - damage;
        services->SetThreatStrength(team, index, left);
        if (left <= 0)
            services->RemoveThreat(pair.fID, team);
        return;
    }
}

void tLumenarBank::DefendOwnThreats()
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShipThreatList())
        return;
    const int32_t team = services->GetShipTeam();
    const int32_t ship = services->GetShipID();
    const int32_t listed = services->GetShipThreatCount();
    for (int32_t index = 0; index < listed; ++index) {
        const int32_t id = services->GetShipThreat(index);
        if (IsSkippedRelation(services->GetRelationOfEntities(ship, id)) || !IsLiveThreat(id))
            continue;
        const float distance = services->GetSurfaceDistanceByID(ship, id);
        if (distance < kRetryDistance)
            fDefenceRetry = true;
        if (distance >= GetDefenceScanLimit())
            return;
        if (services->WasThreatRemoved(id, team) || !UpdateTargetBearing(id) ||
            !services->HasEntityPropertyFlag(id, kEngageableFlag) || IsExcludedThreatType(id))
            continue;
        const int32_t health = services->GetEntityCurrentHealth(id);
        const int32_t strength = services->IsEntityShip(id) ? health >> 7 : health >> 6;
        if (!(distance < GetDefenceRange(strength, IsPlasmaThreat(id))))
            continue;
        const int32_t bank = FindDefenceBank();
        if (bank < 0)
            continue;
        fCurrentBank = bank;
        const int32_t damage = RollDamage(id, true);
        QueueDefenceShot(id, damage);
        if (strength <= damage)
            services->RemoveThreat(id, team);
        else
            services->AddThreat(team, id, strength - damage);
        return;
    }
}
