/*
 * Builds and takes apart length-prefixed messages byte by byte, so the result does not depend on
 * the machine's own byte order. WriteBuffer keeps room for the length field at the front, makes
 * space through Grow, and fills the field in ToByteBuffer once the total is known, moving its
 * storage into the ByteBuffer. ReadBuffer moves an offset through borrowed bytes and relies on the
 * bounds check in ReadBytes. The text helpers convert between Windows-1252 and wide strings.
 */
#include "online/WONAPI/Buffers.h"

#include "Vantor/Base/String/Cp1252.h"

#include <cstring>

namespace WONAPI {

// Copies the bytes. Null data gives an empty block whatever length says.
ByteBuffer::ByteBuffer(const void* data, uint32_t length)
    : fData(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + (data != nullptr ? length : 0))
{
}

ByteBuffer::ByteBuffer(ByteStorage storage) : fData(std::move(storage)) {}

WriteBuffer::WriteBuffer(uint8_t lengthFieldSize) : fLengthFieldSize(lengthFieldSize)
{
    Reset();
}

void WriteBuffer::Reset()
{
    // Once the size is 0, the skip below makes zeroed room for the length field, so the first
    // append lands behind it. A 4-byte field leaves fLength at 4 with 32 bytes of capacity.
    fData = {};
    fLength = 0;
    SkipBytes(fLengthFieldSize);
}

void WriteBuffer::Reserve(uint32_t capacity)
{
    if (fData.size() < capacity)
        fData.resize(capacity, 0);
}

// Shortening leaves the old bytes in storage; lengthening again brings them back rather than
// zeros.
void WriteBuffer::SetLength(uint32_t length)
{
    Reserve(length);
    fLength = length;
}

void WriteBuffer::Grow(uint32_t more)
{
    // Added in 64 bits, since a 32-bit sum could wrap and pass for a small need.
    const uint64_t needed = uint64_t{fLength} + more;
    if (needed <= fData.size())
        return;
    if (needed > 0xFFFFFFFFu)
        throw std::length_error("WriteBuffer: more than 4 GiB");
    // Doubling keeps repeated small appends cheap: with 32 bytes of room, 30 used and 40 more to
    // come, 70 are needed and the capacity goes 32, 64, 128.
    uint64_t capacity = fData.size() < 32 ? 32 : fData.size();
    while (capacity < needed)
        capacity *= 2;
    // When doubling passes the 32-bit range the exact need is taken, so capacity() can still
    // express the size.
    fData.resize(static_cast<size_t>(capacity > 0xFFFFFFFFu ? needed : capacity), 0);
}

void WriteBuffer::SkipBytes(uint32_t count)
{
    if (count == 0)
        return;
    Grow(count);
    fLength += count;
}

void WriteBuffer::AppendBytes(const void* data, uint32_t count)
{
    if (count == 0)
        return;
    Grow(count);
    std::memcpy(fData.data() + fLength, data, count);
    fLength += count;
}

void WriteBuffer::AppendByte(uint8_t value)
{
    AppendBytes(&value, 1);
}

void WriteBuffer::AppendShort(uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    AppendBytes(bytes, 2);
}

void WriteBuffer::AppendLong(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    AppendBytes(bytes, 4);
}

// The value must fit the size, because only its low bytes are kept: 300 in a 1-byte field is
// written as 44.
void WriteBuffer::AppendLength(uint32_t value, uint8_t size)
{
    switch (size) {
    case 1:
        AppendByte(static_cast<uint8_t>(value));
        break;
    case 2:
        AppendShort(static_cast<uint16_t>(value));
        break;
    case 4:
        AppendLong(value);
        break;
    default:
        break;
    }
}

void WriteBuffer::AppendString(const std::string& text, uint8_t size)
{
    AppendLength(static_cast<uint32_t>(text.size()), size);
    AppendBytes(text.data(), static_cast<uint32_t>(text.size()));
}

// "ab" with a 2-byte length becomes 02 00 61 00 62 00. The length counts 16-bit units, so a
// surrogate pair counts as two.
void WriteBuffer::AppendWString(const std::u16string& text, uint8_t size)
{
    AppendLength(static_cast<uint32_t>(text.size()), size);
    for (char16_t character : text)
        AppendShort(static_cast<uint16_t>(character));
}

void WriteBuffer::AppendBuffer(const SmartPtr<ByteBuffer>& buffer, uint8_t size)
{
    // A null buffer is written like an empty one; the reader cannot tell them apart.
    const uint32_t length = buffer ? buffer->length() : 0;
    AppendLength(length, size);
    if (length > 0)
        AppendBytes(buffer->data(), length);
}

void WriteBuffer::ToByteBuffer(SmartPtr<ByteBuffer>& out)
{
    // The total includes the length field itself: 3 bytes of content behind a 4-byte field give 07
    // 00 00 00.
    const uint32_t total = fLength;
    uint8_t* prefix = fData.data();
    switch (fLengthFieldSize) {
    case 1:
        prefix[0] = static_cast<uint8_t>(total);
        break;
    case 2:
        prefix[0] = static_cast<uint8_t>(total);
        prefix[1] = static_cast<uint8_t>(total >> 8);
        break;
    case 4:
        for (int i = 0; i < 4; ++i)
            prefix[i] = static_cast<uint8_t>(total >> (8 * i));
        break;
    default:
        break;
    }
    // Cuts off the spare capacity, which would otherwise count as part of the message in
    // ByteBuffer::length().
    fData.resize(total, 0);
    out.Reset(new ByteBuffer(std::move(fData)));
    Reset();
}

// The bytes are not copied and must outlive the reader and the pointers ReadBytes returns.
void ReadBuffer::SetData(const void* data, uint32_t length)
{
    fData = static_cast<const uint8_t*>(data);
    fLength = data != nullptr ? length : 0;
    fOffset = 0;
}

const uint8_t* ReadBuffer::ReadBytes(uint32_t count)
{
    // The offset stays at or below the length, so this subtraction cannot wrap, whereas fOffset +
    // count could.
    if (count > fLength - fOffset)
        throw ReadBufferException();
    const uint8_t* at = fData + fOffset;
    fOffset += count;
    return at;
}

uint8_t ReadBuffer::ReadByte()
{
    return *ReadBytes(1);
}

uint16_t ReadBuffer::ReadShort()
{
    const uint8_t* at = ReadBytes(2);
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t ReadBuffer::ReadLong()
{
    const uint8_t* at = ReadBytes(4);
    return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

uint32_t ReadBuffer::ReadLength(uint8_t size)
{
    switch (size) {
    case 1:
        return ReadByte();
    case 2:
        return ReadShort();
    case 4:
        return ReadLong();
    default:
        return 0;
    }
}

void ReadBuffer::ReadString(std::string& text, uint8_t size)
{
    // ReadLength has already moved past the length field when the text proves too long, so the
    // offset is put back to before that field.
    const uint32_t start = fOffset;
    const uint32_t length = ReadLength(size);
    if (length > left()) {
        fOffset = start;
        throw ReadBufferException();
    }
    const uint8_t* at = ReadBytes(length);
    text.assign(reinterpret_cast<const char*>(at), length);
}

void ReadBuffer::ReadWString(std::u16string& text, uint8_t size)
{
    const uint32_t start = fOffset;
    const uint32_t length = ReadLength(size);
    // Halving what is left avoids doubling the length, which could wrap: 0x80000001 characters
    // would come out as 2 bytes. With 5 bytes left, at most 2 characters fit.
    if (length > left() / 2) {
        fOffset = start;
        throw ReadBufferException();
    }
    const uint8_t* at = ReadBytes(length * 2);
    text.resize(length);
    for (uint32_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(at[2 * i] | (at[2 * i + 1] << 8));
}

void ReadBuffer::ReadByteBuffer(SmartPtr<ByteBuffer>& out, uint8_t size)
{
    const uint32_t start = fOffset;
    const uint32_t length = ReadLength(size);
    if (length > left()) {
        fOffset = start;
        throw ReadBufferException();
    }
    const uint8_t* at = ReadBytes(length);
    // Copied, so the result does not depend on the reader's source staying alive.
    out.Reset(new ByteBuffer(at, length));
}

std::u16string StringToWString(const std::string& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    // Goes through unsigned char, as bytes from 0x80 up are negative where char is signed.
    for (char byte : text)
        wide.push_back(WidenCp1252(static_cast<unsigned char>(byte)));
    return wide;
}

std::string WStringToString(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t character : text)
        narrow.push_back(static_cast<char>(NarrowCp1252(character)));
    return narrow;
}

std::string ToLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace WONAPI
