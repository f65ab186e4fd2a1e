#pragma once
// The library core: its start-up creates the operation queue, the socket thread
// (extended unless the simple one is asked for) and the timer thread, starting them when
// threads are wanted, and a pump thread when one is wanted; without threads the owner
// calls Pump, which then pumps the socket thread, the timers and the queue itself.
// Shutdown stops the pump thread, then ends the timer thread (killing its time-outs),
// the socket thread (killing its operations) and the queue (killing what is pending and
// delivering every completion), on the thread that shuts down. One core runs at a time.
#include "online/WONAPI/Thread.h"

#include <cstdint>
#include <memory>

namespace WONAPI {

class WONAPICore;
class AsyncOpContainer;
class SocketThread;
class TimerThread;

class WONAPIPumpThread : public Thread {
public:
    explicit WONAPIPumpThread(WONAPICore* core) : fCore(core) {}
    ~WONAPIPumpThread() override { Stop(); }

protected:
    void ThreadRun() override;

private:
    WONAPICore* fCore;
};

class WONAPICore {
public:
    WONAPICore(bool pumpThread = true, bool threads = true, bool extendedSocketThread = true);
    ~WONAPICore();
    WONAPICore(const WONAPICore&) = delete;
    WONAPICore& operator=(const WONAPICore&) = delete;

    bool HasThreads() const { return fThreads; }
    SocketThread* GetSocketThread() const { return fSocketThread.get(); }
    TimerThread* GetTimerThread() const { return fTimerThread.get(); }

    // The running core, none when none runs.
    static WONAPICore* Running();
    // Ends the running core (what a test's reset does to a core left running).
    static void ShutdownRunning();

private:
    friend class WONAPIPumpThread;
    void Shutdown();

    std::unique_ptr<AsyncOpContainer> fContainer;
    std::unique_ptr<SocketThread> fSocketThread;
    std::unique_ptr<TimerThread> fTimerThread;
    std::unique_ptr<WONAPIPumpThread> fPumpThread;
    bool fThreads;
};

// Pumps for ms milliseconds: the queue alone when the core has threads, else the socket
// thread, the timers and the queue in turn.
void Pump(WONAPICore* core, uint32_t ms);

}  // namespace WONAPI
