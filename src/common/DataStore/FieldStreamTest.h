#pragma once
// For the tests of field operations: the four modes, the stream's written bytes, and a
// round trip of a record in every form.
#include "common/DataStore/FieldStream.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nFieldStreamTest {

inline constexpr uint32_t kWriteBinary = tFieldStream::kWrite;
inline constexpr uint32_t kReadBinary = 0;
inline constexpr uint32_t kWriteText = tFieldStream::kWrite | tFieldStream::kText;
inline constexpr uint32_t kReadText = tFieldStream::kText;

inline std::vector<uint8_t> Written(const tFieldStream& stream)
{
    return std::vector<uint8_t>(stream.GetBase(), stream.GetBase() + stream.GetWriteLength());
}

inline std::string WrittenText(const tFieldStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// In each form (binary, binary with raw doubles, text): a record filled by fill is
// serialized, read back into a new record, and the two handed to expect; the read must
// take exactly what was written. tRecord has Serialize(stream, mode).
template <class tRecord, class tFill, class tExpect>
void RoundTripInEveryForm(tFill fill, tExpect expect)
{
    for (const uint32_t form : {0u, tFieldStream::kRaw, tFieldStream::kText}) {
        tRecord original;
        fill(original);
        tFieldStream stream(4096);
        original.Serialize(stream, form | tFieldStream::kWrite);
        tRecord copy;
        copy.Serialize(stream, form);
        SCOPED_TRACE(form);
        expect(original, copy);
        EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
    }
}

}  // namespace nFieldStreamTest
