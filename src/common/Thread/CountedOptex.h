#pragma once
// An Optex that counts the enters not yet left through it, with its scoped guard.
#include "common/Thread/Optex.h"

#include <atomic>
#include <cstdint>

class tCountedOptex {
public:
    // Spin count from the process-wide thread state.
    tCountedOptex();
    ~tCountedOptex();

    void Enter();
    void Leave();
    bool IsLocked() const;
    uint32_t GetSpinCount() const { return fOptex.GetSpinCount(); }

    tCountedOptex(const tCountedOptex&) = delete;
    tCountedOptex& operator=(const tCountedOptex&) = delete;

private:
    tOptex fOptex;
    std::atomic<int32_t> fDepth{0};
};

class tCountedOptexLock {
public:
    explicit tCountedOptexLock(tCountedOptex* optex) : fOptex(optex) { fOptex->Enter(); }
    ~tCountedOptexLock() { fOptex->Leave(); }

    tCountedOptexLock(const tCountedOptexLock&) = delete;
    tCountedOptexLock& operator=(const tCountedOptexLock&) = delete;

private:
    tCountedOptex* fOptex;
};
