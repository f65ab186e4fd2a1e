#pragma once
// Appends little-endian values to a byte buffer. The flags say how objects are
// framed (bit 1: version byte, bit 2: class check word). The typed writes are inline:
// each reserves its bytes with one compare and stores them through a pointer.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/StreamFlags.h"
#include "platform/LittleEndian.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace nDataStore {

class tOutput : public tStreamFlags {
public:
    static constexpr uint32_t kWriteVersion = 1;
    static constexpr uint32_t kWriteClassCRC = 2;

    // Over a buffer of its own, deleted with the stream.
    explicit tOutput(uint32_t initialCapacity);
    // Over the caller's buffer. A null buffer is reported; writes are then dropped.
    explicit tOutput(tBuffer* buffer);
    ~tOutput();

    tOutput& Write(const void* data, uint32_t count)
    {
        if (fBuffer != nullptr) [[likely]]
            fBuffer->Append(data, count);
        return *this;
    }
    tOutput& WriteByte(uint8_t value)
    {
        if (fBuffer != nullptr) [[likely]]
            fBuffer->PushByte(value);
        return *this;
    }
    tOutput& WriteU8(uint8_t value) { return WriteByte(value); }
    tOutput& WriteU16(uint16_t value) { return Put(value); }
    tOutput& WriteU16(int16_t value) { return Put(static_cast<uint16_t>(value)); }
    tOutput& WriteU32(uint32_t value) { return Put(value); }
    tOutput& WriteU32(int32_t value) { return Put(static_cast<uint32_t>(value)); }
    tOutput& WriteU32(float value) { return Put(std::bit_cast<uint32_t>(value)); }
    tOutput& WriteU64(uint64_t value) { return Put(value); }
    tOutput& WriteU64(int64_t value) { return Put(static_cast<uint64_t>(value)); }
    tOutput& WriteU64(double value) { return Put(std::bit_cast<uint64_t>(value)); }
    // u32 length, then the characters.
    tOutput& WriteString(std::string_view text)
    {
        Put(static_cast<uint32_t>(text.size()));
        return Write(text.data(), static_cast<uint32_t>(text.size()));
    }
    // u32 size, then the bytes.
    tOutput& WriteBuffer(const tBuffer& buffer)
    {
        Put(buffer.Size());
        return Write(buffer.Data(), buffer.Size());
    }

    static void SetDefaultFlags(uint32_t flags);
    static uint32_t GetDefaultFlags();

    tBuffer* GetBuffer() const { return fBuffer; }

    tOutput(const tOutput&) = delete;
    tOutput& operator=(const tOutput&) = delete;

private:
    template <class T>
    tOutput& Put(T value)
    {
        if (fBuffer != nullptr) [[likely]]
            nPlatform::PutLittleEndian(fBuffer->Extend(sizeof(T)), value);
        return *this;
    }

    uint8_t fOwnsBuffer;
    tBuffer* fBuffer;
};

}  // namespace nDataStore
