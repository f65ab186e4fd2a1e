#include "common/Thread/ThreadEvent.h"

#include "common/Debug/Validate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

// One wait's own record. It is registered on every event the wait is for, and only
// their Sets wake it. fWoken and fWakeUps are guarded by fMutex; the record stays
// registered (and so alive) until its wait holds all its events' locks again.
struct tWaiter {
    explicit tWaiter(bool single) : fSingle(single) {}

    std::mutex fMutex;
    std::condition_variable fWake;
    bool fWoken = false;
    uint32_t fWakeUps = 0;
    const bool fSingle;  // waits on one event: a wake-up it gets is never passed on
};

thread_local uint32_t tlLastWaitWakeUps = 0;

}  // namespace

// An event's state and its waiters, in the order they began to wait, under the
// event's own lock. A wait on several events holds all their locks together (taken
// in address order) whenever it tests or takes them.
class tEventObject {
public:
    tEventObject(bool signalled, bool manualReset) : fSignalled(signalled), fManualReset(manualReset) {}

    void Set()
    {
        std::lock_guard<std::mutex> guard(fLock);
        fSignalled.store(true, std::memory_order_relaxed);
        for (tWaiter* waiter : fWaiters) {
            {
                std::lock_guard<std::mutex> waking(waiter->fMutex);
                waiter->fWoken = true;
                ++waiter->fWakeUps;
            }
            waiter->fWake.notify_one();
            // An auto-reset event is taken by one wait. A single wait that was woken
            // takes it for sure (also when it times out meanwhile); a multi-wait may
            // not, so the next waiter is woken as well.
            if (!fManualReset && waiter->fSingle)
                break;
        }
    }

    std::mutex fLock;
    // Changed only under fLock; read without it while a wait spins.
    std::atomic<bool> fSignalled;
    const bool fManualReset;
    std::vector<tWaiter*> fWaiters;
};

namespace {

std::mutex& NamesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Named events of this process, under the names mutex.
std::map<std::string, std::weak_ptr<tEventObject>>& NamedEvents()
{
    static std::map<std::string, std::weak_ptr<tEventObject>> events;
    return events;
}

// The distinct events of one wait, locked and unlocked together in address order.
class tEventSet {
public:
    tEventSet(const tEventHandle* handles, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            fEvents[i] = handles[i];
        std::sort(fEvents.begin(), fEvents.begin() + count, std::less<tEventObject*>());
        fCount = static_cast<std::size_t>(std::unique(fEvents.begin(), fEvents.begin() + count) - fEvents.begin());
    }

    void Lock()
    {
        for (std::size_t i = 0; i < fCount; ++i)
            fEvents[i]->fLock.lock();
    }
    void Unlock()
    {
        for (std::size_t i = fCount; i > 0; --i)
            fEvents[i - 1]->fLock.unlock();
    }

    // Under the locks.
    void Register(tWaiter* waiter)
    {
        for (std::size_t i = 0; i < fCount; ++i)
            fEvents[i]->fWaiters.push_back(waiter);
    }
    void Unregister(tWaiter* waiter)
    {
        for (std::size_t i = 0; i < fCount; ++i) {
            auto& waiters = fEvents[i]->fWaiters;
            waiters.erase(std::find(waiters.begin(), waiters.end(), waiter));
        }
    }

private:
    std::array<tEventObject*, kMaxWaitObjects> fEvents{};
    std::size_t fCount = 0;
};

// Under the events' locks: the code the wait ends with, or kTimeoutCode when it
// must go on waiting. Wait-all takes every event or none; wait-any takes the first
// signalled one in list order.
uint32_t TryTake(const tEventHandle* handles, std::size_t count, bool waitAll)
{
    if (waitAll) {
        for (std::size_t i = 0; i < count; ++i)
            if (!handles[i]->fSignalled.load(std::memory_order_relaxed))
                return tWaitResult::kTimeoutCode;
        for (std::size_t i = 0; i < count; ++i)
            if (!handles[i]->fManualReset)
                handles[i]->fSignalled.store(false, std::memory_order_relaxed);
        return 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (handles[i]->fSignalled.load(std::memory_order_relaxed)) {
            if (!handles[i]->fManualReset)
                handles[i]->fSignalled.store(false, std::memory_order_relaxed);
            return static_cast<uint32_t>(i);
        }
    }
    return tWaitResult::kTimeoutCode;
}

// Without the locks: whether TryTake may succeed now.
bool MayTake(const tEventHandle* handles, std::size_t count, bool waitAll)
{
    for (std::size_t i = 0; i < count; ++i) {
        const bool signalled = handles[i]->fSignalled.load(std::memory_order_relaxed);
        if (signalled != waitAll)
            return signalled;
    }
    return waitAll;
}

// A wait that would block first watches its events for a while, so that a hand-over
// coming within microseconds costs neither a sleep nor a wake-up. After its first looks
// it yields the processor between looks, so that the thread it waits for can run.
constexpr uint32_t kPlainLooks = 1000;
constexpr auto kSpinTime = std::chrono::microseconds(50);

bool SpinningPays()
{
    static const bool pays = std::thread::hardware_concurrency() > 1;
    return pays;
}

// Called without the events' locks; returns with them held and TryTake's code.
uint32_t SpinThenTake(tEventSet& events, const tEventHandle* handles, std::size_t count, bool waitAll)
{
    const auto end = std::chrono::steady_clock::now() + kSpinTime;
    for (uint32_t look = 1;; ++look) {
        if (MayTake(handles, count, waitAll)) {
            events.Lock();
            const uint32_t code = TryTake(handles, count, waitAll);
            if (code != tWaitResult::kTimeoutCode)
                return code;
            events.Unlock();
        }
        const bool yielding = look > kPlainLooks;
        if ((yielding || look % 64 == 0) && std::chrono::steady_clock::now() >= end) {
            events.Lock();
            return TryTake(handles, count, waitAll);
        }
        if (yielding)
            std::this_thread::yield();
    }
}

// The location that an event that could not be made reports.
constexpr const char* kThreadEventSource = "Thread/ThreadEvent";
constexpr int kValidateEventLine = 37;

}  // namespace

tThreadEvent::tThreadEvent(bool initialState, bool manualReset, const std::string& name, uint32_t create)
    : fOwnsEvent(create)
{
    if (create == 0)
        return;
    if (!name.empty()) {
        std::lock_guard<std::mutex> guard(NamesMutex());
        auto& named = NamedEvents();
        auto found = named.find(name);
        if (found != named.end())
            fHandleToEvent = found->second.lock();
        if (!fHandleToEvent) {
            fHandleToEvent = std::make_shared<tEventObject>(initialState, manualReset);
            named[name] = fHandleToEvent;
        }
        // Drop the names of events that are gone.
        for (auto it = named.begin(); it != named.end();)
            it = it->second.expired() ? named.erase(it) : std::next(it);
    } else {
        fHandleToEvent = std::make_shared<tEventObject>(initialState, manualReset);
    }
    QV_VALIDATE_AT(fHandleToEvent, kThreadEventSource, kValidateEventLine);
}

tThreadEvent::~tThreadEvent() = default;

void tThreadEvent::Set()
{
    if (fOwnsEvent == 0 || !fHandleToEvent)
        return;
    fHandleToEvent->Set();
}

void tThreadEvent::Reset()
{
    if (fOwnsEvent == 0 || !fHandleToEvent)
        return;
    std::lock_guard<std::mutex> guard(fHandleToEvent->fLock);
    fHandleToEvent->fSignalled.store(false, std::memory_order_relaxed);
}

tWaitResult tWaitResult::FromCode(uint32_t code)
{
    if (code == kTimeoutCode)
        return tWaitResult(kTimedOut, 0);
    if (code < kAbandonedCode)
        return tWaitResult(kReady, code);
    return tWaitResult(kAbandoned, code - kAbandonedCode);
}

uint32_t WaitForMultipleObjects(const tEventHandle* handles, std::size_t count, bool waitAll, uint32_t timeoutMs)
{
    if (count == 0 || count > kMaxWaitObjects)
        return tWaitResult::kFailedCode;
    for (std::size_t i = 0; i < count; ++i)
        if (handles[i] == nullptr)
            return tWaitResult::kFailedCode;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    tEventSet events(handles, count);
    tWaiter waiter(count == 1);
    tlLastWaitWakeUps = 0;
    events.Lock();
    uint32_t code = TryTake(handles, count, waitAll);
    if (code == tWaitResult::kTimeoutCode && timeoutMs != 0 && SpinningPays()) {
        events.Unlock();
        code = SpinThenTake(events, handles, count, waitAll);
    }
    if (code != tWaitResult::kTimeoutCode || timeoutMs == 0) {
        events.Unlock();
        return code;
    }
    events.Register(&waiter);
    for (;;) {
        events.Unlock();
        bool woken = true;
        {
            std::unique_lock<std::mutex> lock(waiter.fMutex);
            const auto isWoken = [&] { return waiter.fWoken; };
            if (timeoutMs == kWaitInfinite)
                waiter.fWake.wait(lock, isWoken);
            else
                woken = waiter.fWake.wait_until(lock, deadline, isWoken);
        }
        events.Lock();
        // Tested once more when the time is up: a Set may have come just then.
        code = TryTake(handles, count, waitAll);
        if (code != tWaitResult::kTimeoutCode || !woken)
            break;
        std::lock_guard<std::mutex> guard(waiter.fMutex);
        waiter.fWoken = false;
    }
    events.Unregister(&waiter);
    // Unregistered under the events' locks: no Set reaches the record any more.
    tlLastWaitWakeUps = waiter.fWakeUps;
    events.Unlock();
    return code;
}

uint32_t WaitForSingleObject(tEventHandle handle, uint32_t timeoutMs)
{
    return WaitForMultipleObjects(&handle, 1, false, timeoutMs);
}

tWaitResult WaitForSingle(tEventHandle handle, uint32_t timeoutMs)
{
    return tWaitResult::FromCode(WaitForSingleObject(handle, timeoutMs));
}

tWaitResult WaitForMultiple(std::vector<tThreadEvent*> events, bool waitAll, uint32_t timeoutMs)
{
    std::vector<tEventHandle> group;
    group.reserve(kMaxWaitObjects);
    for (tThreadEvent* event : events) {
        group.push_back(event != nullptr ? event->GetHandle() : nullptr);
        if (group.size() == kMaxWaitObjects) {
            const tWaitResult result =
                tWaitResult::FromCode(WaitForMultipleObjects(group.data(), group.size(), waitAll, timeoutMs));
            if (!result.Ready())
                return result;
            group.clear();
        }
    }
    if (group.empty())
        return tWaitResult(tWaitResult::kReady, 0);
    return tWaitResult::FromCode(WaitForMultipleObjects(group.data(), group.size(), waitAll, timeoutMs));
}

std::size_t WaitingCount(tEventHandle handle)
{
    if (handle == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(handle->fLock);
    return handle->fWaiters.size();
}

uint32_t LastWaitWakeUps()
{
    return tlLastWaitWakeUps;
}
