#pragma once
// Intrusive, thread-safe reference count. Whoever sees Release return true deletes
// the object.
#include <atomic>
#include <cstdint>

class tRefCount {
public:
    tRefCount() = default;
    virtual ~tRefCount() = default;

    void AddRef() { fCount.fetch_add(1, std::memory_order_relaxed); }
    // True when the count dropped below 1.
    bool Release() { return fCount.fetch_sub(1, std::memory_order_acq_rel) - 1 < 1; }
    int32_t GetCount() const { return fCount.load(std::memory_order_relaxed); }

    tRefCount(const tRefCount&) = delete;
    tRefCount& operator=(const tRefCount&) = delete;

private:
    std::atomic<int32_t> fCount{0};
};
