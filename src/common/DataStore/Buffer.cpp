#include "common/DataStore/Buffer.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"

#include <cstring>

namespace nDataStore {

tBuffer::tBuffer(uint32_t initialCapacity)
{
    fBytes.reserve(initialCapacity);
}

tBuffer::tBuffer(const tBuffer& other) : tObject(other), fBytes(other.fBytes) {}

tBuffer& tBuffer::operator=(const tBuffer& other)
{
    tObject::operator=(other);
    fBytes = other.fBytes;
    return *this;
}

tBuffer::~tBuffer() = default;

int8_t tBuffer::GetByte(uint32_t index) const
{
    if (index >= Size())
        throw nException::tOutOfBounds("tBuffer", 0, Size(), index, kBufferBoundsSource, kBufferGetByteLine);
    return static_cast<int8_t>(fBytes[index]);
}

void tBuffer::Read(void* destination, uint32_t count, uint32_t position) const
{
    const uint64_t end = uint64_t(position) + count;
    if (end > Size())
        throw nException::tOutOfBounds("tBuffer", 0, Size(), static_cast<uint32_t>(end), kBufferBoundsSource, kBufferReadLine);
    if (count > 0)
        std::memcpy(destination, fBytes.data() + position, count);
}

void tBuffer::Reserve(std::size_t needed)
{
    // Grow by at least half the capacity, or to what is needed when that is more.
    const std::size_t capacity = fBytes.capacity();
    if (needed > capacity)
        fBytes.reserve(needed > capacity + capacity / 2 ? needed : capacity + capacity / 2);
}

void tBuffer::PushByte(uint8_t value)
{
    Reserve(fBytes.size() + 1);
    fBytes.push_back(value);
}

void tBuffer::Append(const void* data, uint32_t count)
{
    if (count == 0)
        return;
    Reserve(fBytes.size() + count);
    const auto* bytes = static_cast<const uint8_t*>(data);
    fBytes.insert(fBytes.end(), bytes, bytes + count);
}

}  // namespace nDataStore
