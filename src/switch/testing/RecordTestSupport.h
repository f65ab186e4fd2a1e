#pragma once
// Test support: streamables to bytes and back under given stream flags.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <vector>

namespace nSwitchTest {

using tBytes = std::vector<uint8_t>;

inline tBytes BytesOf(const nDataStore::tBuffer& buffer)
{
    return tBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// The object framed by WriteStreamable under the output flags.
inline tBytes Framed(const nDataStore::tStreamable& object, uint32_t flags)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        output.SetFlags(flags, true);
        nDataStore::WriteStreamable(output, object);
    }
    return BytesOf(buffer);
}

// Reads the object framed from the bytes under the input flags; the bytes read.
inline uint32_t ReadFramed(const tBytes& bytes, uint32_t flags, nDataStore::tStreamable& object)
{
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    nDataStore::tInput input(&buffer);
    input.SetFlags(flags, true);
    nDataStore::ReadStreamable(input, object);
    return input.GetPosition();
}

}  // namespace nSwitchTest
