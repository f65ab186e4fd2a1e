/*
 * Runs a long calculation in slices on its coroutine. Run drives the search, Yield rests between
 * slices and turns an abort into an exception that unwinds to Run, and PostFinal waits through
 * that same checkpoint until the manager takes the result.
 */
#include "ai/calc/AICalculation.h"

#include "Vantor/Base/Thread/CoopThreadPart.h"
#include "ai/calc/CalculationData.h"
#include "ai/calc/CalculationMgr.h"
#include "ai/calc/CoopAccess.h"

namespace nAI {

tAICalculation::tAICalculation(uint32_t typeCode, int8_t slot) : fTypeCode(typeCode), fSlot(slot)
{
    SetPriority(2);
}

void tAICalculation::Run()
{
    try {
        SetUp();
        Compute();
    } catch (const tThreadFinishedException&) {
    }
    fFinished = true;
}

void tAICalculation::Yield()
{
    if (fAbort)
        throw tThreadFinishedException();
    if (!(EngineClockNow() > fNextYieldTime))
        return;
    tCoopThreadPart* coop = FindCoopPart();
    const double t0 = EngineClockNow();
    if (coop != nullptr)
        coop->mRest();
    const double t1 = EngineClockNow();
    // After a rest of 1000 microseconds at factor 0.5 the next one is due 500 microseconds later.
    fNextYieldTime = t1 + (t1 - t0) * fTimeFactor;
}

tCalculationMgr& tAICalculation::Manager() const
{
    return fManager != nullptr ? *fManager : CalculationMgr();
}

void tAICalculation::PostFinal(std::unique_ptr<tCalculationData> result, int32_t success)
{
    // The pointer is released only after the post is accepted, so an abort thrown by Yield while
    // waiting still frees the result.
    while (!Manager().PostResult(fSlot, 1, success, result.get()))
        Yield();
    result.release();
}

void tAICalculation::SetPriority(uint32_t priority)
{
    fPriority = priority;
    switch (priority) {
    case 0:
        fTimeFactor = 2.0f;
        break;
    case 1:
        fTimeFactor = 1.0f;
        break;
    case 2:
        fTimeFactor = 0.5f;
        break;
    case 3:
        fTimeFactor = 0.1f;
        break;
    default:
        break;
    }
}

}  // namespace nAI
