/*
 * Forwards to malloc, calloc and free, so releasing null does nothing.
 */
#include "Vantor/Base/File/MemAlloc.h"

#include <cstdlib>

void* tMemAlloc(size_t bytes)
{
    return std::malloc(bytes);
}

void* tMemAllocZeroed(size_t bytes)
{
    return std::calloc(1, bytes);
}

void tMemFree(void* block)
{
    std::free(block);
}
