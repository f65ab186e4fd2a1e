// The automatic defence of the Lumenar banks: a look at the team's shared threats and
// then at the ship's own, each firing at most one shot.
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/LumenarBank.h"
#include "weapons/TargetBearing.h"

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
bool LumenarDefenceIsSkippedRelation(int32_t relation)
{
    return relation == 2 || relation == 3 || relation == 4 || relation == 7;
}

// What the passes read of a threat, once.
struct tThreat {
    bool fExists = false;  // there and alive
    bool fWeapon = false;
    bool fSmallCraft = false;  // a live fighter or shuttle
    int32_t fType = -1;        // a weapon's type
    // The rest of what the world said of it (the passes queue shots only after they
    // have asked all they need).
    tShipEntityFacts fFacts;

    tThreat(const tShipServices& services, int32_t id) : fFacts(services.World().Facts(id))
    {
        const tShipEntityFacts& facts = fFacts;
        fExists = facts.fExists && facts.fAlive;
        if (!fExists)
            return;
        fWeapon = facts.fWeapon;
        fType = fWeapon ? facts.fWeaponType : -1;
        // Only a threat that is no weapon, or one of a type never engaged, counts as craft.
        if (!fWeapon || IsNeverEngagedType(fType))
            fSmallCraft = facts.fShip && facts.fSmallCraft;
    }
    // A live weapon entity, or a live fighter or shuttle.
    bool IsLive() const { return fExists && (fWeapon || fSmallCraft); }
    // A weapon of a type no bank engages.
    bool IsExcluded() const { return fWeapon && IsNeverEngagedType(fType) && !fSmallCraft; }
    bool IsPlasma() const { return fWeapon && fType >= 0 && fType <= 5; }
};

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
    const int32_t count = services->Teams().GetThreatCount(services->GetShipTeam());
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
    const int32_t listed = std::min(count, services->Teams().GetThreatCount(team));
    for (int32_t index = 0; index < listed; ++index) {
        const tShipServices::tThreatPair pair = services->Teams().GetThreat(team, index);
        const tThreat threat(*services, pair.fID);
        if (!threat.fExists)
            continue;
        const float distance = services->World().GetSurfaceDistance(ship, pair.fID);
        if (distance < kRetryDistance)
            fDefenceRetry = true;
        if (!(distance < GetDefenceRange(pair.fStrength, threat.IsPlasma())) || !threat.IsLive() || threat.IsExcluded())
            continue;
        const int32_t bank = FindDefenceBank();
        if (bank < 0)
            continue;
        fCurrentBank = bank;
        const int32_t damage = RollDamage(pair.fID, true);
        QueueDefenceShot(pair.fID, damage);
        const int32_t left = pair.fStrength - damage;
        services->Teams().SetThreatStrength(team, index, left);
        if (left <= 0)
            services->Teams().RemoveThreat(pair.fID, team);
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
    // The ship stays where it is through the look (a shot is queued only as it ends):
    // its place and heading are asked once for every threat's bearing.
    const bool hasShip = services->HasShip();
    const tVector3 shipPosition = hasShip ? services->GetShipPosition() : tVector3{0, 0, 0};
    const int32_t heading = hasShip ? services->GetShipHeading() : 0;
    const auto bears = [&](const tVector3& target) {
        if (!hasShip)
            return false;
        fTargetBearing = nWeapons::TargetBearing(shipPosition, heading, target);
        return IsTargetInArc();
    };
    for (int32_t index = 0; index < listed; ++index) {
        const int32_t id = services->GetShipThreat(index);
        if (LumenarDefenceIsSkippedRelation(services->Teams().GetRelationOfEntities(ship, id)))
            continue;
        const tThreat threat(*services, id);
        if (!threat.IsLive())
            continue;
        const float distance = services->World().GetSurfaceDistance(ship, id);
        if (distance < kRetryDistance)
            fDefenceRetry = true;
        if (distance >= GetDefenceScanLimit())
            return;
        // A live threat exists: its bearing is worked out from the position asked above.
        if (services->Teams().WasThreatRemoved(id, team) || !bears(threat.fFacts.fPosition) ||
            !((threat.fFacts.fPropertyFlags & (kEngageableFlag)) != 0) || threat.IsExcluded())
            continue;
        const int32_t health = threat.fFacts.fHealth;
        const int32_t strength = threat.fFacts.fShip ? health >> 7 : health >> 6;
        if (!(distance < GetDefenceRange(strength, threat.IsPlasma())))
            continue;
        const int32_t bank = FindDefenceBank();
        if (bank < 0)
            continue;
        fCurrentBank = bank;
        const int32_t damage = RollDamage(id, true);
        QueueDefenceShot(id, damage);
        if (strength <= damage)
            services->Teams().RemoveThreat(id, team);
        else
            services->Teams().AddThreat(team, id, strength - damage);
        return;
    }
}
