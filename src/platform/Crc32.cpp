#include "platform/Crc32.h"

#include <cryptopp/crc.h>

#include "platform/LittleEndian.h"

namespace nPlatform {

tCrc32::tCrc32() : fCrc(std::make_unique<CryptoPP::CRC32>()) {}

tCrc32::~tCrc32() = default;

tCrc32::tCrc32(const tCrc32& other) : fCrc(std::make_unique<CryptoPP::CRC32>(*other.fCrc)) {}

tCrc32& tCrc32::operator=(const tCrc32& other)
{
    if (this != &other)
        *fCrc = *other.fCrc;
    return *this;
}

void tCrc32::Restart()
{
    // Ending a run hands out its digest and starts the next one.
    CryptoPP::byte digest[CryptoPP::CRC32::DIGESTSIZE];
    fCrc->TruncatedFinal(digest, sizeof digest);
}

void tCrc32::Add(const void* data, std::size_t size)
{
    if (size > 0)
        fCrc->Update(static_cast<const CryptoPP::byte*>(data), size);
}

void tCrc32::AddU32(uint32_t value)
{
    uint8_t bytes[4];
    PutLittleEndian(bytes, value);
    Add(bytes, sizeof bytes);
}

uint32_t tCrc32::Value() const
{
    // The running register, in digest byte order, before the final xor.
    uint32_t value = 0;
    for (std::size_t i = 0; i < CryptoPP::CRC32::DIGESTSIZE; ++i)
        value |= uint32_t{fCrc->GetCrcByte(i)} << (8 * i);
    return ~value;
}

uint32_t Crc32Of(const void* data, std::size_t size)
{
    tCrc32 crc;
    crc.Add(data, size);
    return crc.Value();
}

}  // namespace nPlatform
