#pragma once
// Test support: every message class of the catalogue, and fields filled with a pattern
// and compared through a class's field table. Not used by the programs.
#include "network/msg/NetMsgCatalogue.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace nNetMsgTest {

// Every class the catalogue writes or reads, once each, in id order.
inline std::vector<const tNetMsgClass*> AllClasses()
{
    std::vector<const tNetMsgClass*> classes;
    std::set<const tNetMsgClass*> seen;
    for (int id = 0; id < kNetMessageIds; ++id) {
        const tNetCatalogueEntry& entry = NetCatalogue(id);
        for (const tNetMsgClass* type : {entry.fOutClass, entry.fInClass})
            if (type != nullptr && seen.insert(type).second)
                classes.push_back(type);
    }
    return classes;
}

// A constructed object of a class, ended with it.
class tMessageObject {
public:
    explicit tMessageObject(const tNetMsgClass& type)
        : fType(type),
          fStorage(::operator new (type.fSize, std::align_val_t{type.fAlign}))
    {
        type.fConstruct(fStorage);
    }
    ~tMessageObject()
    {
        fType.fDestroy(fStorage);
        ::operator delete (fStorage, std::align_val_t{fType.fAlign});
    }
    tMessageObject(const tMessageObject&) = delete;
    tMessageObject& operator=(const tMessageObject&) = delete;

    void* mGet() const { return fStorage; }
    const tNetField* mTable() const { return fType.fTable(); }

private:
    const tNetMsgClass& fType;
    void* fStorage;
};

// Fills every field with bytes seed, seed + 1, ...; texts and buffers get length
// characters or bytes (cut to their capacity).
inline void Fill(const tNetField* table, void* message, uint8_t seed, std::size_t length)
{
    auto* object = static_cast<unsigned char*>(message);
    uint8_t next = seed;
    for (const tNetField* field = table; field->fCode != kNetCodeEnd; ++field) {
        unsigned char* member = object + field->fOffset;
        if (field->fCode == kNetCodeString) {
            tString text;
            for (std::size_t i = 0; i < length; ++i)
                text += static_cast<char16_t>(u'a' + (next++ % 26) + 0x100 * (i % 2));
            *reinterpret_cast<tString*>(member) = text;
        } else if (field->fCode == kNetCodeText) {
            const std::size_t count = std::min<std::size_t>(length, field->fCapacity - 1u);
            for (std::size_t i = 0; i < count; ++i)
                member[i] = static_cast<unsigned char>('A' + next++ % 26);
            member[count] = 0;
        } else if (field->fCode == kNetCodeBuffer) {
            const auto count = static_cast<uint32_t>(std::min<std::size_t>(length, field->fCapacity));
            std::memcpy(member, &count, 4);
            for (std::size_t i = 0; i < count; ++i)
                member[4 + i] = next++;
        } else {
            const std::size_t bytes =
                field->fCode < 0 ? static_cast<std::size_t>(-field->fCode) : static_cast<std::size_t>(field->fCode);
            for (std::size_t i = 0; i < bytes; ++i)
                member[i] = next++;
        }
    }
}

// True when every field of the two objects holds the same value.
inline bool SameFields(const tNetField* table, const void* a, const void* b)
{
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    for (const tNetField* field = table; field->fCode != kNetCodeEnd; ++field) {
        const unsigned char* l = left + field->fOffset;
        const unsigned char* r = right + field->fOffset;
        bool same = true;
        if (field->fCode == kNetCodeString) {
            same = *reinterpret_cast<const tString*>(l) == *reinterpret_cast<const tString*>(r);
        } else if (field->fCode == kNetCodeText) {
            same = std::strcmp(reinterpret_cast<const char*>(l), reinterpret_cast<const char*>(r)) == 0;
        } else if (field->fCode == kNetCodeBuffer) {
            uint32_t sizeL, sizeR;
            std::memcpy(&sizeL, l, 4);
            std::memcpy(&sizeR, r, 4);
            same = sizeL == sizeR && std::memcmp(l + 4, r + 4, sizeL) == 0;
        } else {
            const std::size_t bytes =
                field->fCode < 0 ? static_cast<std::size_t>(-field->fCode) : static_cast<std::size_t>(field->fCode);
            same = std::memcmp(l, r, bytes) == 0;
        }
        if (!same)
            return false;
    }
    return true;
}

}  // namespace nNetMsgTest
