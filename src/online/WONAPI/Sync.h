#pragma once
// The library's lock and event: CriticalSection is a recursive lock (Enter, Leave; the
// standard lock calls too, for the standard guards); AutoCrit holds it for a scope,
// counting its own entries. Event is set by one thread and waited for by others, reset
// by the wait that sees it (auto-reset) or only by Reset (manual-reset).
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace WONAPI {

class CriticalSection {
public:
    void Enter() { fMutex.lock(); }
    void Leave() { fMutex.unlock(); }
    void lock() { fMutex.lock(); }
    void unlock() { fMutex.unlock(); }

private:
    std::recursive_mutex fMutex;
};

class AutoCrit {
public:
    explicit AutoCrit(CriticalSection& lock, bool enterNow = true) : fLock(lock)
    {
        if (enterNow)
            Enter();
    }
    ~AutoCrit()
    {
        while (fCount > 0)
            Leave();
    }
    AutoCrit(const AutoCrit&) = delete;
    AutoCrit& operator=(const AutoCrit&) = delete;

    void Enter()
    {
        fLock.Enter();
        ++fCount;
    }
    void Leave()
    {
        if (fCount > 0) {
            --fCount;
            fLock.Leave();
        }
    }

private:
    CriticalSection& fLock;
    int fCount = 0;
};

class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false) : fManualReset(manualReset), fSet(initiallySet)
    {
    }
    virtual ~Event() = default;

    void Set();
    void Reset();
    // True when the event was set within ms milliseconds (0xFFFFFFFF: without end).
    bool WaitFor(uint32_t ms);

private:
    std::mutex fMutex;
    std::condition_variable fChanged;
    bool fManualReset;
    bool fSet;
};

}  // namespace WONAPI
