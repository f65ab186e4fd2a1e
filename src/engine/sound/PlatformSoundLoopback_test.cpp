// sndgen tones played through the engine's channels into OpenAL Soft's loopback device,
// the rendered samples checked. Each case runs in a child of its own: OpenAL Soft reads
// its configuration once per process.
#include "engine/sound/testing/PlatformSoundTestSupport.h"
#include "engine/sound/testing/SndgenTestSupport.h"
#include "platform/Mixer.h"
#include "platform/OpenAlSoundDevice.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using F = tSoundChannelFormat;
using nPlatform::tOpenAlSoundDevice;

// The tone, the channels and the loopback device share this rate, so a sound played at its own
// rate is not resampled and source sample i can be compared with rendered frame i.
constexpr uint32_t kRate = 22050;
// 22050 / 50 gives 441 frames exactly, so slices add up to whole seconds: 50 of them are 22050
// frames.
constexpr uint32_t kSlice = kRate / 50;  // 20 ms

// Time in microseconds as the sound part sees it. It moves on only by what mPlay has rendered, so
// the results do not depend on how fast the machine runs. It is global because the part takes a
// plain function as its clock.
double gRenderedTime = 0.0;
// Counted in the child process, so expectations on it belong inside the body given to mInChild.
int32_t gFinishes = 0;

double RenderedClock()
{
    return gRenderedTime;
}
void CountFinish(intptr_t, uint8_t)
{
    ++gFinishes;
}

// The samples of one play, split by side. Indexes count from the first frame in the vectors, which
// includes the slice rendered before the play, so sample i of the sound lies at fStart + i.
struct tRender {
    std::vector<float> fLeft;
    std::vector<float> fRight;
    size_t fStart = 0;    // the first frame rendered after the play
    size_t fStopped = 0;  // frames rendered when the channel was seen stopped (0: never)
};

class PlatformSoundLoopback : public nEngineSoundTest::EngineSoundTest {
protected:
    // The part on a loopback device in a child; body runs there and its failures make
    // the child exit 1.
    template <typename tBody>
    void mInChild(tBody&& body)
    {
        // The child's exit code tells which step failed: 3 for the back end, 2 for the initialise,
        // 1 for expectations in the body, 0 for success. The back end has to be selected before
        // the device maker opens anything, as a later choice would not be read.
        nPlatform::tChildProcess child([&](nPlatform::tChildLink&) {
            // The null back end: no sound server is asked for a device.
            if (!nPlatform::SelectAudioBackend("null", "", fFolder.Path().c_str()))
                return 3;
            fPart = std::make_unique<twSoundPart>();
            fPart->mStart();
            tSoundInitInfo info;
            info.mSetWindowHandle(1);
            info.mSetSoundMemoryBlockCount(64);
            info.mSetSamplesPerSecond(static_cast<int32_t>(kRate));
            // The maker is called from within mInitialize, so fDevice is set before the body runs.
            // The part owns the device and fDevice only borrows it: it must not be used after
            // mShutdown. If Open gives null, mInitialize fails and the body is never reached.
            info.mSetDeviceMaker([this](const tSoundInitInfo& record) -> std::unique_ptr<nPlatform::tSoundDevice> {
                auto device = tOpenAlSoundDevice::Open(tOpenAlSoundDevice::eOutput::kLoopback,
                                                       static_cast<uint32_t>(record.mGetSamplesPerSecond()));
                fDevice = device.get();
                return device;
            });
            if (!fPart->mInitialize(&info))
                return 2;
            gRenderedTime = 1000000.0;
            // Set before the body makes a channel, because a channel notes the part's current time
            // when it is reset.
            fPart->mSetTimeFunction(&RenderedClock);
            body();
            fPart->mShutdown();
            // A failed ASSERT in the body returns from the body alone, so the shutdown still runs
            // and the failure is picked up here.
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        const nPlatform::tChildEnd end = child.mWait();
        EXPECT_TRUE(end.mExitedWith(0)) << end.fExitCode << " " << end.fSignal;
    }

    // The source samples of a tone, as floats.
    std::vector<float> mTone(const std::string& recipe)
    {
        const std::string path = fFolder / "a.wav";
        const nEngineSoundTest::tWave wave = nEngineSoundTest::MakeWave(path, recipe, "rate=22050 channels=1 bits=16");
        const std::vector<uint8_t> file = nPlatform::ReadFileAsBytes(path);
        // The header is cut off: the bytes kept are the wave's sample data, which mChannel later
        // wraps in a selection. A test therefore calls mTone before it makes a channel.
        fBytes.assign(file.begin() + wave.fOffset, file.begin() + wave.fOffset + wave.fBytes);
        std::vector<float> samples;
        // Samples are little-endian pairs: bytes 0x00 0x40 make 0x4000, which is 16384 and becomes
        // 0.5. The cast through int16_t gives the sign, so 0x8000 becomes -1.0. The bound i + 1
        // leaves out an odd last byte.
        for (size_t i = 0; i + 1 < fBytes.size(); i += 2)
            samples.push_back(
                static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(fBytes[i] | (fBytes[i + 1] << 8)))) /
                32768.0f);
        return samples;
    }

    // Plays the channel, rendering 20 ms slices with a service pass between them, for at
    // most the given frames or until a second after it stopped.
    tRender mPlay(int32_t handle, size_t frames)
    {
        tRender out;
        // The device renders interleaved stereo, two floats a frame, so 441 frames need 882
        // floats.
        std::vector<float> slice(2 * kSlice);
        auto render = [&] {
            fDevice->Render(slice.data(), kSlice);
            for (uint32_t i = 0; i < kSlice; ++i) {
                out.fLeft.push_back(slice[2 * i]);
                out.fRight.push_back(slice[2 * i + 1]);
            }
            // One slice is 1e6 * 441 / 22050 = 20000 microseconds. The clock moves before the
            // service pass, so that the pass sees a time that matches the frames already taken
            // from the device.
            gRenderedTime += 1e6 * kSlice / kRate;
            fPart->mServiceChannels();
        };
        render();
        EXPECT_TRUE(fPart->mPlayChannel(handle));
        // Taken after the play and before the next slice, so the first frame that can hold the
        // sound has this index: 441, the one slice rendered above.
        out.fStart = out.fLeft.size();
        // The second after the stop is rendered so that a test can check the silence behind a
        // sound. The limit counts the slice before the play too, and as it is tested between
        // slices the result can run over by less than one slice.
        while (out.fLeft.size() < frames && (out.fStopped == 0 || out.fLeft.size() < out.fStopped + kRate)) {
            render();
            // Looked at once a slice after the service pass, so fStopped is a multiple of 441 and
            // not the exact frame of the stop. Only the first sighting is kept.
            if (out.fStopped == 0 && fPart->mGetStatus(handle) == tSoundChannel::kStopped)
                out.fStopped = out.fLeft.size();
        }
        return out;
    }

    // Makes a mono 16-bit channel of the given type and buffer length in bytes, with the samples
    // last loaded by mTone attached and CountFinish as its finish callback.
    int32_t mChannel(int32_t type, int32_t length)
    {
        const int32_t handle = fPart->mCreateSoundChannel(tSoundChannelFormat(length, 1, kRate, 16, type));
        EXPECT_GE(handle, 0);
        // The channel is given a bare pointer, so the fixture keeps each selection for as long as
        // a channel may read from it.
        fSelections.push_back(std::make_unique<nSoundTest::tBytesSelection>(fBytes));
        EXPECT_TRUE(fPart->mAttachSoundToChannel(handle, fSelections.back().get()));
        EXPECT_TRUE(fPart->mSetFinishSoundCallback(handle, &CountFinish, 0, true));
        return handle;
    }

    nSoundTest::tManualClockPart fClock;
    nPlatform::tTestFolder fFolder;
    std::unique_ptr<twSoundPart> fPart;
    tOpenAlSoundDevice* fDevice = nullptr;
    std::vector<uint8_t> fBytes;
    std::vector<std::unique_ptr<nSoundTest::tBytesSelection>> fSelections;
};

// The largest absolute sample in [from, to). The end is cut to the samples there are, and an empty
// range gives 0.
double Peak(const std::vector<float>& side, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to && i < side.size(); ++i)
        peak = std::max(peak, static_cast<double>(std::fabs(side[i])));
    return peak;
}

// The root mean square over [from, to). The range is not cut to the vector, so it must be
// non-empty and lie within the rendered frames.
double Rms(const std::vector<float>& side, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(side[i]) * side[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Rising zero crossings per second.
double Frequency(const std::vector<float>& side, size_t from, size_t to)
{
    int32_t crossings = 0;
    // Starts one past from because each step looks at the sample before it. Zero counts as the
    // upper side, so a run of -0.1, 0, 0.1 is one crossing and not two.
    for (size_t i = from + 1; i < to; ++i)
        if (side[i - 1] < 0.0f && side[i] >= 0.0f)
            ++crossings;
    // One crossing more or less shifts the result by kRate / (to - from). Over the 10001 frames
    // used below that is about 2.2 Hz, which the tolerance of 4 Hz leaves room for.
    return crossings * static_cast<double>(kRate) / static_cast<double>(to - from);
}

// The sound is 66150 samples or 132300 bytes, so the ring has to be refilled while it plays. A
// slice lost, repeated or out of order would show up as a mismatch at its index.
TEST_F(PlatformSoundLoopback, AStreamingRingSmallerThanTheSoundPlaysEverySample)
{
    // Three seconds of tone: twice the ring of 65000 bytes.
    const std::vector<float> source = mTone("tone:440:3000:100");
    mInChild([&] {
        const int32_t handle = mChannel(F::kStreaming, 65000);
        EXPECT_TRUE(fPart->mSetVolume(handle, 100, true));
        EXPECT_TRUE(fPart->mSetPan(handle, 0, true));
        const tRender out = mPlay(handle, 8 * kRate);
        ASSERT_GT(out.fStopped, 0u);
        // Guards the indexing below, which reads up to fStart + source.size() - 1.
        ASSERT_GE(out.fLeft.size(), out.fStart + source.size());
        // The first 256 frames, about 12 ms, are not compared. The tolerance of 1e-4 is a little
        // over three steps of a 16-bit sample (1 / 32768 is about 3e-5). A centred mono sound is
        // expected at full level on both sides.
        for (size_t i = 256; i < source.size(); ++i) {
            ASSERT_NEAR(out.fLeft[out.fStart + i], source[i], 1e-4) << i;
            ASSERT_NEAR(out.fRight[out.fStart + i], source[i], 1e-4) << i;
        }
        // The finish is reported once for the sound, not once for each refill of the ring.
        EXPECT_EQ(gFinishes, 1);
    });
}

TEST_F(PlatformSoundLoopback, VolumePanAndFrequencyShapeWhatIsHeard)
{
    // The streaming ring of the case above, smaller than the sound: a sound that fills
    // less than three quarters of it never starts.
    mTone("tone:440:3000:100");
    mInChild([&] {
        // A frequency of 0 means that the channel keeps the rate of its format. The first case
        // must stay the one at full volume in the centre, since the level it measures is the
        // measure for volume 50.
        struct tCase {
            const char* fName;
            int32_t fVolume, fPan, fFrequency;
        } cases[] = {{"full", 100, 0, 0},
                     {"volume 50", 50, 0, 0},
                     {"pan -100", 100, -100, 0},
                     {"pan 50", 100, 50, 0},
                     {"frequency 44100", 100, 0, 44100}};
        double full = 0.0;
        for (const tCase& c : cases) {
            const int32_t handle = mChannel(F::kStreaming, 65000);
            EXPECT_TRUE(fPart->mSetVolume(handle, c.fVolume, true));
            EXPECT_TRUE(fPart->mSetPan(handle, c.fPan, true));
            if (c.fFrequency != 0) {
                EXPECT_TRUE(fPart->mSetFrequency(handle, c.fFrequency, true));
            }
            const tRender out = mPlay(handle, 6 * kRate);
            // The window leaves 512 frames off each end of the first half second: 11025 - 1024 =
            // 10001 frames. It lies inside the sound even at twice the rate.
            const size_t from = out.fStart + 512;
            const size_t to = out.fStart + kRate / 2 - 512;
            const double left = Peak(out.fLeft, from, to);
            const double right = Peak(out.fRight, from, to);
            if (full == 0.0)
                full = left;
            // Volume acts on the amplitude in a straight line: 50 of 100 halves the peak.
            if (c.fVolume == 50) {
                EXPECT_NEAR(left / full, 0.5, 0.01) << c.fName;
            }
            if (c.fPan == -100) {
                EXPECT_LT(right, 1e-3) << c.fName;
            }
            // A pan to the right lowers the left side and leaves the right as the reference, so
            // pan 50 gives a left of half the right.
            if (c.fPan == 50) {
                EXPECT_NEAR(left / right, 0.5, 0.01) << c.fName;
            }
            if (c.fFrequency == 44100) {
                EXPECT_NEAR(Frequency(out.fLeft, from, to), 880.0, 4.0) << c.fName;
                // At twice the rate the sound of three seconds ends after one and a half.
                EXPECT_GT(Peak(out.fLeft, out.fStart + 3 * kRate / 2 - 1024, out.fStart + 3 * kRate / 2 - 512), 0.5)
                    << c.fName;
                // The sound ends about 33075 frames after the start. The check above looks up to
                // 512 frames before that point and this one begins 512 after it, so the exact
                // frame of the end does not matter.
                EXPECT_LT(Peak(out.fLeft, out.fStart + 3 * kRate / 2 + 512, out.fStart + 2 * kRate), 1e-3) << c.fName;
            } else {
                EXPECT_NEAR(Frequency(out.fLeft, from, to), 440.0, 4.0) << c.fName;
            }
            EXPECT_GT(out.fStopped, 0u) << c.fName;
            // Each case makes a channel of its own. The service pass runs between the release and
            // the next case, so that work a release leaves to the pass is not left standing.
            fPart->mReleaseSoundChannel(handle);
            fPart->mServiceChannels();
        }
    });
}

TEST_F(PlatformSoundLoopback, ThreeDChannelsKeepTheSideAndTheDistanceLaw)
{
    mTone("tone:440:1000:100");
    mInChild([&] {
        // The listener looks along +z with +y up. The expectations below put -x on the left and +x
        // on the right.
        ASSERT_TRUE(fPart->mSet3DListenerOrientation(tVector3{0, 0, 1}, tVector3{0, 1, 0}));
        // The first two places differ in side alone. The last two lie straight ahead at distances
        // 1 and 2, so their levels differ by distance alone.
        struct tCase {
            tVector3 fAt;
        } cases[] = {{{-2, 0, 0}}, {{2, 0, 0}}, {{0, 0, 1}}, {{0, 0, 2}}};
        std::vector<std::pair<double, double>> levels;
        for (const tCase& c : cases) {
            // A static channel holds the whole sound, so its buffer is as long as the tone: 22050
            // samples or 44100 bytes.
            const int32_t handle = mChannel(F::kStatic | F::k3D, static_cast<int32_t>(fBytes.size()));
            EXPECT_TRUE(fPart->mSet3DSoundReferenceDistance(handle, 1.0, true));
            EXPECT_TRUE(fPart->mSet3DSoundPosition(handle, c.fAt, true));
            const tRender out = mPlay(handle, kRate / 2);
            const size_t from = out.fStart + 512;
            // mPlay stops at 11025 frames, and fStart is 441, so the window ends at 441 + 11025 -
            // 1024 = 10442. Rms needs that end to be within what was rendered.
            const size_t to = out.fStart + kRate / 2 - 1024;
            levels.push_back({Rms(out.fLeft, from, to), Rms(out.fRight, from, to)});
            fPart->mReleaseSoundChannel(handle);
            fPart->mServiceChannels();
        }
        EXPECT_GE(levels[0].first, 4 * levels[0].second);
        EXPECT_GE(levels[1].second, 4 * levels[1].first);
        // With a reference distance of 1 the gain falls as 1 / distance: 1 at distance 1 and 1/2
        // at distance 2.
        EXPECT_NEAR(levels[3].first / levels[2].first, 0.5, 0.01);
    });
}

}  // namespace
