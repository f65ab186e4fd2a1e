/*
 * Spends a budget of repair points on a damaged ship by walking a fixed table of goals in order.
 * ApplyRepairPlan hands each step the points still left and subtracts what the step reports as
 * used. A weapon step goes through RepairRun entry by entry, a system step goes straight to
 * RepairEntry, and RepairEntry alone changes a box count. The subtractions are unsigned, so no
 * helper may report more points than it was given. The damage is changed in place, and the table
 * and its fractions are constant.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/RepairPlan.h"

#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <algorithm>

namespace nAsyncDatabaseProcedure {

namespace {

constexpr tRepairStep System(uint8_t entry, uint8_t mode, uint8_t value)
{
    return {tRepairStep::kSystem, mode, value, entry};
}
constexpr tRepairStep Weapons(uint8_t kind, uint8_t value)
{
    return {kind, tRepairStep::kPercent, value, 0};
}

constexpr uint8_t kPercent = tRepairStep::kPercent;
constexpr uint8_t kLevel = tRepairStep::kLevel;
constexpr uint8_t kUpper = tRepairStep::kUpperWeapons;
constexpr uint8_t kLower = tRepairStep::kLowerWeapons;

// The signed byte of a single-precision value truncated toward zero; NaN gives 0.
int8_t TruncToInt8(float value)
{
    // NaN is the one value unequal to itself. It has to be caught first, since both range
    // comparisons below are false for it and converting it to an integer is undefined.
    if (!(value == value))
        return 0;
    // Inside the range the conversion itself truncates toward zero.
    return value <= -128.0f ? int8_t(-128) : value >= 127.0f ? int8_t(127) : static_cast<int8_t>(value);
}

// value / 100 in single precision for every step value, worked out once.
constexpr std::array<float, 256> kFractions = [] {
    // The index is a uint8_t step value, so 256 entries cover every possible index.
    std::array<float, 256> fractions{};
    for (int v = 0; v < 256; ++v)
        fractions[v] = float(v) / 100.0f;
    return fractions;
}();

[[gnu::cold, gnu::noinline]] void ReportProblem(int8_t current, int8_t maximum)
{
    nLog::ErrorStream << "Problem repairing ship, CurState = " << int(current) << " MaxState = " << int(maximum)
                      << nLog::EndMessage;
}

// Raises the entries first to last, both included, in index order. Each entry is offered only what
// the earlier ones left, so a short budget fills the low indices first and the sum never exceeds
// points.
uint32_t RepairRun(tDamageState::tEntries& current, const tDamageState::tEntries& maximum, int first, int last,
                   const tRepairStep& step, uint32_t points)
{
    uint32_t used = 0;
    for (int i = first; i <= last && used < points; ++i)
        used += RepairEntry(current[i], maximum[i], step.fMode, step.fValue, points - used);
    return used;
}

}  // namespace

// An entry may come up several times with rising goals, so that vital entries get a first share
// early. With a maximum of 20, system entry 0 goes to 6, then 10, then 20. Goals are absolute, so
// a later step only adds the difference. A row left out would still compile, as a zeroed step that
// aims entry 0 at 0 % and does nothing.
const std::array<tRepairStep, kRepairStepCount> kRepairPlan = {{
    System(14, kPercent, 100), System(0, kLevel, 6),      System(1, kLevel, 6),      System(2, kLevel, 6),
    Weapons(kUpper, 55),       Weapons(kLower, 25),       System(6, kPercent, 100),  System(7, kPercent, 100),
    System(8, kPercent, 100),  System(0, kLevel, 10),     System(1, kLevel, 10),     System(2, kLevel, 10),
    Weapons(kUpper, 100),      Weapons(kLower, 50),       System(21, kPercent, 100), System(3, kPercent, 100),
    System(9, kPercent, 100),  System(4, kPercent, 100),  System(13, kPercent, 100), System(15, kPercent, 100),
    System(16, kPercent, 100), System(0, kPercent, 100),  System(1, kPercent, 100),  System(2, kPercent, 100),
    Weapons(kLower, 100),      System(5, kPercent, 100),  System(10, kPercent, 100), System(11, kPercent, 100),
    System(12, kPercent, 100), System(17, kPercent, 100), System(18, kPercent, 100), System(19, kPercent, 100),
    System(20, kPercent, 100), System(23, kPercent, 100), System(24, kPercent, 100),
}};

uint32_t RepairEntry(int8_t& current, int8_t maximum, uint8_t mode, uint8_t value, uint32_t points)
{
    // Past this check 0 <= current <= maximum <= 127 holds, which the arithmetic below relies on.
    if (current < 0 || maximum < 0 || current > maximum) {
        ReportProblem(current, maximum);
        return 0;
    }
    int delta = 0;
    // The percentage is rounded half up before the truncation: 55 % of 10 is 5.5, plus 0.5 is 6,
    // less a current 3 gives a delta of 3.
    if (mode == tRepairStep::kPercent)
        delta = TruncToInt8(float(maximum) * kFractions[value] + 0.5f - float(current));
    else if (mode == tRepairStep::kLevel)
        delta = (value < maximum ? int(value) : int(maximum)) - current;
    else
        QV_VALIDATE(false);
    // An entry already at or above the step's goal is never lowered and costs nothing.
    if (delta < 1)
        return 0;
    const uint32_t used = uint32_t(delta) > points ? points : uint32_t(delta);
    current = static_cast<int8_t>(std::min<int>(int(current) + int(used), maximum));
    return used;
}

uint32_t ApplyRepairPlan(tDamageState& damage, uint32_t points)
{
    for (const tRepairStep& step : kRepairPlan) {
        if (points == 0)
            break;
        switch (step.fKind) {
        case tRepairStep::kSystem:
            points -= RepairEntry(damage.fSystemBoxes[step.fEntry], damage.fSystemMaximum[step.fEntry], step.fMode,
                                  step.fValue, points);
            break;
        case tRepairStep::kUpperWeapons:
            // Entries 10 to 24 are the upper run and 0 to 9 the lower, so the two steps never
            // touch the same weapon.
            points -= RepairRun(damage.fWeaponBoxes, damage.fWeaponMaximum, 10, 24, step, points);
            break;
        case tRepairStep::kLowerWeapons:
            points -= RepairRun(damage.fWeaponBoxes, damage.fWeaponMaximum, 0, 9, step, points);
            break;
        default:
            QV_VALIDATE(false);
            break;
        }
    }
    return points;
}

}  // namespace nAsyncDatabaseProcedure
