#pragma once
// The engine's try-lock: one word, an atomic test-and-set of bit 0, no owner, no
// recursion and no waiting. A caller that must have the lock repeats mTryLock.
#include <atomic>
#include <cstdint>

class tAtomicLock {
public:
    tAtomicLock() = default;
    tAtomicLock(const tAtomicLock&) = delete;
    tAtomicLock& operator=(const tAtomicLock&) = delete;
    virtual ~tAtomicLock() = default;

    // True when this call took the lock, false when it was already held.
    bool mTryLock() { return (fLockWord.fetch_or(1u, std::memory_order_seq_cst) & 1u) == 0; }

    void mUnlock() { fLockWord.store(0u, std::memory_order_seq_cst); }

    // True while someone holds the lock (a snapshot: it may change at once).
    bool mIsHeld() const { return (fLockWord.load(std::memory_order_seq_cst) & 1u) != 0; }

    // Takes over the other lock's whole state, its lock word: a copy of a record whose
    // lock was taken stays taken. Copying itself stays deleted, so this is always explicit.
    void mCopyStateFrom(const tAtomicLock& other)
    {
        fLockWord.store(other.fLockWord.load(std::memory_order_seq_cst), std::memory_order_seq_cst);
    }

private:
    std::atomic<uint32_t> fLockWord{0};
};
