#pragma once
// Test helpers for threaded code: a work item that records its calls, a gate that
// items wait on, and a bounded wait for a condition. Every wait gives up after 30 s.
#include "common/Thread/Thread.h"
#include "common/Thread/ThreadId.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nTestWork {

using namespace std::chrono_literals;

// A work item that runs an action and lets the test wait until it ran a number of times.
class tItem : public tWorkItem {
public:
    explicit tItem(std::function<void(int32_t)> action = nullptr) : fAction(std::move(action)) {}

    void Call(int32_t argument) override
    {
        if (fAction)
            fAction(argument);
        std::lock_guard<std::mutex> guard(fMutex);
        fArguments.push_back(argument);
        fThreadIds.push_back(nThreadId::Current());
        fRan.notify_all();
    }

    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(fMutex);
        return fRan.wait_for(lock, 30s, [&] { return fArguments.size() >= count; });
    }

    std::size_t Count()
    {
        std::lock_guard<std::mutex> guard(fMutex);
        return fArguments.size();
    }

    std::mutex fMutex;
    std::condition_variable fRan;
    std::vector<int32_t> fArguments;
    std::vector<uint32_t> fThreadIds;
    std::function<void(int32_t)> fAction;
};

// A gate that items wait on until the test opens it.
class tGate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> guard(fMutex);
        fOpen = true;
        fChanged.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        fChanged.wait_for(lock, 30s, [&] { return fOpen; });
    }

private:
    std::mutex fMutex;
    std::condition_variable fChanged;
    bool fOpen = false;
};

// Waits, with a generous bound, until the condition holds.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

}  // namespace nTestWork
