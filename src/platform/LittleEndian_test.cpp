/*
 * Checks that integers are stored with their lowest byte first and read back unchanged for signed
 * and unsigned types. One test compares PutLittleEndian and GetLittleEndian with bytes written out
 * by hand, so an error shared by both cannot cancel itself out. The other sends edge values
 * through both at eight successive offsets and watches the surrounding bytes for stray writes.
 */
#include "platform/LittleEndian.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nPlatform::GetLittleEndian;
using nPlatform::PutLittleEndian;

TEST(LittleEndianTest, TheLeastSignificantByteComesFirst)
{
    uint8_t bytes[8] = {};
    PutLittleEndian<uint16_t>(bytes, 0x0201);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 2), (std::vector<uint8_t>{1, 2}));
    PutLittleEndian<uint32_t>(bytes, 0x04030201u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    PutLittleEndian<uint64_t>(bytes, 0x0807060504030201ull);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Signed values go as their two's-complement bits.
    PutLittleEndian<int32_t>(bytes, -2);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    PutLittleEndian<int16_t>(bytes, -32768);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 2), (std::vector<uint8_t>{0x00, 0x80}));

    // The widths read from the same first byte, so each wider result keeps the narrower one as its
    // low end: F0, then DEF0, then 9ABCDEF0.
    const uint8_t stored[8] = {0xF0, 0xDE, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(GetLittleEndian<uint8_t>(stored), 0xF0u);
    EXPECT_EQ(GetLittleEndian<uint16_t>(stored), 0xDEF0u);
    EXPECT_EQ(GetLittleEndian<uint32_t>(stored), 0x9ABCDEF0u);
    EXPECT_EQ(GetLittleEndian<uint64_t>(stored), 0x123456789ABCDEF0ull);
    // The signed reads reuse those bits with the top one set: 0xF0 is 240 - 256 = -16, and 0xDEF0
    // is 57072 - 65536 = -8464.
    EXPECT_EQ(GetLittleEndian<int8_t>(stored), int8_t(-16));
    EXPECT_EQ(GetLittleEndian<int16_t>(stored), int16_t(-8464));
    EXPECT_EQ(GetLittleEndian<int32_t>(stored), int32_t(-1698898192));
}

// Every offset of a buffer, aligned or not, round-trips every width, and the bytes
// around the value stay as they were.
template <class T>
void RoundTripAtEveryOffset(const std::vector<T>& values)
{
    // Eight successive offsets meet each possible misalignment of an 8-byte value, wherever the
    // array itself starts.
    for (size_t offset = 0; offset < 8; ++offset) {
        for (const T value : values) {
            // The widest value at the last offset ends at byte 7 + 8 = 15, which leaves nine
            // filler bytes behind it to show an overrun.
            std::array<uint8_t, 24> buffer;
            buffer.fill(0xA5);
            PutLittleEndian(buffer.data() + offset, value);
            EXPECT_EQ(GetLittleEndian<T>(buffer.data() + offset), value) << "offset " << offset;
            for (size_t i = 0; i < buffer.size(); ++i) {
                if (i < offset || i >= offset + sizeof(T)) {
                    EXPECT_EQ(buffer[i], 0xA5) << "byte " << i << " at offset " << offset;
                }
            }
        }
    }
}

TEST(LittleEndianTest, EveryWidthRoundTripsAtUnalignedOffsets)
{
    RoundTripAtEveryOffset<uint8_t>({0, 1, 0x7F, 0x80, 0xFF});
    RoundTripAtEveryOffset<uint16_t>({0, 1, 0x00FF, 0x8000, 0xFFFF, 0x1234});
    RoundTripAtEveryOffset<uint32_t>({0, 1, 0x80000000u, 0xFFFFFFFFu, 0x12345678u});
    RoundTripAtEveryOffset<uint64_t>({0, 1, 0x8000000000000000ull, ~0ull, 0x0123456789ABCDEFull});
    RoundTripAtEveryOffset<int16_t>({0, -1, -32768, 32767, 0x1234});
    RoundTripAtEveryOffset<int32_t>({0, -1, INT32_MIN, INT32_MAX, -123456789});
    RoundTripAtEveryOffset<int64_t>({0, -1, INT64_MIN, INT64_MAX, -1234567890123ll});
}

}  // namespace
