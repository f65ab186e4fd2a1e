#pragma once
// Test support of the online library: a counting completion (statuses, the threads it ran
// on, a condition to wait for) and a wait that pumps a core without threads itself.
// Every wait has a generous bound that fails the test instead of hanging.
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/WONAPICore.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace nOnlineTest {

constexpr int kBoundMs = 20000;

class CountingCompletion : public WONAPI::OpCompletionBase {
public:
    // The hook runs before the completion is counted: whoever sees the count sees what
    // the hook did.
    void Complete(WONAPI::AsyncOpPtr op) override
    {
        if (fOnComplete)
            fOnComplete(op);
        {
            std::lock_guard<std::mutex> lock(fLock);
            fStatuses.push_back(op->GetStatus());
            fOps.push_back(op.Get());
            fThreads.insert(std::this_thread::get_id());
        }
        fChanged.notify_all();
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fStatuses.size();
    }
    std::vector<WONAPI::WONStatus> Statuses()
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fStatuses;
    }
    // The operations seen, by identity (not held: an operation holds its completion).
    std::vector<WONAPI::AsyncOp*> Ops()
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fOps;
    }
    std::set<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fThreads;
    }
    // Waits until count completions came; false when the bound passed first.
    bool WaitForCount(size_t count, WONAPI::WONAPICore* core = nullptr, int boundMs = kBoundMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        std::unique_lock<std::mutex> lock(fLock);
        while (fStatuses.size() < count) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            if (core != nullptr && !core->HasThreads()) {
                lock.unlock();
                WONAPI::Pump(core, 5);
                lock.lock();
            } else {
                fChanged.wait_for(lock, std::chrono::milliseconds(50));
            }
        }
        return true;
    }

    std::function<void(const WONAPI::AsyncOpPtr&)> fOnComplete;

private:
    std::mutex fLock;
    std::condition_variable fChanged;
    std::vector<WONAPI::WONStatus> fStatuses;
    std::vector<WONAPI::AsyncOp*> fOps;
    std::set<std::thread::id> fThreads;
};

using CountingPtr = WONAPI::SmartPtr<CountingCompletion>;

inline CountingPtr MakeCounting()
{
    return CountingPtr(new CountingCompletion);
}
inline WONAPI::OpCompletionPtr AsCompletion(const CountingPtr& counting)
{
    return WONAPI::OpCompletionPtr(counting.Get());
}

// Waits until the condition holds, pumping a core without threads; false after the bound.
inline bool WaitUntil(const std::function<bool()>& condition, WONAPI::WONAPICore* core = nullptr,
                      int boundMs = kBoundMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (core != nullptr && !core->HasThreads())
            WONAPI::Pump(core, 5);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace nOnlineTest
