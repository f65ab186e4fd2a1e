#pragma once
// For the tests of streamable records: the bytes a value writes framed under given
// output flags, a framed read under given input flags, and the check that every cut of
// a golden stream throws nException::tOutOfBounds.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"
#include "common/Debug/Exception.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace nStreamTest {

using tBytes = std::vector<uint8_t>;

inline tBytes BytesOf(const nDataStore::tBuffer& buffer)
{
    return tBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

inline nDataStore::tBuffer BufferOf(const tBytes& bytes)
{
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return buffer;
}

// The framed form of the value under the output flags.
inline tBytes Written(const nDataStore::tStreamable& value, uint32_t outputFlags)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    output.SetFlags(outputFlags, true);
    nDataStore::WriteStreamable(output, value);
    return BytesOf(buffer);
}

// Reads the value framed from the bytes under the input flags; answers the bytes read.
inline uint32_t ReadInto(nDataStore::tStreamable& value, const tBytes& bytes, uint32_t inputFlags)
{
    nDataStore::tBuffer buffer = BufferOf(bytes);
    nDataStore::tInput input(&buffer);
    input.SetFlags(inputFlags, true);
    nDataStore::ReadStreamable(input, value);
    return input.GetPosition();
}

// Every strict prefix of the golden, read by a fresh value, throws tOutOfBounds.
inline void ExpectEveryCutThrows(const tBytes& golden, uint32_t inputFlags,
                                 const std::function<void(nDataStore::tInput&)>& read)
{
    for (std::size_t cut = 0; cut < golden.size(); ++cut) {
        nDataStore::tBuffer buffer = BufferOf(tBytes(golden.begin(), golden.begin() + cut));
        nDataStore::tInput input(&buffer);
        input.SetFlags(inputFlags, true);
        EXPECT_THROW(read(input), nException::tOutOfBounds) << "cut at " << cut;
        EXPECT_LE(input.GetPosition(), cut);
    }
}

template <class T>
void ExpectEveryCutThrows(const tBytes& golden, uint32_t inputFlags)
{
    ExpectEveryCutThrows(golden, inputFlags, [](nDataStore::tInput& input) {
        T value;
        nDataStore::ReadStreamable(input, value);
    });
}

}  // namespace nStreamTest
