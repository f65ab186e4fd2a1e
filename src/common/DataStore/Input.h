#pragma once
// Reads little-endian values back from a byte buffer, from a read position. Reading
// past the end throws nException::tOutOfBounds and leaves the position where it was.
// The flags say how objects are framed (4: read a version byte, 8: keep the object's
// own version, 1: read the class check word, 2: compare it). The typed reads are
// inline: one compare against the buffer's end per field.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/StreamFlags.h"
#include "platform/LittleEndian.h"

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

namespace nDataStore {

class tInput : public tStreamFlags {
public:
    static constexpr uint32_t kReadClassCRC = 1;
    static constexpr uint32_t kCompareClassCRC = 2;
    static constexpr uint32_t kReadVersion = 4;
    static constexpr uint32_t kKeepOwnVersion = 8;

    // Over the caller's buffer, from position 0. A null buffer is reported; reads
    // then throw.
    explicit tInput(tBuffer* buffer);

    void Read(void* destination, uint32_t count)
    {
        Buffer(count).Read(destination, count, fPosition);
        fPosition += count;
    }
    int8_t ReadByte()
    {
        const int8_t value = Buffer(1).GetByte(fPosition);
        ++fPosition;
        return value;
    }
    tInput& ReadU8(uint8_t& value)
    {
        value = static_cast<uint8_t>(ReadByte());
        return *this;
    }
    tInput& ReadBool(bool& value)
    {
        value = ReadByte() != 0;
        return *this;
    }
    tInput& ReadU16(uint16_t& value) { return Take(value); }
    tInput& ReadU16(int16_t& value) { return Take(value); }
    tInput& BufferTransfer32(uint32_t& value) { return Take(value); }
    tInput& BufferTransfer32(int32_t& value) { return Take(value); }
    tInput& BufferTransfer32(float& value) { return Take(value); }
    tInput& ReadU64(uint64_t& value) { return Take(value); }
    tInput& ReadU64(int64_t& value) { return Take(value); }
    tInput& ReadU64(double& value) { return Take(value); }
    // Clears the target, reads the u32 length, then the characters.
    tInput& ReadString(std::string& text)
    {
        text.clear();
        uint32_t length = 0;
        Take(length);
        // The length word was there, so there is a buffer and the position is within it.
        if (length > fBuffer->Size() - fPosition) [[unlikely]]
            CheckCount(length, 1);
        text.assign(reinterpret_cast<const char*>(fBuffer->At(fPosition, length)), length);
        fPosition += length;
        return *this;
    }
    // Reads the u32 count, then appends that many bytes to the target.
    tInput& ReadBuffer(tBuffer& buffer);

    static void SetDefaultFlags(uint32_t flags);
    static uint32_t GetDefaultFlags();

    uint32_t GetPosition() const { return fPosition; }
    // Bytes between the read position and the end.
    uint32_t Remaining() const;
    // Throws nException::tOutOfBounds, as a read of that many elements would, when
    // count elements of at least elementSize bytes each cannot fit in what remains.
    // Run before room for count elements is reserved: counts come from peers.
    void CheckCount(uint64_t count, uint32_t elementSize) const;

    tBuffer* GetBuffer() const { return fBuffer; }

    tInput(const tInput&) = delete;
    tInput& operator=(const tInput&) = delete;

private:
    // The buffer read from; over no buffer, the bounds failure of a read of count bytes.
    const tBuffer& Buffer(uint32_t count) const
    {
        if (fBuffer == nullptr) [[unlikely]]
            ThrowNoBuffer(uint64_t(fPosition) + count);
        return *fBuffer;
    }
    // A u16, u32 or u64 (or a value of that width) from its little-endian bytes.
    template <class T>
    tInput& Take(T& value)
    {
        using tBits =
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        static_assert(sizeof(T) == sizeof(tBits));
        const uint8_t* bytes = Buffer(sizeof(T)).At(fPosition, sizeof(T));
        value = std::bit_cast<T>(nPlatform::GetLittleEndian<tBits>(bytes));
        fPosition += sizeof(T);
        return *this;
    }
    [[noreturn]] static void ThrowNoBuffer(uint64_t end);

    uint32_t fPosition;
    tBuffer* fBuffer;
};

}  // namespace nDataStore
