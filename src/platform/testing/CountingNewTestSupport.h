#pragma once
// Counts the heap allocations the calling thread makes while a tCountAllocations
// lives. Include this header in exactly ONE source of a test program: it replaces the
// program's global operator new and delete (over malloc and free), so that a test can
// show that a pass allocates nothing, or record the sizes of what one allocates.
// ProcessAllocationCount counts every thread's allocations, for work that runs on
// threads of its own (a benchmark reads it before and after).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace nTesting {

inline thread_local long tlsAllocations = 0;
inline thread_local int tlsCountingScopes = 0;
inline std::atomic<long> gProcessAllocations{0};

// The allocations through operator new (every form but the aligned ones) of every thread
// so far.
inline long ProcessAllocationCount()
{
    return gProcessAllocations.load(std::memory_order_relaxed);
}

class tCountAllocations {
public:
    tCountAllocations() : fStart(tlsAllocations) { ++tlsCountingScopes; }
    ~tCountAllocations() { --tlsCountingScopes; }
    tCountAllocations(const tCountAllocations&) = delete;
    tCountAllocations& operator=(const tCountAllocations&) = delete;

    // Allocations since construction.
    long Count() const { return tlsAllocations - fStart; }

private:
    long fStart;
};

// Records the sizes of the calling thread's allocations into the caller's array while
// it lives (the first `capacity` of them; Count tells all).
class tRecordAllocationSizes {
public:
    tRecordAllocationSizes(std::size_t* sizes, std::size_t capacity) : fSizes(sizes), fCapacity(capacity)
    {
        fOuter = tlsRecorder;
        tlsRecorder = this;
    }
    ~tRecordAllocationSizes() { tlsRecorder = fOuter; }
    tRecordAllocationSizes(const tRecordAllocationSizes&) = delete;
    tRecordAllocationSizes& operator=(const tRecordAllocationSizes&) = delete;

    std::size_t Count() const { return fCount; }
    void Add(std::size_t size) noexcept
    {
        if (fCount < fCapacity)
            fSizes[fCount] = size;
        ++fCount;
    }

    static inline thread_local tRecordAllocationSizes* tlsRecorder = nullptr;

private:
    std::size_t* fSizes;
    std::size_t fCapacity;
    std::size_t fCount = 0;
    tRecordAllocationSizes* fOuter = nullptr;
};

inline void* CountedAllocation(std::size_t size) noexcept
{
    gProcessAllocations.fetch_add(1, std::memory_order_relaxed);
    if (tlsCountingScopes > 0)
        ++tlsAllocations;
    if (tRecordAllocationSizes* recorder = tRecordAllocationSizes::tlsRecorder)
        recorder->Add(size);
    return std::malloc(size != 0 ? size : 1);
}

}  // namespace nTesting

// The replacements pair malloc with free themselves; the compiler, seeing a delete of
// memory from new, would take free for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (void* memory = nTesting::CountedAllocation(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return nTesting::CountedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return nTesting::CountedAllocation(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

#pragma GCC diagnostic pop
