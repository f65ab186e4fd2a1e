#pragma once
// A library thread: Start runs ThreadRun on a new thread; Stop sets the stopped flag,
// signals the thread and waits for its end (unless called on the thread itself). An
// exception that escapes ThreadRun writes "WONAPI::ThreadFunc unhandled exception,
// closing down" to the error log and ends the process at once with exit code 1: no
// static destructor runs while other threads still do.
#include "online/WONAPI/Sync.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace WONAPI {

class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Start();
    void Stop();
    virtual void Signal() { fSignal.Set(); }

    bool IsStopped() const { return fStopped.load(std::memory_order_acquire); }
    bool IsRunning() const { return fThread.joinable(); }

protected:
    virtual void ThreadRun() = 0;
    // Waits on the signal event at most ms milliseconds.
    bool WaitForSignal(uint32_t ms) { return fSignal.WaitFor(ms); }

private:
    void ThreadFunc();

    Event fSignal{false, false};
    std::thread fThread;
    std::atomic<bool> fStopped{true};
};

}  // namespace WONAPI
