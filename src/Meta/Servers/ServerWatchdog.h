#pragma once
// The factory and owner of one server's relay. Launch makes the relay (a relay that
// cannot be made is a start failure, kept until the next launch). Shutdown asks the
// relay to delete itself: an idle relay goes at once, a busy one with the job of its
// last packet.
//
// BeginShutdown only asks, and IsShutDown tells when the relay is gone; the blocking
// Shutdown waits at most kShutdownTimeoutMs, and on the thread that runs a one-thread
// pool's items (which alone could run that last job) it reports and only asks. Both
// write "Shutting down <name>" and "Shutdown complete <name>"; a watchdog that has no
// relay writes nothing.
#include "common/Thread/Optex.h"
#include "switch/CreateHandler.h"
#include "switch/DataHandler.h"
#include "switch/UniqueName.h"

#include <atomic>
#include <memory>
#include <string>

class tServerWatchdog : public nSwitch::tCreateHandler {
public:
    static constexpr uint32_t kShutdownTimeoutMs = 30000;

    tServerWatchdog(std::string serverName, const nSwitch::tUniqueName& uniqueName);
    ~tServerWatchdog() override;

    virtual void Launch();
    virtual void Shutdown();
    // The deletion request; IsShutDown answers true once the relay is gone (and for a
    // watchdog without one).
    void BeginShutdown();
    bool IsShutDown();

    const std::string& GetServerName() const { return fServerName; }
    const nSwitch::tUniqueName& GetUniqueName() const { return fUniqueName; }
    bool IsRunning() const { return fRelay != nullptr; }
    nSwitch::tDataHandler* GetRelay() const { return fRelay; }

    // Why the last launch failed; empty when it did not.
    void SetStartFailure(const std::string& reason);
    std::string GetStartFailure() const;

    tServerWatchdog(const tServerWatchdog&) = delete;
    tServerWatchdog& operator=(const tServerWatchdog&) = delete;

private:
    // Logs "Shutdown complete" once the relay is gone, and forgets it.
    bool Complete();

    std::string fServerName;
    nSwitch::tUniqueName fUniqueName;
    nSwitch::tDataHandler* fRelay = nullptr;
    bool fShuttingDown = false;
    // Set by the relay's destructor.
    std::unique_ptr<std::atomic<bool>> fDeleted;
    mutable tOptex fFailureLock{0};
    std::string fStartFailure;
};
