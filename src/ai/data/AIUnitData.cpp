/*
 * Fills the fixed-size tables that the target designation reads: units, priority units and
 * threats. Units have to be added first, because AddPriorityUnit and AddThreat look the id up with
 * FindUnit and drop one they don't find. The per-side lists store the unit's index, which
 * re-adding a unit keeps, so their entries stay valid. Clear empties the tables but keeps the step
 * limit.
 */
#include "ai/data/AIUnitData.h"

namespace nAI {

namespace {

bool ValidSide(int32_t side)
{
    return side == 0 || side == 1;
}

}  // namespace

tAIUnitData::tAIUnitData(int32_t stepLimit) : tCalculationInitData(kTypeCode), fStepLimit(stepLimit) {}

int32_t tAIUnitData::AddUnit(int32_t unitID, int32_t side, float value, bool big)
{
    if (fUnitCount >= kMaxUnits)
        return -1;
    tAIUnit unit;
    unit.fIndex = fUnitCount;
    unit.fUnitID = unitID;
    unit.fValue = value;
    unit.fInitialStrength = value;
    unit.fAttackStrength = value;
    unit.fStrengthLeft = value;
    // A quarter and a twentieth of the value: a unit of 200 gets a threshold of 50 and a buffer of
    // 10.
    unit.fBrokenThreshold = 0.25f * value;
    unit.fBuffer = 0.05f * value;
    unit.fValueRatio = 1.0f;  // value / value, also for a unit of value 0
    unit.fBig = big;
    unit.fSide = side;
    if (tAIUnit* existing = FindUnit(unitID); existing != nullptr) {
        unit.fIndex = existing->fIndex;
        *existing = unit;
        return unit.fIndex;
    }
    fUnits[fUnitCount++] = unit;
    return unit.fIndex;
}

void tAIUnitData::AddPriorityUnit(int32_t unitID, int32_t side)
{
    const tAIUnit* unit = FindUnit(unitID);
    if (unit == nullptr || !ValidSide(side) || fPriorityCount[side] >= kMaxUnits)
        return;
    fPriority[side][fPriorityCount[side]++] = unit->fIndex;
}

void tAIUnitData::AddThreat(int32_t side, int32_t unitID, float value, int32_t stance)
{
    if (!ValidSide(side))
        return;
    for (int32_t i = 0; i < fThreatCount[side]; ++i)
        if (fThreats[side][i].fUnitID == unitID)
            return;
    const tAIUnit* unit = FindUnit(unitID);
    if (unit == nullptr || fThreatCount[side] >= kMaxUnits)
        return;
    fThreats[side][fThreatCount[side]++] = {unit->fIndex, unitID, value, stance};
}

const tAIUnit* tAIUnitData::FindUnit(int32_t unitID) const
{
    for (int32_t i = 0; i < fUnitCount; ++i)
        if (fUnits[i].fUnitID == unitID)
            return &fUnits[i];
    return nullptr;
}

tAIUnit* tAIUnitData::FindUnit(int32_t unitID)
{
    // Casting const away is allowed because this overload runs on a non-const object.
    return const_cast<tAIUnit*>(static_cast<const tAIUnitData&>(*this).FindUnit(unitID));
}

bool tAIUnitData::IsReady() const
{
    return fPriorityCount[0] > 0 && fPriorityCount[1] > 0 && fThreatCount[0] > 0 && fThreatCount[1] > 0;
}

void tAIUnitData::Clear()
{
    // The old priority and threat entries stay in their arrays, but the zero counts put them out
    // of reach.
    fUnitCount = 0;
    fUnits = {};
    fPriorityCount = {};
    fThreatCount = {};
}

}  // namespace nAI
