#include "common/Thread/ThreadEvent.h"

#include "common/Debug/Validate.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

// Every event's state is guarded by one mutex, with one condition for all waiters,
// so a wait on several events can test and take them together.
class tEventObject {
public:
    tEventObject(bool signalled, bool manualReset) : fSignalled(signalled), fManualReset(manualReset) {}

    bool fSignalled;
    const bool fManualReset;
};

namespace {

std::mutex& EventMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& EventCondition()
{
    static std::condition_variable condition;
    return condition;
}

// Named events of this process, under the event mutex.
std::map<std::string, std::weak_ptr<tEventObject>>& NamedEvents()
{
    static std::map<std::string, std::weak_ptr<tEventObject>> events;
    return events;
}

// Under the event mutex: the code the wait ends with, or kTimeoutCode when it
// must go on waiting.
uint32_t TryTake(const tEventHandle* handles, std::size_t count, bool waitAll)
{
    if (waitAll) {
        for (std::size_t i = 0; i < count; ++i)
            if (!handles[i]->fSignalled)
                return tWaitResult::kTimeoutCode;
        for (std::size_t i = 0; i < count; ++i)
            if (!handles[i]->fManualReset)
                handles[i]->fSignalled = false;
        return 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (handles[i]->fSignalled) {
            if (!handles[i]->fManualReset)
                handles[i]->fSignalled = false;
            return static_cast<uint32_t>(i);
        }
    }
    return tWaitResult::kTimeoutCode;
}

}  // namespace

tThreadEvent::tThreadEvent(bool initialState, bool manualReset, const std::string& name, uint32_t create)
    : fOwnsEvent(create)
{
    if (create == 0)
        return;
    std::lock_guard<std::mutex> guard(EventMutex());
    if (!name.empty()) {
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
    QV_VALIDATE(fHandleToEvent);
}

tThreadEvent::~tThreadEvent()
{
    std::lock_guard<std::mutex> guard(EventMutex());
    fHandleToEvent.reset();
}

void tThreadEvent::Set()
{
    if (fOwnsEvent == 0 || !fHandleToEvent)
        return;
    {
        std::lock_guard<std::mutex> guard(EventMutex());
        fHandleToEvent->fSignalled = true;
    }
    EventCondition().notify_all();
}

void tThreadEvent::Reset()
{
    if (fOwnsEvent == 0 || !fHandleToEvent)
        return;
    std::lock_guard<std::mutex> guard(EventMutex());
    fHandleToEvent->fSignalled = false;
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
    std::unique_lock<std::mutex> lock(EventMutex());
    for (;;) {
        const uint32_t code = TryTake(handles, count, waitAll);
        if (code != tWaitResult::kTimeoutCode)
            return code;
        if (timeoutMs == kWaitInfinite) {
            EventCondition().wait(lock);
        } else if (EventCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            const uint32_t last = TryTake(handles, count, waitAll);
            return last;
        }
    }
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
