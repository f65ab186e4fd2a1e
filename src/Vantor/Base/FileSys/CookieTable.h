#pragma once
// One table of the cookie part: keys count up from 0 and are never reused; each entry
// holds a copy of its record and a reference count.
//
// Registration finds an equal record first. Volumes, directories and paths are equal
// when their full names and sessions are; other records never are. The table keeps an
// index of the comparable records by that identity, so registering costs one look-up
// instead of a walk through every bucket; an equal record can be registered only once,
// so the index finds exactly the entry the walk would.
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "Vantor/Base/FileSys/Cookie.h"
#include "Vantor/Base/Map/ValueCountMap.h"
#include "Vantor/Base/String/String.h"

template <class V>
concept tNamedRecord = requires(const V& v) {
    { v.mGetFullName() } -> std::same_as<tString>;
    v.mGetSession();
};

template <class K, class V>
class tCookieTable {
public:
    // Find-or-create. The record's session adopts the key (sessions own no session).
    K mAdd(const V& value)
    {
        std::u16string identity;
        if constexpr (tNamedRecord<V>) {
            identity = Identity(value);
            auto found = fIndex.find(identity);
            if (found != fIndex.end()) {
                K key = found->second;
                value.mGetSession().mAdopt(key);
                ++fMap.mFind(key)->fCount;
                return key;
            }
        }
        K key(fNextId++);
        if constexpr (!std::is_base_of_v<tSession, K>)
            value.mGetSession().mAdopt(key);
        V stored(value);
        stored.mSetSelf(key);
        fMap[key] = stored;
        if constexpr (tNamedRecord<V>)
            fIndex.emplace(std::move(identity), key);
        return key;
    }

    // Throws "Use of invalid cookie to resolve an item" for a key the table does not
    // hold.
    V& mResolve(const K& key)
    {
        if (fMap.mCount(key) == 0)
            throw "Use of invalid cookie to resolve an item";
        return fMap[key];
    }

    // Drops one reference; the entry and its record go at zero. Throws "Use of invalid
    // cookie to remove an item" for a key the table does not hold.
    void mRemove(const K& key)
    {
        uint32_t count = fMap.mCount(key);
        if (count == 0)
            throw "Use of invalid cookie to remove an item";
        if constexpr (tNamedRecord<V>) {
            if (count == 1)
                fIndex.erase(Identity(fMap[key]));
        }
        fMap.mRemove(key);
    }

    bool mContains(const K& key) const { return fMap.mCount(key) > 0; }
    uint32_t mCount(const K& key) const { return fMap.mCount(key); }
    uint32_t mGetNextId() const { return fNextId; }

private:
    static std::u16string Identity(const V& value)
    {
        tString name = value.mGetFullName();
        uint32_t session = value.mGetSession().mGetId();
        std::u16string identity;
        identity += static_cast<char16_t>(session & 0xFFFF);
        identity += static_cast<char16_t>(session >> 16);
        if (name.mLength() > 0)
            identity.append(name.mGetData(), static_cast<size_t>(name.mLength()));
        return identity;
    }

    uint32_t fNextId = 0;
    tValueCountMap<K, V, std::less<K>> fMap;
    std::unordered_map<std::u16string, K> fIndex;
};
