#pragma once
// One table of the cookie part: keys count up from 0 and are never reused; each entry
// holds a copy of its record and a reference count.
//
// Registration finds an equal record first. Volumes, directories and paths are equal
// when their full names and sessions are; other records never are. The table keeps an
// index of the comparable records by that identity, so registering costs one look-up
// instead of a walk through every bucket; an equal record can be registered only once,
// so the index finds exactly the entry the walk would.
//
// Entries are found by id in a hash table, so that resolving and releasing cost the same
// however many entries the table holds (a session releases its oldest entries first,
// which a list per bucket kept newest first would have to walk to its end for).
#include "Vantor/Base/FileSys/Cookie.h"
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>

template <class V>
concept tNamedRecord = requires(const V& v)
{
    {
        v.mGetFullName()
        } -> std::same_as<tString>;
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
                ++fMap.at(key.mGetId()).fCount;
                return key;
            }
        }
        K key(fNextId++);
        if constexpr (!std::is_base_of_v<tSession, K>)
            value.mGetSession().mAdopt(key);
        auto at = fMap.try_emplace(key.mGetId(), value).first;
        at->second.fValue.mSetSelf(key);
        if constexpr (tNamedRecord<V>)
            fIndex.emplace(std::move(identity), key);
        return key;
    }

    // Throws "Use of invalid cookie to resolve an item" for a key the table does not
    // hold.
    V& mResolve(const K& key)
    {
        auto at = fMap.find(key.mGetId());
        if (at == fMap.end())
            throw "Use of invalid cookie to resolve an item";
        return at->second.fValue;
    }

    // Drops one reference; the entry and its record go at zero. Throws "Use of invalid
    // cookie to remove an item" for a key the table does not hold.
    void mRemove(const K& key)
    {
        auto at = fMap.find(key.mGetId());
        if (at == fMap.end())
            throw "Use of invalid cookie to remove an item";
        if (--at->second.fCount != 0)
            return;
        if constexpr (tNamedRecord<V>)
            fIndex.erase(Identity(at->second.fValue));
        // The record goes once its entry is unlinked: a session record's release comes
        // back to the tables.
        auto gone = fMap.extract(at);
    }

    bool mContains(const K& key) const { return mCount(key) > 0; }
    uint32_t mCount(const K& key) const
    {
        auto at = fMap.find(key.mGetId());
        return at == fMap.end() ? 0 : at->second.fCount;
    }
    uint32_t mGetEntryCount() const { return static_cast<uint32_t>(fMap.size()); }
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

    struct tEntry {
        explicit tEntry(const V& value) : fValue(value) {}
        V fValue;
        uint32_t fCount = 1;
    };

    uint32_t fNextId = 0;
    std::unordered_map<uint32_t, tEntry> fMap;
    std::unordered_map<std::u16string, K> fIndex;
};
