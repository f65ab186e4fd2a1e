#pragma once
// The byte blocks of the online services, little-endian field by field:
// - ByteBuffer: a counted, unchanging block of bytes, what socket operations send and
//   receive;
// - WriteBuffer: builds a message whose first bytes (its length field, 0, 1, 2 or 4
//   bytes) hold the message's total length, written by ToByteBuffer;
// - ReadBuffer: reads typed fields over bytes someone else owns; a field that runs past
//   the end throws ReadBufferException ("Attempt to read past end of buffer.") and leaves
//   the offset where it was.
// Strings carry a length of 1, 2 or 4 bytes (bytes for narrow text, characters for wide
// text, two bytes each); another size writes no length and reads a length of 0.
#include "online/WONAPI/RefCount.h"

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace WONAPI {

// Byte storage whose growth by resize(n) leaves the new bytes unwritten: what fills them
// (a receive) writes them first. resize(n, 0) zeroes them as usual.
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <class U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using ByteStorage = std::vector<uint8_t, UnwrittenAllocator<uint8_t>>;

class ByteBuffer : public RefCount {
public:
    ByteBuffer(const void* data, uint32_t length);
    explicit ByteBuffer(ByteStorage storage);

    const uint8_t* data() const { return fData.data(); }
    uint32_t length() const { return static_cast<uint32_t>(fData.size()); }

private:
    ByteStorage fData;
};

class ReadBufferException : public std::runtime_error {
public:
    ReadBufferException() : std::runtime_error("Attempt to read past end of buffer.") {}
};

class WriteBuffer {
public:
    explicit WriteBuffer(uint8_t lengthFieldSize = 4);
    virtual ~WriteBuffer() = default;

    void Reset();
    void Reserve(uint32_t capacity);
    void SetLength(uint32_t length);
    void SkipBytes(uint32_t count);

    void AppendBytes(const void* data, uint32_t count);
    void AppendByte(uint8_t value);
    void AppendBool(bool value) { AppendByte(value ? 1 : 0); }
    void AppendShort(uint16_t value);
    void AppendLong(uint32_t value);
    void AppendLength(uint32_t value, uint8_t size);
    void AppendString(const std::string& text, uint8_t size);
    void AppendWString(const std::u16string& text, uint8_t size);
    void AppendBuffer(const SmartPtr<ByteBuffer>& buffer, uint8_t size);

    // Writes the total length into the length field, hands the bytes over and starts again.
    void ToByteBuffer(SmartPtr<ByteBuffer>& out);

    uint8_t GetLengthFieldSize() const { return fLengthFieldSize; }
    uint32_t length() const { return fLength; }
    uint32_t capacity() const { return static_cast<uint32_t>(fData.size()); }
    uint8_t* data() { return fData.data(); }
    const uint8_t* data() const { return fData.data(); }

private:
    void Grow(uint32_t more);

    uint8_t fLengthFieldSize;
    uint32_t fLength = 0;
    ByteStorage fData;  // its size is the capacity; room is zeroed when it grows
};

class ReadBuffer {
public:
    ReadBuffer() = default;
    ReadBuffer(const void* data, uint32_t length) { SetData(data, length); }

    void SetData(const void* data, uint32_t length);
    void Rewind() { fOffset = 0; }

    const uint8_t* ReadBytes(uint32_t count);
    uint8_t ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    uint16_t ReadShort();
    uint32_t ReadLong();
    uint32_t ReadLength(uint8_t size);
    void ReadString(std::string& text, uint8_t size);
    void ReadWString(std::u16string& text, uint8_t size);
    void ReadByteBuffer(SmartPtr<ByteBuffer>& out, uint8_t size);

    uint32_t offset() const { return fOffset; }
    uint32_t length() const { return fLength; }
    uint32_t left() const { return fLength - fOffset; }

private:
    uint32_t fOffset = 0;
    const uint8_t* fData = nullptr;
    uint32_t fLength = 0;
};

// Narrow text in Windows-1252 and wide text, character for character.
std::u16string StringToWString(const std::string& text);
std::string WStringToString(const std::u16string& text);
// Lowers the ASCII letters.
std::string ToLower(const std::string& text);

}  // namespace WONAPI
