#pragma once
// A growable byte buffer whose reads check their bounds. Bytes are only appended, at
// the end; the capacity grows by at least half, or to what an append needs when that
// is more. The per-field paths (Extend, At, GetByte) are inline with one compare each;
// growing and throwing stay out of line.
#include "common/Debug/Object.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace nDataStore {

// The source and lines that bounds errors of buffers (and of reads through them) report:
// fixed values, whatever the layout of this tree.
inline constexpr const char* kBufferBoundsSource = "common/datastore/DataStoreBuffer";
inline constexpr int kBufferGetByteLine = 117;
inline constexpr int kBufferReadLine = 129;
inline constexpr int kStreamBufferLine = 31;

class tBuffer : public tObject {
public:
    explicit tBuffer(uint32_t initialCapacity = 0);
    tBuffer(const tBuffer& other);
    tBuffer& operator=(const tBuffer& other);
    tBuffer(tBuffer&& other) noexcept;
    tBuffer& operator=(tBuffer&& other) noexcept;
    ~tBuffer() override;

    uint32_t Size() const { return fSize; }
    // The byte at index; nException::tOutOfBounds when index >= Size.
    int8_t GetByte(uint32_t index) const
    {
        if (index >= fSize) [[unlikely]]
            ThrowOutOfBounds(index, kBufferGetByteLine);
        return static_cast<int8_t>(fBytes[index]);
    }
    // Copies [position, position + count); nException::tOutOfBounds, copying
    // nothing, when that runs past the end.
    void Read(void* destination, uint32_t count, uint32_t position) const
    {
        const uint8_t* from = At(position, count);
        if (count > 0)
            std::memcpy(destination, from, count);
    }
    // The count bytes from position, in place until the next append; the same
    // nException::tOutOfBounds as Read when they run past the end.
    const uint8_t* At(uint32_t position, uint32_t count) const
    {
        const uint64_t end = uint64_t(position) + count;
        if (end > fSize) [[unlikely]]
            ThrowOutOfBounds(end, kBufferReadLine);
        return fBytes.get() + position;
    }

    void PushByte(uint8_t value) { *Extend(1) = value; }
    void Append(const void* data, uint32_t count)
    {
        if (count > fCapacity - fSize) [[unlikely]] {
            AppendGrowing(data, count);
            return;
        }
        if (count > 0)
            std::memcpy(fBytes.get() + fSize, data, count);
        fSize += count;
    }
    // Appends count bytes left for the caller to fill at once through the pointer,
    // which stays valid until the next append.
    uint8_t* Extend(uint32_t count)
    {
        if (count > fCapacity - fSize) [[unlikely]]
            Grow(count);
        uint8_t* at = fBytes.get() + fSize;
        fSize += count;
        return at;
    }

    const uint8_t* Data() const { return fBytes.get(); }
    // Size 0; the storage is kept for the next appends.
    void Clear() { fSize = 0; }

private:
    // Room for count more bytes: a new block, the old bytes moved over.
    void Grow(uint32_t count);
    // Append through a new block; data may lie in the old one.
    void AppendGrowing(const void* data, uint32_t count);
    uint32_t GrownCapacity(uint32_t count) const;
    [[noreturn]] void ThrowOutOfBounds(uint64_t value, int line) const;

    std::unique_ptr<uint8_t[]> fBytes;
    uint32_t fSize = 0;
    uint32_t fCapacity = 0;
};

}  // namespace nDataStore
