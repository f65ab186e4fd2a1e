#pragma once
// A growable byte buffer whose reads check their bounds. Bytes are only appended.
#include "common/Debug/Object.h"

#include <cstdint>
#include <vector>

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
    ~tBuffer() override;

    uint32_t Size() const { return static_cast<uint32_t>(fBytes.size()); }
    // The byte at index; nException::tOutOfBounds when index >= Size.
    int8_t GetByte(uint32_t index) const;
    // Copies [position, position + count); nException::tOutOfBounds, copying
    // nothing, when that runs past the end.
    void Read(void* destination, uint32_t count, uint32_t position) const;

    void PushByte(uint8_t value);
    void Append(const void* data, uint32_t count);

    const uint8_t* Data() const { return fBytes.data(); }

private:
    void Reserve(std::size_t needed);

    std::vector<uint8_t> fBytes;
};

}  // namespace nDataStore
