/*
 * Holds the buffer's copying, moving, growing and error paths. Both growing paths take a size from
 * GrownCapacity, fill a new block and only then replace the old one, so a failed allocation leaves
 * the contents intact. Size never exceeds capacity, and a capacity of zero goes with a null block.
 */
#include "common/DataStore/Buffer.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace nDataStore {

namespace {

// The bytes are left uninitialised; callers must write them before they count towards the size.
std::unique_ptr<uint8_t[]> Block(uint32_t capacity)
{
    return capacity == 0 ? nullptr : std::make_unique_for_overwrite<uint8_t[]>(capacity);
}

}  // namespace

tBuffer::tBuffer(uint32_t initialCapacity) : fBytes(Block(initialCapacity)), fCapacity(initialCapacity) {}

// The copy's capacity is the other's size; spare room is not taken over.
tBuffer::tBuffer(const tBuffer& other)
    : tObject(other),
      fBytes(Block(other.fSize)),
      fSize(other.fSize),
      fCapacity(other.fSize)
{
    // An empty buffer may have a null block, which memcpy must not be given even for zero bytes.
    if (fSize > 0)
        std::memcpy(fBytes.get(), other.fBytes.get(), fSize);
}

tBuffer& tBuffer::operator=(const tBuffer& other)
{
    if (this != &other) {
        tObject::operator=(other);
        // A block that is large enough is reused. Otherwise allocation comes first, so fCapacity
        // changes only once the block exists.
        if (other.fSize > fCapacity) {
            fBytes = Block(other.fSize);
            fCapacity = other.fSize;
        }
        if (other.fSize > 0)
            std::memcpy(fBytes.get(), other.fBytes.get(), other.fSize);
        fSize = other.fSize;
    }
    return *this;
}

// The source ends up empty with no block and zero capacity, so it can be appended to again.
tBuffer::tBuffer(tBuffer&& other) noexcept
    : tObject(other),
      fBytes(std::move(other.fBytes)),
      fSize(std::exchange(other.fSize, 0)),
      fCapacity(std::exchange(other.fCapacity, 0))
{
}

tBuffer& tBuffer::operator=(tBuffer&& other) noexcept
{
    if (this != &other) {
        tObject::operator=(other);
        fBytes = std::move(other.fBytes);
        fSize = std::exchange(other.fSize, 0);
        fCapacity = std::exchange(other.fCapacity, 0);
    }
    return *this;
}

tBuffer::~tBuffer() = default;

uint32_t tBuffer::GrownCapacity(uint32_t count) const
{
    // Summed in 64 bits, since a 32-bit sum could wrap and pass the check.
    const uint64_t needed = uint64_t(fSize) + count;
    if (needed > std::numeric_limits<uint32_t>::max())
        throw std::length_error("a byte buffer cannot hold 4 GiB or more");
    // At least half as much again, and never less than a small first block.
    uint64_t grown = uint64_t(fCapacity) + fCapacity / 2;
    if (grown < 64)
        grown = 64;
    // With 100 bytes full, one more gives 150, but 100 more give 200.
    if (grown < needed)
        grown = needed;
    if (grown > std::numeric_limits<uint32_t>::max())
        grown = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(grown);
}

void tBuffer::Grow(uint32_t count)
{
    const uint32_t capacity = GrownCapacity(count);
    std::unique_ptr<uint8_t[]> bytes = Block(capacity);
    if (fSize > 0)
        std::memcpy(bytes.get(), fBytes.get(), fSize);
    fBytes = std::move(bytes);
    fCapacity = capacity;
}

void tBuffer::AppendGrowing(const void* data, uint32_t count)
{
    const uint32_t capacity = GrownCapacity(count);
    std::unique_ptr<uint8_t[]> bytes = Block(capacity);
    if (fSize > 0)
        std::memcpy(bytes.get(), fBytes.get(), fSize);
    // The source is copied before the old block goes: it may be part of it.
    std::memcpy(bytes.get() + fSize, data, count);
    fBytes = std::move(bytes);
    fSize += count;
    fCapacity = capacity;
}

void tBuffer::ThrowOutOfBounds(uint64_t value, int line) const
{
    throw nException::tOutOfBounds("tBuffer", 0, fSize, static_cast<uint32_t>(value), kBufferBoundsSource, line);
}

}  // namespace nDataStore
