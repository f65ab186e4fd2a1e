// A tone played on the default output through the wave back end, with the reader thread
// running the passes on the real clock, in a child process of its own.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/testing/PlatformSoundTestSupport.h"
#include "engine/sound/testing/SndgenTestSupport.h"
#include "platform/Mixer.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Carries the finish signal from the sound callback to the waiting test; fCalls is read and
// written under fLock.
struct tFinish {
    std::mutex fLock;
    std::condition_variable fDone;
    int32_t fCalls = 0;
};
tFinish gFinish;

void OnFinish(intptr_t, uint8_t)
{
    std::lock_guard<std::mutex> hold(gFinish.fLock);
    ++gFinish.fCalls;
    gFinish.fDone.notify_all();
}

class PlatformSoundDevice : public nEngineSoundTest::EngineSoundTest {
protected:
    nSoundTest::tManualClockPart fClock;
    nPlatform::tTestFolder fFolder;
};

// Stereo 16-bit frames of a WAV file that are not silent on both sides: a machine too
// busy to feed the device in time lets it play silence between periods.
std::vector<float> SoundingLeft(const std::string& path)
{
    // Samples alternate left and right, so a frame is the pair i and i + 1; a lone last sample is
    // ignored. Dividing by 32768 maps the 16-bit range to -1.0 up to just below 1.0.
    const std::vector<int16_t> samples = nPlatform::ReadWaveSamples(path);
    std::vector<float> left;
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        if (samples[i] != 0 || samples[i + 1] != 0)
            left.push_back(static_cast<float>(samples[i]) / 32768.0f);
    return left;
}

// The child process plays the tone and reports by exit code: 0 for success, 2 to 8 for the step
// that failed. The parent then measures the pitch and level of the recorded output file.
TEST_F(PlatformSoundDevice, TheReaderThreadPlaysAToneOutOnTheDefaultOutput)
{
    const std::string path = fFolder / "a.wav";
    const nEngineSoundTest::tWave wave =
        nEngineSoundTest::MakeWave(path, "tone:440:1000:100", "rate=22050 channels=1 bits=16");
    const std::vector<uint8_t> file = nPlatform::ReadFileAsBytes(path);
    // Cuts the sample data out of the file, so that the header is not played as sound.
    const std::vector<uint8_t> bytes(file.begin() + wave.fOffset, file.begin() + wave.fOffset + wave.fBytes);
    const std::string output = fFolder / "out.wav";
    nPlatform::tChildProcess child([&](nPlatform::tChildLink&) {
        if (!nPlatform::SelectAudioBackend("wave", output.c_str(), fFolder.Path().c_str()))
            return 2;
        // The wait below is in real seconds, so the clock has to advance on its own.
        fClock.fRealTime.store(true);
        twSoundPart part;
        part.mStart();
        tSoundInitInfo info;
        info.mSetWindowHandle(1);
        info.mSetSoundMemoryBlockCount(16);
        info.mSetSamplesPerSecond(22050);
        if (!part.mInitialize(&info))
            return 3;
        nSoundTest::tBytesSelection selection(bytes);
        const int32_t handle = part.mCreateSoundChannel(
            tSoundChannelFormat(static_cast<int32_t>(bytes.size()), 1, 22050, 16, tSoundChannelFormat::kStatic));
        if (handle < 0 || !part.mAttachSoundToChannel(handle, &selection) ||
            !part.mSetFinishSoundCallback(handle, &OnFinish, 0, true))
            return 4;
        StartAsynchReader();
        if (!part.mPlayChannel(handle))
            return 5;
        {
            std::unique_lock<std::mutex> wait(gFinish.fLock);
            // The predicate also covers a callback that came before the wait began, and a wake-up
            // without one. The enclosing block gives the lock back before shutdown.
            if (!gFinish.fDone.wait_for(wait, std::chrono::seconds(10), [] { return gFinish.fCalls > 0; }))
                return 6;
        }
        part.mShutdown();
        StopAsynchReader();
        const std::string text = Text();
        // The two start values differ, so counts that were never read could not pass as equal.
        long created = -1;
        long released = -2;
        const size_t at = text.find("Finishing up: Number created=");
        if (at == std::string::npos ||
            std::sscanf(text.c_str() + at, "Finishing up: Number created=%ld,numberReleased=%ld", &created,
                        &released) != 2)
            return 7;
        // Each platform object created must have been released, and at least two must have
        // existed.
        return created == released && created >= 2 ? 0 : 8;
    });
    const nPlatform::tChildEnd end = child.mWait();
    ASSERT_TRUE(end.mExitedWith(0)) << end.fExitCode << " " << end.fSignal;
    const std::vector<float> left = SoundingLeft(output);
    // At 22050 frames per second this asks for roughly 0.9 seconds of sound that is not silent.
    ASSERT_GT(left.size(), 20000u);
    double peak = 0.0;
    int32_t crossings = 0;
    for (size_t i = 1; i < left.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(left[i])));
        // A tone rises through zero once per cycle, so 440 crossings in 22050 frames mean 440 Hz.
        if (left[i - 1] < 0.0f && left[i] >= 0.0f)
            ++crossings;
    }
    EXPECT_NEAR(peak, 1.0, 0.02);
    EXPECT_NEAR(crossings * 22050.0 / static_cast<double>(left.size()), 440.0, 2.0);
}

}  // namespace
