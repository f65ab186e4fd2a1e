#pragma once
// The target designation: which of each side's priority units (at most 3) should attack
// which of its threats. It plays out a small simulated fight for every assignment of
// side 0's priority units to its threats, lets side 1 answer each the same way, and
// where a fight leaves units whose target is out, searches their new targets in turn;
// every finished fight is scored by the value of the damage each side dealt (the
// designation's fight rules, DesignationFight.h). Side 1's best answers are picked by
// minimax, and the result lists, per side-0 assignment, the pairs of both sides with
// the scores. It yields at every search step (AICalculation.h).
#include "ai/calc/AICalculation.h"
#include "ai/data/AIUnitData.h"
#include "ai/designation/DesignationResult.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nAI {

class tAIDesignateTargetsCalc : public tAICalculation {
public:
    static constexpr uint32_t kTypeCode = 2;
    static constexpr int32_t kMaxPriorityUnits = 3;
    static constexpr int32_t kMaxScenarioUnits = 6;

    // One complete assignment of one side and the fight it leads to.
    struct tNode {
        int32_t fID = 0;
        int32_t fSide = 0;
        int32_t fSteps = 0;
        std::vector<std::pair<int32_t, int32_t>> fPairs;  // (attacker, target) unit indexes
        float fScore0 = 0.0f;
        float fScore1 = 0.0f;
        tNode* fParent = nullptr;
        std::vector<tNode*> fChildren;
    };

    tAIDesignateTargetsCalc(const tAIUnitData& data, int8_t slot);

    // The search (SetUp's work) on the calculation's copy of the unit data; Yield at every
    // step, so only on the calculation's coroutine or where no cooperative part runs.
    void Search();
    // The result of the search done (Compute's work, without the posting).
    tAIDesignateTargetsCalcResult BuildResult() const;

    int32_t NodeCount() const { return fNodeCounter; }
    const std::vector<std::unique_ptr<tNode>>& Nodes(int32_t side) const { return fNodes[side]; }
    const tAIUnitData& UnitData() const { return fData; }

protected:
    void SetUp() override { Search(); }
    // Posts the result (final, success) and yields until the manager takes it.
    void Compute() override;

private:
    using tIndexList = std::vector<int32_t>;
    using tThreatList = std::vector<tAIThreat>;
    using tUnits = std::vector<tAIUnit>;
    using tPairs = std::vector<std::pair<int32_t, int32_t>>;

    void Step(int32_t side, size_t depth, int32_t steps, const tIndexList& own, const tThreatList& ownThreats,
              const tIndexList& other, const tThreatList& otherThreats, const tUnits& units, tPairs& pairs,
              tNode* parent);
    void Complete(int32_t side, int32_t steps, const tIndexList& own, const tThreatList& ownThreats,
                  const tIndexList& other, const tThreatList& otherThreats, const tUnits& units, const tPairs& pairs,
                  tNode* parent);
    static void Minimax(tNode& node);

    tAIUnitData fData;
    int32_t fNodeCounter = 0;
    std::vector<std::unique_ptr<tNode>> fNodes[2];
    std::vector<int32_t> fAttackers;
    int32_t fStepLimit = tAIUnitData::kDefaultStepLimit;
};

}  // namespace nAI
