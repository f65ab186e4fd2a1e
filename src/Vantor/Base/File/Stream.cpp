/*
 * Moves integers, length-prefixed texts and size-prefixed chunks through a byte stream, least
 * significant byte first. The typed helpers go through mReadLE and mWriteLE, which call the
 * virtual mGet and mPut one byte at a time; the file adapter passes these on to a tBasicFile.
 * Chained helpers return the stream and not the outcome, so a failure in mid-chain is reported
 * only by an adapter that throws.
 */
#include "Vantor/Base/File/Stream.h"

#include "Vantor/Base/File/BasicFile.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <new>

// bytes may be 1 to 4, the size of the local buffer. When mGet throws, value is not assigned at
// all.
bool tStream_Base::mReadLE(uint32_t& value, int bytes)
{
    // The bytes that arrived before a failure still count, the rest stay zero.
    uint8_t moved[4] = {0, 0, 0, 0};
    bool whole = true;
    for (int i = 0; i < bytes && whole; ++i) {
        uint8_t byte = 0;
        whole = mGet(&byte, 1);
        if (whole)
            moved[i] = byte;
    }
    value = nPlatform::GetLittleEndian<uint32_t>(moved);
    return whole;
}

bool tStream_Base::mWriteLE(uint32_t value, int bytes)
{
    uint8_t encoded[4];
    // Encodes all four bytes, lowest first, so sending only the first one writes the low byte of
    // the value.
    nPlatform::PutLittleEndian(encoded, value);
    for (int i = 0; i < bytes; ++i)
        if (!mPut(&encoded[i], 1))
            return false;
    return true;
}

tStream_Base& tStream_Base::mReadU8(uint8_t& value)
{
    uint32_t v;
    mReadLE(v, 1);
    value = static_cast<uint8_t>(v);
    return *this;
}

tStream_Base& tStream_Base::mReadU16(uint16_t& value)
{
    uint32_t v;
    mReadLE(v, 2);
    value = static_cast<uint16_t>(v);
    return *this;
}

tStream_Base& tStream_Base::mReadU32(uint32_t& value)
{
    mReadLE(value, 4);
    return *this;
}

tStream_Base& tStream_Base::mWriteU8(uint8_t value)
{
    mWriteLE(value, 1);
    return *this;
}

tStream_Base& tStream_Base::mWriteU32(uint32_t value)
{
    mWriteLE(value, 4);
    return *this;
}

tStream_Base& tStream_Base::mReadPair(uint32_t& first, uint32_t& second)
{
    return mReadU32(first).mReadU32(second);
}

tStream_Base& tStream_Base::mWritePair(uint32_t first, uint32_t second)
{
    return mWriteU32(first).mWriteU32(second);
}

tStream_Base& tStream_Base::mWriteText(const char* text)
{
    // Null and "" both come out as a bare zero length, so mReadText gives null for either.
    const uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    mWriteU32(length);
    if (length != 0)
        mPut(text, length);
    return *this;
}

tStream_Base& tStream_Base::mReadText(char*& text)
{
    // Cleared first, so the early returns below leave null and not the caller's old pointer.
    text = nullptr;
    uint32_t length;
    if (!mReadLE(length, 4) || length == 0)
        return *this;
    // Widened before the 1 is added, so that with a 64-bit size_t a length of 0xFFFFFFFF does not
    // wrap to 0.
    char* chars = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (!chars) {
        mSeek(mTell() + length);
        return *this;
    }
    if (!mGet(chars, length)) {
        delete[] chars;
        return *this;
    }
    chars[length] = '\0';
    text = chars;
    return *this;
}

tStream_BasicFile::tStream_BasicFile(tBasicFile* file, bool throwOnError) : fFile(file), fThrowOnError(throwOnError) {}

uint32_t tStream_BasicFile::mTell()
{
    return fFile->mTell();
}

void tStream_BasicFile::mSeek(uint32_t position)
{
    fFile->mSeek(static_cast<int32_t>(position));
}

bool tStream_BasicFile::mGet(void* buffer, uint32_t count)
{
    if (fFile->mRead(buffer, count) == count)
        return true;
    if (fThrowOnError)
        throw "tStream_BasicFile::mGet(): Read error\n";
    return false;
}

bool tStream_BasicFile::mPut(const void* buffer, uint32_t count)
{
    if (fFile->mWrite(buffer, count) == count)
        return true;
    if (fThrowOnError)
        throw "tStream_BasicFile::mPut(): Write error\n";
    return false;
}

void tStreamChunk::mOpen(tStream_Base& stream, uint32_t tag)
{
    fTag = tag;
    fSize = kOpenSize;
    // Taken before anything is written: the size field follows the 4-byte tag.
    fSizePosition = stream.mTell() + 4;
    stream.mWriteU32(tag).mWriteU32(kOpenSize);
}

void tStreamChunk::mClose(tStream_Base& stream)
{
    // kOpenSize doubles as the open mark, so a chunk that was closed or never opened returns here.
    if (fSize != kOpenSize)
        return;
    const uint32_t end = stream.mTell();
    // Opened at 0 with 5 payload bytes, the size field is at 4 and the end at 13, giving 13 - 4 -
    // 4 = 5.
    fSize = end - fSizePosition - 4;
    stream.mSeek(fSizePosition);
    stream.mWriteU32(fSize);
    stream.mSeek(end);
    // Alignment counts from the start of the stream, not of the chunk: an end at 13 takes three
    // zero bytes to reach 16.
    for (uint32_t at = end; at % 4 != 0; ++at)
        stream.mWriteU8(0);
}
