/*
 * One service thread sleeps until the earliest due time in the timer table, runs that timer's
 * callback and looks again. Start and Kill change the table under fLock and wake the thread so
 * that it recomputes its wait. The lock is released while a callback runs, which lets callbacks
 * call the service themselves; fRunning names the timer concerned, and Kill uses it to wait for
 * the end of that callback.
 */
#include "platform/TimerService.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace nPlatform {

namespace {
using tTimerServiceSteady = std::chrono::steady_clock;

struct tTimer {
    tTimerService::tTimerId fId;
    std::chrono::milliseconds fPeriod;
    bool fPeriodic;
    tTimerService::tCallback fCallback;
    tTimerServiceSteady::time_point fDue;
};
}  // namespace

struct tTimerService::tImpl {
    mutable std::mutex fLock;
    std::condition_variable fWake;  // timers changed or quit
    std::condition_variable fCallbackEnded;
    std::vector<tTimer> fTimers;
    tTimerId fNextId = 1;
    tTimerId fRunning = 0;  // id whose callback runs now
    bool fQuit = false;
    std::thread fThread;

    void Run();
};

void tTimerService::tImpl::Run()
{
    std::unique_lock lock(fLock);
    while (!fQuit) {
        if (fTimers.empty()) {
            // Every wake-up goes back to the top of the loop, so quitting, changed timers and
            // spurious wake-ups need no separate handling.
            fWake.wait(lock);
            continue;
        }
        auto next = std::min_element(fTimers.begin(), fTimers.end(),
                                     [](const tTimer& a, const tTimer& b) { return a.fDue < b.fDue; });
        auto now = tTimerServiceSteady::now();
        if (next->fDue > now) {
            // A copy: the table may change while the thread waits.
            const tTimerServiceSteady::time_point due = next->fDue;
            fWake.wait_until(lock, due);
            continue;
        }
        tTimerId id = next->fId;
        // A copy: the callback may kill its own timer, which erases the entry.
        tCallback callback = next->fCallback;
        if (next->fPeriodic) {
            // Counting from the due time and not from now avoids drift. With a period of 10, due
            // 100 and now 105, the next is 110; with now 135, 110 is past and it becomes 145.
            next->fDue += next->fPeriod;
            // After a stall the timer goes on from now instead of firing in a burst.
            if (next->fDue < now)
                next->fDue = now + next->fPeriod;
        } else {
            // A one-shot leaves the table before its callback runs, so Kill then returns false but
            // still waits for the callback.
            fTimers.erase(next);
        }
        // Set before the lock is released, so no Kill can miss the callback about to run.
        fRunning = id;
        lock.unlock();
        try {
            callback(id);
        } catch (...) {
            // Nothing may leave the service thread.
        }
        lock.lock();
        fRunning = 0;
        fCallbackEnded.notify_all();
    }
}

tTimerService& tTimerService::Instance()
{
    static tTimerService service;
    return service;
}

tTimerService::tTimerService() : fImpl(new tImpl)
{
    fImpl->fTimers.reserve(kMaxTimers);
    fImpl->fThread = std::thread([impl = fImpl] { impl->Run(); });
}

tTimerService::~tTimerService()
{
    {
        std::lock_guard lock(fImpl->fLock);
        // Setting the flag under the lock keeps it from falling between the thread's check and its
        // wait, where the wake-up would be lost. The join must precede the delete, since the
        // thread uses fImpl.
        fImpl->fQuit = true;
    }
    fImpl->fWake.notify_all();
    fImpl->fThread.join();
    delete fImpl;
}

tTimerService::tTimerId tTimerService::Start(uint32_t periodMs, bool periodic, tCallback callback)
{
    if (!callback)
        return 0;
    std::chrono::milliseconds period(std::max<uint32_t>(periodMs, 1));
    std::lock_guard lock(fImpl->fLock);
    if (static_cast<int>(fImpl->fTimers.size()) >= kMaxTimers)
        return 0;
    tTimerId id = fImpl->fNextId++;
    // After the largest id the counter wraps to 0, which means failure, so it goes on with 1.
    if (fImpl->fNextId == 0)
        fImpl->fNextId = 1;
    fImpl->fTimers.push_back(tTimer{id, period, periodic, std::move(callback), tTimerServiceSteady::now() + period});
    // The new timer may be due before the one the thread is waiting for.
    fImpl->fWake.notify_all();
    return id;
}

bool tTimerService::Kill(tTimerId id)
{
    if (id == 0)
        return false;
    std::unique_lock lock(fImpl->fLock);
    auto& timers = fImpl->fTimers;
    auto it = std::find_if(timers.begin(), timers.end(), [id](const tTimer& t) { return t.fId == id; });
    bool found = it != timers.end();
    if (found) {
        timers.erase(it);
        fImpl->fWake.notify_all();
    }
    // A callback that waited here for its own end would block the service thread for good, so
    // calls on that thread skip the wait.
    if (std::this_thread::get_id() != fImpl->fThread.get_id())
        fImpl->fCallbackEnded.wait(lock, [this, id] { return fImpl->fRunning != id; });
    return found;
}

int tTimerService::ActiveCount() const
{
    std::lock_guard lock(fImpl->fLock);
    return static_cast<int>(fImpl->fTimers.size());
}

uint32_t tTimerService::PeriodOf(tTimerId id) const
{
    std::lock_guard lock(fImpl->fLock);
    for (const tTimer& timer : fImpl->fTimers)
        if (timer.fId == id)
            return static_cast<uint32_t>(timer.fPeriod.count());
    return 0;
}

}  // namespace nPlatform
