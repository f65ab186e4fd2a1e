#pragma once
// The cooperative-thread part: coroutines of which exactly one runs at a time. A
// coroutine gives up control only by calling the part (rest, sleep, switch, end); the
// part then chooses the next one and hands control over. The main thread is itself
// one of the coroutines, in share mode with share 100.
//
// Coroutines run in one of two modes. Timed mode (rate in runs per second): the
// coroutine is due at a clock time and each turn moves that time on by one period.
// Share mode (share n): the coroutine has a budget from 1.0 down and each turn takes
// 1 / (n * 10) off it; budgets are refilled once none is left. A due timed coroutine is
// chosen before any share-mode one.
#include "Vantor/Base/Thread/CoopThread.h"
#include "Vantor/Base/Thread/ThreadPart.h"

#include <cstdint>
#include <vector>

class tClientThread;
class tNativeThread;

class tCoopThreadPart : public tThreadPart {
public:
    static constexpr int32_t kMaxThreads = 100;  // the main thread included
    static constexpr int32_t kMainShare = 100;
    static constexpr double kStaggerStep = 10000.0;
    static constexpr double kStaggerWrap = 100000.0;

    tCoopThreadPart();
    ~tCoopThreadPart() override;

    bool mWantsToRun() override { return true; }
    // Ready once the clock and debug parts have started.
    bool mReadyToStart() override;
    void mStart() override;
    // Ends every coroutine but the main one; must be called on the main coroutine.
    void mStop() override;

    // A new coroutine for client, in timed mode at 50 runs a second; it runs at its first
    // hand-over and rests once before client->mRun. Stacks of 8192 bytes or less are
    // refused with GenericException.
    void mCreateThread(tClientThread* client, int32_t stackBytes) override;
    // Ends client's coroutine; when it is the running one, control passes on for good.
    void mEndThread(tClientThread* client) override;
    // Deletes an ended coroutine that is not running (done by DoSleep).
    virtual void mDeleteThread(tClientThread* client) = 0;
    // The body of every created coroutine.
    virtual void CoopRun(tNativeThread* native) = 0;
    // The clock part's time in microseconds; never runs backwards.
    virtual double mNow();
    virtual double mLastTime();
    virtual void mRefillShares();
    virtual void mSetThreadRate(tClientThread* client, int32_t runsPerSecond);
    virtual void mSetRate(int32_t runsPerSecond);
    virtual void mSetThreadShare(tClientThread* client, int32_t share);
    virtual void mSetShare(int32_t share);
    // Gives the other coroutines their turn.
    virtual void mRest();
    // Gives up control for the given microseconds; 1.0 or less keeps control.
    virtual void mSleep(double micros);
    virtual void mSleepUntil(double clockTime);
    // Hands control to client's coroutine at once.
    virtual void mSwitchTo(tClientThread* client);
    virtual tNativeThread* mMakeMainNativeThread() = 0;
    virtual tNativeThread* mMakeNativeThread(int32_t parameter, int32_t stackBytes) = 0;
    virtual void mDestroyNativeThread(tNativeThread* native) = 0;
    virtual tCoopThread* mAllocRecord();
    virtual void mFreeRecord(tCoopThread* record);
    virtual tCoopThread* mFindByNative(tNativeThread* native);
    // The main record has no client: a null client finds it.
    virtual tCoopThread* mFindByClient(tClientThread* client);
    virtual tCoopThread* mChooseNext();
    virtual void DoSleep(double now, tNativeThread* caller);
    // Hand-overs completed.
    virtual int32_t mSwitchCount();

    static tCoopThreadPart* Find() { return mFindKind<tCoopThreadPart>(fFindCache); }

    tCoopThread* mGetCurrentThread() const { return fCurrentThread; }
    tCoopThread* mGetMainThread() const { return fMainThread; }
    tCoopThread* mGetSwitchTarget() const { return fSwitchTarget; }
    int32_t mSwitchesBegun() const { return fSwitchesBegun; }
    const std::vector<tCoopThread*>& mRunningList() const { return fRunning; }
    const std::vector<tCoopThread*>& mEndedList() const { return fEnded; }
    int32_t mFreeCount() const { return static_cast<int32_t>(fFree.size()); }

    // The process-wide stagger that spreads the first due times of new coroutines.
    static double StaggerValue();
    // Test support: stagger 0, no program error reported, event log empty.
    static void ResetProcessState();

protected:
    // The context calling the part now, as the native threads know it.
    virtual tNativeThread* mCallingNative() = 0;
    // Takes one turn's worth off target (due time or budget).
    void mCharge(tCoopThread* target, double now);
    // The record leaves list; false when it was not in it.
    static bool mRemove(std::vector<tCoopThread*>& list, tCoopThread* record);
    static bool mContains(const std::vector<tCoopThread*>& list, const tCoopThread* record);

    tCoopThread fRecords[kMaxThreads];
    int32_t fSerialCounter = 0;
    std::vector<tCoopThread*> fFree;
    std::vector<tCoopThread*> fRunning;
    std::vector<tCoopThread*> fEnded;
    tCoopThread* fMainThread = nullptr;
    tCoopThread* fCurrentThread = nullptr;
    tCoopThread* fSwitchTarget = nullptr;
    double fDueValue = 0.0;
    int32_t fSwitchesBegun = 0;
    int32_t fSwitchesDone = 0;
    double fLastTime = 0.0;

private:
    void mSetRateOf(tCoopThread* record, int32_t runsPerSecond);
    void mSetShareOf(tCoopThread* record, int32_t share);
    void mCleanUp(tCoopThread* current);
    // The first record of the running, then the ended list that matches key.
    tCoopThread* mFindFirst(bool (*matches)(const tCoopThread*, const void*), const void* key);

    static inline constinit tPart* fFindCache = nullptr;
};
