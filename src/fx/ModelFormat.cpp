/*
 * Reads little-endian fields and chunk headers from an engine stream, optionally through a block
 * of prefetched bytes. The typed reads and the chunk reader go through mReadBytes, which copies
 * from the block when it holds enough and otherwise drops it and reads the stream. fPosition is
 * the logical position; while prefetched bytes remain unread the stream stands further on, so it
 * must be sought back before it is read directly.
 */
#include "fx/ModelFormat.h"

#include <bit>
#include <cstring>

bool tModelInput::mSeek(uint32_t position)
{
    if (position > fSize)
        return false;
    if (position == fPosition)
        return true;
    const size_t buffered = fBuffer.size() - fBufferAt;
    // At position 100 with 20 bytes left, a seek to 120 only uses up the block, and the stream
    // already stands there; a seek to 121, or backwards, drops it.
    if (position > fPosition && position - fPosition <= buffered) {
        fBufferAt += position - fPosition;
        fPosition = position;
        return true;
    }
    fBuffer.clear();
    fBufferAt = 0;
    fStream.mSeek(position);
    fPosition = fStream.mTell();
    return fPosition == position;
}

bool tModelInput::mReadBytes(void* buffer, uint32_t count)
{
    // Testing count first keeps fSize - count from wrapping, where fPosition + count could
    // overflow.
    if (count > fSize || fPosition > fSize - count)
        return false;
    if (count == 0)
        return true;
    if (fBuffer.size() - fBufferAt >= count) {
        std::memcpy(buffer, fBuffer.data() + fBufferAt, count);
        fBufferAt += count;
        fPosition += count;
        return true;
    }
    // Leaving the prefetched bytes: the stream stands at their end, not at fPosition,
    // unless every one of them was taken.
    const bool ahead = fBufferAt < fBuffer.size();
    fBuffer.clear();
    fBufferAt = 0;
    if (ahead) {
        fStream.mSeek(fPosition);
        if (fStream.mTell() != fPosition)
            return false;
    }
    if (!fStream.mGet(buffer, count)) {
        fPosition = fStream.mTell();
        return false;
    }
    fPosition += count;
    return true;
}

bool tModelInput::mPrefetch(uint32_t count)
{
    // The constructor takes over the stream's position unchecked; beyond fSize the next
    // subtraction would wrap.
    if (fPosition > fSize)
        return false;
    if (count > fSize - fPosition)
        count = fSize - fPosition;
    if (fBuffer.size() - fBufferAt >= count)
        return true;
    const uint32_t at = fPosition;
    const bool ahead = fBufferAt < fBuffer.size();
    fBuffer.clear();
    fBufferAt = 0;
    if (ahead) {
        fStream.mSeek(at);
        if (fStream.mTell() != at)
            return false;
    }
    fBuffer.resize(count);
    if (count > 0 && !fStream.mGet(fBuffer.data(), count)) {
        fBuffer.clear();
        // fPosition has not moved, so with the block emptied the stream must return to it.
        fStream.mSeek(at);
        return false;
    }
    return true;
}

bool tModelInput::mReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!mReadBytes(bytes, 2))
        return false;
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool tModelInput::mReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!mReadBytes(bytes, 4))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

bool tModelInput::mReadI32(int32_t& value)
{
    uint32_t bits = 0;
    if (!mReadU32(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool tModelInput::mReadF32(float& value)
{
    uint32_t bits = 0;
    if (!mReadU32(bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool tModelInput::mReadChunk(uint32_t parentEnd, tModelChunk& chunk)
{
    if (parentEnd > fSize)
        parentEnd = fSize;
    const uint32_t at = fPosition;
    if (at > parentEnd || parentEnd - at < nModelFormat::kChunkHeaderSize)
        return false;
    uint32_t length = 0;
    if (!mReadU32(chunk.fTag) || !mReadU32(length))
        return false;
    chunk.fStart = at + nModelFormat::kChunkHeaderSize;
    // fStart is at most parentEnd here, so a huge length cannot wrap the comparison.
    if (length > parentEnd - chunk.fStart)
        return false;
    chunk.fEnd = chunk.fStart + length;
    // An end of 21 gives 24, or 22 when the parent ends there. In 32 bits an end near the maximum
    // would wrap to 0.
    const uint64_t aligned = (uint64_t{chunk.fEnd} + 3) & ~uint64_t{3};
    chunk.fNext = aligned < parentEnd ? static_cast<uint32_t>(aligned) : parentEnd;
    return true;
}
