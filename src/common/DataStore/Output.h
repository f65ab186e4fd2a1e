#pragma once
// Appends little-endian values to a byte buffer. The flags say how objects are
// framed (bit 1: version byte, bit 2: class check word).
#include "common/DataStore/StreamFlags.h"

#include <cstdint>
#include <string>

namespace nDataStore {

class tBuffer;

class tOutput : public tStreamFlags {
public:
    static constexpr uint32_t kWriteVersion = 1;
    static constexpr uint32_t kWriteClassCRC = 2;

    // Over a buffer of its own, deleted with the stream.
    explicit tOutput(uint32_t initialCapacity);
    // Over the caller's buffer. A null buffer is reported; writes are then dropped.
    explicit tOutput(tBuffer* buffer);
    ~tOutput();

    tOutput& Write(const void* data, uint32_t count);
    tOutput& WriteByte(uint8_t value);
    tOutput& WriteU8(uint8_t value);
    tOutput& WriteU16(uint16_t value);
    tOutput& WriteU16(int16_t value);
    tOutput& WriteU32(uint32_t value);
    tOutput& WriteU32(int32_t value);
    tOutput& WriteU32(float value);
    tOutput& WriteU64(uint64_t value);
    tOutput& WriteU64(int64_t value);
    tOutput& WriteU64(double value);
    // u32 length, then the characters.
    tOutput& WriteString(const std::string& text);
    // u32 size, then the bytes.
    tOutput& WriteBuffer(const tBuffer& buffer);

    static void SetDefaultFlags(uint32_t flags);
    static uint32_t GetDefaultFlags();


    tBuffer* GetBuffer() const { return fBuffer; }

    tOutput(const tOutput&) = delete;
    tOutput& operator=(const tOutput&) = delete;

private:
    uint8_t fOwnsBuffer;
    tBuffer* fBuffer;
};

}  // namespace nDataStore
