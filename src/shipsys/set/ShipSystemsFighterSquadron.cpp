// The fighter set's squadron: what it makes from the row, its weapon operations, and the
// hits that cost it fighters.
#include "lockstep/RandomSequence.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/set/ShipSystemsKinds.h"
#include "shipsys/set/SystemFiling.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/set/WeaponMaker.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The only kinds a fighter set makes.
constexpr std::array<int32_t, 6> kFighterKinds = {kKindArmor,       kKindHullGroup,    kKindEngineGroup,
                                                  kKindSensorGroup, kKindExcessDamage, kKindOfficerGroup};
// Set when the excess damage system is made (held at the value's maximum).
constexpr float kMadeHealth = 100.0f;
// Damage kinds whose rest goes on to the next fighter; kind 13 always starts a volley.
constexpr int32_t kKindPiercing = 8;
constexpr int32_t kKindPiercing2 = 11;
constexpr int32_t kKindNewVolley = 13;
// The full set's bound of a hit.
constexpr int32_t kShipSystemsFighterSquadronMaxAmount = 65535;
constexpr int32_t kShipSystemsFighterSquadronFired = 0;
// The weasel text of a shot, and how soon it may show again.
constexpr const char* kShipSystemsFighterSquadronWeaselWarning = "WeaselWarning";
constexpr int32_t kWeaselFiredVariant = 2;
constexpr float kWeaselRepeatGuard = 0.25f;

bool IsFighterKind(int32_t kind)
{
    return std::find(kFighterKinds.begin(), kFighterKinds.end(), kind) != kFighterKinds.end();
}

}  // namespace

// Creation.

tIndividualShipSystem* tShipSystemsFighter::CreateSystems(tSystemKind kind, int32_t index,
                                                          const tSystemDescriptor* descriptors, int32_t count)
{
    // The table has 74 entries: an index outside it would write past them.
    if (!IsSystemIndex(index) || !IsFighterKind(kind))
        return nullptr;
    tIndividualShipSystem* system = nShipSystemsKinds::CreateSystemOfKind(kind, this, descriptors, count);
    if (system == nullptr)
        return nullptr;
    FileSystem(Filing(), index, system);
    if (index == kExcessDamageIndex)
        fFiledExcess = ::EntryAs<tExcessDamageSystem>(system);
    if (kind == kKindExcessDamage) {
        fFightersAlive = system->GetBoxesBegun();
        fHealth.mSetValue(kMadeHealth);
    }
    return system;
}

tBaseWeapon* tShipSystemsFighter::CreateWeapons(tEntityShip*, tSystemKind kind, int32_t elements, int32_t arcCode,
                                                int32_t index, uint8_t shots)
{
    const tWeaponMaker::tMade made = FileMountWeapon(Filing(), kind, elements, arcCode, index, shots);
    if (made.fWeapon == nullptr)
        return nullptr;
    tWeaponMaker& maker = *GetWeaponMaker();
    if (nSystemKind::IsLumenar(kind))
        ComputeMaxLumenarCapacity();
    // A fighter's rack takes its reload multiple before its racks.
    if (nSystemKind::IsDroneRack(kind)) {
        if (const int32_t multiple = DroneReloadMultipleOfArc(maker.GetArcCode(*made.fWeapon)); multiple != 0)
            maker.SetReloadMultiple(*made.fWeapon, multiple);
        maker.SetNumberOfRacks(*made.fWeapon, elements);
    }
    return made.fWeapon;
}

// Weapons: every mount, 49 to 73.

void tShipSystemsFighter::FireWeapons(bool, bool allWeapons)
{
    tWeaponMaker* maker = GetWeaponMaker();
    if (maker == nullptr)
        return;
    tShipServices& services = GetServices();
    for (tBaseWeapon* weapon : fWeapons) {
        if (weapon == nullptr || (!allWeapons && !maker->IsSelected(*weapon)))
            continue;
        if (maker->Fire(*weapon, false) != kShipSystemsFighterSquadronFired)
            continue;
        // A shot gives the wild weasel away, whether or not one is out.
        services.SpendShipWildWeasel();
        if (services.IsPlayerShip())
            services.Presentation().ShowScrollingMessage(kShipSystemsFighterSquadronWeaselWarning, kWeaselFiredVariant,
                                                         kWeaselRepeatGuard);
        if (tHelmOfficerSystem* helm = GetHelmOfficer())
            helm->EndRecovery();
    }
}

void tShipSystemsFighter::SetWeaponsTarget(int32_t target)
{
    tWeaponMaker* maker = GetWeaponMaker();
    for (tBaseWeapon* weapon : fWeapons) {
        if (weapon != nullptr && maker != nullptr)
            maker->SetTargetID(*weapon, target);
    }
}

bool tShipSystemsFighter::AnyWeaponReady(bool all)
{
    tWeaponMaker* maker = GetWeaponMaker();
    for (tBaseWeapon* weapon : fWeapons) {
        if (weapon == nullptr || maker == nullptr || (!all && !maker->IsSelected(*weapon)))
            continue;
        if (maker->IsReady(*weapon) && maker->IsTargetInArc(*weapon) && maker->CheckRange(*weapon) == 0)
            return true;
    }
    return false;
}

// Damage.

bool tShipSystemsFighter::TakeVolley(int16_t, int32_t amount, uint16_t seed, int32_t damageKind, int32_t)
{
    tShipServices& services = GetServices();
    if (services.Clocks().GetGameTime() > fVolleyWindowTime || damageKind == kKindNewVolley) {
        ++fVolleyNumber;
        RollDamageHistory();
    }
    amount = std::clamp(amount, 0, kShipSystemsFighterSquadronMaxAmount);
    AddDamageToHistory(amount);
    // Every machine runs the hit; nothing below draws, the seed keeps the sequence alike.
    services.Draws().GetSharedSequence().mSetSeed(seed);

    const bool piercing = damageKind == kKindPiercing || damageKind == kKindPiercing2;
    // Wide: hit points below 0 (a row off the wire) make every fighter's share negative.
    int64_t rest = amount;
    int32_t lost = 0;
    for (int32_t fighter = fFightersAlive - 1; fighter >= 0 && rest != 0; --fighter) {
        const int64_t left = int64_t{fFighterHitPoints} - fLeadFighterDamage;
        if (rest < left) {
            fLeadFighterDamage += static_cast<int32_t>(rest);
            rest = 0;
            continue;
        }
        rest = piercing ? rest - left : 0;
        fLeadFighterDamage = 0;
        ++lost;
    }
    if (lost > 0)
        LoseFightersNow(lost);
    return false;
}

// The lost fighters' boxes, inline in the volley that loses them; the mounts their loss
// leaves unmanned out of line.
[[gnu::always_inline]] inline void tShipSystemsFighter::LoseFightersNow(int32_t count)
{
    // The entry read here, not through ExcessDamage(): every lost fighter passes this way.
    tIndividualShipSystem* entry = fTable[kExcessDamageIndex];
    tExcessDamageSystem* excess = entry == fFiledExcess ? fFiledExcess : ::EntryAs<tExcessDamageSystem>(entry);
    if (excess == nullptr || count < 1)
        return;
    // Past the boxes left the result is the same: none.
    count = std::min(count, excess->GetBoxesBegun());
    excess->DamageHalfBoxes(2 * count);
    fFightersAlive = excess->GetBoxesBegun();
    // While enough fighters fly to man every mount, no mount is lost.
    if (fFightersAlive < kWeaponTableSize / kMountsPerFighter)
        LoseMounts(*excess);
}

void tShipSystemsFighter::LoseMounts(tExcessDamageSystem& excess)
{
    const int32_t firstLost = kFirstWeaponIndex + kMountsPerFighter * fFightersAlive;
    if (tWeaponMaker* maker = GetWeaponMaker()) {
        for (int32_t index = firstLost; index <= kLastWeaponIndex; ++index) {
            if (tBaseWeapon* weapon = fWeapons[index - kFirstWeaponIndex])
                maker->OnDestroyed(*weapon);
        }
    }
    if (fFightersAlive == 0)
        excess.SetHealthAndMaximum(0);
}

void tShipSystemsFighter::LoseFighters(int32_t count)
{
    LoseFightersNow(count);
}

void tShipSystemsFighter::RollDamageHistory()
{
    if (fVolleyNumber == fHistoryVolleyNumber)
        return;
    fHistoryVolleyNumber = fVolleyNumber;
    fDamageHistory[2] = fDamageHistory[1];
    fDamageHistory[1] = fDamageHistory[0];
    fDamageHistory[0] = 0;
}

void tShipSystemsFighter::AddDamageToHistory(int32_t damage)
{
    fDamageHistory[0] += damage;
}
