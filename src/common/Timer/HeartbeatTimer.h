#pragma once
// Polled timers. Every heartbeat timer of the process has one slot in a shared table;
// a pump (Heartbeat: the game's frame after the thread-pool pump, or the background
// pump of Autorun in a server) walks the table and fires the timers that are due. The
// callbacks run on the pumping thread under the table's recursive lock, so they may
// start, stop, restart and destroy heartbeat timers.
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "common/Timer/Clock.h"
#include "common/Timer/Timer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class tHeartbeatTimer;
class tThread;

// The shared table, made on first use and deleted at exit.
class tHeartbeatData {
public:
    static tHeartbeatData* Instance();

    tHeartbeatData();
    ~tHeartbeatData();

    // The heartbeat clock's time in milliseconds.
    uint32_t Now();
    // Puts another clock in place (tests); returns the one it replaces.
    std::unique_ptr<tClock> ReplaceClock(std::unique_ptr<tClock> clock);
    std::size_t SlotCount();

    // The background pump.
    void StartPump(uint32_t frequencyMs);
    void StopPump();
    bool IsPumping();

    tHeartbeatData(const tHeartbeatData&) = delete;
    tHeartbeatData& operator=(const tHeartbeatData&) = delete;

private:
    friend class tHeartbeatTimer;

    // The work item of the pump thread: pumps until that thread is stopped.
    static void BackgroundPump(int32_t frequencyMs);

    tOptex fLock{4000};
    std::unique_ptr<tClock> fClock;
    std::vector<tHeartbeatTimer*> fTimers;
    // The background pump; guarded by its own lock so that stopping it never waits
    // while holding the table's lock.
    std::mutex fPumpLock;
    tThread* fPumpThread = nullptr;
    tFunctionCallback<int32_t> fPumpWorkItem;
    uint32_t fFrequency = 0;
};

class tHeartbeatTimer : public tTimer {
public:
    tHeartbeatTimer();
    ~tHeartbeatTimer() override;

    void StartCallback(uint32_t delay, uint32_t period, tTimerCallback* callback, uint32_t userValue) override;
    void StartFunction(uint32_t delay, uint32_t period, tFunction function, uint32_t userValue) override;
    void StartListener(uint32_t delay, uint32_t period, tTimerListener* listener) override;
    void Restart(uint32_t delay, uint32_t period) override;
    void Stop() override;
    uint32_t Elapsed() override;

    bool IsRunning();
    uint32_t GetTimerIndex() const { return fTimerIndex; }

    // One pump of the shared table.
    static void Heartbeat();
    // Pumps the table every frequency milliseconds on a thread of its own. Throws
    // nException::tBaseException when that pump already runs or the frequency is 0.
    static void Autorun(uint32_t frequencyMs);
    static void StopAutorun();
    static bool IsAutorunning();

private:
    // Under the table's lock: the timer is due again from now, in its slot.
    void Begin(uint32_t delay, uint32_t period);

    uint32_t fReferenceTime = 0;
    uint32_t fHeartbeatStartTime = 0;
    uint32_t fTimerIndex = 0;
    tHeartbeatData* fHBData;
    // Changed by every start, restart and stop: tells the pump that a callback set its
    // own timer anew.
    uint32_t fGeneration = 0;
};
