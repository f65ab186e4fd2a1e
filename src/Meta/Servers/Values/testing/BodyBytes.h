#pragma once
// For the value tests: the framed bytes a value writes under output flags, and a
// framed read of bytes under input flags answering the bytes read.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <vector>

namespace nValueTest {

using tBytes = std::vector<uint8_t>;

inline tBytes Written(const nDataStore::tStreamable& value, uint32_t outputFlags)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    output.SetFlags(outputFlags, true);
    nDataStore::WriteStreamable(output, value);
    return tBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

inline uint32_t ReadInto(nDataStore::tStreamable& value, const tBytes& bytes, uint32_t inputFlags)
{
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    nDataStore::tInput input(&buffer);
    input.SetFlags(inputFlags, true);
    nDataStore::ReadStreamable(input, value);
    return input.GetPosition();
}

}  // namespace nValueTest
