#pragma once
// The asynchronous operation every network action of the library derives from. An
// operation runs either blocking on the caller's thread (bounded by its time-out) or
// asynchronously: the pump thread starts it, the socket or timer thread may finish it,
// and the pump thread delivers its completion. It ends exactly once per run with a
// status; the first Finish wins; its completion is delivered once.
//
// Life cycle: idle (WS_None, or an earlier run's final status) -> Run -> pending ->
// Finish -> finished (completion not yet delivered) -> delivery -> idle. Run on a pending
// operation answers WS_Pending, on a finished one WS_AwaitingCompletion; neither changes
// it. Finish acts on a pending operation and on one never run (so that a completion can
// be sent with a status without a run); after a delivered run it does nothing.
// Each run has a number: the pump's queue entries name the run they are for, so a stale
// entry does nothing. Delivery calls CleanupHook and the completion without holding the
// data lock (the socket thread finishes operations while it holds its own lock).
#include "online/WONAPI/RefCount.h"
#include "online/WONAPI/Sync.h"
#include "online/WONAPI/WONStatus.h"

#include <cstdint>
#include <map>

namespace WONAPI {

class AsyncOp;
using AsyncOpPtr = SmartPtr<AsyncOp>;

constexpr uint32_t OP_MODE_ASYNC = 1;
constexpr uint32_t OP_MODE_BLOCK = 2;
constexpr uint32_t OP_TIMEOUT_INFINITE = 0xFFFFFFFFu;

template <class T>
class CompletionBase : public RefCount {
public:
    virtual void Complete(T result) = 0;
};
using OpCompletionBase = CompletionBase<AsyncOpPtr>;
using OpCompletionPtr = SmartPtr<OpCompletionBase>;

template <class T, class P>
class ParamCompletion : public CompletionBase<T> {
public:
    using Function = void (*)(T, P);
    ParamCompletion(Function function, P param) : fFunction(function), fParam(std::move(param)) {}
    void Complete(T result) override { fFunction(std::move(result), fParam); }

private:
    Function fFunction;
    P fParam;
};

class AsyncOp : public RefCount {
public:
    AsyncOp() = default;
    ~AsyncOp() override = default;

    void SetMode(uint32_t mode);
    void SetTimeout(uint32_t ms);
    void SetCompletion(const OpCompletionPtr& completion);
    // Installs a completion and gives back the one it replaces.
    OpCompletionPtr SwapCompletion(const OpCompletionPtr& completion);
    uint32_t GetTimeout() const;

    WONStatus Run(uint32_t mode, uint32_t timeout);
    WONStatus RunAsync(uint32_t timeout = OP_TIMEOUT_INFINITE) { return Run(OP_MODE_ASYNC, timeout); }
    bool RunBlock(uint32_t timeout = OP_TIMEOUT_INFINITE) { return Run(OP_MODE_BLOCK, timeout) == WS_Success; }

    void Finish(WONStatus status);
    void Kill() { Finish(WS_Killed); }

    WONStatus GetStatus() const;
    bool Succeeded() const { return GetStatus() == WS_Success; }
    bool IsPending() const { return GetStatus() == WS_Pending; }
    bool IsAwaitingCompletion() const;
    bool IsAsync() const;
    // Milliseconds left of a blocking run's time-out; 0 in asynchronous mode.
    uint32_t TimeLeft() const;

    // The pump's steps (and the shutdown's): the asynchronous start of run number run,
    // and the delivery of a finished run (any run when run is 0).
    void StartAsync(uint32_t run);
    void Deliver(uint32_t run = 0);

protected:
    virtual void RunHook() {}
    virtual void CleanupHook() {}

    mutable CriticalSection fDataLock;

private:
    friend class TimeoutOp;

    OpCompletionPtr fCompletion;
    uint32_t fStartTick = 0;
    uint32_t fTimeout = OP_TIMEOUT_INFINITE;
    uint32_t fMode = OP_MODE_ASYNC;
    WONStatus fStatus = WS_None;
    bool fFinished = false;
    uint32_t fRun = 0;
    AsyncOpPtr fTimeoutOp;
};

// Finishes its target with WS_TimedOut when the timer thread runs it; killed (when the
// timer thread ends first), it kills the target.
class TimeoutOp : public AsyncOp {
public:
    explicit TimeoutOp(const AsyncOpPtr& target);

protected:
    void RunHook() override;
    void CleanupHook() override;

private:
    AsyncOpPtr TakeTarget();
    AsyncOpPtr fTarget;
};

// An operation that tracks child operations by tag: a child's end reaches
// ChildOpCompleted (on the thread that delivers the child) only while this operation is
// pending and the child is still tracked; its clean-up kills every child still tracked.
class AsyncOpWithTracker : public AsyncOp {
public:
    class TrackerCompletion : public OpCompletionBase {
    public:
        TrackerCompletion(const SmartPtr<AsyncOpWithTracker>& owner, uint32_t tag) : fOwner(owner), fTag(tag) {}
        void Complete(AsyncOpPtr op) override { fOwner->TrackerCallback(op, fTag); }

    private:
        SmartPtr<AsyncOpWithTracker> fOwner;
        uint32_t fTag;
    };

    void Track(const AsyncOpPtr& child, uint32_t tag);
    void TrackerCallback(const AsyncOpPtr& child, uint32_t tag);
    void KillAllTracked();
    size_t TrackedCount() const;

protected:
    void CleanupHook() override { KillAllTracked(); }
    virtual bool ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag)
    {
        (void)child;
        (void)tag;
        return false;
    }

private:
    bool Untrack(AsyncOp* child);

    mutable CriticalSection fTrackerLock;
    std::multimap<uint32_t, AsyncOpPtr> fTracked;
    std::map<AsyncOp*, std::multimap<uint32_t, AsyncOpPtr>::iterator> fTrackedIndex;
};

}  // namespace WONAPI
