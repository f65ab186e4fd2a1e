// The captain's thinking cycle: the high-energy turn, the helm's tactic mode, the rating
// of the four manoeuvre options, the energy for the chosen one and the officers' acts.
#include "ai/captain/AICaptain.h"
#include "ai/captain/CaptainRating.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/EWOfficers.h"
#include "ai/officers/HETOfficer.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <array>

namespace nAI {

namespace {

constexpr int32_t kOptions = 4;
// The helm's tactic modes, and when the captain changes them: beyond a reach drawn from
// 90 to 389 it keeps the range; within it, it draws afresh after 1.5 s and turns back
// from turning away after 1.0 s.
constexpr int32_t kTacticClose = 0;
constexpr int32_t kTacticKeepRange = 1;
constexpr int32_t kTacticTurnAway = 2;
constexpr int32_t kTacticReachSpread = 300;
constexpr int32_t kTacticReachBase = 90;
constexpr double kTacticRedraw = 1.5;
constexpr double kTacticTurnBack = 1.0;
constexpr float kTacticThird = 0.3333f;
constexpr float kTacticTwoThirds = 0.6666f;
constexpr float kStrengthSkill = 0.25f;
constexpr float kMinimumBPV = 40.0f;
// Races whose ECCM officer leads while their direct-fire weapons count.
constexpr std::array<int32_t, 4> kECCMRaces = {0, 1, 4, 6};

float Condition(const tEntityShip& ship)
{
    // Keeps the strength comparison within 0 to 1 times a ship's BPV, whatever fraction the ship
    // reports.
    return std::clamp(ship.GetHealthFraction(), 0.0f, 1.0f);
}

}  // namespace

bool tAICaptain::KeepsFormation() const
{
    // The leader and a member that is not active count as flying on their own, so they choose
    // their own tactic mode.
    return fFleetGroup != nullptr && fFleetGroup->GetLeader() != fShipID && fFleetGroup->IsActive(fShipID);
}

bool tAICaptain::IsCraft(const tEntityShip* ship) const
{
    // No ship is no craft, so callers may pass null.
    return ship != nullptr && (ship->IsFighterOrShuttle() || ship->GetClassTypeOfShip() == 1);
}

float tAICaptain::PredictedRange(const tEntity* target)
{
    // The argument only tells whether there is a target; the distance is looked up for fTarget, so
    // the two must belong together. Without a target the range is 0, which later counts as close.
    return target != nullptr ? fAI.FlightPaths().Distance(fShipID, fTarget) : 0.0f;
}

// Rates the options in one shared context and leaves the winner in fPlan.fOption. If none wins,
// because the helm flags them all out, the option that Think set beforehand stays.
void tAICaptain::RateOptions(const tEntityShip* ship, const tEntityShip* target, float range, int32_t facing)
{
    tAICaptainOffence& offence = *fCrew.fOffence;
    tAILocalRandom& random = fAI.Random();
    offence.ScoreOptions();
    const int16_t ready = offence.CountReady();
    const int16_t usable = offence.CountUsable();
    nRating::tContext context;
    context.fDistance = range;
    context.fFacing = facing;
    context.fEngage = fEngage;
    // A ship without usable weapons has a share of 0 instead of a division by zero.
    context.fReadyShare = usable > 0 ? static_cast<float>(ready) / static_cast<float>(usable) : 0.0f;
    context.fReady30 = offence.CountReadyBy(0.3f);
    if (fSkill > kStrengthSkill) {
        // Sets a margin of up to a quarter around an even match, drawn anew each time, so close
        // matches are not always judged alike. BPV 100 at half health against 60 at full gives 50
        // / 60 = 0.83, which is weaker only while k is below about 0.17.
        const float k = random.NextFraction() / 4.0f;
        if (ship != nullptr && target != nullptr && ship->GetSpecs()->fBPV > kMinimumBPV &&
            target->GetSpecs()->fBPV > kMinimumBPV) {
            const float theirs = static_cast<float>(target->GetSpecs()->fBPV) * Condition(*target);
            const float ours = static_cast<float>(ship->GetSpecs()->fBPV) * Condition(*ship);
            // Against a target of no strength the ratio is set just high enough to count as
            // stronger; if both have none, 1 counts as neither.
            const float ratio = theirs > 0.0f ? ours / theirs : (ours > 0.0f ? 2.0f + k : 1.0f);
            context.fStronger = ratio > 1.0f + k;
            context.fWeaker = ratio < 1.0f - k;
        }
    }
    context.fT1 = 10.0f * random.NextFraction() + 0.7f;
    context.fT2 = 10.0f * random.NextFraction() + 0.45f;
    context.fT3 = 10.0f * random.NextFraction() + 0.2f;
    // Below zero, so that an option scoring 0 can still be chosen.
    float best = -1.0f;
    int32_t bestOption = -1;
    for (int32_t option = 0; option < kOptions; ++option) {
        int32_t flag = 0;
        const float h = fCrew.fHelm->GetOptionScore(0, option, flag) * fWeights.fHelm;
        // Flag 2 takes the option out of the choice; flag 1 further down keeps it, but on its helm
        // part alone.
        if (flag == 2)
            continue;
        // A copy, so the plan itself does not change while options are still being compared.
        tAIPlan key = fPlan;
        key.fRow = 0;
        key.fOption = option;
        float o = 0.0f;
        float d = 0.0f;
        // Offence and defence count only if the current target is also the command target;
        // otherwise both parts stay 0 and the helm decides.
        if (target != nullptr && flag != 1 && fCommandTarget == fTarget) {
            o = offence.GetOptionScore(key, fTarget) * fWeights.fOffensive;
            d = fCrew.fDefence->GetOptionScore(key, fTarget) * fWeights.fDefensive;
        }
        context.fReach = ship != nullptr ? 80.0f : static_cast<float>(random.NextBelow(80) + 10);
        const float s = nRating::Score(context, h, o, d);
        // Ties favour the previous cycle's option, which keeps the ship from switching between
        // equal manoeuvres.
        if (nRating::Takes(s, best, option, bestOption, fLastChosen, [&random] { return random.NextFraction(); })) {
            best = s;
            bestOption = option;
        }
    }
    if (bestOption >= 0)
        fPlan.fOption = bestOption;
}

void tAICaptain::ChooseTactic(const tEntityShip* ship, float range, int32_t facing)
{
    tAICaptainHelm& helm = *fCrew.fHelm;
    tAILocalRandom& random = fAI.Random();
    // The helm starts its mode afresh only when it changes.
    const auto set = [&helm](int32_t mode) {
        if (helm.TacticMode() != mode)
            helm.SetTacticMode(mode);
    };
    // Craft always close in, before any random number is drawn.
    if (IsCraft(ship)) {
        set(kTacticClose);
        return;
    }
    // Drawn again on each call, so a ship holding the same range can fall on either side of it
    // from one cycle to the next.
    const auto reach = static_cast<float>(random.NextBelow(kTacticReachSpread) + kTacticReachBase);
    if (range > reach) {
        set(kTacticKeepRange);
        // Restarts the timer, so the 1.5 s before a fresh draw count from the last cycle spent
        // beyond the reach.
        fLastTactic = fLastThink;
    } else if (fLastThink - fLastTactic > kTacticRedraw) {
        const float r = random.NextFraction();
        // The engage flag and the timer are reset even if the skill draw fails and the mode stays
        // as it was.
        fEngage = false;
        if (random.NextFraction() < fSkill)
            set(r < kTacticThird ? kTacticClose : r < kTacticTwoThirds ? kTacticKeepRange : kTacticTurnAway);
        fLastTactic = fLastThink;
    } else if (facing == 2 || facing == 3 || facing == 4) {
        // With the threat away from the front, a skilled captain more often leaves the closing
        // mode, for keeping range or turning away at even odds. Turning away gives way to keeping
        // range after 1.0 s, and keeping range stays.
        if (random.NextFraction() < fSkill) {
            fEngage = false;
            if (helm.TacticMode() == kTacticClose) {
                set(random.NextFraction() >= 0.5f ? kTacticKeepRange : kTacticTurnAway);
                fLastTactic = fLastThink;
            } else if (helm.TacticMode() == kTacticTurnAway && fLastThink - fLastTactic > kTacticTurnBack) {
                set(kTacticKeepRange);
                fLastTactic = fLastThink;
            }
        }
    } else if (facing == 0 && !fEngage) {
        // Once set, the flag holds until a branch above clears it; meanwhile the rating treats
        // facings 1 and 5 like the front.
        fEngage = random.NextFraction() < fSkill;
    }
}

// Each step feeds the next: a turn decides whether there is anything to rate, the tactic and
// facings shape the helm's scores, the chosen option goes into the plan, and the energy is shared
// out by that plan before the officers act on it.
void tAICaptain::Think()
{
    tEntityMgr& entities = fAI.Entities();
    const tEntityShip* ship = tEntityShip::Of(Ship());
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    const tHelmOfficerSystem* turns = set != nullptr ? set->GetHelmOfficer() : nullptr;
    // Starts from a fresh plan so that nothing from the last cycle carries over; option 2 stands
    // unless something below replaces it.
    fPlan = tAIPlan{};
    fPlan.fShipID = fShipID;
    fPlan.fRow = 0;
    fPlan.fOption = 2;
    fPlan.fTargetID = fTarget;
    bool busy = turns != nullptr && turns->IsTurning();
    const tEntity* targetEntity = fTarget >= 0 ? entities.GetEntity(fTarget) : nullptr;
    const tEntityShip* target = tEntityShip::Of(const_cast<tEntity*>(targetEntity));
    // Opened before any officer is asked; Distribute closes the gathering once the option is
    // settled.
    fPlanner.BeginCycle();

    auto* het = dynamic_cast<tAIHETOfficer*>(fOfficers[kSlotHET].get());
    if (!busy && het != nullptr) {
        het->Act(fPlan, fTarget);
        if (het->WantsTurn()) {
            fCrew.fHelm->ExecuteHighEnergyTurn();
            // The pause between turns counts from here.
            het->NoteTurn(fAI.GameSeconds());
            // The turn state was read before this order, so it has to be marked here for the rest
            // of the cycle to treat the ship as turning.
            busy = true;
        }
    }

    tAICaptainHelm& helm = *fCrew.fHelm;
    helm.SetOrderCode(fOrders.CurrentCode());
    // The offence has the target from the target selection.
    fCrew.fDefence->SetTarget(fTarget);
    const float range = PredictedRange(targetEntity);
    // Read after SetTarget, so that the defence already has this cycle's target.
    const int32_t facing = fCrew.fDefence->GetOwnFacing();
    // A ship keeping its slot in a fleet group flies as the group has it: the leader and
    // a ship on its own choose the helm's tactic mode.
    if (!KeepsFormation())
        ChooseTactic(ship, range, facing);
    helm.SetThreatFacings(facing, fCrew.fDefence->GetThreatFacing());
    // Comes after the order code, the tactic mode and the facings have been handed over, so that
    // the helm works with this cycle's values.
    helm.Update();

    if (busy || fParked) {
        // With the option fixed there is no rating, but the helm still plans and the offence still
        // scores. Turning fixes option 2 and parking 3; turning wins when both hold.
        helm.Plan();
        fCrew.fOffence->ScoreOptions();
        fPlan.fOption = busy ? 2 : 3;
    } else if (fOrders.CurrentCode() == kCommandDisengage && IsCraft(ship)) {
        // A disengaging craft goes by the helm's score alone and ignores the flag. On a tie the
        // later option wins, and if every score is negative option 2 stays.
        float best = 0.0f;
        for (int32_t option = 0; option < kOptions; ++option) {
            int32_t flag = 0;
            const float score = helm.GetOptionScore(0, option, flag);
            if (score >= best) {
                best = score;
                fPlan.fOption = option;
            }
        }
    } else {
        RateOptions(ship, target, range, facing);
    }
    // Remembered for breaking ties in the next cycle's rating.
    fLastChosen = static_cast<int16_t>(fPlan.fOption);
    fPlanner.Distribute(fPlan);
    // The offence holds back during a high-energy turn, while the defence and the other officers
    // act all the same.
    if (!busy)
        ActOffence();
    fCrew.fDefence->Act(fPlan, fTarget);
    ActOfficers();
}

// The leading electronic warfare officer must act before the follower, whose level is set from
// what the leader has just planned.
void tAICaptain::ActOfficers()
{
    auto* ecm = dynamic_cast<tAIEWOfficer*>(fOfficers[kSlotECM].get());
    auto* eccm = dynamic_cast<tAIEWOfficer*>(fOfficers[kSlotECCM].get());
    const tEntityShip* ship = tEntityShip::Of(Ship());
    const bool eccmRace =
        ship != nullptr && std::find(kECCMRaces.begin(), kECCMRaces.end(), ship->GetRace()) != kECCMRaces.end();
    // Whole-number division: 7 ready weapons need only 1 usable direct-fire weapon, and with 3 or
    // fewer ready the test holds even for none.
    const bool eccmLeads = eccmRace && fCrew.fOffence->CountUsableDirectFire() >= fCrew.fOffence->CountReady() / 4;
    tAIEWOfficer* leader = eccmLeads ? eccm : ecm;
    tAIEWOfficer* follower = eccmLeads ? ecm : eccm;
    if (leader != nullptr) {
        leader->SetLeads(1);
        leader->Act(fPlan, fTarget);
    }
    if (follower != nullptr) {
        follower->SetLeads(0);
        // With the leader's slot empty the follower works from level 0.
        follower->SetLeaderLevel(leader != nullptr ? leader->GetPlannedLevel() : 0);
        follower->Act(fPlan, fTarget);
    }
    // The high-energy turn officer is left out because Think has already dealt with it at the
    // start of the cycle.
    for (std::size_t slot = kSlotTractor; slot < kOfficerSlots; ++slot)
        if (slot != kSlotHET && fOfficers[slot] != nullptr)
            fOfficers[slot]->Act(fPlan, fTarget);
}

}  // namespace nAI
