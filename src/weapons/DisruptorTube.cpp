/*
 * Turns a die roll and a distance into disruptor damage and sends each shot out as delayed seeker
 * messages. Fire hands a callback to RunShotPasses; for a shot it drops the charge and runs
 * FireBolts, which gets its damage through RollDamage, LookUpDamage and Entry. The expected,
 * minimum and maximum damage read the same tables. CheckRange stores the distance in
 * fRangeToTarget and the shot code reads it there, so it must be current before bolts are sent.
 */
#include "weapons/DisruptorTube.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponShots.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kDisruptorTubeBrackets = tDisruptorTube::kBrackets;
// Upper ends of the nine range columns; a distance equal to an end belongs to the next column, so
// 9.9 reads the first and 10.0 the second.
constexpr std::array<float, kDisruptorTubeBrackets> kDisruptorTubeBounds = {10.0f,  20.0f,  30.0f,  50.0f, 90.0f,
                                                                            160.0f, 230.0f, 310.0f, 410.0f};
// The normal reach of Disruptor 1 to 4.
constexpr std::array<float, 4> kDisruptorTubeReach = {160.0f, 230.0f, 310.0f, 410.0f};
constexpr float kDisruptorTubeOverloadReach = 90.0f;
constexpr float kDisruptorTubeFighterReach = 50.0f;
constexpr float kDisruptorTubeDelayPerDegree = 5.1f;
constexpr float kBoltSpacing = 75.0f;

using tDisruptorTubeTable = std::array<std::array<uint8_t, kDisruptorTubeBrackets>, 6>;

// Normal tables of Disruptor 1 to 4.
constexpr std::array<tDisruptorTubeTable, 4> kNormalTables = {{
    {{
        {5, 5, 4, 4, 3, 3, 0, 0, 0},
        {5, 5, 4, 4, 3, 3, 0, 0, 0},
        {5, 5, 4, 4, 3, 3, 0, 0, 0},
        {5, 5, 4, 4, 3, 3, 0, 0, 0},
        {5, 5, 4, 0, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0, 0, 0, 0},
    }},
    {{
        {5, 5, 4, 4, 3, 3, 2, 0, 0},
        {5, 5, 4, 4, 3, 3, 2, 0, 0},
        {5, 5, 4, 4, 3, 3, 2, 0, 0},
        {5, 5, 4, 4, 3, 3, 2, 0, 0},
        {5, 5, 4, 0, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0, 0, 0, 0},
    }},
    {{
        {5, 5, 4, 4, 3, 3, 2, 2, 0},
        {5, 5, 4, 4, 3, 3, 2, 2, 0},
        {5, 5, 4, 4, 3, 3, 2, 2, 0},
        {5, 5, 4, 4, 3, 3, 2, 0, 0},
        {5, 5, 4, 0, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0, 0, 0, 0},
    }},
    {{
        {5, 5, 4, 4, 3, 3, 2, 2, 1},
        {5, 5, 4, 4, 3, 3, 2, 2, 1},
        {5, 5, 4, 4, 3, 3, 2, 2, 0},
        {5, 5, 4, 4, 3, 3, 2, 0, 0},
        {5, 5, 4, 0, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0, 0, 0, 0},
    }},
}};
constexpr tDisruptorTubeTable kDisruptorTubeOverloadTable = {{
    {10, 10, 8, 8, 6, 6, 6, 6, 0},
    {10, 10, 8, 8, 6, 6, 6, 6, 0},
    {10, 10, 8, 8, 6, 6, 6, 6, 0},
    {10, 10, 8, 8, 6, 6, 6, 0, 0},
    {10, 10, 8, 8, 6, 0, 0, 0, 0},
    {10, 0, 0, 0, 0, 0, 0, 0, 0},
}};
constexpr tDisruptorTubeTable kDisruptorTubeFighterTable = {{
    {3, 3, 2, 2, 0, 0, 0, 0, 0},
    {3, 3, 2, 2, 0, 0, 0, 0, 0},
    {3, 3, 2, 2, 0, 0, 0, 0, 0},
    {2, 2, 2, 2, 0, 0, 0, 0, 0},
    {2, 2, 2, 0, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 0, 0, 0, 0},
}};

// A damage table with its column sums.
struct tDisruptorTubeDamage {
    const tDisruptorTubeTable& fTable;
    std::array<int32_t, kDisruptorTubeBrackets> fColumnSums;
};
constexpr std::array<tDisruptorTubeDamage, 4> kNormalDamage{{
    {kNormalTables[0], nWeapons::ColumnSums(kNormalTables[0])},
    {kNormalTables[1], nWeapons::ColumnSums(kNormalTables[1])},
    {kNormalTables[2], nWeapons::ColumnSums(kNormalTables[2])},
    {kNormalTables[3], nWeapons::ColumnSums(kNormalTables[3])},
}};
constexpr tDisruptorTubeDamage kOverloadDamage{kDisruptorTubeOverloadTable,
                                               nWeapons::ColumnSums(kDisruptorTubeOverloadTable)};
constexpr tDisruptorTubeDamage kFighterDamage{kDisruptorTubeFighterTable,
                                              nWeapons::ColumnSums(kDisruptorTubeFighterTable)};

// The hold and arm energy of an element by option.
float PriceOf(uint8_t option)
{
    constexpr std::array<float, 7> kPrices = {2.0f, 4.0f, 0.0f, 0.0f, 2.0f, 2.0f, 4.0f};
    return option < kPrices.size() ? kPrices[option] : 0.0f;
}

// The four ship types are consecutive, so type minus kFirstType can index the reach and table
// arrays: 18 gives 0 and 21 gives 3.
bool IsShipType(int32_t type)
{
    return type >= tDisruptorTube::kFirstType && type <= tDisruptorTube::kLastShipType;
}

// The damage table of a type and mode that has one (HasTable): a fighter's in every mode.
const tDisruptorTubeDamage* DamageOf(int32_t type, uint8_t mode)
{
    if (type == tDisruptorTube::kFighterType)
        return &kFighterDamage;
    if (mode == tDisruptorTube::kOverload)
        return &kOverloadDamage;
    // Without the HasTable check first, a type outside 18 to 21 would index past the four tables
    // here.
    return &kNormalDamage[static_cast<std::size_t>(type - tDisruptorTube::kFirstType)];
}

}  // namespace

tDisruptorTube::tDisruptorTube(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    SetMode(kNormal);
    SetReadyCount(0);
    SetBPV(LookUpBPV("Disruptor", 39067));
    BuildRangeTable();
    // Needs the range table built just above. The result is bracket 0: the tests expect feedback
    // points there and none in bracket 1.
    fFeedbackBracket = fRangeTable.FindBracket(kFeedbackRange);
}

// Switches capacity and charge rate, then carries the stored charge over: 4 from an overload
// becomes 2, a full normal charge. Going back, those 2 stay 2 and fill half of the 4 an overload
// needs.
void tDisruptorTube::SetMode(uint8_t mode)
{
    const uint8_t old = fFiringMode;
    fFiringMode = mode;
    float factor = 0.0f;
    if (mode == kNormal) {
        fMaxCharge = 2.0f;
        fChargeRate = 2.0f;
        if (old == kOverload)
            factor = 0.5f;
    } else if (mode == kOverload) {
        fMaxCharge = 4.0f;
        fChargeRate = 4.0f;
        if (old == kNormal)
            factor = 2.0f;
    }
    ScaleCharge(factor);
    // The count is unchanged, but the holding and power rates depend on fChargeRate and would
    // otherwise stay at the old mode's values.
    SetReadyCount(fReadyCount);
}

bool tDisruptorTube::HasTable() const
{
    return fWeaponType == kFighterType ||
           (IsShipType(fWeaponType) && (fFiringMode == kNormal || fFiringMode == kOverload));
}

int32_t tDisruptorTube::Entry(int32_t die, int32_t column) const
{
    if (die < 1 || die > 6 || column < 0 || column >= tDisruptorTube::kBrackets)
        return 0;
    const tDisruptorTubeDamage* damage = HasTable() ? DamageOf(fWeaponType, fFiringMode) : nullptr;
    return damage != nullptr ? damage->fTable[static_cast<std::size_t>(die - 1)][static_cast<std::size_t>(column)] : 0;
}

// Shifts die and range by variant, then reads the table. Variants 1 and 2 lower the die by one, so
// a 7 still counts as 6 and a 1 stays in the first row.
int32_t tDisruptorTube::LookUpDamage(int32_t die, float range) const
{
    if (fVariant == 1 || fVariant == 2)
        die = die > 0 ? die - 1 : 0;
    // Variant 2 outside overload counts the target 10 closer, but not below 10: 35 becomes 25, and
    // 15 becomes 10.
    if (fVariant == 2 && fFiringMode != kOverload)
        range = range - 10.0f < 10.0f ? 10.0f : range - 10.0f;
    const std::size_t column = nWeapons::ColumnOf(kDisruptorTubeBounds, range);
    if (column >= kDisruptorTubeBrackets || die > 6)
        return 0;
    return Entry(std::max(die, 1), static_cast<int32_t>(column));
}

// The six rolls move down by dieShift rows, and those pushed past row 6 add nothing, which is why
// the sum is still divided by 6. Disruptor 1 in bracket 3 shifted by 2 gives (4 + 4 + 0 + 0) / 6.
float tDisruptorTube::GetExpectedDamage(uint8_t bracket, int32_t, int32_t dieShift)
{
    if (bracket >= kDisruptorTubeBrackets)
        return 0.0f;
    // Unshifted (as the AI's range tables are filled): the column's sum, worked out
    // beforehand.
    if (dieShift == 0) {
        const tDisruptorTubeDamage* damage = HasTable() ? DamageOf(fWeaponType, fFiringMode) : nullptr;
        return static_cast<float>(damage != nullptr ? damage->fColumnSums[bracket] : 0) / 6.0f;
    }
    int32_t sum = 0;
    // Counted in 64 bits so that the largest int32_t shift plus one can't overflow; negative
    // shifts start at row 1.
    const int64_t first = std::max<int64_t>(int64_t{dieShift} + 1, 1);
    for (int64_t die = first; die <= 6; ++die)
        sum += Entry(static_cast<int32_t>(die), bracket);
    return static_cast<float>(sum) / 6.0f;
}

float tDisruptorTube::GetMinDamage(uint8_t bracket)
{
    return static_cast<float>(Entry(6, bracket));
}

float tDisruptorTube::GetMaxDamage(uint8_t bracket)
{
    return static_cast<float>(Entry(1, bracket));
}

float tDisruptorTube::DefaultMinusOne() const
{
    return kFeedbackRange;
}

// The points a hit costs the firing ship, by bracket; they have to match the 1 and 2 that
// FireBolts deals.
float tDisruptorTube::DefaultZero(int32_t bracket) const
{
    if (bracket > fFeedbackBracket || fWeaponType == kFighterType)
        return 0.0f;
    if (fFiringMode == kNormal)
        return 1.0f;
    if (fFiringMode == kOverload)
        return 2.0f;
    return 0.0f;
}

// Splits the elements into ready ones, which need holding power, and the others, which need
// charging power. With one of four ready in normal mode that is 2 to hold and 6 to charge.
void tDisruptorTube::SetReadyCount(int32_t count)
{
    tBaseWeapon::SetReadyCount(count);
    SetHoldingRate(static_cast<float>(count) * fChargeRate);
    fPowerConsumptionRate = static_cast<float>(kMaxElements - count) * fChargeRate;
}

// Answers 0 in reach and 1 out of it. The ship type check has to stay ahead of the last line,
// which indexes the reach array by type.
int32_t tDisruptorTube::CheckRange()
{
    fRangeToTarget = nWeapons::DistanceToShipTarget(Services());
    if (fWeaponType == kFighterType)
        return fRangeToTarget < kDisruptorTubeFighterReach ? 0 : 1;
    if (fFiringMode == kOverload)
        return fRangeToTarget <= kDisruptorTubeOverloadReach ? 0 : 1;
    if (!IsShipType(fWeaponType))
        return 1;
    return fRangeToTarget <= kDisruptorTubeReach[static_cast<std::size_t>(fWeaponType - kFirstType)] ? 0 : 1;
}

bool tDisruptorTube::IsReady() const
{
    return fCharge >= fMaxCharge && GetWorkingElements() > 0 && fOnLine;
}

// The charge is dropped per shot, not per call: with all set, two full elements send six bolts and
// the next call finds the tube not ready.
int32_t tDisruptorTube::Fire(bool all)
{
    return nWeapons::RunShotPasses(*this, all, false, [this](float angle) {
        ResetCharge();
        FireBolts(angle);
    });
}

float tDisruptorTube::GetHoldEnergy(int8_t element, uint8_t option)
{
    if (!nWeapons::IsPricedForHolding(*this, element))
        return 0.0f;
    return PriceOf(option);
}

float tDisruptorTube::GetArmEnergy(int8_t element, uint8_t option)
{
    if (!nWeapons::IsPricedForArming(*this, element))
        return 0.0f;
    return PriceOf(option);
}

void tDisruptorTube::BuildRangeTable()
{
    fRangeTable.Clear();
    fRangeTable.AddRanges(kDisruptorTubeBounds.data(), tDisruptorTube::kBrackets);
}

void tDisruptorTube::FireBolts(float angle)
{
    // The damage die is drawn before the spread die; swapping the two lines would give each the
    // other's number from the sequence.
    const int32_t damage = RollDamage();
    const int32_t spread = RollBelow(6) + 1;
    tShipServices* services = Services();
    for (int32_t bolt = 0; bolt < kBoltsPerShot; ++bolt) {
        // On a hit the later bolts carry -1 and on a miss 0, so they tell the two apart without
        // adding damage.
        int16_t carried = 0;
        if (bolt == 0)
            carried = static_cast<int16_t>(damage > 0 ? damage : 0);
        else
            carried = static_cast<int16_t>(damage > 0 ? -1 : 0);
        const int32_t newID = services != nullptr ? services->World().NextFreeID() : -1;
        const auto body = nWeapons::SeekerBody(*this, newID, carried);
        // One spread roll serves all three bolts, which keeps them 75 apart: at angle 0 and spread
        // 2 they go at 100, 175 and 250.
        const float delay =
            nWeapons::ShotDelay(angle, kDisruptorTubeDelayPerDegree, spread) + static_cast<float>(bolt) * kBoltSpacing;
        nWeapons::QueueShot(services, body, delay);
    }
    // Feedback goes by the true distance, not the effective range used for the damage, and only a
    // hit causes it.
    if (fRangeToTarget < kFeedbackRange && damage > 0 && fWeaponType != kFighterType)
        nWeapons::HurtFiringShip(services, fTargetBearing, fFiringMode == kOverload ? 2 : 1, 0);
}

int32_t tDisruptorTube::RollDamage()
{
    int32_t die = RollBelow(6) + 1;
    const float range = nWeapons::EffectiveRange(fOwner, fRangeToTarget);
    die = nWeapons::AdjustedRoll(fOwner, die);
    const int32_t damage = LookUpDamage(die, range);
    nWeapons::LogWeaponDamage(GetShipID(), fTargetID, fRangeToTarget, damage, "Disruptor");
    return damage;
}

int32_t DisruptorCreatorAnchor()
{
    return CountLinkedCreators({"tDisruptor1_Creator", "tDisruptor2_Creator", "tDisruptor3_Creator",
                                "tDisruptor4_Creator", "tDisruptorF_Creator"});
}
