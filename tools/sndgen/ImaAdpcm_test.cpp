#include "tools/sndgen/ImaAdpcm.h"

#include "platform/LittleEndian.h"
#include "tools/sndgen/AdpcmTestSupport.h"
#include "tools/sndgen/WaveFile.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using nSndGen::tStep;

struct tCodecCase {
    const char* fName;
    int32_t fRate;
    int32_t fChannels;
    std::vector<tStep> fRecipe;
};

void PrintTo(const tCodecCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ImaAdpcmTest : public ::testing::TestWithParam<tCodecCase> {};

// Coded and decoded by the reference decoder, a drawn sound stays within the codec's
// error of its source, block after block, channel by channel.
TEST_P(ImaAdpcmTest, DecodesToTheSourceWithinTheCodecsError)
{
    const tCodecCase& c = GetParam();
    const std::vector<int16_t> source = nSndGen::DrawRecipe(c.fRecipe, c.fRate, c.fChannels, 7);
    const int32_t blockAlign = nSndGen::AdpcmBlockAlign(c.fRate, c.fChannels);
    const std::vector<uint8_t> coded = nSndGen::EncodeImaAdpcm(source, c.fChannels, blockAlign);
    ASSERT_EQ(coded.size() % static_cast<size_t>(blockAlign), 0u);
    const std::vector<int16_t> decoded = nAdpcmTest::DecodeImaAdpcm(coded, c.fChannels, blockAlign);
    ASSERT_GE(decoded.size(), source.size());
    EXPECT_LT(decoded.size() - source.size(),
              static_cast<size_t>(nSndGen::SamplesPerBlock(blockAlign, c.fChannels) * c.fChannels));
    for (int32_t channel = 0; channel < c.fChannels; ++channel)
        EXPECT_LT(nAdpcmTest::RelativeError(source, decoded, c.fChannels, channel), 0.08) << "channel " << channel;
}

const tCodecCase kCodecCases[] = {
    {"Mono22050Tone", 22050, 1, {{tStep::tKind::kTone, 880, 0, 300, 50}}},
    {"Mono11025Sweep", 11025, 1, {{tStep::tKind::kSweep, 200, 1200, 400, 60}}},
    {"Stereo22050Tones",
     22050,
     2,
     {{tStep::tKind::kTone, 440, 0, 200, 50},
      {tStep::tKind::kSilence, 0, 0, 50, 0},
      {tStep::tKind::kTone, 660, 0, 200, 80}}},
    {"Stereo44100Sweep", 44100, 2, {{tStep::tKind::kSweep, 100, 3000, 250, 40}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImaAdpcmTest, ::testing::ValuesIn(kCodecCases),
                         [](const ::testing::TestParamInfo<tCodecCase>& info) {
                             return std::string(info.param.fName);
                         });

// Block layout: a header per channel with the frame's first sample, the step index and
// a zero byte; the samples per block the fmt chunk announces.
TEST(ImaAdpcmLayoutTest, BlocksStartWithTheirFirstSampleAndAStepIndex)
{
    EXPECT_EQ(nSndGen::SamplesPerBlock(512, 1), 1017);
    EXPECT_EQ(nSndGen::SamplesPerBlock(1024, 2), 1017);
    EXPECT_EQ(nSndGen::SamplesPerBlock(256, 1), 505);
    std::vector<int16_t> samples;
    for (int i = 0; i < 1017 * 2; ++i) {
        samples.push_back(static_cast<int16_t>(i * 10));
        samples.push_back(static_cast<int16_t>(-i * 5));
    }
    const std::vector<uint8_t> coded = nSndGen::EncodeImaAdpcm(samples, 2, 1024);
    ASSERT_EQ(coded.size(), 2048u);
    for (size_t block = 0; block < 2; ++block) {
        const uint8_t* header = coded.data() + block * 1024;
        EXPECT_EQ(nPlatform::GetLittleEndian<int16_t>(header), samples[block * 1017 * 2]);
        EXPECT_EQ(nPlatform::GetLittleEndian<int16_t>(header + 4), samples[block * 1017 * 2 + 1]);
        EXPECT_LE(header[2], 88);
        EXPECT_EQ(header[3], 0);
        EXPECT_EQ(header[7], 0);
    }
}

// A file of tag 17 says what a decoder needs: block align, samples per block, 4 bits,
// the frame count in "fact", and bytes per second from the block rate.
TEST(ImaAdpcmLayoutTest, WaveHeadersOfAnAdpcmFile)
{
    const std::vector<int16_t> source = nSndGen::DrawRecipe({{tStep::tKind::kTone, 500, 0, 100, 50}}, 22050, 1, 1);
    const std::vector<uint8_t> file = nSndGen::WriteWave(source, {22050, 1, 16, true});
    nSndGen::tWaveInfo info;
    std::string error;
    ASSERT_TRUE(nSndGen::ReadWaveInfo(file, info, error)) << error;
    EXPECT_EQ(info.fTag, 17);
    EXPECT_EQ(info.fChannels, 1);
    EXPECT_EQ(info.fRate, 22050u);
    EXPECT_EQ(info.fBits, 4);
    EXPECT_EQ(info.fBlockAlign, 512);
    EXPECT_EQ(info.fSamplesPerBlock, 1017);
    EXPECT_EQ(info.fFrames, source.size());
    EXPECT_EQ(info.fBytesPerSecond, 22050u * 512 / 1017);
    EXPECT_EQ(info.fDataSize % 512, 0u);
    EXPECT_EQ(info.fDataOffset + info.fDataSize, file.size());
}

}  // namespace
