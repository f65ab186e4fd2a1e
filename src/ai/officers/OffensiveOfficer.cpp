/*
 * Rates four candidate paths against the current target and runs the ship's fire each cycle
 * through a set of weapon officers. Rating goes from GetOptionScore through ScoreOptions, which
 * has BuildSamples walk each path and sums what the weapon officers make of the moments. Firing
 * goes from Act, which stores target and plan and passes them on, to FiringStep, which applies the
 * holds and the combat style before FireWeapons spends the volley budget. The two sides share
 * fTargetID and fFacingStrengths: samples carry the strengths left by the latest RefreshFacings,
 * so a rating made before any firing step sees zeros.
 */
#include "ai/officers/OffensiveOfficer.h"

#include "ai/angles/ArcTracker.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/WeaponFamilies.h"
#include "ai/officers/WeaponOfficer.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/RedAlertPreset.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/ShieldGroup.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

// FacingLimits and the tracker use kFacings as the size of the shared six-arc table, so the two
// counts must agree.
static_assert(tAIOffensiveOfficer::kFacings == kSixFacings);

// A tracker walk that stays in place (no time passes) ends after this many steps.
constexpr int32_t kFacingSteps = 64;

}  // namespace

const tAngleArc& tAIOffensiveOfficer::FacingLimits(int32_t facing)
{
    // Out-of-range facings are clamped to the nearest end: -1 gives the arc of facing 0, and
    // kNoFacing (7) gives that of facing 5.
    return SixFacingArcs()[static_cast<std::size_t>(std::clamp(facing, 0, kFacings - 1))];
}

tAIOffensiveOfficer::tAIOffensiveOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIOfficer(shipID),
      fAI(manager)
{
    fPlan.fShipID = shipID;
    // The family order becomes the firing order, because FireWeapons walks fOfficers from the
    // front while the budget shrinks.
    for (int32_t family = 0; family < kWeaponFamilies; ++family) {
        std::unique_ptr<tAIWeaponOfficer> officer = MakeWeaponOfficer(family, manager, planner, shipID);
        if (officer == nullptr || officer->GetWeaponCount() <= 0)
            continue;
        // The plain pointer must be taken before the move below empties the local owner. It stays
        // valid afterwards because fOfficers then owns the same object.
        if (kWeaponFamilyTable[static_cast<std::size_t>(family)].fDirectFire)
            fDirectFire.push_back(officer.get());
        fOfficers.push_back(std::move(officer));
    }
    fFacingTracker =
        std::make_unique<tArcTracker>(SixFacingArcPointers(), static_cast<uint8_t>(kFacings), mForecasts());
    fFireChance = fWeight;
}

// Defined here because the header only forward-declares the weapon officer and tracker types, and
// their owning pointers need the complete types to delete them.
tAIOffensiveOfficer::~tAIOffensiveOfficer() = default;

tEntityShip* tAIOffensiveOfficer::mShip(int32_t id) const
{
    return tEntityShip::Of(fAI.Entities().GetEntity(id));
}

tShipFiringSolution* tAIOffensiveOfficer::mSolution() const
{
    // A given solution wins even when the ship no longer resolves; otherwise the answer is null
    // without a ship, which callers have to check.
    if (fGivenSolution != nullptr)
        return fGivenSolution;
    tEntityShip* ship = mShip(fShipID);
    return ship != nullptr ? tShipFiringSolution::Of(*ship) : nullptr;
}

tRangeForecast& tAIOffensiveOfficer::mForecasts() const
{
    if (fGivenForecasts != nullptr)
        return *fGivenForecasts;
    return fAI.FlightPaths();
}

void tAIOffensiveOfficer::SetSolution(tShipFiringSolution* solution)
{
    fGivenSolution = solution;
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
        officer->SetSolution(solution);
}

void tAIOffensiveOfficer::SetForecasts(tRangeForecast* forecasts)
{
    fGivenForecasts = forecasts;
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
        officer->SetForecasts(forecasts);
    // The tracker receives its forecasts at construction, so a change needs a new one.
    // fGivenForecasts must already be set, since mForecasts reads it. No walk needs carrying over,
    // because BuildSamples starts the tracker afresh for each path.
    fFacingTracker =
        std::make_unique<tArcTracker>(SixFacingArcPointers(), static_cast<uint8_t>(kFacings), mForecasts());
}

void tAIOffensiveOfficer::SetFleetGroup(tFleetGroup* group)
{
    tAIOfficer::SetFleetGroup(group);
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
        officer->SetFleetGroup(group);
}

void tAIOffensiveOfficer::SetCombatStyle(int32_t style)
{
    if (style == fCombatStyle)
        return;
    // The hold belongs to the capture style alone and is lifted before the new style is stored,
    // even if the ship itself no longer resolves.
    if (fCombatStyle == kStyleCapture)
        for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
            officer->SetHoldOnShieldsDown(0);
    fCombatStyle = style;
    tEntityShip* ship = mShip(fShipID);
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (ship == nullptr)
        return;
    // Disable sets the flag, and kill or none clears it. Capture changes only the officers' hold
    // and leaves the flag as the previous style had it.
    if (style == kStyleDisable) {
        if (set != nullptr)
            set->SetShootToDisable(true);
    } else if (style == kStyleCapture) {
        for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
            officer->SetHoldOnShieldsDown(1);
    } else if (set != nullptr) {
        set->SetShootToDisable(false);
    }
}

tPathQuery tAIOffensiveOfficer::mKey(int32_t option, int32_t target) const
{
    tPathQuery key;
    key.fOwnID = fShipID;
    key.fManoeuvre = static_cast<uint32_t>(std::max(option, 0));
    key.fMode = tPathQuery::kOtherEntity;
    key.fOtherID = target;
    key.fCreate = 1;
    return key;
}

bool tAIOffensiveOfficer::mForced() const
{
    // A fleet fire order lifts both the chance roll and the budget in FireWeapons, and is also
    // passed to the officers' ratings.
    return fFleetGroup != nullptr && fFleetGroup->HasFireOrder(fShipID);
}

float tAIOffensiveOfficer::GetOptionScore(const tAIPlan& plan, int32_t targetId)
{
    (void)targetId;
    // The score is for the stored target, whatever targetId says, so the target has to be set
    // before scores are asked for.
    if (fTargetID == -1)
        return 0.0f;
    ScoreOptions();
    return fOptionScores[static_cast<std::size_t>(std::clamp(plan.fOption, 0, kPlans - 1))];
}

void tAIOffensiveOfficer::ScoreOptions()
{
    const double now = fAI.FlightPaths().FrameMicros();
    if (now == fLastScoring)
        return;
    // The reading is stored before the checks below, so a rating that gives up leaves zeros for
    // the rest of the frame. With the target at 1000.5 on the first call and 40 on a second in the
    // same frame, the score is still 0.0. A target changed within the frame is likewise not rated
    // until the next reading.
    fLastScoring = now;
    fOptionScores.fill(0.0f);
    tEntityShip* ship = mShip(fShipID);
    if (ship == nullptr || fTargetID == -1 || fAI.Entities().GetEntity(fTargetID) == nullptr)
        return;
    // The test is negated so that a range that is not a number also ends the rating; exactly
    // 1000.0 is still rated.
    if (!(mForecasts().RangeAt(0.0f, mKey(0, fTargetID)) <= kScoringReach))
        return;
    tShipFiringSolution* solution = mSolution();
    if (solution == nullptr)
        return;
    // Rating changes no weapon: the weapon officers read the records just refreshed.
    const tShipFiringSolution::tSteady steady(*solution);
    const bool groupFire = mForced();
    for (int32_t option = 0; option < kPlans; ++option) {
        tAIPlan key;
        key.fShipID = fShipID;
        key.fRow = 0;
        key.fOption = option;
        key.fTargetID = fTargetID;
        tMomentSamples samples;
        // Each option has its own path key, so the samples are rebuilt every time. A path without
        // a facing yields an empty list, which still goes to the officers.
        BuildSamples(*solution, mKey(option, fTargetID), fTargetID, samples);
        float total = 0.0f;
        for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
            total += officer->Evaluate(key, fTargetID, samples, groupFire);
        fOptionScores[static_cast<std::size_t>(option)] = total;
    }
    // Totals of 2, 4, 0 and 1 become 0.5, 1.0, 0.0 and 0.25. When nothing scores above zero the
    // totals stay as they are, which avoids dividing by zero.
    const float best = *std::max_element(fOptionScores.begin(), fOptionScores.end());
    if (best > 0.0f)
        for (float& score : fOptionScores)
            score /= best;
}

// Merges two walks along the same path: the solution's aspect and bracket events, and the
// tracker's facing changes. Only the solution's events add samples; a facing change between two
// events shows up in the next sample.
int32_t tAIOffensiveOfficer::BuildSamples(tShipFiringSolution& solution, const tPathQuery& key, int32_t target,
                                          tMomentSamples& samples)
{
    samples.fCount = 0;
    solution.StartTracking(fShipID, key);
    // The time at which the current facing ends, counted from the start of the path like the event
    // times.
    float end = kNever;
    int32_t facing = fFacingTracker->Start(target, key, &end);
    if (facing < 0)
        return 0;
    // A facing outside 0 to 5, such as kNoFacing, counts as strength 0.0 instead of indexing past
    // the table.
    const auto strengthOf = [this](int32_t at) {
        return at >= 0 && at < kFacings ? fFacingStrengths[static_cast<std::size_t>(at)] : 0.0f;
    };
    tMomentSample& first = samples.fSamples[0];
    first.fAspect = solution.CurrentAspect();
    first.fBracket = solution.CurrentBracket();
    first.fFacing = facing;
    first.fFacingStrength = strengthOf(facing);
    first.fTime = 0.0f;
    samples.fCount = 1;
    tShipFiringSolution::tEvent event;
    // The moments need no damage totals: the weapon officers rate them.
    while (samples.fCount < kMomentSampleList && solution.NextEvent(event, false)) {
        // Brings the facing up to the event's time. With end at 2.0, an event at 5.0 and stays of
        // 1.5 and 4.0, end moves to 3.5 and then 7.5, and the second new facing is used. An event
        // exactly at end keeps the old facing.
        for (int32_t step = 0; event.fTime > end && step < kFacingSteps; ++step) {
            float stay = kNever;
            facing = fFacingTracker->Advance(&stay);
            end += stay;
        }
        tMomentSample& sample = samples.fSamples[static_cast<std::size_t>(samples.fCount++)];
        sample.fAspect = event.fAspect;
        // The range is checked before narrowing to a byte; otherwise a bracket of 300 would wrap
        // to 44 and look like a real one.
        sample.fBracket = event.fBracket >= 0 && event.fBracket < tMomentSample::kInvalid
                              ? static_cast<uint8_t>(event.fBracket)
                              : tMomentSample::kInvalid;
        sample.fFacing = facing;
        sample.fFacingStrength = strengthOf(facing);
        sample.fTime = event.fTime;
    }
    return samples.fCount;
}

int16_t tAIOffensiveOfficer::CountReady() const
{
    int32_t count = 0;
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
        count += officer->CountReady();
    return static_cast<int16_t>(count);
}

int16_t tAIOffensiveOfficer::CountReadyBy(float time) const
{
    int32_t count = 0;
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
        count += officer->CountReadyBy(time);
    return static_cast<int16_t>(count);
}

int16_t tAIOffensiveOfficer::CountUsable() const
{
    int32_t count = 0;
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
        count += officer->CountUsable();
    return static_cast<int16_t>(count);
}

int16_t tAIOffensiveOfficer::CountUsableDirectFire() const
{
    int32_t count = 0;
    for (const tAIWeaponOfficer* officer : fDirectFire)
        count += officer->CountUsable();
    return static_cast<int16_t>(count);
}

bool tAIOffensiveOfficer::AnyPlannedToFire() const
{
    // Judged against the plan stored by the latest Act, not against one the captain may be
    // weighing now.
    return std::any_of(fOfficers.begin(), fOfficers.end(), [this](const std::unique_ptr<tAIWeaponOfficer>& officer) {
        return officer->AnyPlannedToFire(fPlan);
    });
}

void tAIOffensiveOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    // Dropping the target here also makes later option scores 0.0. The return comes before the red
    // alert, so an idle ship is not put on alert.
    if (targetId == -1 || fAI.Entities().GetEntity(targetId) == nullptr || fCombatStyle == kStyleNone) {
        fTargetID = -1;
        return;
    }
    if (!fRedAlertDone) {
        if (tEntityShip* ship = mShip(fShipID))
            if (tShipSystems* set = ship->GetSystems()) {
                // Red alert raises the shields and brings the weapons on line; the set
                // runs no preset for a ship the AI drives, so the class's is applied here.
                set->SetRedAlert();
                tRedAlertPreset preset(*set);
                preset.LoadPreset();
                preset.ApplyPreset();
            }
        fRedAlertDone = true;
    }
    fTargetID = targetId;
    fPlan = plan;
    // The caller's plan may name another target; the stored copy is made to agree with targetId
    // before the officers see it.
    fPlan.fTargetID = targetId;
    // The officers take the new plan before the firing step, so the volley follows this cycle's
    // choice. With the manager's switch off they still get the plan, but nothing is fired.
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers)
        officer->Act(fPlan, targetId);
    if (fAI.OfficersOn() && mShip(fShipID) != nullptr)
        FiringStep();
    // The secondary-target search runs over no sectors: none is ever set up.
}

void tAIOffensiveOfficer::FiringStep()
{
    if (fFleetGroup != nullptr && !fFleetGroup->MayActIndependently(fShipID))
        return;
    tEntityShip* ship = mShip(fShipID);
    tEntityShip* target = mShip(fTargetID);
    if (ship == nullptr || target == nullptr)
        return;
    const float range = mForecasts().RangeAt(0.0f, mKey(fPlan.fOption, fTargetID));
    // The speed test comes down to 1.0 or more. At range 400 a ship at speed 1.0 holds its fire,
    // while one at 0.5 passes on to the later checks.
    if (range >= kFiringReach && ship->GetSpeed() * 10.0f >= 10.0f)
        return;
    // A ship that is itself linked holds its fire, and this is checked before the target's link,
    // so it does not shoot at a linked entity either.
    if (ship->GetLinkedEntityID() != -1)
        return;
    if (const int32_t linked = target->GetLinkedEntityID(); linked != -1) {
        // The linked entity takes the place of the normal volley in every combat style, and no
        // facings are refreshed in this step.
        ShootLinked(linked);
        return;
    }
    switch (fCombatStyle) {
    case kStyleCapture:
        // FireWeapons does not read these strengths; they are refreshed for the samples of later
        // ratings, so this is done even when a raid then holds the fire.
        RefreshFacings();
        if (!TryRaid())
            FireWeapons();
        break;
    case kStyleKill: {
        tShipSystems* set = ship->GetSystems();
        tShipSystems* targetSet = target->GetSystems();
        tBridgeGroupSystem* bridge = targetSet != nullptr ? targetSet->GetBridgeGroup() : nullptr;
        // Worked out anew at each step: the ship shoots to disable while the target's bridge group
        // reports boarding parties, and returns to normal fire once the count is zero or there is
        // no bridge group.
        if (set != nullptr)
            set->SetShootToDisable(bridge != nullptr && bridge->GetBoardingParties(false) != 0);
        RefreshFacings();
        FireWeapons();
        break;
    }
    case kStyleDisable:
        RefreshFacings();
        FireWeapons();
        break;
    default:
        break;
    }
}

void tAIOffensiveOfficer::RefreshFacings()
{
    // Cleared first, so a target without a shield group does not inherit the strengths of the one
    // before.
    fFacingStrengths.fill(0.0f);
    tEntityShip* target = mShip(fTargetID);
    tShipSystems* set = target != nullptr ? target->GetSystems() : nullptr;
    tShieldGroup* shields = set != nullptr ? set->GetShieldGroup() : nullptr;
    if (shields == nullptr)
        return;
    // Shield 1 lands on facing 5 and shield 5 on facing 1. The modulo keeps shield 0 at facing 0,
    // where 6 - 0 would otherwise write past the table.
    tShieldGroup::tStrengths strengths{};
    shields->GetShieldStrengths(strengths);
    // The group numbers its shields the other way round from the facings.
    for (int32_t shield = 0; shield < kFacings; ++shield)
        fFacingStrengths[static_cast<std::size_t>((kFacings - shield) % kFacings)] =
            strengths[static_cast<std::size_t>(shield)];
}

int32_t tAIOffensiveOfficer::FireWeapons()
{
    tEntityShip* ship = mShip(fShipID);
    tEntityShip* target = mShip(fTargetID);
    if (ship == nullptr || target == nullptr)
        return 0;
    const float health = ship->GetHealthFraction();
    if (tShipSystems* targetSet = target->GetSystems())
        if (tCloakSystem* cloak = targetSet->GetCloak()) {
            bool down = false;
            // This hold stands before the fire order is looked at, so even a forced volley is not
            // fired at a hidden target beyond the reach. It also skips the mine.
            if (cloak->GetCloakState(down) == kCloakHidden && !down &&
                fAI.FlightPaths().Distance(fShipID, fTargetID) > kCloakedReach)
                return 0;
        }
    fShipTarget.Request(fAI.Entities(), fShipID, fTargetID);
    // The systems value is rounded up to whole units of 128, then scaled and truncated: 1000 gives
    // 8 units, 9.6, and a budget of 9. A value of 0 gives budget 0, which still lets the first
    // officer fire.
    int32_t budget = static_cast<int32_t>(static_cast<float>((target->GetSystemsValue() + 127) / 128) * kBudgetFactor);
    const bool forced = mForced();
    if (forced)
        budget = kForcedBudget;
    int32_t fired = 0;
    for (const std::unique_ptr<tAIWeaponOfficer>& officer : fOfficers) {
        // The random number is drawn before the order is considered, so a forced volley uses up as
        // many draws as a free one. An officer that loses the roll costs no budget.
        if (!(fAI.Random().NextFraction() < fFireChance) && !forced)
            continue;
        // The budget is checked before an officer fires, so the volley can overshoot. From 9, with
        // officers firing 6 each, it goes to 3 and then -3, and the third ends the loop. At
        // exactly -2 an officer is passed over without ending it.
        if (budget > -2 || health < kCrippled || forced) {
            const int32_t count = officer->Fire(fPlan, forced, 1000);
            fired += count;
            budget -= count;
        } else if (budget < -2) {
            break;
        }
    }
    fFired = fired > 0;
    // The mine is considered even when no weapon fired, but not in steps spent on a raid or a
    // linked entity, which do not reach this point.
    DropMineBehind();
    return fired;
}

}  // namespace nAI
