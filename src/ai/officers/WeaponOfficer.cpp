/*
 * Rates what a ship's weapons of one kind or range of kinds would do to a target under each plan,
 * asks for the power they need, and later sets their modes and fires them. The constructor gathers
 * the weapons. Evaluate scores the sampled moments into the manager's shared scratch and condenses
 * them into the plan's record: options, power needs, fire marks and total. Act spends the granted
 * energy on that record and Fire shoots the marked weapons, so both depend on an earlier Evaluate
 * for the same plan option. Options form chains through fNext, along which a weapon falls back
 * when energy runs short.
 */
#include "ai/officers/WeaponOfficer.h"

#include "ai/angles/PathQuery.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/WeaponFireControl.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

// Any index outside the option table, usually -1, means "no option" and also ends a fallback
// chain.
bool IsOption(int32_t option)
{
    return option >= 0 && option < tAIWeaponOfficer::kOptions;
}

}  // namespace

// Weights damage by how weak the facing shield is. The bands meet at their edges like this: 1
// gives 3 and marks the shield down, 5 gives 1.5, and both 10 and 30 give 1. A damage of 8 against
// strength 4 counts as 16.
float tAIWeaponOfficer::ShieldFactor(float strength, uint8_t& down)
{
    down = 0;
    if (strength <= 1.0f) {
        down = 1;
        return 3.0f;
    }
    if (strength < 5.0f)
        return 2.0f;
    if (strength < 10.0f)
        return 1.5f;
    if (strength > 30.0f)
        return 0.75f;
    return 1.0f;
}

// The options go to -1 rather than 0, because 0 is a real option. Until options are chosen again,
// the record neither asks for power nor spends any.
void tAIWeaponOfficer::tPlanRecord::Reset()
{
    fTotal = 0.0f;
    fFire.fill(0);
    fOption.fill(-1);
    fPowered.fill(0.0f);
    fValue.fill(0);
}

tAIWeaponOfficer::tAIWeaponOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t kind)
    : tAIOfficer(shipID),
      tPriorityPowerRequest(planner),
      fAI(&manager),
      fKindLow(kind),
      fKindHigh(-1)
{
    // The weapons are gathered at construction, so the ship and its systems must already exist;
    // otherwise the officer starts with no weapons.
    mTakeWeapons();
}

tAIWeaponOfficer::tAIWeaponOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t low,
                                   int32_t high)
    : tAIOfficer(shipID),
      tPriorityPowerRequest(planner),
      fAI(&manager),
      fKindLow(low),
      fKindHigh(high)
{
    mTakeWeapons();
}

// Both ends of the range belong to it: low 11 and high 12 take kinds 11 and 12. A high of -1 takes
// the low kind alone.
bool tAIWeaponOfficer::mTakes(int32_t kind) const
{
    if (fKindHigh == -1)
        return kind == fKindLow;
    return kind >= fKindLow && kind <= fKindHigh;
}

void tAIWeaponOfficer::mTakeWeapons()
{
    tEntityShip* ship = Ship();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    // Mounts are taken in rising order until the table is full, so matching weapons on later
    // mounts are left out. The entries hold plain pointers into the ship's set and the mount
    // number by which the firing solution knows the weapon.
    for (int32_t mount = 0; mount < kMounts && fWeaponCount < kMaxWeapons; ++mount) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
        if (weapon == nullptr || !mTakes(weapon->GetWeaponType()))
            continue;
        tWeaponEntry& entry = fWeapons[fWeaponCount++];
        entry.fWeapon = weapon;
        entry.fMount = static_cast<uint8_t>(mount);
    }
}

void tAIWeaponOfficer::SetFleetGroup(tFleetGroup* group)
{
    tAIOfficer::SetFleetGroup(group);
    // The same group is kept a second time as the narrower interface that Fire asks for leave. A
    // null group removes that check.
    fFireControl = group;
}

tEntityShip* tAIWeaponOfficer::Ship() const
{
    return tEntityShip::Of(fAI->Entities().GetEntity(fShipID));
}

// A solution handed in from outside goes before the ship's own. The result is null when there is
// neither, and callers must check for it.
const tFiringSolution* tAIWeaponOfficer::Solution() const
{
    if (fGivenSolution != nullptr)
        return fGivenSolution;
    tEntityShip* ship = Ship();
    return ship != nullptr ? tShipFiringSolution::Of(*ship) : nullptr;
}

tRangeForecast& tAIWeaponOfficer::Forecasts() const
{
    if (fGivenForecasts != nullptr)
        return *fGivenForecasts;
    return fAI->FlightPaths();
}

tPathQuery tAIWeaponOfficer::Key(const tAIPlan& plan, int32_t targetId) const
{
    tPathQuery query;
    query.fOwnID = fShipID;
    // A plan without an option may carry -1, which would turn into a huge unsigned manoeuvre
    // number; it is asked as manoeuvre 0 instead.
    query.fManoeuvre = static_cast<uint32_t>(std::max(plan.fOption, 0));
    query.fMode = tPathQuery::kOtherEntity;
    query.fOtherID = targetId;
    query.fCreate = 1;
    return query;
}

float tAIWeaponOfficer::RangeNow(const tAIPlan& plan, int32_t targetId) const
{
    return Forecasts().RangeAt(0.0f, Key(plan, targetId));
}

bool tAIWeaponOfficer::NeverCloses(const tAIPlan& plan, int32_t targetId, float range) const
{
    // An exact comparison: 1000 is read as "not reached", and any smaller time counts as closing.
    return Forecasts().TimeUntilRange(0.0f, range, Key(plan, targetId)) == 1000.0f;
}

tAIWeaponOfficer::tPlanRecord& tAIWeaponOfficer::Record(const tAIPlan& plan)
{
    // Out-of-range options share the nearest record instead of indexing outside the array: -1 uses
    // record 0.
    return fPlans[static_cast<std::size_t>(std::clamp(plan.fOption, 0, kPlans - 1))];
}

const tAIWeaponOfficer::tPlanRecord& tAIWeaponOfficer::Record(const tAIPlan& plan) const
{
    return fPlans[static_cast<std::size_t>(std::clamp(plan.fOption, 0, kPlans - 1))];
}

// Returns the sum of the present scores of the weapons that should fire now. Weapons better kept
// for a later moment add nothing, even though their later score is higher.
float tAIWeaponOfficer::Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force)
{
    if (samples.fCount <= 0 || Ship() == nullptr)
        return 0.0f;
    const tFiringSolution* solution = Solution();
    if (solution == nullptr)
        return 0.0f;
    fLastPlan = &plan;
    // Set before the scoring, because the damage queries read the target from this field.
    fTargetID = targetId;
    tWeaponScratch& scratch = fAI->WeaponScratch();
    const uint8_t count = ScoreSamples(plan, *solution, samples, scratch);
    fSlowShips = -1;
    tPlanRecord& record = Record(plan);
    // The order matters: Reset clears the options, ChooseOptions fills them in and RequestPower
    // reads them.
    record.Reset();
    ChooseOptions(plan, targetId);
    RequestPower(plan, targetId);
    for (int32_t w = 0; w < fWeaponCount; ++w) {
        const auto index = static_cast<std::size_t>(w);
        const uint8_t best = BestSample(w, count, scratch);
        const bool fire = ShouldFire(w, best, count, scratch, force, targetId);
        record.fFire[index] = fire ? 1 : 0;
        if (fire) {
            // Record 0 is the present moment. A score of 12.7 adds 12.7 to the total, while the
            // weapon's own value is cut to 12.
            const float now = scratch.fRecords[0].fScore[index];
            record.fTotal += now;
            record.fValue[index] = static_cast<int32_t>(now);
        } else {
            record.fValue[index] = 0;
        }
    }
    // Marks the speeds as unread again, so a later evaluation does not reuse the answer for this
    // target.
    fSlowShips = -1;
    return record.fTotal;
}

float tAIWeaponOfficer::EvaluateUnlessHeld(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples,
                                           bool force)
{
    if (Ship() == nullptr)
        return 0.0f;
    // A hold clears the record as well as returning 0, so no fire mark from an earlier evaluation
    // survives. The target is still noted.
    if (fHoldOnShieldsDown != 0 && !force) {
        fTargetID = targetId;
        Record(plan).Reset();
        return 0.0f;
    }
    // The qualified name runs this class's rating directly, even when a derived class has its own
    // Evaluate.
    return tAIWeaponOfficer::Evaluate(plan, targetId, samples, force);
}

// Each score is working units times damage per unit times time weight times shield factor. Two
// units of 5 damage at weight 1 and factor 1.5 score 15, or 1.5 when the first unit is not ready
// in time. The returned count is clamped to the size of the scratch.
uint8_t tAIWeaponOfficer::ScoreSamples(const tAIPlan& plan, const tFiringSolution& solution,
                                       const tMomentSamples& samples, tWeaponScratch& scratch)
{
    (void)plan;
    const int32_t count = std::clamp(samples.fCount, 0, kMomentSamples);
    const float horizon = fAI->FlightPaths().GetHorizon();
    // The working units and the first unit's ready time, read once: nothing changes
    // them while the moments are rated.
    std::array<float, kMaxWeapons> units{};
    std::array<float, kMaxWeapons> firstReady{};
    for (int32_t w = 0; w < fWeaponCount; ++w) {
        const tWeaponEntry& entry = fWeapons[static_cast<std::size_t>(w)];
        units[static_cast<std::size_t>(w)] = static_cast<float>(entry.fWeapon->GetWorkingElements());
        firstReady[static_cast<std::size_t>(w)] = solution.UnitReadyTime(entry.fMount, 0);
    }
    for (int32_t c = 0; c < count; ++c) {
        const tMomentSample& sample = samples.fSamples[static_cast<std::size_t>(c)];
        tWeaponScratch::tRecord& record = scratch.fRecords[static_cast<std::size_t>(c)];
        // A moment stands for the time up to the next one, the last for the time up to the
        // horizon. With moments at 0 and 0.5, a unit ready at 0.3 counts as ready for the first.
        const float readyBy = c + 1 < count ? samples.fSamples[static_cast<std::size_t>(c + 1)].fTime : horizon;
        record.fTime = sample.fTime;
        record.fShieldsDown = 0;
        // The zeros must be written out, because the scratch is shared and still holds scores from
        // earlier ratings.
        if (sample.fBracket == tMomentSample::kInvalid) {
            for (int32_t w = 0; w < fWeaponCount; ++w)
                record.fScore[static_cast<std::size_t>(w)] = 0.0f;
            continue;
        }
        const float weight = TimeWeight(sample.fTime);
        const float factor = ShieldFactor(sample.fFacingStrength, record.fShieldsDown);
        std::array<float, kMaxWeapons> damages;
        DamagesAt(0, fWeaponCount, solution, sample, damages.data());
        for (int32_t w = 0; w < fWeaponCount; ++w) {
            const auto index = static_cast<std::size_t>(w);
            const float each = damages[index];
            float score = 0.0f;
            if (each != 0.0f) {
                float damage = units[index] * each;
                // Unready weapons keep a tenth of their score instead of zero, so they can still
                // be compared between moments.
                if (!(firstReady[index] <= readyBy))
                    damage *= 0.1f;
                score = damage * weight * factor;
            }
            record.fScore[index] = score;
        }
    }
    return static_cast<uint8_t>(count);
}

uint8_t tAIWeaponOfficer::BestSample(int32_t weapon, uint8_t count, const tWeaponScratch& scratch) const
{
    const auto index = static_cast<std::size_t>(weapon);
    uint8_t best = 0;
    // The best score so far is held, not read back through the best moment each time.
    float top = scratch.fRecords[0].fScore[index];
    for (uint8_t c = 1; c < count && c < kMomentSamples; ++c) {
        const float score = scratch.fRecords[c].fScore[index];
        // Ties go to the later moment: scores of 4, 7 and 7 give moment 2. ShouldFire relies on
        // this to wait when waiting costs nothing.
        if (score >= top) {
            best = c;
            top = score;
        }
    }
    return best;
}

float tAIWeaponOfficer::mSpeedOf(int32_t entity) const
{
    const tPhysicalEntity* physical = tPhysicalEntity::Of(fAI->Entities().GetEntity(entity));
    return physical != nullptr ? physical->GetSpeed() * 10.0f : 0.0f;
}

// Fires now if the present moment is the best, if forced, or if both ships are slow. Force
// overrides only the waiting: a weapon with no present score, or one held because the shield is
// down, stays silent.
bool tAIWeaponOfficer::ShouldFire(int32_t weapon, uint8_t best, uint8_t count, const tWeaponScratch& scratch,
                                  bool force, int32_t targetId)
{
    (void)count;
    const tWeaponScratch::tRecord& now = scratch.fRecords[0];
    const float score = now.fScore[static_cast<std::size_t>(weapon)];
    if (!(score > 0.0f))
        return false;
    if (fHoldOnShieldsDown != 0 && now.fShieldsDown != 0)
        return false;
    // An equal later moment is the best one (BestSample), so an equal score now waits.
    if (best == 0 || force)
        return true;
    // The speeds do not change while the weapons are rated: read once per evaluation.
    if (fSlowShips < 0)
        fSlowShips = mSpeedOf(fShipID) + mSpeedOf(targetId) < kSlowSpeeds ? 1 : 0;
    return fSlowShips != 0;
}

float tAIWeaponOfficer::SolutionDamageAt(int32_t weapon, const tFiringSolution& solution,
                                         const tMomentSample& sample) const
{
    const tWeaponEntry& entry = fWeapons[static_cast<std::size_t>(weapon)];
    if (entry.fMount >= kMounts)
        return 0.0f;
    return solution.Damage(entry.fMount, fTargetID, sample.fAspect, sample.fBracket, sample.fTime);
}

// The results are packed from the start of the output: each[0] belongs to weapon first, not to
// weapon 0. The caller must provide room for end - first values.
void tAIWeaponOfficer::DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution,
                                 const tMomentSample& sample, float* each)
{
    // The solution answers for the weapons' mounts in one call, in the same order.
    std::array<uint8_t, kMaxWeapons> mounts;
    int32_t count = 0;
    for (int32_t w = first; w < end; ++w)
        mounts[static_cast<std::size_t>(count++)] = fWeapons[static_cast<std::size_t>(w)].fMount;
    solution.Damages(mounts.data(), count, fTargetID, sample.fAspect, sample.fBracket, sample.fTime, each);
}

float tAIWeaponOfficer::DamageAt(int32_t weapon, const tFiringSolution& solution, const tMomentSample& sample)
{
    float each = 0.0f;
    DamagesAt(weapon, weapon + 1, solution, sample, &each);
    return each;
}

bool tAIWeaponOfficer::mUnitCharged(const tWeaponEntry& entry, int32_t unit) const
{
    return entry.fWeapon->GetTimeToCharge(static_cast<uint8_t>(unit)) == 0.0f;
}

// A charged unit pays only the holding cost if its present mode costs at least as much as the
// chosen one. With a present cost of 4, a chosen cost of 2 and a holding cost of 1, it pays 1 when
// charged and 2 otherwise. A weapon without a valid present option is treated as being in option
// 0.
float tAIWeaponOfficer::mUnitPrice(const tWeaponEntry& entry, int32_t unit, int32_t option) const
{
    const tAIWeaponOption& chosen = fOptions[static_cast<std::size_t>(option)];
    const tAIWeaponOption& current = fOptions[static_cast<std::size_t>(IsOption(entry.fOption) ? entry.fOption : 0)];
    if (current.fCost >= chosen.fCost && mUnitCharged(entry, unit))
        return chosen.fHoldCost;
    return chosen.fCost;
}

void tAIWeaponOfficer::RequestPower(const tAIPlan& plan, int32_t targetId)
{
    (void)targetId;
    const tPlanRecord& record = Record(plan);
    for (int32_t w = 0; w < fWeaponCount; ++w) {
        const auto index = static_cast<std::size_t>(w);
        const int32_t chosen = record.fOption[index];
        if (!IsOption(chosen))
            return;
        const tWeaponEntry& entry = fWeapons[index];
        const tAIWeaponOption& option = fOptions[static_cast<std::size_t>(chosen)];
        const tAIWeaponOption& current =
            fOptions[static_cast<std::size_t>(IsOption(entry.fOption) ? entry.fOption : 0)];
        const int32_t units = entry.fWeapon->GetWorkingElements();
        for (int32_t unit = 0; unit < units; ++unit) {
            // The same test as in mUnitPrice, so the need announced here and the price paid in
            // ApplyEnergy agree for a charged unit.
            if (current.fCost >= option.fCost && mUnitCharged(entry, unit)) {
                Planner().AddNeed(kCategory, option.fHoldCost, 1, Handle(), &plan);
                continue;
            }
            // The cost is split along the fallback chain, so that the planner can serve the
            // cheaper mode without the dearer one. Costs of 5, then 2.5, then no further option
            // give needs of 3 and 2: the next cost is cut to 2, and the parts still add up to 5.
            // Each part takes the category of the option it starts from.
            float amount = option.fCost;
            // The chain's visited options, at most every option once.
            int32_t step = chosen;
            // The guard ends the walk even if the options point back to each other.
            for (int32_t guard = 0; IsOption(step) && guard < kOptions; ++guard) {
                const tAIWeaponOption& at = fOptions[static_cast<std::size_t>(step)];
                const float next =
                    IsOption(at.fNext) ? std::trunc(fOptions[static_cast<std::size_t>(at.fNext)].fCost) : 0.0f;
                Planner().AddNeed(at.fExtra != 0 ? kExtraCategory : kCategory, amount - next, 1, Handle(), &plan);
                step = at.fNext;
                amount = next;
            }
        }
    }
}

// Serves the weapons in table order, so earlier ones have first call on the energy, and returns
// what is left. With 6 energy and two uncharged single-unit weapons costing 4 with a fallback
// costing 2, the first takes 4, the second falls back and takes 2, and nothing remains.
float tAIWeaponOfficer::ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy)
{
    if (targetId == -1)
        return energy;
    tPlanRecord& record = Record(plan);
    for (int32_t w = 0; w < fWeaponCount; ++w) {
        const auto index = static_cast<std::size_t>(w);
        const tWeaponEntry& entry = fWeapons[index];
        const int32_t units = entry.fWeapon->GetWorkingElements();
        record.fPowered[index] = 0.0f;
        // Each pass either powers the weapon, pays some units (and energy falls), or
        // falls back along the chain, which ends within kOptions steps.
        for (int32_t fallbacks = 0; IsOption(record.fOption[index]) && fallbacks <= kOptions;) {
            const int32_t option = record.fOption[index];
            int32_t paid = 0;
            const float before = energy;
            for (int32_t unit = 0; unit < units; ++unit) {
                const float price = mUnitPrice(entry, unit, option);
                // Even a unit with no price needs some energy left, so an empty budget pays for
                // nothing.
                if (!(energy > 0.0f) || energy < price)
                    break;
                energy -= price;
                ++paid;
            }
            // A weapon with no working units meets this at once and counts as powered without
            // spending anything.
            if (paid == units) {
                record.fPowered[index] = 1.0f;
                break;
            }
            // Units paid for nothing would be paid again without end: as none paid.
            if (paid == 0 || energy == before) {
                record.fOption[index] = fOptions[static_cast<std::size_t>(option)].fNext;
                ++fallbacks;
            }
        }
        // Whatever invalid index ended the chain is stored as -1, the one value for "no option".
        if (!IsOption(record.fOption[index]))
            record.fOption[index] = -1;
    }
    return energy;
}

void tAIWeaponOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    if (targetId == -1)
        return;
    // Must come before the loop, since it settles which options were paid for and may have moved
    // them down the chain.
    ApplyEnergy(plan, targetId, TakeEnergy());
    (void)fAI->FlightPaths().RangeAt(0.0f, Key(plan, targetId));
    const tPlanRecord& record = Record(plan);
    for (int32_t w = 0; w < fWeaponCount; ++w) {
        const auto index = static_cast<std::size_t>(w);
        const int32_t chosen = record.fOption[index];
        // A mode changes only when all the weapon's units were paid for and the option differs
        // from the present one, so an unpowered weapon keeps its mode.
        if (record.fPowered[index] != 1.0f || !IsOption(chosen) || chosen == fWeapons[index].fOption)
            continue;
        fWeapons[index].fWeapon->SetFiringMode(fOptions[static_cast<std::size_t>(chosen)].fMode);
    }
}

// Returns the plan's rated total, not the damage done, and 0 when the group refuses or the ship is
// gone. Force skips both questions to the group. The limit is on the weapons looked at: with most
// at 2, only the first two entries can fire.
int32_t tAIWeaponOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    tPlanRecord& record = Record(plan);
    if (!force && fFireControl != nullptr &&
        (fFireControl->GetWeaponsFree(fShipID) == 0 ||
         !fFireControl->MayFire(fShipID, fTargetID, record.fTotal, IsSeekingWeaponOfficer())))
        return 0;
    tEntityShip* ship = Ship();
    if (ship == nullptr)
        return 0;
    for (int32_t w = 0; w < fWeaponCount && w < most; ++w) {
        const auto index = static_cast<std::size_t>(w);
        if (record.fFire[index] == 0)
            continue;
        // Cleared before the shot, so a weapon that fails to fire is not tried again until an
        // evaluation marks it anew.
        record.fFire[index] = 0;
        if (fWeapons[index].fWeapon->Fire(true) != tBaseWeapon::kFired)
            continue;
        // As the set's own fire order: a cover voided with no decoy out would stay set
        // and down the next decoy at once.
        if (ship->GetWildWeasel() != -1)
            ship->VoidWildWeasels();
        // The helm is told once for each weapon that really fired; refused shots have already left
        // the loop.
        if (tShipSystems* set = ship->GetSystems())
            if (tHelmOfficerSystem* helm = set->GetHelmOfficer())
                helm->OnWeaponFired();
    }
    return static_cast<int32_t>(record.fTotal);
}

int16_t tAIWeaponOfficer::CountReady() const
{
    int16_t count = 0;
    for (int32_t w = 0; w < fWeaponCount; ++w)
        if (fWeapons[static_cast<std::size_t>(w)].fWeapon->IsReady())
            ++count;
    return count;
}

// Counts weapons with at least one working unit, charged or not, unlike CountReady.
int16_t tAIWeaponOfficer::CountUsable() const
{
    int16_t count = 0;
    for (int32_t w = 0; w < fWeaponCount; ++w)
        if (fWeapons[static_cast<std::size_t>(w)].fWeapon->GetWorkingElements() >= 1)
            ++count;
    return count;
}

int16_t tAIWeaponOfficer::CountReadyBy(float time) const
{
    int16_t count = 0;
    for (int32_t w = 0; w < fWeaponCount; ++w) {
        const tBaseWeapon& weapon = *fWeapons[static_cast<std::size_t>(w)].fWeapon;
        // Only the first unit's charge is looked at, so a weapon counts even if its other units
        // need longer.
        if (weapon.IsReady() || weapon.GetTimeToCharge(0) <= time)
            ++count;
    }
    return count;
}

// Fire clears the marks as it goes, so after a full volley this answers false for the same plan.
bool tAIWeaponOfficer::AnyPlannedToFire(const tAIPlan& plan) const
{
    const tPlanRecord& record = Record(plan);
    return std::any_of(record.fFire.begin(), record.fFire.end(), [](uint8_t fire) { return fire != 0; });
}

float tAIWeaponOfficer::PotentialDamage(int32_t aspect, float range, float time, const tEntityShip& target,
                                        float* allUnits) const
{
    // Zeroed first, so the caller finds 0 there even when no solution exists and the sum is never
    // made.
    if (allUnits != nullptr)
        *allUnits = 0.0f;
    const tFiringSolution* solution = Solution();
    if (solution == nullptr)
        return 0.0f;
    return tAIOfficer::PotentialDamage(aspect, range, time, *solution, target, allUnits);
}

}  // namespace nAI
