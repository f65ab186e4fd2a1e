#pragma once
// tCountMap: one bucket of reference-counted key/value pairs, most recently looked-up
// first. Keys compare with their own ==; L only names the type.
#include <cstdint>
#include <functional>

template <class K, class V, class L = std::less<K>>
class tCountMap {
public:
    class tMapPair {
    public:
        explicit tMapPair(const K& key) : fKey(key), fValue(), fCount(1) {}
        virtual ~tMapPair() = default;

        K fKey;
        V fValue;
        uint32_t fCount;
        tMapPair* fNext = nullptr;
    };

    // Walks one bucket; the default-made iterator is the end.
    class iterator {
    public:
        iterator() = default;
        explicit iterator(tMapPair* node) : fNode(node) {}

        tMapPair& operator*() const { return mChecked(); }
        tMapPair* operator->() const { return &mChecked(); }
        iterator& operator++()
        {
            fNode = mChecked().fNext;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return fNode == other.fNode; }
        tMapPair* mGetNode() const { return fNode; }

    private:
        tMapPair& mChecked() const
        {
            if (fNode == nullptr)
                throw "Access to uninitialized iterator";
            return *fNode;
        }

        tMapPair* fNode = nullptr;
    };

    tCountMap() = default;
    tCountMap(const tCountMap&) = delete;
    tCountMap& operator=(const tCountMap&) = delete;
    virtual ~tCountMap()
    {
        while (fHead != nullptr) {
            tMapPair* pair = fHead;
            fHead = pair->fNext;
            delete pair;
        }
        fTail = nullptr;
    }

    // The value of the key, made (count 1) when missing; the entry moves to the front.
    V& operator[](const K& key)
    {
        tMapPair* prev = nullptr;
        tMapPair* pair = mLocate(key, prev);
        if (pair == nullptr) {
            pair = new tMapPair(key);
            pair->fNext = fHead;
            if (fHead == nullptr)
                fTail = pair;
            fHead = pair;
        } else if (prev != nullptr) {
            prev->fNext = pair->fNext;
            if (pair == fTail)
                fTail = prev;
            pair->fNext = fHead;
            fHead = pair;
        }
        return pair->fValue;
    }

    // Drops one reference and deletes the entry at zero; a missing key throws
    // "Couldn't find the object to delete".
    void mRemove(const K& key)
    {
        tMapPair* prev = nullptr;
        tMapPair* pair = mLocate(key, prev);
        if (pair == nullptr)
            throw "Couldn't find the object to delete";
        if (--pair->fCount != 0)
            return;
        if (prev == nullptr)
            fHead = pair->fNext;
        else
            prev->fNext = pair->fNext;
        if (pair == fTail)
            fTail = prev;
        delete pair;
        if (fHead == nullptr)
            fTail = nullptr;
    }

    // The entry of the key without reordering, or the end.
    iterator mFind(const K& key) const
    {
        tMapPair* prev = nullptr;
        return iterator(mLocate(key, prev));
    }

    iterator begin() const { return iterator(fHead); }
    iterator end() const { return iterator(); }
    tMapPair* mGetHead() const { return fHead; }
    tMapPair* mGetTail() const { return fTail; }

private:
    // The entry of the key or null; prev: the entry before it (null at the head).
    tMapPair* mLocate(const K& key, tMapPair*& prev) const
    {
        prev = nullptr;
        tMapPair* pair = fHead;
        while (pair != nullptr && !(pair->fKey == key)) {
            prev = pair;
            pair = pair->fNext;
        }
        return pair;
    }

    tMapPair* fHead = nullptr;
    tMapPair* fTail = nullptr;
};
