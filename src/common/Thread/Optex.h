#pragma once
// The Optex: a user-mode recursive lock. Entering a free lock is one compare-exchange
// and leaving it one atomic decrement; re-entering and leaving a level are one atomic
// increment or decrement each (the recursion count is the owner's alone). A contended
// enter looks again up to its spin count, pausing between looks, before it sleeps on a
// semaphore. While the process has a single thread, an unnamed lock updates its record
// with plain operations. An unnamed lock keeps its 16-byte record inside itself (an
// uncontended enter touches no memory beyond the object); the named form keeps it in
// shared memory, so that processes of the same user that open the same name share one
// lock.
#include "platform/NamedShared.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The lock's record; for the named form the layout that every process sees.
struct tOptexShared {
    std::atomic<uint32_t> fSpinCount;      // offset 0
    std::atomic<int32_t> fLockCount;       // offset 4: enters outstanding, waiters included
    std::atomic<uint32_t> fOwnerThreadId;  // offset 8: 0 when free
    std::atomic<int32_t> fRecursionCount;  // offset 12: written by the owner only
};
static_assert(sizeof(tOptexShared) == 16);
static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);

class tOptex {
public:
    // The unnamed lock.
    explicit tOptex(uint32_t spinCount);
    ~tOptex();

    // (Re)initialises the lock: unnamed when name is null, else named; wideName
    // says that name points to UTF-16 text. Whatever the lock held before is
    // released first.
    void Init(uint32_t spinCount, bool wideName, const void* name);

    // Ignored on a single-processor machine.
    void SetSpinCount(uint32_t spinCount);
    uint32_t GetSpinCount() const;

    bool TryEnter();
    void Enter();
    void Leave();
    bool IsOwnedByCurrentThread() const;

    tOptex(const tOptex&) = delete;
    tOptex& operator=(const tOptex&) = delete;

private:
    void Release();
    bool IsAlone() const;
    int32_t AddToLockCount(int32_t delta, std::memory_order order, bool alone);
    bool TryEnterAs(uint32_t threadId);
    bool SpinToEnter(uint32_t threadId);
    void TakeOwnership(uint32_t threadId);

    nPlatform::tSemaphore fEvent = nullptr;            // local, or named with the mapping
    nPlatform::tSharedMapping fFileMapping = nullptr;  // the named form's record; null when unnamed
    tOptexShared* fShared = nullptr;                   // fLocal, or the named form's mapped record
    tOptexShared fLocal{};                             // the unnamed lock's record
};

// Scoped guard: enters in its constructor, leaves in its destructor.
class tOptexLock {
public:
    explicit tOptexLock(tOptex* optex) : fOptex(optex) { fOptex->Enter(); }
    ~tOptexLock() { fOptex->Leave(); }

    tOptexLock(const tOptexLock&) = delete;
    tOptexLock& operator=(const tOptexLock&) = delete;

private:
    tOptex* fOptex;
};
