/*
 * Implements the array as one malloc block of raw bytes, moved with realloc, memmove and memcpy.
 * No constructor or destructor ever runs, so elements must be types that survive a bytewise move.
 * Every insertion ends in DynamicArrayInsertAt, the one place that grows the block. Removal has
 * two forms: one calls the free function first, the other only closes the gap.
 */
#include "online/presence/darray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// abort does not promise to flush open streams, hence the explicit flush before it.
void ContainerAssertFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

namespace {

// Widens both factors before multiplying, so the offset is not computed in int. n may equal count,
// which gives the slot an insertion at the end fills.
char* ElementAt(const DynamicArray* array, int n)
{
    return array->list + static_cast<std::size_t>(n) * static_cast<std::size_t>(array->elemSize);
}

// Capacity rises by a fixed step, 8, 16, 24 for a step of 8, and does not double. realloc may move
// the block, so element pointers taken earlier are no longer valid.
void Grow(DynamicArray* array)
{
    const int capacity = array->capacity + array->growBy;
    void* list =
        std::realloc(array->list, static_cast<std::size_t>(capacity) * static_cast<std::size_t>(array->elemSize));
    GS_ASSERT(list);
    array->list = static_cast<char*>(list);
    array->capacity = capacity;
}

// The final lo of the binary search over [lo, count), comparing (element, key); found
// tells whether a probe compared equal.
int BinarySearch(const DynamicArray* array, const void* key, ArrayCompareFn comparator, int lo, bool& found)
{
    // An empty array gives hi = -1, the loop is skipped and lo comes back unchanged.
    int hi = array->count - 1;
    found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) >> 1;
        const int c = comparator(ElementAt(array, mid), key);
        // A hit does not end the loop: it goes on to the left, so lo ends at the first of several
        // equal elements. With keys 1 5 5 5 9 and key 5, mid is 2 (equal, hi = 1), then 0 (less,
        // lo = 1), then 1 (equal, hi = 0), and the result is 1.
        if (c == 0)
            found = true;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace

DynamicArray* DynamicArrayCreate(int elemSize, int growBy, ArrayElementFreeFn freeFn)
{
    GS_ASSERT(elemSize);
    auto* array = static_cast<DynamicArray*>(std::malloc(sizeof(DynamicArray)));
    GS_ASSERT(array);
    array->count = 0;
    array->elemSize = elemSize;
    // A step of 0 would never make room, so it becomes 8; the step is also the first capacity.
    array->growBy = growBy == 0 ? 8 : growBy;
    array->capacity = array->growBy;
    array->freeFn = freeFn;
    array->list =
        static_cast<char*>(std::malloc(static_cast<std::size_t>(array->capacity) * static_cast<std::size_t>(elemSize)));
    GS_ASSERT(array->list);
    return array;
}

// Elements are freed first to last, the reverse of DynamicArrayClear.
void DynamicArrayDestroy(DynamicArray* array)
{
    GS_ASSERT(array);
    if (array->freeFn != nullptr)
        for (int i = 0; i < array->count; ++i)
            array->freeFn(ElementAt(array, i));
    std::free(array->list);
    std::free(array);
}

int DynamicArrayLength(const DynamicArray* array)
{
    GS_ASSERT(array);
    return array->count;
}

// The pointer leads into the block and holds only until an insertion or removal moves things.
void* DynamicArrayAt(const DynamicArray* array, int n)
{
    GS_ASSERT(array);
    GS_ASSERT((n >= 0) && (n < array->count));
    return ElementAt(array, n);
}

void DynamicArrayAppend(DynamicArray* array, const void* element)
{
    GS_ASSERT(array);
    DynamicArrayInsertAt(array, element, array->count);
}

// element must lie outside this array, since growing or shifting could move its bytes before they
// are copied.
void DynamicArrayInsertAt(DynamicArray* array, const void* element, int n)
{
    GS_ASSERT(array);
    GS_ASSERT(element);
    GS_ASSERT((n >= 0) && (n <= array->count));
    if (array->count == array->capacity)
        Grow(array);
    // Opens the gap; source and target overlap, hence memmove. With count 3 and n = 1, two
    // elements move up by one.
    if (n < array->count)
        std::memmove(ElementAt(array, n + 1), ElementAt(array, n),
                     static_cast<std::size_t>(array->count - n) * static_cast<std::size_t>(array->elemSize));
    std::memcpy(ElementAt(array, n), element, static_cast<std::size_t>(array->elemSize));
    ++array->count;
}

// The array must already be in the comparator's order. A new element lands in front of those equal
// to it.
void DynamicArrayInsertSorted(DynamicArray* array, const void* element, ArrayCompareFn comparator)
{
    GS_ASSERT(array);
    GS_ASSERT(comparator);
    bool found = false;
    DynamicArrayInsertAt(array, element, BinarySearch(array, element, comparator, 0, found));
}

// The free function sees the element in its slot, before the shift overwrites it.
void DynamicArrayRemoveAt(DynamicArray* array, int n)
{
    GS_ASSERT(array);
    GS_ASSERT((n >= 0) && (n < array->count));
    if (array->freeFn != nullptr)
        array->freeFn(ElementAt(array, n));
    DynamicArrayDeleteAt(array, n);
}

// Skips the free function, for a caller that keeps whatever the element refers to. The capacity is
// not reduced.
void DynamicArrayDeleteAt(DynamicArray* array, int n)
{
    GS_ASSERT(array);
    GS_ASSERT((n >= 0) && (n < array->count));
    if (n < array->count - 1)
        std::memmove(ElementAt(array, n), ElementAt(array, n + 1),
                     static_cast<std::size_t>(array->count - n - 1) * static_cast<std::size_t>(array->elemSize));
    --array->count;
}

// The old element is freed before the copy, so the new one must not share anything the free
// function releases.
void DynamicArrayReplaceAt(DynamicArray* array, const void* element, int n)
{
    GS_ASSERT(array);
    GS_ASSERT(element);
    GS_ASSERT((n >= 0) && (n < array->count));
    if (array->freeFn != nullptr)
        array->freeFn(ElementAt(array, n));
    std::memcpy(ElementAt(array, n), element, static_cast<std::size_t>(array->elemSize));
}

// qsort is not stable: equal elements may end up in another order.
void DynamicArraySort(DynamicArray* array, ArrayCompareFn comparator)
{
    GS_ASSERT(array);
    GS_ASSERT(comparator);
    if (array->count > 1)
        std::qsort(array->list, static_cast<std::size_t>(array->count), static_cast<std::size_t>(array->elemSize),
                   comparator);
}

int DynamicArraySearch(const DynamicArray* array, const void* key, ArrayCompareFn comparator, int start, bool sorted)
{
    // A null or empty array is simply "not found", answered before the comparator is checked.
    if (array == nullptr || array->count == 0)
        return -1;
    GS_ASSERT(comparator);
    GS_ASSERT((start >= 0) && (start <= array->count));
    if (sorted) {
        bool found = false;
        const int at = BinarySearch(array, key, comparator, start, found);
        // Without a hit, lo is merely the place where key would be inserted, so it must not be
        // returned.
        return found ? at : -1;
    }
    for (int i = start; i < array->count; ++i)
        if (comparator(key, ElementAt(array, i)) == 0)
            return i;
    return -1;
}

// The count is read anew at each step, so elements appended by fn are visited too. If fn removes
// its element, the next one slides into the slot and is skipped.
void DynamicArrayForEach(DynamicArray* array, ArrayMapFn fn, void* clientData)
{
    GS_ASSERT(array);
    GS_ASSERT(fn);
    for (int i = 0; i < array->count; ++i)
        fn(ElementAt(array, i), clientData);
}

void DynamicArrayForEachBackwards(DynamicArray* array, ArrayMapFn fn, void* clientData)
{
    GS_ASSERT(array);
    GS_ASSERT(fn);
    for (int i = array->count - 1; i >= 0; --i)
        fn(ElementAt(array, i), clientData);
}

void* DynamicArrayForEachWhile(DynamicArray* array, ArrayMapWhileFn fn, void* clientData)
{
    GS_ASSERT(array);
    GS_ASSERT(fn);
    for (int i = 0; i < array->count; ++i)
        if (fn(ElementAt(array, i), clientData) == 0)
            return ElementAt(array, i);
    return nullptr;
}

// Working from the end means no removal has to shift anything.
void DynamicArrayClear(DynamicArray* array)
{
    GS_ASSERT(array);
    for (int i = array->count - 1; i >= 0; --i)
        DynamicArrayRemoveAt(array, i);
}
