/*
 * Runs one target designation at a time and passes its result on to the admirals. StartDesignation
 * hands the unit data to the calculation manager, whose answer comes back through OnResult to
 * OnDesignationResult; that stores the sets and calls ApplyToAdmirals. fRunningSlot ties the steps
 * together: -1 means nothing runs, and a result for another slot is ignored.
 */
#include "ai/designation/Designation.h"

#include "ai/calc/CalculationMgr.h"

namespace nAI {

tAIDesignation::tAIDesignation(tTargets targets) : tAIDesignation(std::move(targets), CalculationMgr()) {}

tAIDesignation::tAIDesignation(tTargets targets, tCalculationMgr& calculations)
    : fTargets(std::move(targets)),
      fCalculations(calculations)
{
}

// OnResult gets this object as its context, so the calculation must not outlive it.
tAIDesignation::~tAIDesignation()
{
    if (fRunningSlot >= 0)
        fCalculations.StopCalculation(fRunningSlot);
}

bool tAIDesignation::StartDesignation(bool* done, bool deferred)
{
    // A refused start sets the caller's flag and leaves fDone alone, which may belong to the run
    // in progress.
    if (!fEnabled || fRunningSlot >= 0 || !fUnitData.IsReady()) {
        if (done != nullptr)
            *done = true;
        return false;
    }
    fDone = done;
    if (fDone != nullptr)
        *fDone = false;
    fApply = !deferred;
    const int8_t slot = fCalculations.StartCalculation(0, fUnitData, this, &OnResult);
    if (slot < 0) {
        SetDone();
        return false;
    }
    fRunningSlot = slot;
    return true;
}

void tAIDesignation::OnResult(void* context, int8_t slot, int32_t final, int32_t success, tCalculationData* result)
{
    static_cast<tAIDesignation*>(context)->OnDesignationResult(slot, final, success, result);
}

void tAIDesignation::OnDesignationResult(int8_t slot, int32_t final, int32_t success, const tCalculationData* result)
{
    if (slot != fRunningSlot || final != 1 || success != 1)
        return;
    SetDone();
    fRunningSlot = -1;
    // A null result or one of another type casts to null, and the sets stored before stay.
    if (const auto* designation = dynamic_cast<const tAIDesignateTargetsCalcResult*>(result); designation != nullptr)
        fResult.fSides = designation->fSides;
    ApplyToAdmirals();
}

void tAIDesignation::CancelDesignation()
{
    if (fRunningSlot >= 0) {
        const int8_t slot = fRunningSlot;
        // Cleared before the stop, so a result delivered during it no longer matches the slot.
        fRunningSlot = -1;
        fCalculations.StopCalculation(slot);
    }
    SetDone();
    fUnitData.Clear();
    fApply = false;
}

void tAIDesignation::ApplyDesignations()
{
    auto entityOf = [this](int32_t unitID) {
        const auto found = fUnitIds.find(unitID);
        return found == fUnitIds.end() ? 0 : found->second;
    };
    // Overwrites the ids inside fResult itself, so Result shows entity ids from here on.
    for (auto& sets : fResult.fSides)
        for (tAIAssignmentSet& set : sets)
            for (int32_t i = 0; i < set.fCount; ++i) {
                set.fPairs[i].fAttacker = entityOf(set.fPairs[i].fAttacker);
                set.fPairs[i].fTarget = entityOf(set.fPairs[i].fTarget);
            }
    fApply = true;
    ApplyToAdmirals();
}

void tAIDesignation::ApplyToAdmirals()
{
    if (!fApply || !fTargets)
        return;
    for (const tDesignationTarget& target : fTargets())
        if (target.fSink != nullptr && (target.fSide == 0 || target.fSide == 1))
            target.fSink->SetDesignation(fResult.fSides[target.fSide]);
}

}  // namespace nAI
