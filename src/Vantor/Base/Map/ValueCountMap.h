#pragma once
// tValueCountMap: 256 count-map buckets chosen by the low 8 bits of the key's id
// (K::mGetId()), with an iterator over every entry and a search by value.
#include "Vantor/Base/Map/CountMap.h"

#include <array>
#include <cstdint>
#include <functional>

template <class K, class V, class L = std::less<K>>
class tValueCountMap {
public:
    using tBucket = tCountMap<K, V, L>;
    using tMapPair = typename tBucket::tMapPair;
    using tBucketIterator = typename tBucket::iterator;
    static constexpr uint32_t kBucketCount = 256;

    // Walks every entry, bucket 0 to 255 and each bucket from its head.
    class iterator {
    public:
        iterator() = default;
        iterator(const tBucket* buckets, uint32_t index, tBucketIterator at) : fBuckets(buckets), fIndex(index), fAt(at)
        {
        }

        tMapPair& operator*() const
        {
            if (fBuckets == nullptr || fIndex >= kBucketCount)
                throw "Dereference of uninitialized or invalid iterator";
            return *fAt;
        }
        tMapPair* operator->() const { return &**this; }
        iterator& operator++()
        {
            if (fBuckets == nullptr || fIndex >= kBucketCount)
                throw "Access to uninitialized or invalid iterator";
            tMapPair* node = fAt.mGetNode();
            fAt = tBucketIterator(node ? node->fNext : nullptr);
            if (fAt.mGetNode() == nullptr)
                *this = First(fBuckets, fIndex + 1);
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const
        {
            return fBuckets == other.fBuckets && fIndex == other.fIndex && fAt == other.fAt;
        }

        // The first entry at or after the bucket index, or the end.
        static iterator First(const tBucket* buckets, uint32_t index)
        {
            for (; index < kBucketCount; ++index) {
                if (tMapPair* head = buckets[index].mGetHead())
                    return iterator(buckets, index, tBucketIterator(head));
            }
            return iterator(buckets, kBucketCount, tBucketIterator());
        }

    private:
        const tBucket* fBuckets = nullptr;
        uint32_t fIndex = 0;
        tBucketIterator fAt;
    };

    tValueCountMap() = default;
    tValueCountMap(const tValueCountMap&) = delete;
    tValueCountMap& operator=(const tValueCountMap&) = delete;
    virtual ~tValueCountMap() = default;

    static uint32_t mBucketOf(const K& key) { return key.mGetId() & 0xFFu; }
    tBucket& mGetBucket(const K& key) { return fBuckets[mBucketOf(key)]; }
    const tBucket& mGetBucket(const K& key) const { return fBuckets[mBucketOf(key)]; }

    V& operator[](const K& key) { return mGetBucket(key)[key]; }
    void mRemove(const K& key) { mGetBucket(key).mRemove(key); }
    tBucketIterator mFind(const K& key) const { return mGetBucket(key).mFind(key); }

    // The entry's count, 0 when the key is absent; creates nothing.
    uint32_t mCount(const K& key) const
    {
        const tBucketIterator at = mFind(key);
        return at == tBucketIterator() ? 0 : at->fCount;
    }

    // The count of the first entry holding the value, or 0.
    uint32_t mContainsValue(const V& value) const
    {
        for (iterator at = begin(); !(at == end()); ++at) {
            if (at->fValue == value)
                return at->fCount;
        }
        return 0;
    }

    // The key of the first entry holding the value, whose count grows by one; throws
    // "cannot dereference a non-existant item." when no entry holds it.
    K mKeyOf(const V& value)
    {
        for (iterator at = begin(); !(at == end()); ++at) {
            if (at->fValue == value) {
                ++at->fCount;
                return at->fKey;
            }
        }
        throw "cannot dereference a non-existant item.";
    }

    iterator begin() const { return iterator::First(fBuckets.data(), 0); }
    iterator end() const { return iterator(fBuckets.data(), kBucketCount, tBucketIterator()); }

private:
    std::array<tBucket, kBucketCount> fBuckets;
};
