#include "Vantor/Base/Clock/Clock.h"

#include "platform/Clock.h"
#include "platform/TimerService.h"

#include <array>
#include <mutex>
#include <vector>

namespace {

struct tTimerEntry {
    tTimerResponse* fResponse = nullptr;
    uint32_t fTimerId = 0;      // 0 = free
    uint32_t fFiringsLeft = 0;  // 0 = without end
    int32_t fPeriod = 0;
    uint32_t fResolution = 0;
};

// Shared by every clock object. The lock is never held while a response runs or while
// a system timer is killed, so a response may add or remove timers itself.
std::mutex gTableLock;
std::array<tTimerEntry, tClockPart::kMaxTimers> gTable;
int16_t gTimerCount = 0;

// The counter the clock reads: microseconds, so the frequency is its unit.
constexpr double kCounterFrequency = 1'000'000.0;

tTimerEntry* FindEntry(uint32_t id)
{
    if (id == 0)
        return nullptr;
    for (auto& entry : gTable)
        if (entry.fTimerId == id)
            return &entry;
    return nullptr;
}

void OnTimer(uint32_t id)
{
    tTimerResponse* response;
    {
        std::lock_guard lock(gTableLock);
        tTimerEntry* entry = FindEntry(id);
        if (!entry)
            return;  // removed meanwhile
        response = entry->fResponse;
    }
    response->mRespond();
    bool ended = false;
    {
        std::lock_guard lock(gTableLock);
        tTimerEntry* entry = FindEntry(id);
        if (entry && entry->fFiringsLeft != 0 && --entry->fFiringsLeft == 0) {
            *entry = tTimerEntry{};
            --gTimerCount;
            ended = true;
        }
    }
    // On the service thread: no exception may leave, and a refused kill only means the
    // timer is gone already.
    if (ended)
        nPlatform::tTimerService::Instance().Kill(id);
}

}  // namespace

bool twClock::mIsSameService(tPart* other)
{
    return dynamic_cast<tClockPart*>(other) != nullptr;
}

void twClock::mStart()
{
    fUnit = 1'000'000;
    fFrequency = kCounterFrequency;
    fHighResolution = fFrequency != 0.0;
    std::lock_guard lock(gTableLock);
    gTable.fill(tTimerEntry{});
    gTimerCount = 0;
}

void twClock::mStop()
{
    std::vector<uint32_t> ids;
    bool negative;
    {
        std::lock_guard lock(gTableLock);
        for (auto& entry : gTable) {
            if (entry.fTimerId != 0)
                ids.push_back(entry.fTimerId);
            entry = tTimerEntry{};
        }
        negative = gTimerCount < 0;
        gTimerCount = 0;
    }
    bool refused = false;
    for (uint32_t id : ids)
        refused |= !nPlatform::tTimerService::Instance().Kill(id);
    if (refused || negative)
        throw TimerException();
}

double twClock::mGetTime()
{
    if (fHighResolution)
        return static_cast<double>(fUnit) * static_cast<double>(nPlatform::MonotonicMicros()) / fFrequency;
    return static_cast<double>(nPlatform::TickMillis()) * 1000.0;
}

uint32_t twClock::mDelayMillis(int32_t periodMicros)
{
    int32_t delay = periodMicros / 1000;
    return delay < 1 ? 1u : static_cast<uint32_t>(delay);
}

int twClock::mTimerCount()
{
    std::lock_guard lock(gTableLock);
    return gTimerCount;
}

void twClock::mAddTimer(int32_t periodMicros, uint32_t firings, tTimerResponse* response)
{
    mAddTimerEntry(periodMicros, firings, response, 0);
}

void twClock::mAddTimerWithResolution(int32_t periodMicros, uint32_t firings, tTimerResponse* response,
                                      uint32_t resolutionMs)
{
    mAddTimerEntry(periodMicros, firings, response, resolutionMs);
}

void twClock::mAddTimerEntry(int32_t periodMicros, uint32_t firings, tTimerResponse* response, uint32_t resolutionMs)
{
    if (!response)
        throw TimerException();
    // Held across the system start, so that a first firing finds its entry filled.
    std::lock_guard lock(gTableLock);
    if (gTimerCount >= kMaxTimers)
        throw TimerException();
    tTimerEntry* entry = nullptr;
    for (auto& e : gTable)
        if (e.fTimerId == 0) {
            entry = &e;
            break;
        }
    if (!entry)
        throw TimerException();
    uint32_t id = nPlatform::tTimerService::Instance().Start(mDelayMillis(periodMicros), true,
                                                             [](uint32_t timerId) { OnTimer(timerId); });
    if (id == 0)
        throw TimerException();
    *entry = tTimerEntry{response, id, firings, periodMicros, resolutionMs};
    response->mSetTimerId(id);
    ++gTimerCount;
}

void twClock::mRemoveTimer(tTimerResponse* response)
{
    if (!response)
        return;
    uint32_t id = response->mGetTimerId();
    bool negative;
    {
        std::lock_guard lock(gTableLock);
        tTimerEntry* entry = FindEntry(id);
        if (!entry)
            return;
        negative = --gTimerCount < 0;
        *entry = tTimerEntry{};
    }
    // Waits for a firing of this timer that is running on the timer thread.
    bool killed = nPlatform::tTimerService::Instance().Kill(id);
    if (!killed || negative)
        throw TimerException();
}
