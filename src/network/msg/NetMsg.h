#pragma once
// The battle messages' one serializer. It walks a class's field table (NetField.h) and
// moves each member between the message and a byte buffer, field by field.
//
// Every call is given the size of the buffer and never touches a byte past it: a field
// that would run beyond it makes the call answer kNetStreamRefused (the message may then
// hold some of its fields and is to be dropped). Bytes are read from peers, so a reader
// trusts no count: a text or buffer longer than its member keeps what fits and the rest
// is skipped.
//
// A table entry with a positive code other than 1, 2, 4, 8 and 12 is a programming error:
// it throws the tErrInfo of "network\NetMsgClass", line 212, in either direction, and
// nothing after it is moved.
//
// A message class is a record with `static const tNetField* mGetFieldTable()`.
#include <cstddef>
#include <cstdint>

#include "network/msg/NetField.h"

inline constexpr int32_t kNetStreamRefused = -1;

class tNetMsg {
public:
    static constexpr int32_t kDirectionIn = 0;
    static constexpr int32_t kDirectionOut = 1;

    // Direction kDirectionOut writes message into buffer, kDirectionIn reads it from
    // buffer. Answers the bytes written or consumed, or kNetStreamRefused.
    static int32_t mStream(uint8_t* buffer, std::size_t size, int32_t direction, void* message, const tNetField* table);

    static int32_t mStreamOut(const void* message, const tNetField* table, uint8_t* buffer, std::size_t size)
    {
        return mStream(buffer, size, kDirectionOut, const_cast<void*>(message), table);
    }
    static int32_t mStreamIn(void* message, const tNetField* table, const uint8_t* buffer, std::size_t size)
    {
        return mStream(const_cast<uint8_t*>(buffer), size, kDirectionIn, message, table);
    }

    template <class T>
    static int32_t mStreamOut(const T& message, uint8_t* buffer, std::size_t size)
    {
        return mStreamOut(&message, T::mGetFieldTable(), buffer, size);
    }
    template <class T>
    static int32_t mStreamIn(T& message, const uint8_t* buffer, std::size_t size)
    {
        return mStreamIn(&message, T::mGetFieldTable(), buffer, size);
    }
};
