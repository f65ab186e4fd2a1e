#pragma once
// What the target designation gives the admirals: for each side, the candidate
// assignment sets, each with the scores of the fight it leads to.
#include "ai/calc/CalculationData.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nAI {

struct tAIAssignment {
    int32_t fAttacker = -1;  // unit ids, or entity ids once mapped
    int32_t fTarget = -1;
};

struct tAIAssignmentSet {
    static constexpr int32_t kMaxPairs = 50;
    std::array<tAIAssignment, kMaxPairs> fPairs{};
    int32_t fCount = 0;
    float fScore0 = 0.0f;
    float fScore1 = 0.0f;
    float fDifference = 0.0f;  // fScore0 - fScore1
};

class tAIDesignateTargetsCalcResult : public tCalculationData {
public:
    static constexpr uint32_t kTypeCode = 2;
    tAIDesignateTargetsCalcResult() : tCalculationData(kTypeCode) {}

    std::array<std::vector<tAIAssignmentSet>, 2> fSides;
};

}  // namespace nAI
