/*
 * Picks the firing option for the weapons of each direct-fire family and filters the targets some
 * of them may fire at. Each constructor fills an option table through BuildOptions; ChooseOptions
 * then either applies the fleet's order to the whole group or lets ChooseFor judge weapon by
 * weapon from firing mode, range and time to charge. The result goes into the plan's record as a
 * row of that table. NeverClosesTo and TargetOutweighs keep their answers for one pass, so
 * ChooseOptions must clear them before its loop.
 */
#include "ai/officers/DirectFireOfficers.h"

#include "ai/manager/AIManager.h"
#include "ai/officers/FiringSolution.h"
#include "ai/officers/WeaponFireControl.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "weapons/BaseWeapon.h"

#include <iterator>

namespace nAI {

namespace {

// The weapon kinds of the families.
constexpr int32_t kDisruptorLow = 18, kDisruptorHigh = 22;
constexpr int32_t kFusionLow = 14, kFusionHigh = 15;
constexpr int32_t kVortaneLow = 16, kVortaneHigh = 17;
constexpr int32_t kQuellonLow = 11, kQuellonHigh = 12;
constexpr int32_t kQXLKind = 23;
// A PF's class type.
constexpr int32_t kPFClass = 1;
// The fleet's weapons-free values that leave the choice to the officer.
constexpr uint32_t kFreeChoice = 0;
constexpr uint32_t kFreeChoiceToo = 4;

}  // namespace

// One table serves the whole group, with the energies of each mode read from the first weapon.
// Without weapons there is nothing to read and the table stays as it was; rows beyond kOptions are
// dropped.
void tAIDirectFireOfficer::BuildOptions(const tOptionRow* rows, int32_t count)
{
    if (GetWeaponCount() <= 0)
        return;
    tBaseWeapon& first = *Weapon(0).fWeapon;
    for (int32_t i = 0; i < count && i < kOptions; ++i) {
        const tOptionRow& row = rows[i];
        Option(i) = tAIWeaponOption(row.fMode, first.GetArmEnergy(-1, row.fMode), first.GetHoldEnergy(-1, row.fMode),
                                    row.fNext, row.fExtra);
    }
}

// Both values are rows of the option table, not firing modes: current is the row the weapon is
// taken to be in, chosen the row wanted for it.
void tAIDirectFireOfficer::Choose(const tAIPlan& plan, int32_t w, uint8_t current, int8_t chosen)
{
    MutableWeapon(w).fOption = current;
    Record(plan).fOption[static_cast<std::size_t>(w)] = chosen;
}

// Leaves the weapon's current row alone, for callers that have set it already or do not change it.
void tAIDirectFireOfficer::ChooseOnly(const tAIPlan& plan, int32_t w, int8_t chosen)
{
    Record(plan).fOption[static_cast<std::size_t>(w)] = chosen;
}

void tAIDirectFireOfficer::ChooseOptions(const tAIPlan& plan, int32_t targetId)
{
    if (const tWeaponFireControl* fleet = FireControl()) {
        const uint32_t value = fleet->GetWeaponsFree(fShipID);
        // Values 0 and 4 fall through to the officer's own choice; any other gives the whole group
        // one answer, whatever the range.
        if (value != kFreeChoice && value != kFreeChoiceToo) {
            uint8_t current = 0;
            int8_t chosen = 0;
            FleetChoice(value, current, chosen);
            for (int32_t w = 0; w < GetWeaponCount(); ++w)
                Choose(plan, w, current, chosen);
            return;
        }
    }
    const float range = RangeNow(plan, targetId);
    // The kept answers belong to the last pass, when the ships may have stood elsewhere.
    fCloses.fill({});
    fOutweighs = -1;
    for (int32_t w = 0; w < GetWeaponCount(); ++w)
        ChooseFor(w, plan, targetId, range);
}

// Remembers the answer for each range asked, so several weapons asking the same question share one
// calculation. A range of 0 marks a free slot, so callers must ask for ranges above 0. When the
// slots are full the answer is worked out but not kept.
bool tAIDirectFireOfficer::NeverClosesTo(const tAIPlan& plan, int32_t targetId, float range)
{
    for (tCloses& kept : fCloses) {
        if (kept.fRange == range)
            return kept.fNever;
        if (kept.fRange == 0.0f) {
            kept = {range, NeverCloses(plan, targetId, range)};
            return kept.fNever;
        }
    }
    return NeverCloses(plan, targetId, range);
}

// The first call of a pass settles the answer, so calls within one pass must use the same share.
// With a share of 1.5 and an own value of 100, a target of 151 outweighs and one of 150 does not.
// If either ship is missing the answer is no.
bool tAIDirectFireOfficer::TargetOutweighs(int32_t targetId, float share)
{
    if (fOutweighs < 0) {
        const tEntityShip* own = Ship();
        const tEntityShip* target = tEntityShip::Of(Manager().Entities().GetEntity(targetId));
        fOutweighs =
            own != nullptr && target != nullptr &&
                    static_cast<float>(target->GetSystemsValue()) > share * static_cast<float>(own->GetSystemsValue())
                ? 1
                : 0;
    }
    return fOutweighs != 0;
}

// A target that is gone, or is no ship, counts as not big, so FireAtBigShip holds fire.
bool tAIDirectFireOfficer::IsBigShip(int32_t targetId) const
{
    const tEntityShip* target = tEntityShip::Of(Manager().Entities().GetEntity(targetId));
    return target != nullptr && !target->IsFighterOrShuttle();
}

int32_t tAIDirectFireOfficer::FireAtBigShip(const tAIPlan& plan, bool force, int32_t most)
{
    if (!IsBigShip(TargetID()))
        return 0;
    // Naming the base class matters: a plain call to Fire would land in the override that called
    // this and recurse without end.
    return tAIWeaponOfficer::Fire(plan, force, most);
}

// In mode 0 a weapon far from charged moves to row 1, unless the ship stands off and will not come
// closer; one that is nearly charged stays in row 0 so long as the range is at least 1.
void tAIDirectFireOfficer::ChooseCharged(int32_t w, const tAIPlan& plan, int32_t targetId, float range)
{
    tBaseWeapon& weapon = *Weapon(w).fWeapon;
    switch (weapon.GetFiringMode()) {
    case 0:
        if (range < 1.0f)
            Choose(plan, w, 0, 1);
        else if (weapon.GetTimeToCharge(0) > kChargedSoon)
            Choose(plan, w, 0,
                   range >= kCloseRange && NeverClosesTo(plan, targetId, kCloseRange) ? int8_t{0} : int8_t{1});
        else
            Choose(plan, w, 0, 0);
        break;
    case 1:
        // The test is strict here but not in mode 0, so at exactly the close range a ship that
        // never closes keeps either mode as it is.
        Choose(plan, w, 1, range > kCloseRange && NeverClosesTo(plan, targetId, kCloseRange) ? int8_t{0} : int8_t{1});
        break;
    // In other modes nothing is written, and the record keeps what it held.
    default:
        break;
    }
}

// Disruptor.

tAIDisruptorOfficer::tAIDisruptorOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIDisruptorOfficer(manager, planner, shipID, kDisruptorLow, kDisruptorHigh)
{
}

tAIDisruptorOfficer::tAIDisruptorOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t low,
                                         int32_t high)
    : tAIDirectFireOfficer(manager, planner, shipID, low, high)
{
    // Row and firing mode are the same number here, which ChooseCharged relies on.
    static constexpr tOptionRow kRows[] = {{0, -1, 0}, {1, 0, 1}};
    BuildOptions(kRows, static_cast<int32_t>(std::size(kRows)));
}

void tAIDisruptorOfficer::FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const
{
    // Only 2 asks for row 1; 1 or 3, for instance, gives row 0.
    chosen = value == 2 ? 1 : 0;
    current = static_cast<uint8_t>(chosen);
}

void tAIDisruptorOfficer::ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range)
{
    ChooseCharged(w, plan, targetId, range);
}

// Vortane.

tAIVortaneOfficer::tAIVortaneOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIDisruptorOfficer(manager, planner, shipID, kVortaneLow, kVortaneHigh)
{
}

void tAIVortaneOfficer::FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const
{
    // The default is the reverse of the disruptor's: only 1 gives row 0, so 3 gives row 1 here.
    // The table and the officer's own choice are shared with the disruptor.
    chosen = value == 1 ? 0 : 1;
    current = static_cast<uint8_t>(chosen);
}

int32_t tAIVortaneOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    return FireAtBigShip(plan, force, most);
}

// Fusion.

tAIFusionOfficer::tAIFusionOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIDirectFireOfficer(manager, planner, shipID, kFusionLow, kFusionHigh)
{
    // The third row is mode 7, so from here on a row number must not be taken for a mode.
    static constexpr tOptionRow kRows[] = {{0, -1, 0}, {1, 0, 1}, {7, 1, 1}};
    BuildOptions(kRows, static_cast<int32_t>(std::size(kRows)));
}

void tAIFusionOfficer::FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const
{
    chosen = value == 1 ? 0 : value == 2 ? 1 : 2;
    current = static_cast<uint8_t>(chosen);
}

void tAIFusionOfficer::ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range)
{
    tBaseWeapon& weapon = *Weapon(w).fWeapon;
    switch (weapon.GetFiringMode()) {
    case 0: {
        // A weapon about to be charged is left to finish in row 0, as is one whose ship stays
        // outside the close range.
        if (weapon.GetTimeToCharge(0) <= kChargedSoon ||
            (range >= kCloseRange && NeverClosesTo(plan, targetId, kCloseRange))) {
            Choose(plan, w, 0, 0);
            break;
        }
        // Row 1 is for a target that outweighs the ship, row 2 for the others.
        Choose(plan, w, 0, TargetOutweighs(targetId, kStrongerTarget) ? int8_t{1} : int8_t{2});
        break;
    }
    case 1:
        Choose(plan, w, 1, range > kCloseRange && NeverClosesTo(plan, targetId, kCloseRange) ? int8_t{0} : int8_t{1});
        break;
    case 7:
        // Mode 7 is row 2 and is kept whatever the range or target.
        Choose(plan, w, 2, 2);
        break;
    default:
        break;
    }
}

int32_t tAIFusionOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    return FireAtBigShip(plan, force, most);
}

// Quellon.

tAIQuellonOfficer::tAIQuellonOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIDirectFireOfficer(manager, planner, shipID, kQuellonLow, kQuellonHigh)
{
    // The order differs from the modes: row 1 is mode 3 and row 2 is mode 1.
    static constexpr tOptionRow kRows[] = {{0, -1, 0}, {3, -1, 0}, {1, 0, 1}};
    BuildOptions(kRows, static_cast<int32_t>(std::size(kRows)));
}

void tAIQuellonOfficer::FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const
{
    // 1 gives row 0, 2 gives row 2, and another value such as 3 gives row 1.
    if (value == 1) {
        current = 0;
        chosen = 0;
    } else if (value == 2) {
        current = 2;
        chosen = 2;
    } else {
        current = 2;
        chosen = 1;
    }
}

void tAIQuellonOfficer::ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range)
{
    tBaseWeapon& weapon = *Weapon(w).fWeapon;
    switch (weapon.GetFiringMode()) {
    case 0: {
        // Set here because the branches below use ChooseOnly or write no choice at all.
        MutableWeapon(w).fOption = 0;
        if (range > kLongRange) {
            // Changes the weapon directly instead of recording a choice; once it reports mode 3,
            // the case for that mode decides.
            weapon.SetFiringMode(3);
            break;
        }
        const tEntity* own = Manager().Entities().GetEntity(fShipID);
        const tEntity* target = Manager().Entities().GetEntity(targetId);
        // It is enough that one of the two has the other as its target. Then row 2 is chosen
        // without looking at charge or range.
        const bool facingOff =
            own != nullptr && target != nullptr && (own->GetTargetID() == targetId || target->GetTargetID() == fShipID);
        if (facingOff)
            ChooseOnly(plan, w, 2);
        else if (weapon.GetTimeToCharge(0) <= kChargedLater ||
                 (range >= kCloseRange && NeverClosesTo(plan, targetId, kCloseRange)))
            ChooseOnly(plan, w, 0);
        else
            ChooseOnly(plan, w, 2);
        break;
    }
    case 1:
        Choose(plan, w, 2, range > kCloseRange && NeverClosesTo(plan, targetId, kCloseRange) ? int8_t{0} : int8_t{2});
        break;
    case 3:
        // At or beyond the long range row 1 is kept without asking whether the ship will close.
        Choose(plan, w, 1, range < kLongRange && NeverClosesTo(plan, targetId, kLongRange) ? int8_t{0} : int8_t{1});
        break;
    default:
        break;
    }
}

int32_t tAIQuellonOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    return FireAtBigShip(plan, force, most);
}

// Writes one value per weapon, the first at each[0], so the array must hold end - first values.
// The penalty comes from the bracket seen from the weapon's own mount, so two weapons may differ
// at the same sample: damage 8 with a penalty of 3 counts as 5. Nothing stops the result from
// going below zero.
void tAIQuellonOfficer::DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution,
                                  const tMomentSample& sample, float* each)
{
    for (int32_t w = first; w < end; ++w) {
        const float damage = SolutionDamageAt(w, solution, sample);
        const tWeaponEntry& entry = Weapon(w);
        const uint8_t own = solution.WeaponBracket(entry.fMount, sample.fAspect, sample.fBracket);
        each[w - first] = damage - entry.fWeapon->GetBracketPenalty(own);
    }
}

// QXL.

tAIQXLOfficer::tAIQXLOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIDirectFireOfficer(manager, planner, shipID, kQXLKind)
{
    static constexpr tOptionRow kRows[] = {{0, 2, 0}, {1, 0, 1}, {2, -1, 0}};
    BuildOptions(kRows, static_cast<int32_t>(std::size(kRows)));
}

void tAIQXLOfficer::FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const
{
    chosen = value == 1 ? 0 : value == 2 ? 1 : 2;
    current = static_cast<uint8_t>(chosen);
}

void tAIQXLOfficer::ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range)
{
    (void)targetId;
    // Range alone decides, and the bounds are exclusive: 100 gives row 1, while exactly 160 falls
    // back to row 0, as does the gap up to and including 310.
    if (range > 41.0f && range < 160.0f)
        ChooseOnly(plan, w, 1);
    else if (range > 310.0f && range < kFarthest)
        ChooseOnly(plan, w, 2);
    else
        ChooseOnly(plan, w, 0);
}

float tAIQXLOfficer::Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force)
{
    const float range = RangeNow(plan, targetId);
    // Both limits are themselves out of range, so a shot at exactly kNearest or kFarthest is worth
    // nothing to the plan.
    if (range <= kNearest || range >= kFarthest)
        return 0.0f;
    return tAIDirectFireOfficer::Evaluate(plan, targetId, samples, force);
}

int32_t tAIQXLOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    const tEntityShip* target = tEntityShip::Of(Manager().Entities().GetEntity(TargetID()));
    // Stricter than FireAtBigShip: besides fighters and shuttles it also spares ships of class
    // type 1.
    if (target == nullptr || target->IsFighterOrShuttle() || target->GetClassTypeOfShip() == kPFClass)
        return 0;
    return tAIDirectFireOfficer::Fire(plan, force, most);
}

}  // namespace nAI
