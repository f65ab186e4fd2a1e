/*
 * Checks the sound device by playing a 440 Hz tone through it and comparing what comes out with
 * the samples written in. The loopback cases fill a ring, start it, pull frames through Render and
 * then inspect samples, levels, cursor and status, so time advances only as frames are rendered.
 * The last case plays in real time on the default output and reads the tone back from a wave file.
 * Each case does its work in a child process, which selects the back end before it opens a device
 * and reports its result as the exit code.
 */
#include "platform/OpenAlSoundDevice.h"

#include "platform/Mixer.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace nPlatform;

// Both the device and the buffers run at this rate, so at pitch 1 one rendered frame uses up one
// ring frame and samples can be compared index by index.
constexpr uint32_t kRate = 22050;

tSoundWaveFormat Mono16()
{
    tSoundWaveFormat format;
    format.fChannels = 1;
    format.fSamplesPerSec = kRate;
    format.fBitsPerSample = 16;
    format.fBlockAlign = 2;
    format.fAvgBytesPerSec = 2 * kRate;
    return format;
}

std::unique_ptr<tSoundBuffer> Make(tSoundDevice& device, uint32_t bytes, const tSoundWaveFormat& format,
                                   uint32_t flags = 0xE0)
{
    tSoundBufferDesc desc;
    desc.fFlags = flags;
    desc.fBufferBytes = bytes;
    // The description only points at the format. A temporary Mono16() in the argument list lives
    // until the end of the caller's full expression, so it outlasts the call below.
    desc.fFormat = &format;
    std::unique_ptr<tSoundBuffer> buffer;
    EXPECT_EQ(device.CreateSoundBuffer(desc, buffer), kSoundOk);
    return buffer;
}

int16_t Sample(uint32_t i)
{
    // The peak of 12000 is the level the wave file case looks for; index 0 is zero.
    return static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate)));
}

void Fill(tSoundBuffer& buffer, uint32_t bytes)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    ASSERT_EQ(buffer.Lock(0, bytes, &p1, &s1, &p2, &s2, 0), kSoundOk);
    auto* out = static_cast<uint8_t*>(p1);
    // Only the first part of the lock is written: a lock from offset 0 no longer than the ring has
    // no need to wrap. Samples go in as little-endian 16-bit, hence half as many as bytes.
    for (uint32_t i = 0; i < s1 / 2; ++i) {
        const auto value = static_cast<uint16_t>(Sample(i));
        out[2 * i] = static_cast<uint8_t>(value & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    ASSERT_EQ(buffer.Unlock(p1, s1, p2, s2), kSoundOk);
}

std::vector<float> Render(tOpenAlSoundDevice& device, uint32_t frames)
{
    std::vector<float> out(2 * static_cast<size_t>(frames));
    EXPECT_TRUE(device.Render(out.data(), frames));
    return out;
}

double Rms(const std::vector<float>& stereo, int side)
{
    // Left and right alternate, so starting at side (0 left, 1 right) and stepping by 2 stays on
    // one channel; the divisor is the number of frames.
    double sum = 0.0;
    for (size_t i = static_cast<size_t>(side); i < stereo.size(); i += 2)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    return std::sqrt(sum / static_cast<double>(stereo.size() / 2));
}

// OpenAL Soft reads its configuration once per process, at its first use: every case
// runs in a child of its own, so that the test program never starts the library and a
// later child can still choose a back end. The child's failures are printed there and
// make it exit 1.
class OpenAlSoundDevice : public ::testing::Test {
protected:
    template <typename tBody>
    void mInChild(tBody&& body)
    {
        tChildProcess child([&](tChildLink&) {
            // The null back end: no sound server is asked for a device.
            tTestFolder folder;
            // This has to come before Open, as the library reads its configuration at first use.
            if (!SelectAudioBackend("null", "", folder.Path().c_str()))
                return 3;
            fDevice = tOpenAlSoundDevice::Open(tOpenAlSoundDevice::eOutput::kLoopback, kRate);
            if (!fDevice)
                return 2;
            // A failed ASSERT in the body leaves only the body, so HasFailure afterwards turns it
            // into exit code 1. Codes 2 and 3 mean the set-up failed before any check ran.
            body();
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        const tChildEnd end = child.mWait();
        EXPECT_TRUE(end.mExitedWith(0)) << end.fExitCode << " " << end.fSignal;
    }
    std::unique_ptr<tOpenAlSoundDevice> fDevice;
};

TEST_F(OpenAlSoundDevice, ARingThatDoesNotLoopPlaysEverySampleAndStopsAtItsEnd)
{
    mInChild([&] {
        const uint32_t frames = 3000;
        std::unique_ptr<tSoundBuffer> buffer = Make(*fDevice, 2 * frames, Mono16());
        Fill(*buffer, 2 * frames);
        ASSERT_EQ(buffer->Play(0, 0, 0), kSoundOk);
        uint32_t status = 0;
        ASSERT_EQ(buffer->GetStatus(status), kSoundOk);
        EXPECT_EQ(status, kSoundStatusPlaying);
        std::vector<float> out = Render(*fDevice, 1000);
        uint32_t cursor = 0;
        ASSERT_EQ(buffer->GetCurrentPosition(cursor), kSoundOk);
        // The cursor counts bytes: 1000 frames of 2 bytes. 1000 is not a multiple of the 256-frame
        // chunk, so the value is 768 frames of finished chunks plus an offset of 232.
        EXPECT_EQ(cursor, 2000u);
        // Brings the total to 4000 frames, 1000 past the end of the ring, so both the short last
        // chunk and the silence after it are seen.
        std::vector<float> rest = Render(*fDevice, 3000);
        out.insert(out.end(), rest.begin(), rest.end());
        for (uint32_t i = 0; i < frames; ++i) {
            const float expected = static_cast<float>(Sample(i)) / 32768.0f;
            // The tolerance is about three 16-bit steps of 1/32768. Mono must reach both sides at
            // full level.
            ASSERT_NEAR(out[2 * i], expected, 1e-4) << i;
            ASSERT_NEAR(out[2 * i + 1], expected, 1e-4) << i;
        }
        for (uint32_t i = frames; i < 4000; ++i)
            ASSERT_EQ(out[2 * i], 0.0f) << i;
        ASSERT_EQ(buffer->GetStatus(status), kSoundOk);
        EXPECT_EQ(status, 0u);
    });
}

TEST_F(OpenAlSoundDevice, VolumePanAndFrequencyShapeTheRender)
{
    mInChild([&] {
        // Volume and pan are in hundredths of a decibel: -602 gives 10^(-602/2000), about 0.5. A
        // positive pan lowers the left side, a negative one the right. Frequency 0 plays at the
        // buffer's own rate; 44100 is pitch 2, so 1000 rendered frames move the cursor 2000
        // frames, or 4000 bytes.
        struct tCase {
            int32_t fVolume;
            int32_t fPan;
            uint32_t fFrequency;
            double fLeft;  // RMS against full level
            double fRight;
            int32_t fCursorAfter1000;
        } cases[] = {
            {0, 0, 0, 1.0, 1.0, 2000},      {-602, 0, 0, 0.5, 0.5, 2000}, {-10000, 0, 0, 0.0, 0.0, 2000},
            {0, -10000, 0, 1.0, 0.0, 2000}, {0, 602, 0, 0.5, 1.0, 2000},  {0, 0, 44100, 1.0, 1.0, 4000},
        };
        double full = 0.0;
        for (const tCase& c : cases) {
            std::unique_ptr<tSoundBuffer> buffer = Make(*fDevice, 44100, Mono16());
            Fill(*buffer, 44100);
            ASSERT_EQ(buffer->SetVolume(c.fVolume), kSoundOk);
            ASSERT_EQ(buffer->SetPan(c.fPan), kSoundOk);
            ASSERT_EQ(buffer->SetFrequency(c.fFrequency), kSoundOk);
            ASSERT_EQ(buffer->Play(0, 0, kSoundPlayLooping), kSoundOk);
            std::vector<float> out = Render(*fDevice, 1000);
            uint32_t cursor = 0;
            ASSERT_EQ(buffer->GetCurrentPosition(cursor), kSoundOk);
            EXPECT_NEAR(static_cast<double>(cursor), c.fCursorAfter1000, 2.0) << c.fVolume << " " << c.fPan;
            // The first case sets the reference for all the others, so it must stay the one with
            // full volume, centre pan and pitch 1.
            if (full == 0.0)
                full = Rms(out, 0);
            EXPECT_NEAR(Rms(out, 0) / full, c.fLeft, 0.01) << c.fVolume << " " << c.fPan << " " << c.fFrequency;
            EXPECT_NEAR(Rms(out, 1) / full, c.fRight, 0.01) << c.fVolume << " " << c.fPan << " " << c.fFrequency;
            ASSERT_EQ(buffer->Stop(), kSoundOk);
        }
        // With these flags frequency and pan cannot be set, unlike on the buffers above. The
        // volume is one below the floor of -10000, and position 400 is one past the last byte.
        std::unique_ptr<tSoundBuffer> fixed = Make(*fDevice, 400, Mono16(), 0x80);
        EXPECT_EQ(fixed->SetFrequency(11025), kSoundInvalidParam);
        EXPECT_EQ(fixed->SetPan(100), kSoundInvalidParam);
        EXPECT_EQ(fixed->SetVolume(-10001), kSoundInvalidParam);
        EXPECT_EQ(fixed->SetCurrentPosition(400), kSoundInvalidParam);
    });
}

TEST_F(OpenAlSoundDevice, ThreeDBuffersKeepTheHandednessAndTheDistanceLaw)
{
    mInChild([&] {
        tSoundBufferDesc primary;
        primary.fFlags = kSoundPrimaryBuffer | kSoundCtrl3D;
        std::unique_ptr<tSoundBuffer> first;
        ASSERT_EQ(fDevice->CreateSoundBuffer(primary, first), kSoundOk);
        std::unique_ptr<tSoundListener> listener;
        ASSERT_EQ(first->QueryInterface(listener), kSoundOk);
        // Facing +z with +y up, the callers' left-handed space has +x on the right. Taken
        // unconverted as right-handed, the same vectors would put +x on the left and swap the
        // first two cases.
        ASSERT_EQ(listener->SetOrientation(0, 0, 1, 0, 1, 0, kSoundApplyImmediate), kSoundOk);
        struct tCase {
            float fX, fZ;
        } cases[] = {{-2, 0}, {2, 0}, {0, 1}, {0, 2}};
        std::vector<std::pair<double, double>> levels;
        for (const tCase& c : cases) {
            std::unique_ptr<tSoundBuffer> buffer = Make(*fDevice, 44100, Mono16(), 0xF0);
            Fill(*buffer, 44100);
            std::unique_ptr<tSound3DBuffer> side;
            ASSERT_EQ(buffer->QueryInterface(side), kSoundOk);
            // Deferred settings take effect without a commit call, which is why none follows.
            ASSERT_EQ(side->SetMinDistance(1.0f, kSoundApplyDeferred), kSoundOk);
            ASSERT_EQ(side->SetPosition(c.fX, 0, c.fZ, kSoundApplyDeferred), kSoundOk);
            ASSERT_EQ(buffer->Play(0, 0, kSoundPlayLooping), kSoundOk);
            // Discarded, so that the start of the sound stays out of the measured levels.
            Render(*fDevice, 512);
            std::vector<float> out = Render(*fDevice, 4096);
            levels.push_back({Rms(out, 0), Rms(out, 1)});
        }
        EXPECT_GT(levels[0].first, 4 * levels[0].second);
        EXPECT_GT(levels[1].second, 4 * levels[1].first);
        // With minimum distance 1 and rolloff 1 the gain is 1/distance: 1 at z = 1 and 0.5 at z =
        // 2.
        EXPECT_NEAR(levels[3].first / levels[2].first, 0.5, 0.01);
    });
}

// The default output in a child with the wave back end: the file holds the tone.
int WaveDevice()
{
    tTestFolder folder;
    std::string wave = folder / "out.wav";
    if (!SelectAudioBackend("wave", wave.c_str(), folder.Path().c_str()))
        return 2;
    {
        // The inner scope destroys the buffer and then the device before the file is read below.
        std::unique_ptr<tOpenAlSoundDevice> device =
            tOpenAlSoundDevice::Open(tOpenAlSoundDevice::eOutput::kDevice, kRate);
        if (!device)
            return 3;
        // 22050 bytes, which is 11025 frames or half a second of tone.
        std::unique_ptr<tSoundBuffer> buffer = Make(*device, 2 * kRate / 2, Mono16());
        Fill(*buffer, 2 * kRate / 2);
        if (buffer->Play(0, 0, 0) != kSoundOk)
            return 4;
        uint32_t status = kSoundStatusPlaying;
        // The feeder stops the buffer at its end; a hang guard of 10 s.
        for (int i = 0; i < 2000 && status != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            buffer->GetStatus(status);
        }
        if (status != 0)
            return 5;
    }
    int peak = 0;
    for (int16_t value : ReadWaveSamples(wave))
        peak = std::max(peak, std::abs(static_cast<int>(value)));
    // The tone peaks at 12000, so the band of 500 either way shows that it reached the file at
    // unchanged level.
    return peak > 11500 && peak < 12500 ? 0 : 7;
}

TEST(OpenAlSoundDeviceOutput, TheDefaultOutputFeedsTheWaveBackEndUntilTheRingEnds)
{
    tChildProcess child([](tChildLink&) { return WaveDevice(); });
    const tChildEnd end = child.mWait();
    // On failure the printed exit code tells which step of WaveDevice gave up.
    EXPECT_TRUE(end.mExitedWith(0)) << end.fExitCode << " " << end.fSignal;
}

}  // namespace
