#pragma once
// Test support of the target designation: unit data of hand-worked fights. Not used by
// the programs.
#include "ai/data/AIUnitData.h"

namespace nAITest {

// Four units: side 0 the big 100 (id 10, priority) and a 40 (id 11); side 1 the big 80
// (id 20, priority) and a 40 (id 21). Each priority unit may attack either enemy.
inline nAI::tAIUnitData FourUnits(int32_t stepLimit)
{
    nAI::tAIUnitData data(stepLimit);
    data.AddUnit(10, 0, 100.0f, true);
    data.AddUnit(11, 0, 40.0f, false);
    data.AddUnit(20, 1, 80.0f, true);
    data.AddUnit(21, 1, 40.0f, false);
    data.AddPriorityUnit(10, 0);
    data.AddPriorityUnit(20, 1);
    data.AddThreat(0, 20, 80.0f, 1);
    data.AddThreat(0, 21, 40.0f, 1);
    data.AddThreat(1, 10, 100.0f, 1);
    data.AddThreat(1, 11, 40.0f, 1);
    return data;
}

// The worst case: 3 priority units and 6 units a side, every unit of a side a threat to
// the other (the set-up keeps 3 of them), values spread so that fights run long.
inline nAI::tAIUnitData WorstCase(int32_t stepLimit = nAI::tAIUnitData::kDefaultStepLimit)
{
    nAI::tAIUnitData data(stepLimit);
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t i = 0; i < 6; ++i)
            data.AddUnit(side * 100 + i, side, 60.0f + 25.0f * static_cast<float>((i + side) % 4), i < 3);
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t i = 0; i < 3; ++i)
            data.AddPriorityUnit(side * 100 + i, side);
        for (int32_t i = 0; i < 6; ++i)
            data.AddThreat(side, (1 - side) * 100 + i, 1.0f, 1);
    }
    return data;
}

}  // namespace nAITest
