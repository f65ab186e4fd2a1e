/*
 * Searches the assignments of both sides as a tree and reports them with their scores. Search cuts
 * the lists and starts Step, which builds the pairs one attacker at a time and hands a full
 * assignment to Complete. Complete stores a node, then goes on to the other side's answer or to a
 * fight, which may open a further round of Step. Minimax then carries the leaf scores up to the
 * roots, and BuildResult reads them there. fNodes owns the nodes; parent and child links are plain
 * pointers into it.
 */
#include "ai/designation/DesignateTargetsCalc.h"

#include "ai/designation/DesignationFight.h"

#include <algorithm>

namespace nAI {

tAICalculation* tAIUnitData::CreateCalculation(int8_t slot) const
{
    return new tAIDesignateTargetsCalc(*this, slot);
}

tAIDesignateTargetsCalc::tAIDesignateTargetsCalc(const tAIUnitData& data, int8_t slot)
    : tAICalculation(kTypeCode, slot),
      fData(data),
      fAttackers(tAIUnitData::kMaxUnits, 0)
{
}

void tAIDesignateTargetsCalc::Search()
{
    fStepLimit = fData.fStepLimit;
    for (int32_t side = 0; side < 2; ++side)
        fData.fPriorityCount[side] = std::clamp(fData.fPriorityCount[side], 0, kMaxPriorityUnits);
    // The priority counts must be cut before this: 4 listed on side 0 become 3, which leaves side
    // 1 room for 6 - 3 = 3 threats.
    fData.fThreatCount[1] = std::clamp(fData.fThreatCount[1], 0, kMaxScenarioUnits - fData.fPriorityCount[0]);
    fData.fThreatCount[0] = std::clamp(fData.fThreatCount[0], 0, kMaxScenarioUnits - fData.fPriorityCount[1]);

    tIndexList priority[2];
    tThreatList threats[2];
    for (int32_t side = 0; side < 2; ++side) {
        priority[side].assign(fData.fPriority[side].begin(),
                              fData.fPriority[side].begin() + fData.fPriorityCount[side]);
        threats[side].assign(fData.fThreats[side].begin(), fData.fThreats[side].begin() + fData.fThreatCount[side]);
    }
    const tUnits units(fData.fUnits.begin(), fData.fUnits.begin() + fData.fUnitCount);
    tPairs pairs;
    Step(0, 0, 1, priority[0], threats[0], priority[1], threats[1], units, pairs, nullptr);
    for (const auto& node : fNodes[0])
        if (node->fParent == nullptr)
            Minimax(*node);
}

// Recurses once for each own unit, with depth as the index of the one to place. Threats may be
// shared, so 2 units and 3 threats still in the fight give 3 * 3 = 9 assignments.
void tAIDesignateTargetsCalc::Step(int32_t side, size_t depth, int32_t steps, const tIndexList& own,
                                   const tThreatList& ownThreats, const tIndexList& other,
                                   const tThreatList& otherThreats, const tUnits& units, tPairs& pairs, tNode* parent)
{
    Yield();
    if (own.empty()) {
        // With nobody to place on this side the turn passes to the other; when both lists are
        // empty the search ends here.
        if (!other.empty())
            Step(1 - side, 0, steps, other, otherThreats, own, ownThreats, units, pairs, parent);
        return;
    }
    if (depth < own.size()) {
        for (const tAIThreat& threat : ownThreats) {
            if (units[threat.fUnitIndex].fOut != 0)
                continue;
            pairs.emplace_back(own[depth], threat.fUnitIndex);
            Step(side, depth + 1, steps, own, ownThreats, other, otherThreats, units, pairs, parent);
            pairs.pop_back();
        }
        return;
    }
    Complete(side, steps, own, ownThreats, other, otherThreats, units, pairs, parent);
}

void tAIDesignateTargetsCalc::Complete(int32_t side, int32_t steps, const tIndexList& own,
                                       const tThreatList& ownThreats, const tIndexList& other,
                                       const tThreatList& otherThreats, const tUnits& units, const tPairs& pairs,
                                       tNode* parent)
{
    auto made = std::make_unique<tNode>();
    tNode* node = made.get();
    node->fID = fNodeCounter++;
    node->fSide = side;
    node->fSteps = steps;
    node->fPairs = pairs;
    node->fParent = parent;
    fNodes[side].push_back(std::move(made));
    if (parent != nullptr)
        parent->fChildren.push_back(node);

    // Side 0's assignment isn't fought yet: the answer nodes hang below this one and the fight
    // runs there, once both sides have targets.
    if (side == 0 && !other.empty()) {
        tPairs answer;
        Step(1, 0, steps, other, otherThreats, own, ownThreats, units, answer, node);
        return;
    }

    namespace nFight = nDesignationFight;
    nFight::tUnits fight = units;
    for (tAIUnit& unit : fight)
        unit.fTarget = -1;
    std::fill(fAttackers.begin(), fAttackers.end(), 0);
    // Walks from this node to the root, so the newest pairs are assigned first and the root's
    // last.
    for (const tNode* from = node; from != nullptr; from = from->fParent)
        for (const auto& [attacker, target] : from->fPairs)
            nFight::Assign(fight, fAttackers, attacker, target);
    std::vector<int32_t> survivors[2];
    const bool over = nFight::Fight(fight, fAttackers, survivors, steps, fStepLimit);
    node->fSteps = steps;

    if (!over) {
        // The side may be either one here, so the lists are put back in side order for the next
        // round, which starts with side 0.
        const tThreatList& threats0 = side == 0 ? ownThreats : otherThreats;
        const tThreatList& threats1 = side == 0 ? otherThreats : ownThreats;
        tPairs next;
        Step(0, 0, steps, survivors[0], threats0, survivors[1], threats1, fight, next, node);
        return;
    }
    for (const tAIUnit& unit : fight)
        (unit.fSide == 1 ? node->fScore1 : node->fScore0) += unit.fDamageDealt;
}

// Scores the children first, then copies the scores of the one best for the children's side: side
// 0 wants the highest score 0 - score 1, side 1 the lowest. Between 4.32 - 3.78 = 0.54 and 3.6 -
// 3.78 = -0.18 side 1 takes the second. The strict comparison keeps the first of equals.
void tAIDesignateTargetsCalc::Minimax(tNode& node)
{
    if (node.fChildren.empty())
        return;
    for (tNode* child : node.fChildren)
        Minimax(*child);
    const tNode* best = node.fChildren.front();
    for (const tNode* child : node.fChildren) {
        const float difference = child->fScore0 - child->fScore1;
        const float bestDifference = best->fScore0 - best->fScore1;
        if (child->fSide == 0 ? difference > bestDifference : difference < bestDifference)
            best = child;
    }
    node.fScore0 = best->fScore0;
    node.fScore1 = best->fScore1;
}

tAIDesignateTargetsCalcResult tAIDesignateTargetsCalc::BuildResult() const
{
    tAIDesignateTargetsCalcResult result;
    auto unitID = [this](int32_t index) { return fData.fUnits[index].fUnitID; };
    auto makeSet = [&](const tNode& pairsOf, const tNode& root) {
        tAIAssignmentSet set;
        for (const auto& [attacker, target] : pairsOf.fPairs) {
            if (set.fCount >= tAIAssignmentSet::kMaxPairs)
                break;
            set.fPairs[set.fCount++] = {unitID(attacker), unitID(target)};
        }
        // An answer's set carries the root's scores too, not those of its own node.
        set.fScore0 = root.fScore0;
        set.fScore1 = root.fScore1;
        set.fDifference = root.fScore0 - root.fScore1;
        return set;
    };
    for (const auto& root : fNodes[0]) {
        if (root->fParent != nullptr)
            continue;
        result.fSides[0].push_back(makeSet(*root, *root));
        const tNode* answer = nullptr;
        for (const tNode* child : root->fChildren)
            if (answer == nullptr || child->fScore1 - child->fScore0 > answer->fScore1 - answer->fScore0)
                answer = child;
        // A root without children still adds an empty set, so entry i of both lists belongs to the
        // same root.
        tNode none;
        result.fSides[1].push_back(makeSet(answer != nullptr ? *answer : none, *root));
    }
    return result;
}

void tAIDesignateTargetsCalc::Compute()
{
    PostFinal(std::make_unique<tAIDesignateTargetsCalcResult>(BuildResult()), 1);
}

}  // namespace nAI
