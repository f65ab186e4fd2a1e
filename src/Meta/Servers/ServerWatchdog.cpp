/*
 * Drives a relay from creation to its own deletion. Launch stores the relay, BeginShutdown hands
 * it the address of an atomic flag, and Complete, polled by IsShutDown and Shutdown, drops the
 * pointer once that flag reads true. While fShuttingDown is set, a second request is not sent.
 */
#include "Meta/Servers/ServerWatchdog.h"

#include "common/Log/LogStream.h"
#include "common/Thread/ThreadPool.h"

#include <chrono>
#include <ostream>
#include <thread>

tServerWatchdog::tServerWatchdog(std::string serverName, const nSwitch::tUniqueName& uniqueName)
    : nSwitch::tCreateHandler(uniqueName),
      fServerName(std::move(serverName)),
      fUniqueName(uniqueName)
{
}

tServerWatchdog::~tServerWatchdog()
{
    Shutdown();
}

void tServerWatchdog::Launch()
{
    SetStartFailure("");
    fRelay = Create();
    if (fRelay == nullptr)
        SetStartFailure("the relay of " + fServerName + " could not be made");
}

void tServerWatchdog::BeginShutdown()
{
    if (fRelay == nullptr || fShuttingDown)
        return;
    nLog::InfoStream << "Shutting down " << fUniqueName << nLog::EndMessage;
    fShuttingDown = true;
    fDeleted = std::make_unique<std::atomic<bool>>(false);
    // fRelay stays set even after this delete, because Complete alone clears it and writes the
    // closing log line.
    if (fRelay->RequestDelete(fDeleted.get()))
        delete fRelay;
}

bool tServerWatchdog::IsShutDown()
{
    if (fRelay == nullptr)
        return true;
    return fShuttingDown && Complete();
}

bool tServerWatchdog::Complete()
{
    // fDeleted exists just from BeginShutdown to a successful Complete, so callers first make sure
    // that a shutdown is under way.
    if (!fDeleted->load(std::memory_order_acquire))
        return false;
    fRelay = nullptr;
    fShuttingDown = false;
    fDeleted.reset();
    nLog::InfoStream << "Shutdown complete " << fUniqueName << nLog::EndMessage;
    return true;
}

void tServerWatchdog::Shutdown()
{
    if (fRelay == nullptr)
        return;
    BeginShutdown();
    if (Complete())
        return;
    if (tThreadPool::Instance()->IsRunningItem()) {
        nLog::GeneralStream << nLog::Warning << "Shutdown of " << fServerName
                            << " requested on the pumping thread; its last packet deletes it" << nLog::EndMessage;
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShutdownTimeoutMs);
    while (!Complete()) {
        if (std::chrono::steady_clock::now() > end) {
            nLog::ErrorStream << "Shutdown of " << fServerName << " timed out" << nLog::EndMessage;
            return;
        }
        // On a one-thread pool the waiting thread has to run the queued items itself, or the
        // relay's last job would not come; with more threads it polls every millisecond.
        if (tThreadPool::Instance()->GetMaxThreadCount() == 1)
            tThreadPool::Instance()->Pump();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void tServerWatchdog::SetStartFailure(const std::string& reason)
{
    tOptexLock lock(&fFailureLock);
    fStartFailure = reason;
}

std::string tServerWatchdog::GetStartFailure() const
{
    tOptexLock lock(&fFailureLock);
    return fStartFailure;
}
