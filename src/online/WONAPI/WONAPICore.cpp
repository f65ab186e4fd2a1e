/*
 * Builds and tears down the queue, socket thread and timer thread that operations run on, and
 * drives them through Pump. The atomic gRunning holds the current core, so a new one can end its
 * predecessor first.
 */
#include "online/WONAPI/WONAPICore.h"

#include "online/WONAPI/AsyncOpContainer.h"
#include "online/WONAPI/SocketThread.h"
#include "online/WONAPI/TimerThread.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>

namespace WONAPI {

namespace {

std::atomic<WONAPICore*> gRunning{nullptr};

}  // namespace

void WONAPIPumpThread::ThreadRun()
{
    // Slices of 20 ms bound how long a stop request goes unnoticed by this loop.
    while (!IsStopped())
        Pump(fCore, 20);
}

WONAPICore::WONAPICore(bool pumpThread, bool threads, bool extendedSocketThread) : fThreads(threads)
{
    // A core left running by someone else ends first: one core at a time.
    ShutdownRunning();
    // The queue is registered before a thread starts, so completions have somewhere to go from the
    // beginning.
    fContainer = std::make_unique<AsyncOpContainer>();
    SetOpContainer(fContainer.get());
    if (extendedSocketThread)
        fSocketThread = std::make_unique<SocketThreadEx>();
    else
        fSocketThread = std::make_unique<SocketThreadSimple>();
    SetSocketThread(fSocketThread.get());
    if (threads)
        fSocketThread->Start();
    fTimerThread = std::make_unique<TimerThread>();
    SetTimerThread(fTimerThread.get());
    if (threads)
        fTimerThread->Start();
    if (pumpThread) {
        fPumpThread = std::make_unique<WONAPIPumpThread>(this);
        fPumpThread->Start();
    }
    gRunning.store(this, std::memory_order_release);
}

WONAPICore::~WONAPICore()
{
    Shutdown();
}

void WONAPICore::Shutdown()
{
    WONAPICore* self = this;
    // The slot is cleared only if it still holds this core; a newer core's entry stays. Each part
    // below is reset once ended, so the destructor can call this again after ShutdownRunning.
    gRunning.compare_exchange_strong(self, nullptr);
    // The pump thread goes first because its loop uses the parts destroyed below.
    if (fPumpThread) {
        fPumpThread->Stop();
        fPumpThread.reset();
    }
    if (fTimerThread) {
        fTimerThread->Stop();
        SetTimerThread(nullptr);
        fTimerThread.reset();
    }
    if (fSocketThread) {
        fSocketThread->Stop();
        SetSocketThread(nullptr);
        fSocketThread.reset();
    }
    if (fContainer) {
        // Deliveries during the drain may queue more; the queue stays reachable until
        // it is empty.
        fContainer->Shutdown();
        SetOpContainer(nullptr);
        fContainer->Shutdown();
        fContainer.reset();
    }
}

WONAPICore* WONAPICore::Running()
{
    return gRunning.load(std::memory_order_acquire);
}

void WONAPICore::ShutdownRunning()
{
    if (WONAPICore* core = gRunning.exchange(nullptr))
        core->Shutdown();
}

void Pump(WONAPICore* core, uint32_t ms)
{
    const int64_t start = nPlatform::MonotonicMicros();
    for (;;) {
        const int64_t elapsed = (nPlatform::MonotonicMicros() - start) / 1000;
        if (elapsed >= ms)
            return;
        // With ms at 20 and 15 already elapsed, 5 remain; the test above keeps this subtraction
        // from wrapping.
        const uint32_t remaining = ms - static_cast<uint32_t>(elapsed);
        if (core == nullptr || core->HasThreads()) {
            PumpOps(remaining);
            continue;
        }
        // The socket wait ends no later than the next timer is due.
        const uint32_t wait = std::min(remaining, core->GetTimerThread()->GetWaitTime());
        core->GetSocketThread()->Pump(wait);
        core->GetTimerThread()->PumpTimers();
        PumpOps(0);
    }
}

}  // namespace WONAPI
