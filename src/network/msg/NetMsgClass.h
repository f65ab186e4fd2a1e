#pragma once
// A message class seen from outside its type: its name, field table and how to make
// and end an object of it. The catalogue and the handler table keep these, one per
// class, and compare them by address.
#include "network/msg/NetField.h"

#include <cstddef>
#include <new>

struct tNetMsgClass {
    const char* fName;
    const tNetField* (*fTable)();
    std::size_t fSize;
    std::size_t fAlign;
    void (*fConstruct)(void* storage);
    void (*fDestroy)(void* object);
};

template <class T>
const tNetMsgClass& NetMsgClassOf()
{
    static constexpr tNetMsgClass kClass{
        T::kName,
        &T::mGetFieldTable,
        sizeof(T),
        alignof(T),
        [](void* storage) { new (storage) T(); },
        [](void* object) { static_cast<T*>(object)->~T(); },
    };
    return kClass;
}

// Declares the name and the field table of a message class.
#define QV_NET_MESSAGE(tClass)                                                                                         \
    static constexpr const char* kName = #tClass;                                                                      \
    static const tNetField* mGetFieldTable()

// Defines the field table of a message class in its source file: QV_NET_FIELDS(tClass,
// QV_NET_FIELD(code, fMember), ...), in wire order.
#define QV_NET_FIELDS(tClass, ...)                                                                                     \
    const tNetField* tClass::mGetFieldTable()                                                                          \
    {                                                                                                                  \
        using tSelf = tClass;                                                                                          \
        static const auto kTable = NetFieldTable<tSelf>(__VA_ARGS__);                                                  \
        return kTable.data();                                                                                          \
    }
#define QV_NET_FIELD(code, member) NetField<code>(&tSelf::member)
#define QV_NET_ELEMENT(code, member, index) NetFieldElement<code>(&tSelf::member, index)
