/*
 * Charges, fires and prices a cannon of up to four elements, with its damage read from constant
 * tables by weapon type, firing mode, die and range bracket. The firing mode picks both the table
 * and the charge sizes, so SetMode rescales the stored charge and renews the power rates.
 * TakeEnergy feeds the elements and then runs down their refire timers. Fire checks the shot, lets
 * FireShot roll the damage and queue the result, and then empties one full element. CheckRange
 * must run before the roll, because it stores the range that RollDamage reads.
 */
#include "weapons/FusionCannon.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponJudging.h"
#include "weapons/WeaponShots.h"

#include <algorithm>

namespace {

constexpr std::size_t kFusionCannonBrackets = tFusionCannon::kBrackets;
// The far bounds of the range brackets, whose positions are also the columns of the damage tables:
// range 15 falls in column 1.
constexpr std::array<float, kFusionCannonBrackets> kFusionCannonBounds = {10.0f, 20.0f, 30.0f, 110.0f, 160.0f, 250.0f};
constexpr float kStandardReach = 249.9f;
// This ends inside the fourth bracket, which runs from 30 to 110, so the overload and maximum
// tables need no values in their last two columns.
constexpr float kFusionCannonOverloadReach = 89.89999f;
constexpr float kFusionCannonFighterReach = 30.0f;
// Multiplied by the off-centre angle: a target 10 degrees off adds 44.44 to the shot's delay.
constexpr float kFusionCannonDelayPerDegree = 4.444f;

using tFusionCannonTable = std::array<std::array<uint8_t, kFusionCannonBrackets>, 6>;

// Rows are the die from 1 to 6, best first, and columns the range brackets. Die 1 at range 15
// reads the first row's second entry, 8.
constexpr tFusionCannonTable kFusionCannonStandardTable = {{
    {13, 8, 6, 4, 3, 2},
    {11, 8, 5, 3, 2, 1},
    {10, 7, 4, 2, 1, 0},
    {9, 6, 3, 1, 1, 0},
    {8, 5, 3, 1, 0, 0},
    {8, 4, 2, 0, 0, 0},
}};
// In the first four columns each entry is one and a half times the standard one, rounded down: 13
// gives 19 and 11 gives 16.
constexpr tFusionCannonTable kFusionCannonOverloadTable = {{
    {19, 12, 9, 6, 0, 0},
    {16, 12, 7, 4, 0, 0},
    {15, 10, 6, 3, 0, 0},
    {13, 9, 4, 1, 0, 0},
    {12, 7, 4, 1, 0, 0},
    {12, 6, 3, 0, 0, 0},
}};
// Three times the standard entries in the first four columns: 13 gives 39.
constexpr tFusionCannonTable kMaximumTable = {{
    {39, 24, 18, 12, 0, 0},
    {33, 24, 15, 9, 0, 0},
    {30, 21, 12, 6, 0, 0},
    {27, 18, 9, 3, 0, 0},
    {24, 15, 9, 3, 0, 0},
    {24, 12, 6, 0, 0, 0},
}};
// Every mode; the columns beyond the third hold 0.
constexpr tFusionCannonTable kFusionCannonFighterTable = {{
    {7, 5, 4, 0, 0, 0},
    {6, 5, 4, 0, 0, 0},
    {6, 5, 4, 0, 0, 0},
    {5, 4, 3, 0, 0, 0},
    {5, 3, 2, 0, 0, 0},
    {5, 3, 2, 0, 0, 0},
}};

struct tFusionCannonModeSizes {
    float fSize;  // the maximum charge and the charge rate
    float fHold;
    float fArm;
};

// A damage table with its column sums.
struct tFusionCannonDamage {
    // A reference, not a copy, so the table must outlive this record. The records below refer to
    // constants that last as long as the program.
    const tFusionCannonTable& fTable;
    // Sums over the six dice. The standard table's first column gives 13 + 11 + 10 + 9 + 8 + 8 =
    // 59.
    std::array<int32_t, kFusionCannonBrackets> fColumnSums;
};
// The sums are worked out from the table at compile time, so a changed entry carries through to
// them.
constexpr tFusionCannonDamage kStandardDamage{kFusionCannonStandardTable,
                                              nWeapons::ColumnSums(kFusionCannonStandardTable)};
constexpr tFusionCannonDamage kOverloadDamage{kFusionCannonOverloadTable,
                                              nWeapons::ColumnSums(kFusionCannonOverloadTable)};
constexpr tFusionCannonDamage kMaximumDamage{kMaximumTable, nWeapons::ColumnSums(kMaximumTable)};
constexpr tFusionCannonDamage kFighterDamage{kFusionCannonFighterTable,
                                             nWeapons::ColumnSums(kFusionCannonFighterTable)};

// The damage table of a weapon type in a firing mode; null for a mode with none.
const tFusionCannonDamage* FusionCannonDamageOf(int32_t weaponType, uint8_t mode)
{
    // The firing mode is ignored here, so null can come back only for the ship's type.
    if (weaponType != tFusionCannon::kShipType)
        return &kFighterDamage;
    switch (mode) {
    case tFusionCannon::kStandard:
        return &kStandardDamage;
    case tFusionCannon::kOverload:
        return &kOverloadDamage;
    case tFusionCannon::kMaximum:
        return &kMaximumDamage;
    default:
        return nullptr;
    }
}

// Answers null for an unknown mode, which callers must test. The sizes are static because their
// addresses outlive the call.
const tFusionCannonModeSizes* FusionCannonSizesOf(uint8_t mode)
{
    static constexpr tFusionCannonModeSizes kStandardSizes{2.0f, 1.0f, 2.0f};
    static constexpr tFusionCannonModeSizes kOverloadSizes{4.0f, 2.0f, 4.0f};
    static constexpr tFusionCannonModeSizes kMaximumSizes{7.0f, 3.5f, 7.0f};
    switch (mode) {
    case tFusionCannon::kStandard:
        return &kStandardSizes;
    case tFusionCannon::kOverload:
        return &kOverloadSizes;
    case tFusionCannon::kMaximum:
        return &kMaximumSizes;
    default:
        return nullptr;
    }
}

}  // namespace

// The mode is set before the range table is built, since the table's reach depends on it.
tFusionCannon::tFusionCannon(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    fRefireTimers.fill(0.0f);
    SetMode(kStandard);
    SetReadyCount(0);
    SetBPV(LookUpBPV("Fusion", 26000));
    BuildRangeTable();
}

// The old sizes are looked up before the mode is overwritten, because the charge is scaled by new
// size over old: a full 7 in maximum mode becomes 7 × 4 / 7 = 4 in overload, still full. A mode
// without sizes is stored, but the capacity, rate and charge stay as they were. The unchanged
// ready count is set again at the end because the holding and consumption rates depend on the new
// charge rate.
void tFusionCannon::SetMode(uint8_t mode)
{
    const tFusionCannonModeSizes* old = FusionCannonSizesOf(fFiringMode);
    const tFusionCannonModeSizes* sizes = FusionCannonSizesOf(mode);
    fFiringMode = mode;
    if (sizes != nullptr) {
        fMaxCharge = sizes->fSize;
        fChargeRate = sizes->fSize;
    }
    if (old != nullptr && sizes != nullptr)
        ScaleCharge(sizes->fSize / old->fSize);
    SetReadyCount(fReadyCount);
}

// The energy and the charge rate are amounts for a whole turn, while avail and fStepCharge are the
// shares of this step. Lower elements are served first and take from avail before the higher ones
// see it. An off-line cannon, or one with no working element, gives all the energy back.
float tFusionCannon::ChargeElements(float energy, float step)
{
    if (!fOnLine)
        return energy;
    tShipServices* services = Services();
    const float clockRate = services != nullptr ? services->Clocks().GetClockRate() : 1.0f;
    float avail = energy * step * clockRate;
    const int32_t working = GetWorkingElements();
    if (working <= 0) {
        fStepCharge = 0.0f;
        return energy;
    }
    const float chargeRate = services != nullptr ? services->Clocks().GetChargeRate() : 1.0f;
    const bool fullStep = services != nullptr && services->Clocks().GetFullStepCharging();
    fStepCharge = step * fChargeRate * chargeRate;
    // With full-step charging an element must get its whole step charge or it decays. Otherwise
    // the need is 0 and an element takes whatever is left, even less than a full step.
    const float need = fullStep ? fStepCharge : 0.0f;
    for (int32_t element = 1; element <= kMaxElements && element <= working; ++element) {
        float& charge = ElementCharge(element);
        if (charge >= fMaxCharge)
            continue;
        if (avail >= need && fRefireTimers[static_cast<std::size_t>(element - 1)] == 0.0f) {
            const float amount = std::min(avail, fStepCharge);
            charge += amount;
            avail -= amount;
            // Each fed element costs the turn's energy its whole charge rate, even if it took only
            // part of a step. In standard mode an energy of 5 that feeds two elements comes back
            // as 1.
            energy = std::max(energy - fChargeRate, 0.0f);
            charge = std::min(charge, fMaxCharge);
        } else if (avail < need && charge != 0.0f) {
            charge = std::max(charge - fStepCharge / 2.0f, 0.0f);
        }
    }
    // Elements beyond the working ones lose their charge: with two of four working, elements 3 and
    // 4 are emptied.
    for (int32_t element = std::max(working + 1, 1); element <= kMaxElements; ++element)
        ElementCharge(element) = 0.0f;

    // Exact tests: the clamp to the capacity is what makes a charge full.
    const uint8_t ready = GetReadyCount();
    // This ends as the number of the highest full element, not as a count of full ones: with
    // elements 1 and 3 full it is 3.
    int32_t full = 0;
    for (int32_t element = kMaxElements; element >= 1; --element) {
        if (ElementCharge(element) == fMaxCharge) {
            full = element;
            break;
        }
    }
    if (full != ready)
        SetReadyCount(full);
    return energy;
}

// Charging comes before the timers, so an element whose timer reaches 0 in this step takes its
// first charge in the next one. The clamp at 0 matters, because ChargeElements feeds an element
// only when its timer is exactly 0.
float tFusionCannon::TakeEnergy(float energy, float step)
{
    const float left = ChargeElements(energy, step);
    for (int32_t element = 1; element <= kMaxElements; ++element) {
        float& timer = fRefireTimers[static_cast<std::size_t>(element - 1)];
        if (!(timer > 0.0f))
            continue;
        ElementCharge(element) = 0.0f;
        if (element == 1)
            MarkChanged();
        timer = std::max(timer - kRefirePerTurn * step, 0.0f);
    }
    return left;
}

int32_t tFusionCannon::Entry(int32_t die, int32_t column) const
{
    if (die < 1 || die > 6 || column < 0 || column >= tFusionCannon::kBrackets)
        return 0;
    const tFusionCannonDamage* damage = FusionCannonDamageOf(fWeaponType, fFiringMode);
    return damage != nullptr ? damage->fTable[static_cast<std::size_t>(die - 1)][static_cast<std::size_t>(column)] : 0;
}

int32_t tFusionCannon::LookUpDamage(int32_t die, float range) const
{
    // Variants 1 and 2 read the die one better: a 3 reads row 2. A die of 1 drops to 0 and is
    // raised back to 1 below.
    if (fVariant == 1 || fVariant == 2)
        die = die > 0 ? die - 1 : 0;
    // Variant 2 counts the target 10 nearer except in overload, so range 25 is read as 15 and
    // moves from column 2 to column 1.
    if (fVariant == 2 && fFiringMode != kOverload)
        range = range - 10.0f < 10.0f ? 10.0f : range - 10.0f;
    if (die < 1)
        die = 1;
    std::size_t column = nWeapons::ColumnOf(kFusionCannonBounds, range);
    if (column >= kFusionCannonBrackets)
        return 0;
    // At range 5 in standard mode a die of 8 becomes row 6 two columns farther on, and reads 2
    // instead of 8. Running past the last column means no damage.
    if (die > 6) {
        column += static_cast<std::size_t>(die - 6);
        die = 6;
        if (column >= kFusionCannonBrackets)
            return 0;
    }
    return Entry(die, static_cast<int32_t>(column));
}

float tFusionCannon::GetExpectedDamage(uint8_t bracket, int32_t, int32_t dieShift)
{
    // This returns before the judging draw below, so an invalid bracket does not advance that
    // generator.
    if (bracket >= kFusionCannonBrackets)
        return 0.0f;
    // Entry's table, chosen once for the six dice: every row here is 1 to 6 and every
    // column at least the bracket. Unshifted (as the AI's range tables are filled), the
    // column's sum worked out beforehand.
    const tFusionCannonDamage* damage = FusionCannonDamageOf(fWeaponType, fFiringMode);
    int32_t sum = 0;
    if (damage != nullptr && dieShift == 0) {
        sum = damage->fColumnSums[bracket];
    } else if (damage != nullptr) {
        for (int32_t die = 1; die <= 6; ++die) {
            // The sum is made in 64 bits so that an extreme shift cannot overflow. With a shift of
            // 3 in the standard first column, the dice read 9, 8, 8, 4, 2 and 0, which add up to
            // 31.
            int64_t row = std::max<int64_t>(int64_t{die} + dieShift, 1);
            int64_t column = bracket;
            if (row > 6) {
                column = bracket + row - 6;
                row = 6;
            }
            if (column < tFusionCannon::kBrackets)
                sum += damage->fTable[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)];
        }
    }
    // The threshold serves the AI and the panels: it draws this machine's judging generator.
    const float threshold = (static_cast<float>(nWeapons::JudgeBelow(Services(), 5)) * 0.5f + 1.5f) * 6.0f;
    // The threshold is an average between 1.5 and 3.5, times six, so 9 to 21. A column whose sum
    // is 7 therefore counts as 0 at every draw, and one of 25 or more keeps its mean.
    if (threshold > static_cast<float>(sum))
        return 0.0f;
    return static_cast<float>(sum) / 6.0f;
}

// The entries do not rise with the die in any of the tables, so row 6 holds the least damage and
// row 1 the most.
float tFusionCannon::GetMinDamage(uint8_t bracket)
{
    if (fWeaponType != kShipType && fWeaponType != kFighterType)
        return 0.0f;
    return static_cast<float>(Entry(6, bracket));
}

float tFusionCannon::GetMaxDamage(uint8_t bracket)
{
    if (fWeaponType != kShipType && fWeaponType != kFighterType)
        return 0.0f;
    return static_cast<float>(Entry(1, bracket));
}

void tFusionCannon::SetReadyCount(int32_t count)
{
    tBaseWeapon::SetReadyCount(count);
    // With two elements ready in standard mode, holding costs 2 × 2 × 0.5 = 2 and charging the
    // other two 2 × 2 = 4. The second rate counts from all four elements, not only the working
    // ones.
    SetHoldingRate(static_cast<float>(count) * fChargeRate * 0.5f);
    fPowerConsumptionRate = static_cast<float>(kMaxElements - count) * fChargeRate;
}

int32_t tFusionCannon::CheckRange()
{
    fRangeToTarget = nWeapons::DistanceToShipTarget(Services());
    if (fFiringMode == kStandard) {
        if (fRangeToTarget > kStandardReach)
            return 1;
        // The fighter's limit shuts out exactly 30, while the other limits still admit a range
        // equal to them.
        return fWeaponType == kFighterType && fRangeToTarget >= kFusionCannonFighterReach ? 1 : 0;
    }
    return fRangeToTarget > kFusionCannonOverloadReach ? 1 : 0;
}

bool tFusionCannon::IsReady() const
{
    const bool full =
        fCharge >= fMaxCharge || fCharge2 >= fMaxCharge || fCharge3 >= fMaxCharge || fCharge4 >= fMaxCharge;
    return full && GetWorkingElements() > 0 && fOnLine;
}

// The element counts from 0 here but from 1 in GetRefireTimer. The longer of the two waits is
// taken, not their sum: a timer at 60 means at least 0.6 of a turn.
float tFusionCannon::GetTimeToCharge(uint8_t element) const
{
    const float base = tBaseWeapon::GetTimeToCharge(element);
    if (element >= kMaxElements)
        return base;
    return std::max(base, fRefireTimers[element] / kRefirePerTurn);
}

float tFusionCannon::GetRefireTimer(int32_t element) const
{
    return element >= 1 && element <= kMaxElements ? fRefireTimers[static_cast<std::size_t>(element - 1)] : 0.0f;
}

// Each pass repeats the checks, because the shot before it may have used up the last charge. The
// answer is kFired once any shot has left, even if a later pass was stopped; otherwise it is the
// status of the check that failed.
int32_t tFusionCannon::Fire(bool all)
{
    const int32_t passes = all ? kMaxShotsPerFire : 1;
    bool fired = false;
    int32_t status = kNotReady;
    for (int32_t pass = 0; pass < passes; ++pass) {
        status = CheckFire(0);
        if (status != kClearToFire)
            break;
        if (!IsReady()) {
            status = kNotReady;
            break;
        }
        if (fTargetID == -1) {
            status = kNotAllowed;
            break;
        }
        if (!UpdateTargetBearing(-1)) {
            status = kNotInArc;
            break;
        }
        if (!fOnLine) {
            status = kNotUsable;
            break;
        }
        const int32_t range = CheckRange();
        if (range != 0) {
            status = range < 0 ? kTooClose : kOutOfRange;
            break;
        }
        FireShot(GetOffCentreAngle());
        // The highest element that is exactly full pays for the shot, with element 1 as the
        // fallback. Charges of 2, 1, 2 and 0.5 in standard mode spend element 3.
        int32_t spent = 1;
        for (int32_t element = kMaxElements; element >= 2; --element) {
            if (ElementCharge(element) == fMaxCharge) {
                spent = element;
                break;
            }
        }
        ElementCharge(spent) = 0.0f;
        if (fFiringMode != kMaximum)
            fRefireTimers[static_cast<std::size_t>(spent - 1)] = kRefireTime;
        // A limited mount loses one shot with each shot (the refire time takes none).
        if (fShotsLeft > 0)
            --fShotsLeft;
        MarkChanged();
        fired = true;
        SetMode(fFiringMode);
    }
    return fired ? kFired : status;
}

float tFusionCannon::GetHoldEnergy(int8_t element, uint8_t mode)
{
    if (!nWeapons::IsPricedForHolding(*this, element))
        return 0.0f;
    // The price is that of the mode passed in, not the current one, so a mode can be priced before
    // switching to it.
    const tFusionCannonModeSizes* sizes = FusionCannonSizesOf(mode);
    return sizes != nullptr ? sizes->fHold : 0.0f;
}

float tFusionCannon::GetArmEnergy(int8_t element, uint8_t mode)
{
    if (!nWeapons::IsPricedForArming(*this, element))
        return 0.0f;
    const tFusionCannonModeSizes* sizes = FusionCannonSizesOf(mode);
    return sizes != nullptr ? sizes->fArm : 0.0f;
}

// A mode without sizes leaves the table empty. SetMode does not call this, so the table keeps the
// old mode's reach until it is built again.
void tFusionCannon::BuildRangeTable()
{
    fRangeTable.Clear();
    if (FusionCannonSizesOf(fFiringMode) == nullptr)
        return;
    // Outside the standard mode of the ship's cannon only the first three brackets
    // reach, and the table's bracket numbers stay the damage columns.
    const bool allBrackets = fWeaponType == kShipType && fFiringMode == kStandard;
    if (fWeaponType == kShipType || fWeaponType == kFighterType)
        fRangeTable.AddRanges(kFusionCannonBounds.data(), allBrackets ? tFusionCannon::kBrackets : kFighterBrackets);
}

void tFusionCannon::FireShot(float angle)
{
    // The damage die is drawn before the delay's die. Swapping the two would change every result
    // for a given random sequence.
    const int32_t damage = RollDamage();
    tShipServices* services = Services();
    const int32_t newID = services != nullptr ? services->World().NextFreeID() : -1;
    const auto body = nWeapons::DirectBody(*this, newID, damage);
    const float delay = nWeapons::ShotDelay(angle, kFusionCannonDelayPerDegree, RollBelow(6) + 1);
    nWeapons::QueueShot(services, body, delay);
    if (fFiringMode == kMaximum && fWeaponType == kShipType) {
        fCurrentHealth = std::max(fCurrentHealth - kHealthPerBox, 0);
        nWeapons::HurtFiringShip(services, fTargetBearing, 1, 1);
    }
}

int32_t tFusionCannon::RollDamage()
{
    int32_t die = RollBelow(6) + 1;
    // The adjusted roll may leave the range 1 to 6; LookUpDamage handles both ends. The effective
    // range serves only the look-up, while the log gets the measured one.
    die = nWeapons::AdjustedRoll(fOwner, die);
    const float range = nWeapons::EffectiveRange(fOwner, fRangeToTarget);
    const int32_t damage = LookUpDamage(die, range);
    nWeapons::LogWeaponDamage(GetShipID(), fTargetID, fRangeToTarget, damage, "Fusion");
    return damage;
}

int32_t FusionCreatorAnchor()
{
    return CountLinkedCreators({"tStandard_Fusion_Creator", "tStandard_Fusion_Fighter_Creator"});
}
