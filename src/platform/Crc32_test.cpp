/*
 * Compares the checksum with known values and with a separate bit-by-bit implementation from the
 * test support. The runs cover feeding in pieces, reading midway, restarting, copying and adding
 * whole words.
 */
#include "platform/Crc32.h"

#include "platform/testing/Crc32TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nPlatform::BitwiseCrc32;

TEST(Crc32, GivesTheStandardCheckValues)
{
    const std::string check = "123456789";
    EXPECT_EQ(nPlatform::Crc32Of(check.data(), check.size()), 0xCBF43926u);
    EXPECT_EQ(nPlatform::Crc32Of(nullptr, 0), 0u);
    nPlatform::tCrc32 crc;
    EXPECT_EQ(crc.Value(), 0u);
}

TEST(Crc32, PiecesReadMidRunAndRestartMatchOneBlock)
{
    std::vector<uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    nPlatform::tCrc32 crc;
    // Bytes added before the restart would spoil each later comparison if any of their effect
    // remained.
    crc.Add("junk", 4);
    crc.Restart();
    // 1000 is 142 × 7 + 6, so the last piece has 6 bytes and std::min keeps the read inside the
    // block.
    for (std::size_t at = 0; at < bytes.size(); at += 7) {
        crc.Add(bytes.data() + at, std::min<std::size_t>(7, bytes.size() - at));
        // Reading the value does not end the run.
        const std::vector<uint8_t> so_far(bytes.begin(), bytes.begin() + std::min<std::size_t>(at + 7, bytes.size()));
        ASSERT_EQ(crc.Value(), BitwiseCrc32(so_far)) << at;
    }
    EXPECT_EQ(crc.Value(), BitwiseCrc32(bytes));
    const nPlatform::tCrc32 copy = crc;
    // Restarting the original must not touch the copy, which still holds the value of all 1000
    // bytes.
    crc.Restart();
    EXPECT_EQ(crc.Value(), 0u);
    EXPECT_EQ(copy.Value(), BitwiseCrc32(bytes));
}

TEST(Crc32, AddsWordsLeastSignificantByteFirst)
{
    nPlatform::tCrc32 crc;
    crc.AddU32(0x12345678u);
    EXPECT_EQ(crc.Value(), BitwiseCrc32({0x78, 0x56, 0x34, 0x12}));
}

}  // namespace
