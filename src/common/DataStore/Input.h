#pragma once
// Reads little-endian values back from a byte buffer, from a read position. Reading
// past the end throws nException::tOutOfBounds. The flags say how objects are framed
// (4: read a version byte, 8: keep the object's own version, 1: read the class
// check word, 2: compare it).
#include "common/DataStore/StreamFlags.h"

#include <cstdint>
#include <string>

namespace nDataStore {

class tBuffer;

class tInput : public tStreamFlags {
public:
    static constexpr uint32_t kReadClassCRC = 1;
    static constexpr uint32_t kCompareClassCRC = 2;
    static constexpr uint32_t kReadVersion = 4;
    static constexpr uint32_t kKeepOwnVersion = 8;

    // Over the caller's buffer, from position 0. A null buffer is reported; reads
    // then throw.
    explicit tInput(tBuffer* buffer);

    void Read(void* destination, uint32_t count);
    int8_t ReadByte();
    tInput& ReadU8(uint8_t& value);
    tInput& ReadBool(bool& value);
    tInput& ReadU16(uint16_t& value);
    tInput& ReadU16(int16_t& value);
    tInput& BufferTransfer32(uint32_t& value);
    tInput& BufferTransfer32(int32_t& value);
    tInput& BufferTransfer32(float& value);
    tInput& ReadU64(uint64_t& value);
    tInput& ReadU64(int64_t& value);
    tInput& ReadU64(double& value);
    // Clears the target, reads the u32 length, then the characters.
    tInput& ReadString(std::string& text);
    // Reads the u32 count, then appends that many bytes to the target.
    tInput& ReadBuffer(tBuffer& buffer);

    static void SetDefaultFlags(uint32_t flags);
    static uint32_t GetDefaultFlags();


    uint32_t GetPosition() const { return fPosition; }
    // Bytes between the read position and the end.
    uint32_t Remaining() const;
    // Throws nException::tOutOfBounds, as a read of that many elements would, when
    // count elements of at least elementSize bytes each cannot fit in what remains.
    // Run before room for count elements is reserved: counts come from peers.
    void CheckCount(uint64_t count, uint32_t elementSize) const;

    tBuffer* GetBuffer() const { return fBuffer; }

    tInput(const tInput&) = delete;
    tInput& operator=(const tInput&) = delete;

private:
    uint32_t fPosition;
    tBuffer* fBuffer;
};

}  // namespace nDataStore
