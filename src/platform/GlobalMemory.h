#pragma once
// Movable global memory: blocks named by a handle whose data is reached by locking it.
// Each block keeps its own lock count; a block only moves (on re-allocation) while it is
// unlocked. Failures are reported by result (null or false) and leave a text that
// GlobalMemoryErrorText gives, per thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace nPlatform {

struct tGlobalBlock;
using tGlobalHandle = tGlobalBlock*;

// A new unlocked block of bytes; its content is zero when zeroFill is set, else undefined.
tGlobalHandle GlobalAllocMovable(size_t bytes, bool zeroFill);

// Adds one lock and returns the data address, stable until the last unlock.
void* GlobalLockBlock(tGlobalHandle block);

// Removes one lock; false when the block is not locked.
bool GlobalUnlockBlock(tGlobalHandle block);

// Changes the size of an unlocked block; the handle stays the same and is returned, null
// on failure (the block is left as it was). Growing zero-fills the new bytes when
// zeroFill is set. A locked block is refused. Shrinking never fails.
tGlobalHandle GlobalReAllocBlock(tGlobalHandle block, size_t bytes, bool zeroFill);

// Releases the block whatever its lock count; the handle is invalid afterwards.
bool GlobalFreeBlock(tGlobalHandle block);

size_t GlobalBlockSize(tGlobalHandle block);
uint32_t GlobalBlockLockCount(tGlobalHandle block);

// Text of this thread's last failure of the calls above (at most 256 characters).
std::string GlobalMemoryErrorText();

// Physical memory the system can still hand out, in bytes (MemAvailable).
uint64_t AvailablePhysicalMemory();

// Test support: the next count allocations or growing re-allocations fail as if memory
// had run out (0 ends it).
void FailNextGlobalAllocations(int count);

}  // namespace nPlatform
