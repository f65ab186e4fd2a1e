/*
 * Computes the CRC with Boost, whose type stays hidden in tState so that users of the header do
 * not include it.
 */
#include "platform/Crc32.h"

#include "platform/LittleEndian.h"

#include <boost/crc.hpp>

namespace nPlatform {

struct tCrc32::tState {
    boost::crc_32_type fCrc;
};

tCrc32::tCrc32() : fCrc(std::make_unique<tState>()) {}

tCrc32::~tCrc32() = default;

// The copy gets a state of its own and carries on from the same point independently.
tCrc32::tCrc32(const tCrc32& other) : fCrc(std::make_unique<tState>(*other.fCrc)) {}

tCrc32& tCrc32::operator=(const tCrc32& other)
{
    if (this != &other)
        *fCrc = *other.fCrc;
    return *this;
}

void tCrc32::Restart()
{
    fCrc->fCrc.reset();
}

void tCrc32::Add(const void* data, std::size_t size)
{
    // An empty block may come with a null pointer, so it never reaches Boost.
    if (size > 0)
        fCrc->fCrc.process_bytes(data, size);
}

void tCrc32::AddU32(uint32_t value)
{
    uint8_t bytes[4];
    PutLittleEndian(bytes, value);
    Add(bytes, sizeof bytes);
}

uint32_t tCrc32::Value() const
{
    return fCrc->fCrc.checksum();
}

uint32_t Crc32Of(const void* data, std::size_t size)
{
    tCrc32 crc;
    crc.Add(data, size);
    return crc.Value();
}

}  // namespace nPlatform
