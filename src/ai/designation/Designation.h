#pragma once
// The AI manager's target designation: the unit data a mission fills as it makes its
// ships, the running designation calculation, its result, the map from the mission's
// unit ids to the ships made for them, and the hand-over of the result to the admirals.
//
// The admirals are reached through tDesignationSink (each admiral implements it); the
// manager tells which admirals exist and the side of each one's team (0 the local
// player's enemies, 1 the local player's side; others hear nothing). The result goes to
// them only while the apply flag is set: at once for a designation that is not deferred,
// else after ApplyDesignations (the mission's ships are in place).
//
// Main thread only; the calculation runs on its coroutine (CalculationMgr.h) and its
// result arrives through DispatchResults.
#include "ai/data/AIUnitData.h"
#include "ai/designation/DesignationResult.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace nAI {

class tCalculationData;
class tCalculationMgr;

// An admiral's end of the designation: its side's assignment sets (ids mapped to
// entity ids once applied), which it stores.
class tDesignationSink {
public:
    virtual ~tDesignationSink() = default;
    virtual void SetDesignation(const std::vector<tAIAssignmentSet>& sets) = 0;
};

struct tDesignationTarget {
    tDesignationSink* fSink = nullptr;
    int32_t fSide = -1;  // the side of the admiral's team, -1 none
};

class tAIDesignation {
public:
    using tTargets = std::function<std::vector<tDesignationTarget>()>;

    // targets: the admirals that exist now, with their sides. calculations: the
    // manager the designation runs on (the process's by default).
    explicit tAIDesignation(tTargets targets);
    tAIDesignation(tTargets targets, tCalculationMgr& calculations);
    // Stops a running designation.
    ~tAIDesignation();
    tAIDesignation(const tAIDesignation&) = delete;
    tAIDesignation& operator=(const tAIDesignation&) = delete;

    // The unit data, filled by side (the manager takes the side of each team).
    tAIUnitData& UnitData() { return fUnitData; }
    const tAIUnitData& UnitData() const { return fUnitData; }

    // Starts the designation (priority 0) when enabled, none runs and the unit data is
    // ready; the done flag (when given) is cleared, and set once the result is in. In
    // every other case the done flag is set at once and the answer is false. Deferred:
    // the result waits for ApplyDesignations.
    bool StartDesignation(bool* done, bool deferred);
    // Stops a running designation, sets the done flag, empties the unit data and clears
    // the apply flag.
    void CancelDesignation();
    void MapUnitId(int32_t unitID, int32_t entityID) { fUnitIds[unitID] = entityID; }
    // Every id of the result becomes its entity id (0 for one never mapped); then the
    // apply flag is set and the result given to the admirals.
    void ApplyDesignations();
    // Gives each admiral with a side its side's sets, while the apply flag is set.
    void ApplyToAdmirals();
    void ClearApplyFlag() { fApply = false; }

    void SetEnabled(bool enabled) { fEnabled = enabled; }
    bool IsRunning() const { return fRunningSlot >= 0; }
    int8_t RunningSlot() const { return fRunningSlot; }
    bool ApplyFlag() const { return fApply; }
    const tAIDesignateTargetsCalcResult& Result() const { return fResult; }

private:
    static void OnResult(void* context, int8_t slot, int32_t final, int32_t success, tCalculationData* result);
    void OnDesignationResult(int8_t slot, int32_t final, int32_t success, const tCalculationData* result);
    void SetDone()
    {
        if (fDone != nullptr)
            *fDone = true;
    }

    tTargets fTargets;
    tCalculationMgr& fCalculations;
    tAIUnitData fUnitData;
    bool* fDone = nullptr;
    tAIDesignateTargetsCalcResult fResult;
    bool fApply = false;
    bool fEnabled = true;
    int8_t fRunningSlot = -1;
    std::map<int32_t, int32_t> fUnitIds;
};

}  // namespace nAI
