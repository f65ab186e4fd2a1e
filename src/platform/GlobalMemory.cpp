/*
 * Implements handles as pointers to a small heap record that points to the data. Because callers
 * hold the record and not the data, GlobalReAllocBlock can move the data while the handle stays
 * the same; the lock count in the record is what forbids such a move while an address is in use.
 * Failing calls leave their text in a thread-local string, which a later success does not clear.
 * The fields of a record are plain, so threads that share a block must order their own calls.
 */
#include "platform/GlobalMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string_view>
#include <sys/sysinfo.h>

namespace nPlatform {

struct tGlobalBlock {
    void* fData;
    size_t fSize;
    uint32_t fLocks;
};

namespace {

constexpr size_t kGlobalMemoryMaxErrorText = 256;

thread_local std::string tlGlobalMemoryError;
std::atomic<int> gFailures{0};

void GlobalMemorySetError(const char* text)
{
    tlGlobalMemoryError.assign(text, std::min(std::strlen(text), kGlobalMemoryMaxErrorText));
}

// Takes one failure from the shared counter. When another thread changes the counter first, the
// exchange reloads left and the loop checks it again, so a count of 3 fails exactly three requests
// and never drops below 0.
bool InjectedFailure()
{
    int left = gFailures.load();
    while (left > 0) {
        if (gFailures.compare_exchange_weak(left, left - 1))
            return true;
    }
    return false;
}

constexpr const char* kNoMemory = "Not enough memory is available to complete this operation.";
constexpr const char* kInvalidHandle = "The handle is invalid.";

}  // namespace

tGlobalHandle GlobalAllocMovable(size_t bytes, bool zeroFill)
{
    if (InjectedFailure()) {
        GlobalMemorySetError(kNoMemory);
        return nullptr;
    }
    // A block of 0 bytes still gets an address of its own.
    size_t real = bytes ? bytes : 1;
    void* data = zeroFill ? std::calloc(1, real) : std::malloc(real);
    // The record keeps the asked size, so a block of 0 bytes reports 0 although one byte is
    // allocated. If the record itself cannot be made, the data is freed again below.
    auto* block = data ? new (std::nothrow) tGlobalBlock{data, bytes, 0} : nullptr;
    if (!block) {
        std::free(data);
        GlobalMemorySetError(kNoMemory);
        return nullptr;
    }
    return block;
}

void* GlobalLockBlock(tGlobalHandle block)
{
    if (!block) {
        GlobalMemorySetError(kInvalidHandle);
        return nullptr;
    }
    ++block->fLocks;
    return block->fData;
}

bool GlobalUnlockBlock(tGlobalHandle block)
{
    if (!block) {
        GlobalMemorySetError(kInvalidHandle);
        return false;
    }
    if (block->fLocks == 0) {
        GlobalMemorySetError("The block is not locked.");
        return false;
    }
    --block->fLocks;
    return true;
}

tGlobalHandle GlobalReAllocBlock(tGlobalHandle block, size_t bytes, bool zeroFill)
{
    if (!block) {
        GlobalMemorySetError(kInvalidHandle);
        return nullptr;
    }
    if (block->fLocks != 0) {
        GlobalMemorySetError("A locked block cannot be moved.");
        return nullptr;
    }
    size_t old = block->fSize;
    // The size test comes first so that shrinking does not use up an injected failure.
    if (bytes > old && InjectedFailure()) {
        GlobalMemorySetError(kNoMemory);
        return nullptr;
    }
    // Asks for at least one byte, since realloc with size 0 may free the memory. On failure the
    // old memory is untouched and fData still valid.
    void* data = std::realloc(block->fData, bytes ? bytes : 1);
    if (!data) {
        if (bytes <= old) {  // keep the larger memory
            block->fSize = bytes;
            return block;
        }
        GlobalMemorySetError(kNoMemory);
        return nullptr;
    }
    // Only the part beyond the old size is cleared: growing from 8 to 4000 bytes zeroes 3992 from
    // offset 8.
    if (zeroFill && bytes > old)
        std::memset(static_cast<char*>(data) + old, 0, bytes - old);
    block->fData = data;
    block->fSize = bytes;
    return block;
}

bool GlobalFreeBlock(tGlobalHandle block)
{
    if (!block) {
        GlobalMemorySetError(kInvalidHandle);
        return false;
    }
    std::free(block->fData);
    delete block;
    return true;
}

size_t GlobalBlockSize(tGlobalHandle block)
{
    return block ? block->fSize : 0;
}

uint32_t GlobalBlockLockCount(tGlobalHandle block)
{
    return block ? block->fLocks : 0;
}

std::string GlobalMemoryErrorText()
{
    return tlGlobalMemoryError;
}

uint64_t AvailablePhysicalMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    constexpr std::string_view kKey = "MemAvailable:";
    while (std::getline(meminfo, line)) {
        // The figure is in units of 1024 bytes; strtoull skips the blanks before it and stops at
        // the unit behind it.
        if (line.compare(0, kKey.size(), kKey) == 0)
            return std::strtoull(line.c_str() + kKey.size(), nullptr, 10) * 1024;
    }
    // Reached when the key was not found: free and buffer memory, counted in units of mem_unit
    // bytes, stand in for it.
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    return (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
}

void FailNextGlobalAllocations(int count)
{
    gFailures.store(count > 0 ? count : 0);
}

}  // namespace nPlatform
