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
//
// The typed calls (mStreamIn<T>, mStreamOut<T>) work the class's table out once: a table
// of fixed-width fields only (values, vectors, raw blocks) has a fixed wire size, and on
// a little-endian host its fields are byte copies that merge into a few runs of
// contiguous members. A buffer that holds the whole size is then streamed by those
// runs; any other call walks the table as before, so the bytes moved, the answer and
// a refused call's partial message are the same either way.
#include "network/msg/NetField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

    // A table's fixed-width form (tFixedLayout::fFixed false: none, the table is walked).
    struct tFixedLayout {
        struct tRun {
            uint16_t fMember = 0;
            uint16_t fWire = 0;
            uint16_t fBytes = 0;
        };
        static constexpr std::size_t kMaxRuns = 16;
        bool fFixed = false;
        uint16_t fRunCount = 0;
        std::size_t fSize = 0;
        std::array<tRun, kMaxRuns> fRuns{};
    };
    static tFixedLayout mFixedLayoutOf(const tNetField* table);
    // The runs' copies between a message and a buffer of at least layout.fSize bytes.
    template <bool kOut>
    static void mCopyRuns(const tFixedLayout& layout, uint8_t* buffer, unsigned char* message)
    {
        for (uint16_t i = 0; i < layout.fRunCount; ++i) {
            const tFixedLayout::tRun& run = layout.fRuns[i];
            if constexpr (kOut)
                mCopyRun(buffer + run.fWire, message + run.fMember, run.fBytes);
            else
                mCopyRun(message + run.fMember, buffer + run.fWire, run.fBytes);
        }
    }
    // n bytes from source to destination (apart): up to 32 of them by two fixed-size
    // copies that may overlap each other, so that a run of a few fields needs no call.
    static void mCopyRun(unsigned char* destination, const unsigned char* source, std::size_t n)
    {
        const auto twice = [&](auto chunk) {
            constexpr std::size_t k = sizeof(chunk);
            std::memcpy(&chunk, source, k);
            std::memcpy(destination, &chunk, k);
            std::memcpy(&chunk, source + n - k, k);
            std::memcpy(destination + n - k, &chunk, k);
        };
        struct tBytes16 {
            uint64_t fA, fB;
        };
        if (n > 32)
            std::memcpy(destination, source, n);
        else if (n >= 16)
            twice(tBytes16{});
        else if (n >= 8)
            twice(uint64_t{});
        else if (n >= 4)
            twice(uint32_t{});
        else if (n >= 2)
            twice(uint16_t{});
        else if (n == 1)
            *destination = *source;
    }

    template <class T>
    static int32_t mStreamOut(const T& message, uint8_t* buffer, std::size_t size)
    {
        const tFixedLayout& layout = mLayout<T>();
        if (layout.fFixed && size >= layout.fSize) {
            mCopyRuns<true>(layout, buffer, reinterpret_cast<unsigned char*>(const_cast<T*>(&message)));
            return static_cast<int32_t>(layout.fSize);
        }
        return mStreamOut(&message, T::mGetFieldTable(), buffer, size);
    }
    template <class T>
    static int32_t mStreamIn(T& message, const uint8_t* buffer, std::size_t size)
    {
        const tFixedLayout& layout = mLayout<T>();
        if (layout.fFixed && size >= layout.fSize) {
            mCopyRuns<false>(layout, const_cast<uint8_t*>(buffer), reinterpret_cast<unsigned char*>(&message));
            return static_cast<int32_t>(layout.fSize);
        }
        return mStreamIn(&message, T::mGetFieldTable(), buffer, size);
    }

private:
    template <class T>
    static const tFixedLayout& mLayout()
    {
        static const tFixedLayout layout = mFixedLayoutOf(T::mGetFieldTable());
        return layout;
    }
};
