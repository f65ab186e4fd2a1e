/*
 * Builds typed reads and writes on the mRead and mWrite of a derived stream. Numbers pass through
 * a small little-endian byte array, so no code here has to consult the swap flag. Counted data
 * starts with a 32-bit length; growing targets are filled through mReadSized, a fixed buffer byte
 * by byte. An exception from mRead passes straight through, so each reader puts its target in
 * order before it reads.
 */
#include "Vantor/UI/Stream.h"

#include "Vantor/Base/File/ByteOrder.h"
#include "Vantor/Base/String/String.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The largest step of a sized read.
constexpr uint32_t kReadStep = 4096;

// A short read that a derived stream lets pass keeps the value's bytes it did not reach.
template <class T>
void ReadNumber(tStream& stream, T& value)
{
    uint8_t bytes[sizeof(T)];
    nPlatform::PutLittleEndian(bytes, value);
    stream.mRead(bytes, sizeof(T));
    value = nPlatform::GetLittleEndian<T>(bytes);
}

template <class T>
tStream& WriteNumber(tStream& stream, T value)
{
    uint8_t bytes[sizeof(T)];
    nPlatform::PutLittleEndian(bytes, value);
    return stream.mWrite(bytes, sizeof(T));
}

}  // namespace

tStream::tStream() : fSwap(IsBigEndianHost()) {}

tStream& tStream::operator>>(uint8_t& value)
{
    return mRead(&value, 1);
}

tStream& tStream::operator>>(uint16_t& value)
{
    ReadNumber(*this, value);
    return *this;
}

tStream& tStream::operator>>(uint32_t& value)
{
    ReadNumber(*this, value);
    return *this;
}

tStream& tStream::operator<<(uint8_t value)
{
    return mWrite(&value, 1);
}

tStream& tStream::operator<<(uint16_t value)
{
    return WriteNumber(*this, value);
}

tStream& tStream::operator<<(uint32_t value)
{
    return WriteNumber(*this, value);
}

tStream& tStream::operator>>(tPoint16& point)
{
    // Starting from the old coordinates lets ReadNumber keep their bytes when a read falls short.
    uint16_t x = static_cast<uint16_t>(point.fX);
    uint16_t y = static_cast<uint16_t>(point.fY);
    *this >> x >> y;
    point.fX = static_cast<int16_t>(x);
    point.fY = static_cast<int16_t>(y);
    return *this;
}

tStream& tStream::operator<<(tPoint16 point)
{
    return *this << static_cast<uint16_t>(point.fX) << static_cast<uint16_t>(point.fY);
}

tStream& tStream::operator<<(const tString& text)
{
    const int32_t length = text.mLength();
    *this << static_cast<uint32_t>(length);
    std::string bytes(static_cast<size_t>(length), '\0');
    // Characters above 0xFF lose their high byte: U+0141 is written as 0x41 and reads back as 'A'.
    for (int32_t i = 0; i < length; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(text[i] & 0xFF);
    return mWrite(bytes.data(), length);
}

// A count of 10000 is read as 4096, 4096 and 1808 bytes. Each step is read before the next resize,
// so out is never more than one step ahead of the data that arrived.
template <class tBytes>
void tStream::mReadSized(uint32_t count, tBytes& out)
{
    out.clear();
    uint32_t done = 0;
    while (done < count) {
        const uint32_t step = std::min(count - done, kReadStep);
        out.resize(done + step);
        mRead(out.data() + done, static_cast<int32_t>(step));
        done += step;
    }
}

tStream& tStream::operator>>(tString& text)
{
    uint32_t length = 0;
    *this >> length;
    text = "";
    // The length has not been proven by data yet, so the reservation is capped at what a tString
    // can hold.
    text.mReserve(static_cast<int32_t>(std::min<uint32_t>(length, tString::kLengthLimit)));
    std::string bytes;
    mReadSized(length, bytes);
    std::u16string characters(bytes.size(), u'\0');
    // The detour through unsigned char matters where char is signed: 0xE9 would otherwise widen to
    // 0xFFE9.
    std::transform(bytes.begin(), bytes.end(), characters.begin(),
                   [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
    // A text longer than a tString can hold leaves it empty.
    text.mSet(characters.data(), static_cast<int32_t>(characters.size()));
    return *this;
}

uint32_t tStream::mReadRawLength()
{
    uint32_t length = 0;
    ReadNumber(*this, length);
    return length;
}

tStream& tStream::ReadCString(char* buffer, int32_t size)
{
    if (size > 0)
        std::memset(buffer, 0, static_cast<size_t>(size));
    const uint32_t length = mReadRawLength();
    // Bytes that do not fit are still read, so the stream ends up behind the string. With size 4
    // and length 5, three bytes are kept and two dropped.
    for (uint32_t i = 0; i < length; ++i) {
        char byte = 0;
        mRead(&byte, 1);
        // Compared as signed 64-bit numbers, a size of 0 gives the limit -1 and nothing is stored.
        if (static_cast<int64_t>(i) < int64_t{size} - 1)
            buffer[i] = byte;
    }
    return *this;
}

tStream& tStream::ReadNewCString(char** text)
{
    // The old pointer must be null or come from new[]. It is cleared before the first read, so a
    // read that throws leaves the caller null and not a freed block.
    delete[] * text;
    *text = nullptr;
    const uint32_t length = mReadRawLength();
    // The bytes gather in a string first; a throw half way then leaks nothing.
    std::string bytes;
    mReadSized(length, bytes);
    *text = new char[bytes.size() + 1];
    std::memcpy(*text, bytes.data(), bytes.size());
    (*text)[bytes.size()] = '\0';
    return *this;
}

tStream& tStream::WriteBytes(const std::vector<uint8_t>& bytes)
{
    *this << static_cast<uint32_t>(bytes.size());
    return mWrite(bytes.data(), static_cast<int32_t>(bytes.size()));
}

tStream& tStream::ReadBytes(std::vector<uint8_t>& bytes)
{
    uint32_t count = 0;
    *this >> count;
    mReadSized(count, bytes);
    return *this;
}

tStream& tStream::WriteQuad16(tQuad16 record)
{
    return *this << record.fA << record.fB << record.fC << record.fD;
}

tStream& tStream::ReadQuad16(tQuad16& record)
{
    return *this >> record.fA >> record.fB >> record.fC >> record.fD;
}
