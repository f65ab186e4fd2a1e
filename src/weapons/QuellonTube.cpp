/*
 * Decides when a torpedo may be launched, what its single die does at each range, and how charge
 * and power follow the firing mode. Fire gives RunShotPasses a callback that spends the charge and
 * calls FireTorpedo, which gets the damage through RollDamage, LookUpDamage and Entry, queues the
 * seeker message and may hurt the firing ship. CheckRange stores the distance in fRangeToTarget,
 * which the roll and the feedback test read, so it has to run before a launch. The damage
 * estimates read the same tables through Entry without drawing a die.
 */
#include "weapons/QuellonTube.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponShots.h"

#include <algorithm>
#include <array>

namespace {

// Upper distances of the table columns; the fighter form uses the first three. A range of 100 lies
// past 90 and within 130, so it reads the fifth column.
constexpr std::array<float, tQuellonTube::kBrackets> kQuellonTubeBounds = {20.0f,  30.0f,  50.0f, 90.0f,
                                                                           130.0f, 310.0f, 560.0f};
// Overload stops short of this distance and the long-range mode starts at it: at exactly 90 the
// first is refused and the second allowed.
constexpr float kShortestLongRange = 90.0f;
constexpr float kLongestRange = 310.0f;
constexpr float kQuellonTubeFighterReach = 50.0f;
constexpr float kQuellonTubeDelayPerDegree = 4.444f;

using tQuellonTubeTable = std::array<std::array<uint8_t, tQuellonTube::kBrackets>, 6>;

// Rows are die 1 to 6, columns the bounds above. In each hit table here the damage does not rise
// with the die; GetMinDamage and GetMaxDamage rely on that when they read only row 6 and row 1.
constexpr tQuellonTubeTable kQuellonTubeStandardTable = {{
    {8, 8, 8, 8, 8, 8, 0},
    {8, 8, 8, 8, 8, 0, 0},
    {8, 8, 8, 8, 0, 0, 0},
    {8, 8, 8, 0, 0, 0, 0},
    {8, 8, 0, 0, 0, 0, 0},
    {8, 0, 0, 0, 0, 0, 0},
}};
constexpr tQuellonTubeTable kQuellonTubeOverloadTable = {{
    {16, 16, 16, 16, 16, 16, 0},
    {16, 16, 16, 16, 16, 0, 0},
    {16, 16, 16, 16, 0, 0, 0},
    {16, 16, 16, 0, 0, 0, 0},
    {16, 16, 0, 0, 0, 0, 0},
    {16, 0, 0, 0, 0, 0, 0},
}};
// In the rules mode; outside it die 4 at 310 and die 5 at 130 also hit for 4.
constexpr tQuellonTubeTable kLongRangeTable = {{
    {0, 0, 0, 0, 4, 4, 0},
    {0, 0, 0, 0, 4, 4, 0},
    {0, 0, 0, 0, 4, 4, 0},
    {0, 0, 0, 0, 4, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
}};
constexpr uint8_t kLongRangeExtra = 4;
constexpr std::array<std::array<uint8_t, tQuellonTube::kFighterBrackets>, 6> kQuellonTubeFighterTable = {{
    {4, 4, 4},
    {4, 4, 4},
    {4, 4, 4},
    {4, 4, 4},
    {4, 4, 0},
    {4, 0, 0},
}};

struct tQuellonTubeModeSizes {
    float fMaxCharge;
    float fChargeRate;
    float fHold;
    float fArm;
};

// Null means a mode without sizes, such as 2, so callers must test for it. The sizes are static,
// so the pointer stays valid after the call.
const tQuellonTubeModeSizes* QuellonTubeSizesOf(uint8_t mode)
{
    static constexpr tQuellonTubeModeSizes kStandardSizes{4.0f, 2.0f, 1.0f, 2.0f};
    static constexpr tQuellonTubeModeSizes kOverloadSizes{8.0f, 4.0f, 2.0f, 4.0f};
    switch (mode) {
    case tQuellonTube::kStandard:
    case tQuellonTube::kLongRange:
        return &kStandardSizes;
    case tQuellonTube::kOverload:
        return &kOverloadSizes;
    default:
        return nullptr;
    }
}

}  // namespace

tQuellonTube::tQuellonTube(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    SetMode(kStandard);
    SetBPV(LookUpBPV("QuellonTube", 46270));
    SetReadyCount(0);
    // Reads the weapon type and the mode, so it comes after SetSpec and SetMode. The bracket
    // search below needs the finished table: 20 is its first bound, which gives bracket 0, while
    // an empty table would answer 255.
    BuildRangeTable();
    fFeedbackBracket = fRangeTable.FindBracket(kFeedbackRange);
}

void tQuellonTube::SetMode(uint8_t mode)
{
    const uint8_t old = fFiringMode;
    fFiringMode = mode;
    if (const tQuellonTubeModeSizes* sizes = QuellonTubeSizesOf(mode)) {
        fMaxCharge = sizes->fMaxCharge;
        fChargeRate = sizes->fChargeRate;
    }
    // An overload charge is twice a standard one, so 8 becomes 4 and a full tube stays full. The
    // way back up adds nothing: 4 stays 4, half of the overload maximum.
    if (old == kOverload && (mode == kStandard || mode == kLongRange))
        ScaleCharge(0.5f);
    // The count is unchanged, but both power rates depend on fChargeRate and must be worked out
    // again.
    SetReadyCount(fReadyCount);
}

bool tQuellonTube::IsRulesMode() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->Session().IsRulesMode();
}

int32_t tQuellonTube::Entry(int32_t die, int32_t column) const
{
    if (die < 1 || die > 6 || column < 0 || column >= kBrackets)
        return 0;
    const auto row = static_cast<std::size_t>(die - 1);
    const auto col = static_cast<std::size_t>(column);
    if (fWeaponType == kFighterType)
        return column < kFighterBrackets ? kQuellonTubeFighterTable[row][col] : 0;
    if (fWeaponType != kShipType)
        return 0;
    switch (fFiringMode) {
    case kStandard:
        return kQuellonTubeStandardTable[row][col];
    case kOverload:
        return kQuellonTubeOverloadTable[row][col];
    case kLongRange:
        if (!IsRulesMode() && ((die == 4 && column == 5) || (die == 5 && column == 4)))
            return kLongRangeExtra;
        return kLongRangeTable[row][col];
    default:
        return 0;
    }
}

int32_t tQuellonTube::LookUpDamage(int32_t die, int32_t range) const
{
    // Both variants lower the die by one, and variant 2 also brings a standard shot 10 closer. A
    // die of 6 at range 35 becomes 5 at 25 and hits for 8, where the plain tube would miss.
    if (fVariant == 1 || fVariant == 2)
        die = die > 0 ? die - 1 : 0;
    if (fVariant == 2 && fFiringMode != kOverload && fFiringMode != kLongRange)
        range = range < 20 ? 10 : range - 10;
    if (die < 1)
        die = 1;
    // Only the low end is clamped: a die adjusted past 6 misses at every range.
    if (die > 6)
        return 0;
    const std::size_t column = nWeapons::ColumnOf(kQuellonTubeBounds, static_cast<float>(range));
    if (column >= kQuellonTubeBounds.size())
        return 0;
    return Entry(die, static_cast<int32_t>(column));
}

float tQuellonTube::GetExpectedDamage(uint8_t bracket, int32_t, int32_t dieShift)
{
    if (bracket >= kBrackets)
        return 0.0f;
    // The fighter form counts only in the standard mode.
    if (fWeaponType == kFighterType && fFiringMode != kStandard)
        return 0.0f;
    int32_t sum = 0;
    for (int32_t die = 1; die <= 6; ++die) {
        // Added in 64 bits so that an extreme shift cannot overflow. Results below 1 count as 1,
        // those above 6 add no damage, and the sum is still divided by all six faces.
        const int64_t row = std::max<int64_t>(int64_t{die} + dieShift, 1);
        if (row <= 6)
            sum += Entry(static_cast<int32_t>(row), bracket);
    }
    return static_cast<float>(sum) / 6.0f;
}

float tQuellonTube::GetMinDamage(uint8_t bracket)
{
    if (bracket >= kBrackets || (fWeaponType == kFighterType && fFiringMode != kStandard))
        return 0.0f;
    return static_cast<float>(Entry(6, bracket));
}

float tQuellonTube::GetMaxDamage(uint8_t bracket)
{
    if (bracket >= kBrackets || (fWeaponType == kFighterType && fFiringMode != kStandard))
        return 0.0f;
    return static_cast<float>(Entry(1, bracket));
}

float tQuellonTube::DefaultMinusOne() const
{
    return kFeedbackRange;
}

float tQuellonTube::DefaultZero(int32_t bracket) const
{
    // The feedback bracket is the one that holds range 20, so brackets beyond it answer 0, as does
    // the fighter form.
    if (bracket > fFeedbackBracket || fWeaponType == kFighterType)
        return 0.0f;
    if (fFiringMode == kStandard)
        return 2.0f;
    if (fFiringMode == kOverload)
        return 4.0f;
    return 0.0f;
}

void tQuellonTube::SetReadyCount(int32_t count)
{
    tBaseWeapon::SetReadyCount(count);
    // With one element ready at rate 2, holding costs 1 and the other three of the four elements
    // draw 6.
    SetHoldingRate(static_cast<float>(count) * fChargeRate * 0.5f);
    fPowerConsumptionRate = static_cast<float>(kMaxElements - count) * fChargeRate;
}

// Answers -1 for too close, 0 for in range and 1 for too far. A range of 310 is still allowed,
// while the fighter form is refused from 50 on.
int32_t tQuellonTube::CheckRange()
{
    fRangeToTarget = nWeapons::DistanceToShipTarget(Services());
    if (fFiringMode == kOverload)
        return fRangeToTarget < kShortestLongRange ? 0 : 1;
    if (fFiringMode == kLongRange) {
        if (fRangeToTarget < kShortestLongRange)
            return -1;
        return fRangeToTarget > kLongestRange ? 1 : 0;
    }
    if (fRangeToTarget < kFeedbackRange)
        return 0;
    if (fRangeToTarget > kLongestRange)
        return 1;
    if (fWeaponType == kFighterType && fRangeToTarget >= kQuellonTubeFighterReach)
        return 1;
    return 0;
}

bool tQuellonTube::IsReady() const
{
    return fCharge >= fMaxCharge && GetWorkingElements() > 0 && fOnLine;
}

int32_t tQuellonTube::Fire(bool all)
{
    return nWeapons::RunShotPasses(*this, all, true, [this](float angle) {
        // The charge goes before the die is rolled, so a miss costs as much as a hit.
        ResetCharge();
        FireTorpedo(angle);
    });
}

float tQuellonTube::GetHoldEnergy(int8_t element, uint8_t mode)
{
    if (!nWeapons::IsPricedForHolding(*this, element))
        return 0.0f;
    const tQuellonTubeModeSizes* sizes = QuellonTubeSizesOf(mode);
    return sizes != nullptr ? sizes->fHold : 0.0f;
}

float tQuellonTube::GetArmEnergy(int8_t element, uint8_t mode)
{
    if (!nWeapons::IsPricedForArming(*this, element))
        return 0.0f;
    const tQuellonTubeModeSizes* sizes = QuellonTubeSizesOf(mode);
    return sizes != nullptr ? sizes->fArm : 0.0f;
}

void tQuellonTube::BuildRangeTable()
{
    fRangeTable.Clear();
    if (fWeaponType == kShipType && QuellonTubeSizesOf(fFiringMode) != nullptr)
        fRangeTable.AddRanges(kQuellonTubeBounds.data(), kBrackets);
    else if (fWeaponType == kFighterType && fFiringMode == kStandard)
        fRangeTable.AddRanges(kQuellonTubeBounds.data(), kFighterBrackets);
}

void tQuellonTube::FireTorpedo(float angle)
{
    // Draws the damage die, which must come before the delay die below; swapping them would change
    // which random number decides which result.
    const int32_t damage = RollDamage();
    tShipServices* services = Services();
    const int32_t newID = services != nullptr ? services->World().NextFreeID() : -1;
    const auto body = nWeapons::SeekerBody(*this, newID, static_cast<int16_t>(damage));
    const float delay = nWeapons::ShotDelay(angle, kQuellonTubeDelayPerDegree, RollBelow(6) + 1);
    nWeapons::QueueShot(services, body, delay);
    // Feedback needs a hit from a ship tube and goes by the measured distance, not the effective
    // range used for the roll. At exactly 20 there is none.
    if (fRangeToTarget < kFeedbackRange && damage > 0 && fWeaponType == kShipType) {
        if (fFiringMode == kStandard)
            nWeapons::HurtFiringShip(services, fTargetBearing, 2, 0);
        else if (fFiringMode == kOverload)
            nWeapons::HurtFiringShip(services, fTargetBearing, 4, 0);
    }
}

int32_t tQuellonTube::RollDamage()
{
    int32_t die = RollBelow(6) + 1;
    const float range = nWeapons::EffectiveRange(fOwner, fRangeToTarget);
    die = nWeapons::AdjustedRoll(fOwner, die);
    // The look-up takes the adjusted die and the effective range, while the log below records the
    // measured distance.
    const int32_t damage = LookUpDamage(die, nWeapons::TruncatedRange(range));
    nWeapons::LogWeaponDamage(GetShipID(), fTargetID, fRangeToTarget, damage, "Quellon");
    return damage;
}

int32_t QuellonCreatorAnchor()
{
    return CountLinkedCreators({"tStandard_Quellon_Creator", "tStandard_Quellon_Fighter_Creator"});
}

float tQuellonTube::GetBracketPenalty(uint8_t bracket)
{
    const tRangeBracketTable* table = GetRangeTable();
    if (table == nullptr || bracket >= table->GetCount())
        return 0.0f;
    if (fFiringMode == kStandard)
        return 2.0f;
    if (fFiringMode == kOverload)
        return 4.0f;
    return 0.0f;
}
