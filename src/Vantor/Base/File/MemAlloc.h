#pragma once
// Plain and zeroed blocks from the general allocator (null when none), and their release.
#include <cstddef>

void* tMemAlloc(size_t bytes);
void* tMemAllocZeroed(size_t bytes);
void tMemFree(void* block);
