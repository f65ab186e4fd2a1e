#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320, start and final xor all ones:
// the zip headers' and the ship and fighter tables' checksum), fed in pieces. The value
// can be read at any point without ending the run; Restart begins a new one.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace nPlatform {

class tCrc32 {
public:
    tCrc32();
    ~tCrc32();
    tCrc32(const tCrc32& other);
    tCrc32& operator=(const tCrc32& other);

    void Restart();
    void Add(const void* data, std::size_t size);
    // The value's 4 bytes, least significant first.
    void AddU32(uint32_t value);
    // The CRC of every byte added since the last restart.
    uint32_t Value() const;

private:
    struct tState;
    std::unique_ptr<tState> fCrc;
};

// The CRC of one block.
uint32_t Crc32Of(const void* data, std::size_t size);

}  // namespace nPlatform
