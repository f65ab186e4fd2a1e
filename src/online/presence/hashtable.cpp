/*
 * Spreads elements over a fixed row of dynamic arrays and forwards the work to them. Enter, remove
 * and lookup hash the element to one bucket and search only there with the table's compare
 * function, while counting, walking and clearing go through the buckets in order. The table must
 * be created before any other call and not used after it is destroyed.
 */
#include "online/presence/hashtable.h"

#include <cstdlib>

namespace {

// Enter, remove and lookup all choose their bucket here, so elements that compFn calls equal must
// get the same number from hashFn. Otherwise the search runs in the wrong chain and an equal
// element can be stored twice.
DynamicArray* BucketOf(const ChainedHashTable* table, const void* element)
{
    GS_ASSERT(element);
    const int bucket = table->hashFn(element, table->nBuckets);
    GS_ASSERT((bucket >= 0) && (bucket < table->nBuckets));
    return table->buckets[bucket];
}

}  // namespace

ChainedHashTable* ChainedHashTableCreateEx(int elemSize, int nBuckets, int chainGrowth, TableHashFn hashFn,
                                           TableCompareFn compFn, TableElementFreeFn freeFn)
{
    GS_ASSERT(elemSize);
    GS_ASSERT(nBuckets);
    GS_ASSERT(hashFn);
    GS_ASSERT(compFn);
    auto* table = static_cast<ChainedHashTable*>(std::malloc(sizeof(ChainedHashTable)));
    GS_ASSERT(table);
    table->buckets =
        static_cast<DynamicArray**>(std::malloc(sizeof(DynamicArray*) * static_cast<std::size_t>(nBuckets)));
    GS_ASSERT(table->buckets);
    // Each bucket is given freeFn itself, so the table's functions never call it directly.
    for (int i = 0; i < nBuckets; ++i)
        table->buckets[i] = DynamicArrayCreate(elemSize, chainGrowth, freeFn);
    table->nBuckets = nBuckets;
    table->freeFn = freeFn;
    table->hashFn = hashFn;
    table->compFn = compFn;
    return table;
}

ChainedHashTable* ChainedHashTableCreate(int elemSize, int nBuckets, TableHashFn hashFn, TableCompareFn compFn,
                                         TableElementFreeFn freeFn)
{
    return ChainedHashTableCreateEx(elemSize, nBuckets, 4, hashFn, compFn, freeFn);
}

void ChainedHashTableDestroy(ChainedHashTable* table)
{
    GS_ASSERT(table);
    // The buckets go first because their pointers are read from the array that is freed next.
    for (int i = 0; i < table->nBuckets; ++i)
        DynamicArrayDestroy(table->buckets[i]);
    std::free(table->buckets);
    std::free(table);
}

int ChainedHashTableCount(const ChainedHashTable* table)
{
    GS_ASSERT(table);
    int count = 0;
    // No running total is kept, so each call visits all the buckets.
    for (int i = 0; i < table->nBuckets; ++i)
        count += DynamicArrayLength(table->buckets[i]);
    return count;
}

void ChainedHashTableEnter(ChainedHashTable* table, const void* element)
{
    GS_ASSERT(table);
    DynamicArray* bucket = BucketOf(table, element);
    const int at = DynamicArraySearch(bucket, element, table->compFn, 0, false);
    // Replacing at the found index keeps one entry per equal element, so entering it again does
    // not raise the count.
    if (at == -1)
        DynamicArrayAppend(bucket, element);
    else
        DynamicArrayReplaceAt(bucket, element, at);
}

int ChainedHashTableRemove(ChainedHashTable* table, const void* element)
{
    GS_ASSERT(table);
    DynamicArray* bucket = BucketOf(table, element);
    const int at = DynamicArraySearch(bucket, element, table->compFn, 0, false);
    if (at == -1)
        return 0;
    DynamicArrayRemoveAt(bucket, at);
    return 1;
}

void* ChainedHashTableLookup(const ChainedHashTable* table, const void* element)
{
    GS_ASSERT(table);
    DynamicArray* bucket = BucketOf(table, element);
    const int at = DynamicArraySearch(bucket, element, table->compFn, 0, false);
    return at == -1 ? nullptr : DynamicArrayAt(bucket, at);
}

void ChainedHashTableForEach(ChainedHashTable* table, TableMapFn fn, void* clientData)
{
    GS_ASSERT(table);
    for (int i = 0; i < table->nBuckets; ++i)
        DynamicArrayForEach(table->buckets[i], fn, clientData);
}

void ChainedHashTableForEachBackwards(ChainedHashTable* table, TableMapFn fn, void* clientData)
{
    GS_ASSERT(table);
    // Buckets are still taken from 0 upwards and only the walk inside each one is reversed, so the
    // order is not the exact mirror of ChainedHashTableForEach.
    for (int i = 0; i < table->nBuckets; ++i)
        DynamicArrayForEachBackwards(table->buckets[i], fn, clientData);
}

void* ChainedHashTableForEachWhile(ChainedHashTable* table, TableMapWhileFn fn, void* clientData)
{
    GS_ASSERT(table);
    // The first non-null result ends the walk, and later buckets are not visited.
    for (int i = 0; i < table->nBuckets; ++i)
        if (void* element = DynamicArrayForEachWhile(table->buckets[i], fn, clientData))
            return element;
    return nullptr;
}

void ChainedHashTableClear(ChainedHashTable* table)
{
    GS_ASSERT(table);
    // The bucket arrays themselves stay, so the table can be filled again at once.
    for (int i = 0; i < table->nBuckets; ++i)
        DynamicArrayClear(table->buckets[i]);
}
