// The admiral's target search and its choice among the designation's assignment sets.
#include "ai/admiral/AIAdmiral.h"
#include "ai/admiral/AdmiralRules.h"
#include "ai/angles/Angles.h"
#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"

#include <algorithm>
#include <limits>

namespace nAI {

namespace {

// A contact of the side counts only with this property.
constexpr uint32_t kContactProperty = 2;
// Starting distance of the fighter candidate. It lies far above kFighterReach, so as long as no
// fighter has been seen the hint in SelectTarget changes nothing.
constexpr float kNoFighter = 655350.0f;
constexpr float kFighterReach = 150.0f;
// The assignment sets within this of the best are drawn.
constexpr float kAssignmentWindow = 100.0f;

struct tCandidate {
    tAIContact fContact;
    float fDistance = -1.0f;
    bool IsSet() const { return !fContact.IsEmpty(); }
};

}  // namespace

// One walk over the side's contacts, then the captain's own, keeps three candidates: the best by
// priority and then distance, the nearest, and the nearest fighter. The random pick and the
// fighter hint then choose among them; an empty contact means no target.
tAIContact tAIAdmiral::SelectTarget(int32_t captainID, bool randomPick, const tAngleArc* arcFilter, bool fighterHint)
{
    const tAICaptain* captain = GetCaptain(captainID);
    if (captain == nullptr)
        return {};
    tEntityMgr& entities = fAI.Entities();
    const int32_t origin = captain->GetShipID();
    tCandidate best;
    tCandidate nearest;
    tCandidate fighter;
    fighter.fDistance = kNoFighter;
    const auto consider = [&](const tAIContact& contact, bool needsProperty) {
        tEntity* ship = entities.GetShip(contact.fTargetID);
        if (ship == nullptr || (needsProperty && !ship->HasPropertyFlag(kContactProperty)))
            return;
        if (arcFilter != nullptr && !arcFilter->Contains(fAI.FlightPaths().CurrentBearing(origin, contact.fTargetID)))
            return;
        const float distance = entities.SurfaceDistanceByID(origin, contact.fTargetID);
        // A fully cloaked ship, or one of a team with stance 0, cannot become the best but still
        // competes as the nearest and as the fighter below.
        if (!IsFullyCloaked(ship) && GetStance(ship->GetTeam()) != 0 &&
            (!best.IsSet() || contact.fPriority > best.fContact.fPriority ||
             (contact.fPriority == best.fContact.fPriority && distance < best.fDistance)))
            best = {contact, distance};
        if (!nearest.IsSet() || distance < nearest.fDistance)
            nearest = {contact, distance};
        if (ship->GetHullType() == kHullFTR && distance < fighter.fDistance)
            fighter = {contact, distance};
    };
    for (const tAIContact& contact : std::vector<tAIContact>(fContacts))
        consider(contact, true);
    if (const std::vector<tAIContact>* own = captain->GetContacts())
        for (const tAIContact& contact : std::vector<tAIContact>(*own))
            consider(contact, false);

    tCandidate result = best;
    if (randomPick) {
        // A draw of 20 gives a reach of 500, and a best target at or beyond it gives way to the
        // nearest one.
        const float reach = static_cast<float>((fAI.Random().NextBelow(60) + 30) * 10);
        // Within reach, a second draw of 3 or more clears only the contact. The distance stays and
        // still enters the fighter test below, so a fighter can fill the emptied result.
        if (!best.IsSet() || best.fDistance >= reach)
            result = nearest;
        else if (fAI.Random().NextBelow(10) >= 3)
            result.fContact = {};
    }
    if (fighterHint) {
        const float f = fAI.Random().NextFraction();
        // With the result 100 away and a fraction of 0.5 the limit is 150, so a fighter at 140
        // takes its place.
        if ((f + 1.0f) * result.fDistance > fighter.fDistance && fighter.fDistance < kFighterReach)
            result = fighter;
    }
    return result.fContact;
}

// An empty list replaces the designation but leaves the former fChosen standing, since
// ChooseAssignment returns before touching it.
void tAIAdmiral::SetDesignation(const std::vector<tAIAssignmentSet>& sets)
{
    fDesignation = sets;
    ChooseAssignment();
}

void tAIAdmiral::ChooseAssignment()
{
    if (fDesignation.empty())
        return;
    fChosenAssignment = -1;
    // Ranked on a copy: the sets as the designation gave them stay as they are.
    std::vector<tAIAssignmentSet> ranked = fDesignation;
    // Equal sets keep the designation's order. fChosenAssignment is an index into this ranking,
    // not into fDesignation.
    std::stable_sort(ranked.begin(), ranked.end(), [](const tAIAssignmentSet& a, const tAIAssignmentSet& b) {
        return a.fDifference > b.fDifference;
    });
    // With the best at 500 the base is 400: the best weighs 100 x 100 = 10000, a set at 460 weighs
    // 3600, and one at 400 or below weighs 0.
    const float base = ranked.front().fDifference - kAssignmentWindow;
    std::vector<int64_t> weights;
    int64_t sum = 0;
    for (const tAIAssignmentSet& set : ranked) {
        int64_t weight = 0;
        if (set.fDifference >= base) {
            const auto k = static_cast<int64_t>(set.fDifference - base);
            weight = k * k;
        }
        weights.push_back(weight);
        sum += weight;
    }
    auto r = static_cast<int64_t>(
        fAI.Random().NextBelow(static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()))));
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        // With weights 10000 and 3600, a draw of 12000 passes the first set, leaves 2000 and stops
        // at the second.
        if (weights[i] >= r) {
            fChosenAssignment = static_cast<int32_t>(i);
            break;
        }
        r -= weights[i];
    }
    if (fChosenAssignment < 0)
        return;
    fChosen = ranked[static_cast<std::size_t>(fChosenAssignment)];
    // The clamp keeps the loop inside fPairs whatever count the set carries.
    const int32_t count = std::clamp(fChosen.fCount, 0, tAIAssignmentSet::kMaxPairs);
    for (int32_t i = 0; i < count; ++i) {
        const tAIAssignment& pair = fChosen.fPairs[static_cast<std::size_t>(i)];
        if (tAICaptain* captain = GetCaptainOfShip(fAI.Entities().GetEntity(pair.fAttacker)))
            captain->AddContact(pair.fTarget, kAssignedPriority);
    }
}

}  // namespace nAI
