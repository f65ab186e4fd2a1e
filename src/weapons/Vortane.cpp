/*
 * Works out charge, hit chance and damage for a two-dice bolt from range, mode and weapon type.
 * The range picks a column, and that one column indexes the hit numbers and every damage row.
 * SetMode sets the charge size and rate and then goes through SetReadyCount, which derives the
 * holding and consumption rates from them. CheckRange stores the distance that firing later uses.
 * Fire empties the charge and calls FireBolt, which rolls the hit first, because the queued seeker
 * carries the damage.
 */
#include "weapons/Vortane.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponShots.h"

#include <array>

namespace {

constexpr std::size_t kVortaneBrackets = tVortane::kBrackets;
// Upper bounds of the brackets in ascending order. A range of 40 lies between 30 and 50, so its
// column is 2: hit number 9, damage 15 standard, 22 overloaded and 8 for a fighter.
constexpr std::array<float, kVortaneBrackets> kVortaneBounds = {20.0f, 30.0f, 50.0f, 90.0f, 160.0f, 230.0f, 410.0f};
constexpr std::array<int32_t, kVortaneBrackets> kVortaneHitNumbers = {11, 10, 9, 8, 7, 6, 5};
constexpr std::array<int32_t, kVortaneBrackets> kStandardDamage = {20, 17, 15, 13, 10, 8, 4};
constexpr std::array<int32_t, kVortaneBrackets> kOverloadDamage = {30, 25, 22, 19, 15, 12, 6};
constexpr std::array<int32_t, kVortaneBrackets> kFighterDamage = {10, 9, 8, 6, 0, 0, 0};
// The chance that two dice total at most k, for k = 2 to 12.
constexpr std::array<float, 11> kChanceAtMost = {0.0278f, 0.0834f, 0.1667f, 0.2778f, 0.4167f, 0.5834f,
                                                 0.7223f, 0.8334f, 0.9167f, 0.9723f, 1.0f};
// Just short of the 90 bound, so an overloaded bolt is only fired at targets within the first four
// brackets.
constexpr float kVortaneOverloadReach = 89.98f;
constexpr float kVortaneReach = 409.9f;
constexpr float kVortaneFighterReach = 90.0f;
constexpr float kFeedbackRange = 10.0f;
constexpr float kVortaneDelayPerDegree = 4.444f;
constexpr float kStandardSize = 5.0f;
constexpr float kOverloadSize = 9.0f;
// Each rate is half its charge size, so both modes fill an element in the same time.
constexpr float kStandardRate = 2.5f;
constexpr float kOverloadRate = 4.5f;

float Price(uint8_t mode)
{
    if (mode == tVortane::kStandard)
        return kStandardRate;
    if (mode == tVortane::kOverload)
        return kOverloadRate;
    return 0.0f;
}

}  // namespace

int32_t DamageAtRange(float range, bool overload, bool fighter)
{
    const std::size_t column = nWeapons::ColumnOf(kVortaneBounds, range);
    if (column >= kVortaneBrackets)
        return 0;
    if (fighter)
        return kFighterDamage[column];
    return overload ? kOverloadDamage[column] : kStandardDamage[column];
}

// The column matters: 15 is overload damage in the fifth bracket but standard damage in the third.
// A miss is negative and so never matches.
bool IsOverloadDamage(float range, int32_t damage)
{
    const std::size_t column = nWeapons::ColumnOf(kVortaneBounds, range);
    return column < kVortaneBrackets && damage == kOverloadDamage[column];
}

tVortane::tVortane(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    fCharge = 0.0f;
    // The mode comes before the ready count because the rates depend on it. With 0 ready, the
    // holding rate is 0 and every element draws 2.5.
    SetMode(kStandard);
    SetReadyCount(0);
    SetBPV(LookUpBPV("Vortane", 114450));
    fFireFlag = kBoltFlag;
    BuildRangeTable();
}

void tVortane::SetMode(uint8_t mode)
{
    const uint8_t old = fFiringMode;
    fFiringMode = mode;
    if (mode == kStandard) {
        fMaxCharge = kStandardSize;
        fChargeRate = kStandardRate;
    } else if (mode == kOverload) {
        fMaxCharge = kOverloadSize;
        fChargeRate = kOverloadRate;
    }
    // Scaling by 5 / 9 keeps the filled share: a full overload charge of 9 becomes a full standard
    // charge of 5. Going the other way nothing is scaled, so a full 5 is then only part of 9.
    if (old == kOverload && mode == kStandard)
        ScaleCharge(kStandardSize / kOverloadSize);
    SetReadyCount(fReadyCount);
}

int32_t tVortane::HitDamage(int32_t bracket) const
{
    if (bracket < 0 || bracket >= tVortane::kBrackets)
        return 0;
    const auto column = static_cast<std::size_t>(bracket);
    // Any type other than the ship type uses the fighter row, whatever the mode.
    if (fWeaponType != kShipType)
        return kFighterDamage[column];
    if (fFiringMode == kStandard)
        return kStandardDamage[column];
    if (fFiringMode == kOverload)
        return kOverloadDamage[column];
    return 0;
}

int32_t tVortane::LookUpDamage(int32_t roll, float range) const
{
    // A low roll hits, so taking 1 off helps these variants; the result stops at 0.
    if (fVariant == 1 || fVariant == 2)
        roll = roll > 0 ? roll - 1 : 0;
    // Variant 2 also counts the target as 10 nearer, but never nearer than 10, unless overloaded.
    // A range of 55 becomes 45, which raises the hit number from 8 to 9.
    if (fVariant == 2 && fFiringMode != kOverload)
        range = range - 10.0f < 10.0f ? 10.0f : range - 10.0f;
    const std::size_t column = nWeapons::ColumnOf(kVortaneBounds, range);
    if (column >= kVortaneBrackets)
        return 0;
    const int32_t damage = HitDamage(static_cast<int32_t>(column));
    // For a standard ship bolt at range 40 without a variant, a roll of 9 gives 15 and a roll of
    // 10 gives -15.
    return roll <= kVortaneHitNumbers[column] ? damage : -damage;
}

float tVortane::GetExpectedDamage(uint8_t bracket, int32_t, int32_t dieShift)
{
    if (bracket >= kVortaneBrackets)
        return 0.0f;
    // Widened to 64 bits so that an extreme shift cannot overflow. In bracket 2 a shift of 1 gives
    // 9 - 1 = 8, a chance of 0.7223, and so about 10.8 of the 15 damage.
    const int64_t k = static_cast<int64_t>(kVortaneHitNumbers[bracket]) - dieShift;
    if (k < 2)
        return 0.0f;
    const float chance = k > 12 ? 1.0f : kChanceAtMost[static_cast<std::size_t>(k - 2)];
    return static_cast<float>(HitDamage(bracket)) * chance;
}

float tVortane::GetMinDamage(uint8_t)
{
    return 0.0f;
}

float tVortane::GetMaxDamage(uint8_t bracket)
{
    if (fWeaponType != kShipType && fWeaponType != kFighterType)
        return 0.0f;
    return static_cast<float>(HitDamage(bracket));
}

void tVortane::SetReadyCount(int32_t count)
{
    tBaseWeapon::SetReadyCount(count);
    SetHoldingRate(static_cast<float>(count) * (fFiringMode == kStandard ? kStandardRate : kOverloadRate));
    fPowerConsumptionRate = static_cast<float>(kMaxElements - count) * fChargeRate;
}

int32_t tVortane::CheckRange()
{
    fRangeToTarget = nWeapons::DistanceToShipTarget(Services());
    // Returns 0 in range and 1 beyond it. Overload is settled here by its own shorter reach, so
    // the limits below apply only to other modes.
    if (fFiringMode == kOverload)
        return fRangeToTarget <= kVortaneOverloadReach ? 0 : 1;
    if (fRangeToTarget > kVortaneReach)
        return 1;
    if (fWeaponType == kFighterType && fRangeToTarget >= kVortaneFighterReach)
        return 1;
    return 0;
}

bool tVortane::IsReady() const
{
    return fCharge >= fMaxCharge && GetWorkingElements() > 0 && fOnLine;
}

int32_t tVortane::Fire(bool all)
{
    return nWeapons::RunShotPasses(*this, all, true, [this](float angle) {
        ResetCharge();
        FireBolt(angle);
    });
}

uint8_t tVortane::GetByteFlag() const
{
    return fFireFlag;
}

float tVortane::GetHoldEnergy(int8_t element, uint8_t mode)
{
    if (!nWeapons::IsPricedForHolding(*this, element))
        return 0.0f;
    return Price(mode);
}

float tVortane::GetArmEnergy(int8_t element, uint8_t mode)
{
    if (!nWeapons::IsPricedForArming(*this, element))
        return 0.0f;
    return Price(mode);
}

void tVortane::BuildRangeTable()
{
    fRangeTable.Clear();
    fRangeTable.AddRanges(kVortaneBounds.data(), tVortane::kBrackets);
}

void tVortane::FireBolt(float angle)
{
    // The two hit dice are drawn before the delay die below. Swapping them would hand the same
    // random draws to different uses.
    const int32_t damage = RollHit();
    tShipServices* services = Services();
    const int32_t newID = services != nullptr ? services->World().NextFreeID() : -1;
    const auto body = nWeapons::SeekerBody(*this, newID, static_cast<int16_t>(damage));
    const float delay = nWeapons::ShotDelay(angle, kVortaneDelayPerDegree, RollBelow(6) + 1);
    nWeapons::QueueShot(services, body, delay);
    // Only an overloaded hit by a ship weapon at under 10 hurts the firing ship; a miss has
    // negative damage and is left out.
    if (fRangeToTarget < kFeedbackRange && damage > 0 && fWeaponType == kShipType && fFiringMode == kOverload)
        nWeapons::HurtFiringShip(services, fTargetBearing, 6, 3);
}

int32_t tVortane::RollHit()
{
    int32_t roll = RollBelow(6);
    // Two draws of 0 to 5 plus 2 give 2 to 12. Separate statements fix the order of the draws.
    roll += RollBelow(6) + 2;
    // The adjusted range and roll serve the lookup only; the log gets the distance that CheckRange
    // stored.
    const float range = nWeapons::EffectiveRange(fOwner, fRangeToTarget);
    roll = nWeapons::AdjustedRoll(fOwner, roll);
    const int32_t damage = LookUpDamage(roll, range);
    nWeapons::LogWeaponDamage(GetShipID(), fTargetID, fRangeToTarget, damage, "Vortane");
    return damage;
}
