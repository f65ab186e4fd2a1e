/*
 * Drives the mixer through its public calls and compares the samples it renders with values worked
 * out by hand or by a reference decoder. Most cases render into memory: a voice is allocated,
 * initialised, given format, rate, volume or pan, then loaded, and Render pulls the frames on the
 * calling thread, so results do not depend on timing. The mixer reads the loaded bytes in place,
 * which is why the tests hold them in named vectors that outlive the rendering. The OpenAL cases
 * run in child processes and report their outcome as an exit code.
 */
#include "platform/Mixer.h"

#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ImaAdpcmTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using nPlatform::tMixer;

// Low byte first, as the 16-bit formats expect. The cast to uint16_t comes before the shift so
// that negative samples split by their bit pattern: -2 is 0xFFFE and gives FE, then FF.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return bytes;
}

// The remainder keeps values between -29999 and 29999, so the narrowing to 16 bits loses nothing.
// It takes the sign of the dividend: from 29998 in steps of 1 come 29998, 29999, 0, while a
// falling ramp stays negative after it wraps.
std::vector<int16_t> Ramp(size_t count, int32_t from, int32_t step)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<int16_t>((from + static_cast<int32_t>(i) * step) % 30000));
    return out;
}

class MixerTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a started
    // memory output.
    void SetUp() override { ASSERT_TRUE(fMixer.Startup(tMixer::eOutput::kMemory)); }

    // A voice playing these bytes as one buffer, its stream ended behind them.
    int32_t Voice(const std::vector<uint8_t>& bytes, int32_t format, uint32_t rate = tMixer::kRate)
    {
        int32_t voice = fMixer.AllocateVoice();
        EXPECT_GE(voice, 0);
        fMixer.InitVoice(voice);
        fMixer.SetType(voice, format, format == tMixer::kMono8 || format == tMixer::kStereo8 ? 0 : 1);
        fMixer.SetPlaybackRate(voice, rate);
        fMixer.LoadBuffer(voice, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The empty second buffer marks the end of the stream. Without it the voice would read
        // kStarved instead of kDone once the first buffer is used up.
        fMixer.LoadBuffer(voice, 1, nullptr, 0);
        return voice;
    }

    std::vector<int16_t> Render(uint32_t frames)
    {
        // The non-zero fill shows up in checks for silence if Render reports frames that it did
        // not write.
        std::vector<int16_t> out(size_t{frames} * 2, 0x7777);
        EXPECT_EQ(fMixer.Render(out.data(), frames), frames);
        return out;
    }

    tMixer fMixer;
};

TEST_F(MixerTest, FullVolumeAtTheCentreReproducesTheInputOnBothSides)
{
    std::vector<int16_t> mono = Ramp(300, -9000, 97);
    std::vector<uint8_t> bytes = Pcm16(mono);
    Voice(bytes, tMixer::kMono16);
    // Ten frames more than the input holds, so the loop after the comparison can check that
    // silence follows the end of the stream.
    std::vector<int16_t> out = Render(310);
    for (size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(out[2 * i], mono[i]) << i;
        ASSERT_EQ(out[2 * i + 1], mono[i]) << i;
    }
    for (size_t i = mono.size(); i < 310; ++i)
        ASSERT_EQ(out[2 * i], 0);
}

TEST_F(MixerTest, StereoAndEightBitFormatsKeepTheirSamples)
{
    std::vector<int16_t> stereo = Ramp(200, 5, -131);
    std::vector<uint8_t> bytes = Pcm16(stereo);
    Voice(bytes, tMixer::kStereo16);
    std::vector<int16_t> out = Render(100);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 200), stereo);

    // A second mixer, so that the stereo voice still held by the fixture cannot add to this mix.
    tMixer eight;
    ASSERT_TRUE(eight.Startup(tMixer::eOutput::kMemory));
    std::vector<uint8_t> unsignedBytes = {0, 128, 255, 64};
    int32_t voice = eight.AllocateVoice();
    eight.InitVoice(voice);
    eight.SetType(voice, tMixer::kStereo8, 0);
    eight.LoadBuffer(voice, 0, unsignedBytes.data(), 4);
    int16_t frames[4] = {};
    eight.Render(frames, 2);
    // Unsigned 8-bit data is centred on 128 and scaled by 256: 0 becomes -128 * 256 = -32768, 128
    // becomes 0, 255 becomes 127 * 256 = 32512 and 64 becomes -64 * 256 = -16384.
    EXPECT_EQ(frames[0], -32768);
    EXPECT_EQ(frames[1], 0);
    EXPECT_EQ(frames[2], 127 << 8);
    EXPECT_EQ(frames[3], -64 << 8);
}

TEST_F(MixerTest, VolumeZeroIsSilentAndTheMasterVolumeScalesEveryVoice)
{
    std::vector<int16_t> mono = Ramp(100, 20000, -300);
    std::vector<uint8_t> bytes = Pcm16(mono);
    fMixer.SetVolume(Voice(bytes, tMixer::kMono16), 0);
    for (int16_t s : Render(100))
        ASSERT_EQ(s, 0);

    // Shutdown frees the muted voice, so only the two voices allocated after the restart reach the
    // next render.
    fMixer.Shutdown();
    ASSERT_TRUE(fMixer.Startup(tMixer::eOutput::kMemory));
    fMixer.SetMasterVolume(64);
    EXPECT_EQ(fMixer.MasterVolume(), 64);
    Voice(bytes, tMixer::kMono16);
    Voice(bytes, tMixer::kMono16);
    std::vector<int16_t> out = Render(100);
    for (size_t i = 0; i < mono.size(); ++i) {
        // Two equal voices double the sample and the master gain is 64 / 127. The largest input,
        // 20000, gives about 20157, which stays below the 16-bit limit, so clipping does not
        // disturb the comparison. The tolerance of 2 leaves room for rounding.
        double expected = 2.0 * mono[i] * 64.0 / 127.0;
        ASSERT_NEAR(out[2 * i], expected, 2.0) << i;
        ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    }
}

TEST_F(MixerTest, PanFollowsTheBalanceLaw)
{
    std::vector<int16_t> mono(50, 12700);
    std::vector<uint8_t> bytes = Pcm16(mono);
    struct tCase {
        int32_t fPan;
        int32_t fLeft;
        int32_t fRight;
    };
    // The level 12700 is 100 * 127. At pan 32 the right side gets 32 / 64 of it, 6350. At pan 95
    // the left side gets (127 - 95) / (127 - 64) = 32 / 63, about 6450.8, which lies within the
    // tolerance of 1 around 6450.
    for (tCase c : {tCase{64, 12700, 12700}, tCase{127, 0, 12700}, tCase{0, 12700, 0}, tCase{32, 12700, 6350},
                    tCase{95, 6450, 12700}}) {
        tMixer mixer;
        ASSERT_TRUE(mixer.Startup(tMixer::eOutput::kMemory));
        int32_t voice = mixer.AllocateVoice();
        mixer.InitVoice(voice);
        mixer.SetPan(voice, c.fPan);
        EXPECT_EQ(mixer.Pan(voice), c.fPan);
        // No SetType call is needed, since InitVoice leaves the voice at mono 16-bit and the
        // device rate. One frame is enough to read both gains, as the input is constant.
        mixer.LoadBuffer(voice, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
        int16_t out[2] = {};
        mixer.Render(out, 1);
        EXPECT_NEAR(out[0], c.fLeft, 1) << c.fPan;
        EXPECT_NEAR(out[1], c.fRight, 1) << c.fPan;
    }
}

TEST_F(MixerTest, HalfTheDeviceRateGivesTwiceTheFrames)
{
    std::vector<int16_t> mono(1000, 1000);
    std::vector<uint8_t> bytes = Pcm16(mono);
    int32_t voice = Voice(bytes, tMixer::kMono16, 11025);
    EXPECT_EQ(fMixer.PlaybackRate(voice), 11025u);
    // 1000 frames at 11025 Hz last 2000 device frames. The other 100 run past the end, so the
    // voice can reach kDone. The tolerance of 1 below allows for interpolation at the last input
    // frame.
    std::vector<int16_t> out = Render(2100);
    size_t sounding = 0;
    for (size_t i = 0; i < 2100; ++i)
        sounding += out[2 * i] != 0;
    EXPECT_NEAR(static_cast<double>(sounding), 2000.0, 1.0);
    EXPECT_EQ(fMixer.Status(voice), tMixer::kDone);
}

TEST_F(MixerTest, AdpcmVoicesDecodeExactlyToTheReference)
{
    for (uint32_t channels : {1u, 2u}) {
        for (uint32_t align : {512u, 1024u}) {
            std::vector<uint8_t> data;
            std::vector<int16_t> expected;
            for (uint32_t block = 0; block < 3; ++block) {
                // The last argument differs for each block, alignment and channel count, so the
                // three blocks are not built from one repeated value. Several blocks in one buffer
                // also make the voice cross block borders, where decoding starts again from a new
                // header.
                std::vector<uint8_t> one = nImaTest::MakeBlock(align, channels, 7 * block + align + channels);
                std::vector<int16_t> decoded = nImaTest::ReferenceDecode(one, channels);
                data.insert(data.end(), one.begin(), one.end());
                expected.insert(expected.end(), decoded.begin(), decoded.end());
            }
            tMixer mixer;
            ASSERT_TRUE(mixer.Startup(tMixer::eOutput::kMemory));
            int32_t voice = mixer.AllocateVoice();
            mixer.InitVoice(voice);
            mixer.SetAdpcmBlockSize(voice, align);
            mixer.SetType(voice, channels == 2 ? tMixer::kAdpcmStereo : tMixer::kAdpcmMono, 1);
            EXPECT_EQ(mixer.Type(voice), channels == 2 ? tMixer::kAdpcmStereo : tMixer::kAdpcmMono);
            EXPECT_EQ(mixer.AdpcmBlockSize(voice), align);
            mixer.LoadBuffer(voice, 0, data.data(), static_cast<uint32_t>(data.size()));
            uint32_t frames = static_cast<uint32_t>(expected.size() / channels);
            std::vector<int16_t> out(size_t{frames} * 2);
            mixer.Render(out.data(), frames);
            for (uint32_t i = 0; i < frames; ++i) {
                int16_t left = expected[size_t{i} * channels];
                // For mono the added channels - 1 is 0, so both sides are compared with the same
                // sample. For stereo it picks the second sample of the frame.
                int16_t right = expected[size_t{i} * channels + channels - 1];
                ASSERT_EQ(out[2 * i], left) << channels << " " << align << " frame " << i;
                ASSERT_EQ(out[2 * i + 1], right) << channels << " " << align << " frame " << i;
            }
        }
    }
}

TEST_F(MixerTest, TheDoubleBufferReportsItsHalvesAndTheStatus)
{
    std::vector<uint8_t> a = Pcm16(std::vector<int16_t>(10, 100));
    std::vector<uint8_t> b = Pcm16(std::vector<int16_t>(10, 200));
    int32_t voice = fMixer.AllocateVoice();
    fMixer.InitVoice(voice);
    EXPECT_EQ(fMixer.Status(voice), tMixer::kDone);
    EXPECT_EQ(fMixer.BufferReady(voice), 0);
    fMixer.LoadBuffer(voice, 0, a.data(), 20);
    EXPECT_EQ(fMixer.BufferReady(voice), 1);
    fMixer.LoadBuffer(voice, 1, b.data(), 20);
    EXPECT_EQ(fMixer.BufferReady(voice), -1);
    EXPECT_EQ(fMixer.Status(voice), tMixer::kPlaying);
    // Eleven frames use up the ten of buffer 0 and the first of buffer 1. That releases buffer 0
    // for loading while buffer 1 still has nine frames to play.
    std::vector<int16_t> out = Render(11);
    EXPECT_EQ(out[2 * 9], 100);
    EXPECT_EQ(out[2 * 10], 200);
    EXPECT_EQ(fMixer.BufferReady(voice), 0);
    fMixer.LoadBuffer(voice, 0, a.data(), 20);
    EXPECT_EQ(fMixer.BufferReady(voice), -1);
    // The nine frames left in buffer 1 fill frames 0 to 8, the reloaded buffer 0 fills 9 to 18,
    // and silence starts at 19. With both buffers released and no end marked, the voice is
    // starved, and index 1 is next because the buffers alternate.
    out = Render(30);
    EXPECT_EQ(out[2 * 8], 200);
    EXPECT_EQ(out[2 * 9], 100);
    EXPECT_EQ(out[2 * 18], 100);
    EXPECT_EQ(out[2 * 19], 0);
    EXPECT_EQ(fMixer.Status(voice), tMixer::kStarved);
    EXPECT_EQ(fMixer.BufferReady(voice), 1);
    fMixer.LoadBuffer(voice, 1, nullptr, 0);
    EXPECT_EQ(fMixer.Status(voice), tMixer::kDone);
}

TEST_F(MixerTest, EndVoiceStopsAndUserDataStays)
{
    std::vector<uint8_t> a = Pcm16(std::vector<int16_t>(100, 100));
    int32_t voice = fMixer.AllocateVoice();
    // The slots are set before InitVoice on purpose: resetting a voice must leave its user data
    // alone.
    fMixer.SetUserData(voice, 0, reinterpret_cast<intptr_t>(this));
    fMixer.SetUserData(voice, 1, 17);
    fMixer.InitVoice(voice);
    EXPECT_EQ(fMixer.UserData(voice, 0), reinterpret_cast<intptr_t>(this));
    EXPECT_EQ(fMixer.UserData(voice, 1), 17);
    fMixer.LoadBuffer(voice, 0, a.data(), 200);
    fMixer.EndVoice(voice);
    EXPECT_EQ(fMixer.Status(voice), tMixer::kDone);
    EXPECT_EQ(fMixer.BufferReady(voice), 0);
    EXPECT_EQ(Render(1)[0], 0);
    fMixer.ReleaseVoice(voice);
    EXPECT_EQ(fMixer.Status(voice), tMixer::kFree);
}

TEST_F(MixerTest, StartUpAndShutDownAreIdempotentAndVoicesRunOut)
{
    EXPECT_TRUE(fMixer.Startup(tMixer::eOutput::kMemory));
    std::vector<int32_t> voices;
    for (int32_t i = 0; i < tMixer::kMaxVoices; ++i)
        voices.push_back(fMixer.AllocateVoice());
    // The last of 32 allocations gives index 31, after which the next one must fail and leave an
    // error text.
    EXPECT_EQ(voices.back(), tMixer::kMaxVoices - 1);
    EXPECT_EQ(fMixer.AllocateVoice(), -1);
    EXPECT_STRNE(nPlatform::MixerError(), "");
    fMixer.Shutdown();
    fMixer.Shutdown();
    EXPECT_FALSE(fMixer.IsStarted());
    EXPECT_EQ(fMixer.AllocateVoice(), -1);
    int16_t out[2];
    EXPECT_EQ(fMixer.Render(out, 1), 0u);
    // Asked of a stopped mixer, so the answer must not depend on an open output. At 22050 Hz and 4
    // bytes a frame, 50 ms come to about 4410 bytes.
    EXPECT_GE(fMixer.MinimumBufferSize(22050, tMixer::kStereo16), 4096u);
}

// The little-endian 16-bit samples of a RIFF WAVE file's "data" chunk.
// The frames that are not silent on both sides: a machine too busy to feed the device in
// time lets it play silence between buffers, which says nothing about the mix.
std::vector<int16_t> Sounding(const std::vector<int16_t>& samples)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (samples[i] != 0 || samples[i + 1] != 0) {
            out.push_back(samples[i]);
            out.push_back(samples[i + 1]);
        }
    }
    return out;
}

// The wave case, in its own process: 0 when the file holds the memory render.
int WaveRoundTrip()
{
    // Declared before the mixers, so it is destroyed after them. The back end has to be chosen
    // before the first device opens. Results 2 and 3 mean that the configuration or the device
    // failed, 4 that nothing audible was written, and 5 that the samples differ.
    nPlatform::tTestFolder folder;
    std::string wave = folder / "out.wav";
    if (!nPlatform::SelectAudioBackend("wave", wave.c_str(), folder.Path().c_str()))
        return 2;
    std::vector<int16_t> first = Ramp(6000, 1, 7);
    std::vector<int16_t> second = Ramp(4000, -20000, 13);
    std::vector<uint8_t> a = Pcm16(first);
    std::vector<uint8_t> b = Pcm16(second);
    int32_t voices[2] = {-1, -1};
    // Both mixers get the same calls through this one function, so the output is the only
    // difference between them. The voice indices are captured by reference because the waiting
    // loop needs those of the second run.
    auto play = [&](tMixer& mixer) {
        voices[0] = mixer.AllocateVoice();
        voices[1] = mixer.AllocateVoice();
        mixer.InitVoice(voices[0]);
        mixer.SetType(voices[0], tMixer::kStereo16, 1);
        mixer.SetVolume(voices[0], 100);
        mixer.SetPan(voices[0], 40);
        mixer.InitVoice(voices[1]);
        mixer.SetType(voices[1], tMixer::kMono16, 1);
        mixer.SetPlaybackRate(voices[1], 16000);
        mixer.LoadBuffer(voices[0], 0, a.data(), static_cast<uint32_t>(a.size()));
        mixer.LoadBuffer(voices[1], 0, b.data(), static_cast<uint32_t>(b.size()));
        mixer.LoadBuffer(voices[0], 1, nullptr, 0);
        mixer.LoadBuffer(voices[1], 1, nullptr, 0);
    };
    tMixer memory;
    memory.Startup(tMixer::eOutput::kMemory);
    play(memory);
    // One second of output is ample: the stereo voice lasts 3000 frames, and 4000 frames at 16000
    // Hz stretch to about 5513.
    std::vector<int16_t> expected(2 * 22050);
    memory.Render(expected.data(), 22050);
    tMixer out;
    if (!out.Startup(tMixer::eOutput::kOpenAl))
        return 3;
    play(out);
    // Waits until both voices are done, but gives up after 400 sleeps of 10 ms, about four
    // seconds, so that a stalled device cannot hang the test.
    for (int i = 0; i < 400 && (out.Status(voices[0]) != tMixer::kDone || out.Status(voices[1]) != tMixer::kDone); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out.Shutdown();
    std::vector<int16_t> written = Sounding(nPlatform::ReadWaveSamples(wave));
    // The same filter runs over the memory render, so silent frames within the mix drop out of
    // both sides alike.
    std::vector<int16_t> rendered = Sounding(expected);
    if (written.empty())
        return 4;
    return written == rendered ? 0 : 5;
}

int NoDevice()
{
    nPlatform::tTestFolder folder;
    if (!nPlatform::SelectAudioBackend("no-such-driver", "", folder.Path().c_str()))
        return 2;
    tMixer mixer;
    bool started = mixer.Startup(tMixer::eOutput::kOpenAl);
    // Success needs all three: the start refused, the mixer still reporting itself stopped, and an
    // error text set.
    return !started && !mixer.IsStarted() && std::string(nPlatform::MixerError()) != "" ? 0 : 1;
}

// Each OpenAL case runs in a fresh process: the library reads its configuration once.
TEST(MixerOpenAlTest, TheWaveBackEndWritesWhatTheMemoryRenderGives)
{
    // The threadsafe style runs the test program again for the child instead of only forking, so
    // no library state or threads carry over from this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The function returns before _Exit is called, so its local mixers and folder are destroyed
    // first. _Exit then ends the child without running static destructors or exit handlers.
    EXPECT_EXIT(std::_Exit(WaveRoundTrip()), testing::ExitedWithCode(0), "");
}

TEST(MixerOpenAlTest, WithoutAnyDeviceTheStartUpFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(NoDevice()), testing::ExitedWithCode(0), "");
}

}  // namespace
