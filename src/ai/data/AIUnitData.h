#pragma once
// The target designation's input: the units of a mission on both sides, each side's
// priority units (its big ships, which get targets assigned) and each side's threats
// (the enemy units it may assign them to). Side 0 is the local player's enemies, side 1
// the local player's side. The AI manager fills it while the mission makes its ships.
#include "ai/calc/CalculationData.h"

#include <array>
#include <cstdint>

namespace nAI {

// One unit of the designation's simulated fights.
struct tAIUnit {
    int32_t fIndex = -1;   // -1 when empty
    int32_t fUnitID = -1;  // the mission's unit id
    float fValue = 0.0f;
    float fInitialStrength = 0.0f;
    float fAttackStrength = 0.0f;
    float fStrengthLeft = 0.0f;
    float fBrokenThreshold = 0.0f;
    int32_t fReserved = 0;
    float fDamageDealt = 0.0f;
    float fCarriedDamage = 0.0f;
    int32_t fOut = 0;  // 0 in the fight, 2 out of it
    float fBuffer = 0.0f;
    float fValueRatio = 0.0f;
    bool fBig = false;
    int32_t fSide = 0;
    int32_t fTarget = -1;  // unit index, -1 none
};

struct tAIThreat {
    int32_t fUnitIndex = -1;
    int32_t fUnitID = -1;
    float fValue = 0.0f;
    int32_t fStance = 0;
};

class tAIUnitData : public tCalculationInitData {
public:
    static constexpr uint32_t kTypeCode = 2;
    static constexpr int32_t kMaxUnits = 50;
    static constexpr int32_t kDefaultStepLimit = 50;

    explicit tAIUnitData(int32_t stepLimit = kDefaultStepLimit);

    // A target designation (tAIDesignateTargetsCalc) on a copy of this data.
    tAICalculation* CreateCalculation(int8_t slot) const override;

    // The unit's index; -1 when 50 units exist. A unit id already in the table has its
    // record rebuilt in place, keeping its index.
    int32_t AddUnit(int32_t unitID, int32_t side, float value, bool big);
    // Lists the unit (when in the table) among the side's priority units (up to 50).
    void AddPriorityUnit(int32_t unitID, int32_t side);
    // Lists the unit (when in the table and not yet listed) among the side's threats (up
    // to 50).
    void AddThreat(int32_t side, int32_t unitID, float value, int32_t stance);
    // The first unit with that id, or null.
    const tAIUnit* FindUnit(int32_t unitID) const;
    tAIUnit* FindUnit(int32_t unitID);
    // Both sides have a priority unit and a threat.
    bool IsReady() const;
    // No units, priority units or threats left.
    void Clear();

    int32_t fUnitCount = 0;
    std::array<tAIUnit, kMaxUnits> fUnits{};
    std::array<int32_t, 2> fPriorityCount{};
    std::array<std::array<int32_t, kMaxUnits>, 2> fPriority{};
    std::array<int32_t, 2> fThreatCount{};
    std::array<std::array<tAIThreat, kMaxUnits>, 2> fThreats{};
    int32_t fStepLimit;
};

}  // namespace nAI
