#pragma once
// An AI calculation: a search too long for one frame, run on a coroutine of the
// cooperative-thread part (only one coroutine runs at a time, the main one included, so
// its data need no locks). Run (the coroutine's body) runs SetUp then Compute; both call
// Yield often. Yield is the checkpoint: it throws tThreadFinishedException once the
// calculation is aborted, and otherwise rests whenever the calculation has used its
// slice: after each rest it may run for its time factor times as long as it was away
// (measured on the engine clock, microseconds). The first Yield always rests.
//
// The calculation manager (CalculationMgr.h) owns and launches calculations; an aborted
// one ends at its next checkpoint with its stack unwound.
#include "Vantor/Base/Thread/ClientThread.h"

#include <cstdint>
#include <memory>

namespace nAI {

class tCalculationData;
class tCalculationMgr;

class tAICalculation : public tClientThread {
public:
    // Ends an aborted calculation: thrown by Yield, caught by Run.
    class tThreadFinishedException {};

    tAICalculation(uint32_t typeCode, int8_t slot);

    // SetUp then Compute; a tThreadFinishedException out of either is dropped. The
    // finished flag is set whenever Run returns; other exceptions pass through (and so
    // does the unwinding of a coroutine being deleted).
    void mRun() final { Run(); }
    void Run();

    // The checkpoint (see above). Only on the calculation's own coroutine.
    void Yield();

    // Priority 0 to 3 gives the time factor 2.0, 1.0, 0.5, 0.1; any other value is
    // stored and keeps the factor it had. Construction sets priority 2.
    void SetPriority(uint32_t priority);
    uint32_t GetPriority() const { return fPriority; }
    float GetTimeFactor() const { return fTimeFactor; }
    uint32_t GetTypeCode() const { return fTypeCode; }
    int8_t GetSlot() const { return fSlot; }
    // The next Yield throws.
    void Abort() { fAbort = true; }
    bool IsAborted() const { return fAbort; }
    bool IsFinished() const { return fFinished; }
    // The engine clock time after which Yield next rests (0.0 before the first rest).
    double GetNextYieldTime() const { return fNextYieldTime; }
    // The manager the calculation posts to (the one that launched it; the process's
    // before that).
    tCalculationMgr& Manager() const;
    void SetManager(tCalculationMgr& manager) { fManager = &manager; }

protected:
    // The search, then the result (posted by the calculation itself).
    virtual void SetUp() = 0;
    virtual void Compute() = 0;
    // Posts result (owned by the manager once posted), yielding while the post is refused.
    void PostFinal(std::unique_ptr<tCalculationData> result, int32_t success);

private:
    tCalculationMgr* fManager = nullptr;
    uint32_t fTypeCode;
    int8_t fSlot;
    bool fAbort = false;
    bool fFinished = false;
    float fTimeFactor = 0.5f;
    double fNextYieldTime = 0.0;
    uint32_t fPriority = 2;
};

}  // namespace nAI
