#pragma once
// The framework's memory blocks (dirty-rectangle nodes, sprite data, cast items): each
// a movable global block (platform/GlobalMemory.h) handed out locked. A table from the
// data address to the block lets MemFree unlock and free it.
#include <cstddef>

// A locked block of size bytes, zero-filled when asked; null when it cannot be had.
void* MemAlloc(bool zeroFill, size_t size);
// Unlocks and frees the block of a MemAlloc address; false for any other address.
bool MemFree(void* data);
// Blocks handed out and not yet freed.
size_t MemBlocksInUse();
