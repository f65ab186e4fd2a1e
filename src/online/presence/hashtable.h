#pragma once
// The chained hash table of the presence and server-list modules: a fixed number of
// buckets, each a DynamicArray of the same element size. The bucket count never changes,
// so callers size it for their load. Lookups search one bucket linearly.
#include "online/presence/darray.h"

// The bucket of element, in [0, nBuckets).
using TableHashFn = int (*)(const void* element, int nBuckets);
// 0 when the two elements are the same entry.
using TableCompareFn = int (*)(const void* a, const void* b);
using TableElementFreeFn = ArrayElementFreeFn;
using TableMapFn = ArrayMapFn;
using TableMapWhileFn = ArrayMapWhileFn;

struct ChainedHashTable {
    DynamicArray** buckets;
    int nBuckets;
    TableElementFreeFn freeFn;
    TableHashFn hashFn;
    TableCompareFn compFn;
};

ChainedHashTable* ChainedHashTableCreateEx(int elemSize, int nBuckets, int chainGrowth, TableHashFn hashFn,
                                           TableCompareFn compFn, TableElementFreeFn freeFn);
// Chains grow by 4.
ChainedHashTable* ChainedHashTableCreate(int elemSize, int nBuckets, TableHashFn hashFn, TableCompareFn compFn,
                                         TableElementFreeFn freeFn);
void ChainedHashTableDestroy(ChainedHashTable* table);
int ChainedHashTableCount(const ChainedHashTable* table);
// An equal stored element is replaced (the old one freed); else element is added.
void ChainedHashTableEnter(ChainedHashTable* table, const void* element);
// 1 when an equal element was removed (and freed), 0 when there was none.
int ChainedHashTableRemove(ChainedHashTable* table, const void* element);
void* ChainedHashTableLookup(const ChainedHashTable* table, const void* element);
void ChainedHashTableForEach(ChainedHashTable* table, TableMapFn fn, void* clientData);
void ChainedHashTableForEachBackwards(ChainedHashTable* table, TableMapFn fn, void* clientData);
void* ChainedHashTableForEachWhile(ChainedHashTable* table, TableMapWhileFn fn, void* clientData);
void ChainedHashTableClear(ChainedHashTable* table);
