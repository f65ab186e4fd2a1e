#pragma once
// The growable array of the presence and server-list modules: equal-sized elements of
// bytes stored back to back, copied in and out by value. The array never knows their
// type; a free function, when given, is called on an element before it is discarded.
// Positions are 0-based. A broken precondition (a position out of range, a missing
// callback, a failed allocation) is a programming error: it names its condition on the
// error output and stops the program.
#include <cstddef>

using ArrayElementFreeFn = void (*)(void* element);
// < 0 puts a first; 0 when the two are the same entry.
using ArrayCompareFn = int (*)(const void* a, const void* b);
using ArrayMapFn = void (*)(void* element, void* clientData);
// Returns 0 to stop the walk at element.
using ArrayMapWhileFn = int (*)(void* element, void* clientData);

struct DynamicArray {
    int count;
    int capacity;
    int elemSize;
    int growBy;
    ArrayElementFreeFn freeFn;
    char* list;
};

// Reports the broken condition and stops the program.
[[noreturn]] void ContainerAssertFailed(const char* condition, const char* file, int line);
#define GS_ASSERT(condition)                                                                                           \
    ((condition) ? static_cast<void>(0) : ContainerAssertFailed(#condition, __FILE__, __LINE__))

DynamicArray* DynamicArrayCreate(int elemSize, int growBy, ArrayElementFreeFn freeFn);
void DynamicArrayDestroy(DynamicArray* array);
int DynamicArrayLength(const DynamicArray* array);
void* DynamicArrayAt(const DynamicArray* array, int n);
void DynamicArrayAppend(DynamicArray* array, const void* element);
void DynamicArrayInsertAt(DynamicArray* array, const void* element, int n);
void DynamicArrayInsertSorted(DynamicArray* array, const void* element, ArrayCompareFn comparator);
void DynamicArrayRemoveAt(DynamicArray* array, int n);
void DynamicArrayDeleteAt(DynamicArray* array, int n);
void DynamicArrayReplaceAt(DynamicArray* array, const void* element, int n);
void DynamicArraySort(DynamicArray* array, ArrayCompareFn comparator);
// The position of the first element equal to key from start on, or -1. The linear
// search calls comparator(key, element); the sorted one a binary search calling
// comparator(element, key).
int DynamicArraySearch(const DynamicArray* array, const void* key, ArrayCompareFn comparator, int start, bool sorted);
void DynamicArrayForEach(DynamicArray* array, ArrayMapFn fn, void* clientData);
// Last to first, so fn may remove the element it is given.
void DynamicArrayForEachBackwards(DynamicArray* array, ArrayMapFn fn, void* clientData);
// The first element at which fn returned 0, or null.
void* DynamicArrayForEachWhile(DynamicArray* array, ArrayMapWhileFn fn, void* clientData);
// Removes every element, the last first.
void DynamicArrayClear(DynamicArray* array);
