/*
 * Checks the decoder in three ways: frame counts against known block sizes, one tiny block against
 * figures worked by hand, and larger blocks against a separate reference decoder from the test
 * support.
 */
#include "platform/ImaAdpcm.h"

#include "platform/testing/ImaAdpcmTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ImaAdpcmTest, FramesPerBlockFollowTheLayout)
{
    // Mono: 508 bytes of codes give 1016 samples, plus the one in the header.
    EXPECT_EQ(nPlatform::ImaFramesPerBlock(512, 1), 1017u);
    EXPECT_EQ(nPlatform::ImaFramesPerBlock(1024, 1), 2041u);
    // Stereo: 504 bytes of codes are shared by two channels, so 504 frames plus the header's one.
    EXPECT_EQ(nPlatform::ImaFramesPerBlock(512, 2), 505u);
    EXPECT_EQ(nPlatform::ImaFramesPerBlock(1024, 2), 1017u);
    // Two headers need 8 bytes, so 7 cannot hold them.
    EXPECT_EQ(nPlatform::ImaFramesPerBlock(7, 2), 0u);
}

// A tiny block worked by hand: predictor 0, step index 0 (step 7), codes 7 then 15.
TEST(ImaAdpcmTest, AHandWorkedMonoBlockDecodes)
{
    const uint8_t block[] = {0, 0, 0, 0, 0xF7};
    int16_t out[3] = {};
    ASSERT_EQ(nPlatform::DecodeImaBlock(block, sizeof block, 1, out), 3u);
    // Code 7: diff 0 + 1 + 3 + 7 = 11 (step 7 >> 3, >> 2, >> 1, whole); index 0 + 8.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 11);
    // Code 15 at step index 8 (step 16): diff 2 + 4 + 8 + 16 = 30, negative.
    EXPECT_EQ(out[2], 11 - 30);
}

TEST(ImaAdpcmTest, MonoAndStereoBlocksMatchTheReference)
{
    for (uint32_t channels : {1u, 2u}) {
        for (uint32_t align : {512u, 1024u}) {
            std::vector<uint8_t> block = nImaTest::MakeBlock(align, channels, align + channels);
            std::vector<int16_t> expected = nImaTest::ReferenceDecode(block, channels);
            std::vector<int16_t> out(expected.size() + 16, 0x5555);
            uint32_t frames = nPlatform::DecodeImaBlock(block.data(), block.size(), channels, out.data());
            // The count is checked first, since the comparison below looks only at the expected
            // number of samples.
            ASSERT_EQ(frames * channels, expected.size()) << channels << " " << align;
            out.resize(expected.size());
            EXPECT_EQ(out, expected) << channels << " channels, block " << align;
        }
    }
}

TEST(ImaAdpcmTest, ShortBlocksDecodeOnlyWholeCodes)
{
    std::vector<uint8_t> stereo = nImaTest::MakeBlock(512, 2, 3);
    int16_t out[64] = {};
    EXPECT_EQ(nPlatform::DecodeImaBlock(stereo.data(), 7, 2, out), 0u);
    // After 8 header bytes come 12 bytes of codes: one whole group gives 8 frames and the 4 bytes
    // left over are ignored, so 9 with the header's frame.
    EXPECT_EQ(nPlatform::DecodeImaBlock(stereo.data(), 8 + 12, 2, out), 9u);
    EXPECT_EQ(nPlatform::DecodeImaBlock(stereo.data(), 3, 1, out), 0u);
}

}  // namespace
