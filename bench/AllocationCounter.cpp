/*
 * Every replaced form of operator new ends in one helper that bumps a shared atomic count and
 * calls malloc, and the matching deletes hand the memory to free without touching the count, so it
 * only grows and callers compare two readings.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made by other files' static constructors are counted too.
std::atomic<int64_t> gAllocations{0};

void* Allocate(std::size_t size) noexcept
{
    // Relaxed order is enough: the total orders no other memory. Failed requests count as well.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing form would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

int64_t nBench::AllocationCount()
{
    return gAllocations.load(std::memory_order_relaxed);
}

// The replacements pair malloc with free themselves; the compiler sees free() meet memory
// from operator new once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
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
