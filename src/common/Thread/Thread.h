#pragma once
// The library's worker thread: a native thread that sleeps until it is handed one work
// item, runs it and sleeps again. After an idle time-out (60 s unless the process-wide
// switch says otherwise) it ends itself. An item that Start accepted always runs, even
// when the thread is stopped or times out at the moment of the hand-over.
#include "common/Thread/Callback.h"
#include "common/Thread/InterlockedType.h"
#include "common/Thread/Optex.h"
#include "common/Thread/ThreadEvent.h"

#include <cstdint>
#include <string>
#include <thread>

using tWorkItem = tCallback<int32_t>;

// Where the call-stack texts of queued work come from. The defaults print the
// library's call-stack records; with no capture installed the record stays empty.
struct tCallStackHooks {
    // The calling thread's stack.
    std::string (*fCapture)() = nullptr;
    // A fresh capture followed by the record of the thread that queued from a library
    // thread, after a separator.
    std::string (*fChain)(const std::string& fresh, const std::string& callers) = nullptr;
    // Makes a record smaller.
    void (*fCompact)(std::string& record) = nullptr;
};

class tThread {
public:
    static constexpr uint32_t kStopTimeoutMs = 60000;  // the destructor's wait
    static constexpr uint32_t kPriorityLevels = 7;

    // Starts the native thread at once; it waits for work.
    tThread();
    ~tThread();

    // Hands one item over; false when the thread is busy or stopped, or the item is null.
    bool Start(tWorkItem* workItem, int32_t argument);
    // Tells the thread to end after its current item; with a time-out, waits that long
    // for its loop to end (not when called from the thread itself).
    void Stop(uint32_t timeoutMs);

    bool IsBusy() const { return fBusy.Get(); }
    bool IsAlive() const { return fAlive.Get(); }
    uint32_t GetThreadId() const { return fThreadId; }
    std::string GetCallStack() const;
    // The call-stack record that work handed over by the calling thread carries: its own
    // stack, chained to the record of the library thread it runs on, if any.
    static std::string CallerRecord();
    // Called by the thread itself: the record of the item it runs now (a pool worker
    // runs items that others queued).
    void SetCallStack(std::string record);

    // Level 0 to 6: idle, lowest, below normal, normal, above normal, highest, time
    // critical. Applied to the running thread; false when the level is out of range, the
    // thread has ended or the system refuses (raising needs the right to).
    bool SetPriority(uint32_t level);
    // The platform value of the level last set (0 for normal).
    int32_t GetPriority() const { return fPriority; }
    static int32_t PriorityValue(uint32_t level);

    // Living threads first, then by ascending thread id.
    bool operator<(const tThread& other) const;

    // The library thread running the caller; null on other threads.
    static tThread* Current();

    static void SetCallStackOptions(uint8_t track, uint8_t compact);
    static void SetExceptionOptions(uint8_t guard, uint8_t messageBox);
    static void SetCallStackHooks(const tCallStackHooks& hooks);
    static tCallStackHooks DefaultCallStackHooks();

    tThread(const tThread&) = delete;
    tThread& operator=(const tThread&) = delete;

private:
    void WorkLoop();
    void Run(tWorkItem* workItem, int32_t argument);
    void RecordCaller();

    std::thread fHandle;
    tThreadEvent fWorkEvent;
    tThreadEvent fDoneEvent;
    uint32_t fThreadId = 0;
    tInterlockedScalar<bool> fBusy{false};
    tInterlockedScalar<bool> fAlive{true};
    tWorkItem* fWorkItem = nullptr;
    int32_t fWorkArg = 0;
    mutable tOptex fLock{4000};
    std::string fCallStack;
    int32_t fPriority = 0;
};
