// A sound table played by number into OpenAL Soft's loopback device: the five sound parts
// in a registry of their own, the sound part's clock the rendered time, a service pass
// between 20 ms slices. sndgen writes the tones; the test writes the table. Each case
// runs in a child of its own: OpenAL Soft reads its configuration once per process.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundManagerParts.h"
#include "engine/sound/StandardSoundChannel.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "engine/sound/testing/RenderedSignalTestSupport.h"
#include "engine/sound/testing/SndgenTestSupport.h"
#include "engine/sound/testing/SoundPartTestSupport.h"
#include "platform/Mixer.h"
#include "platform/OpenAlSoundDevice.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nPlatform::tOpenAlSoundDevice;

constexpr uint32_t kRate = 22050;
constexpr uint32_t kSlice = kRate / 50;  // 20 ms

double gRenderedTime = 0.0;

double RenderedClock()
{
    return gRenderedTime;
}

struct tFinished {
    int32_t fCalls = 0;
    int32_t fUserData = 0;
    int32_t fTracking = 0;
    bool fCutOff = true;
};
tFinished gFinished;

void OnFinished(int32_t userData, int32_t t, bool cutOff)
{
    gFinished = {gFinished.fCalls + 1, userData, t, cutOff};
}

// The five sound parts and the clock in a registry of their own, in the engine's order.
struct tSoundParts {
    tPart::tRegistrySandbox fSandbox;
    nSoundTest::tManualClockPart fClock;
    twDebugPart fDebug;
    twMemoryPart fMemory;
    tAudioFileInfoPart fAudio;
    tAudioPriorityManagerPart fPriorities;
    tBasicSoundFileManager fManager;
    tChannelGroupManagerPart fGroups;
    twSoundPart fSound;
};

class SoundTableHeadline : public nEngineSoundTest::EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        nEngineSoundTest::MakeWave(fFolder / "a.wav", "tone:440:1000:100", "rate=22050 channels=1 bits=16");
        nEngineSoundTest::MakeWave(fFolder / "b.wav", "tone:660:1000:100", "rate=22050 channels=1 bits=16");
        const std::string a = fFolder / "a.wav";
        const std::string b = fFolder / "b.wav";
        // Columns: format, -, file, -, kind, -, variation leader, chain next, text, loop,
        // stream leader, links, sets, number, variants, -, -, classes, 19-22 ranges, 23, 24.
        fFolder.Write("sounds.txt", "class\tshots\t5\t2\tsame\r\n"
                                    "wave\t\t" +
                                        a +
                                        "\t\td\t\t\t\tten\tn\t\t1\t0\t10\t-1\t\t\t\t\t\t\t\t0\t0\r\n"
                                        "wave\t\t" +
                                        b +
                                        "\t\td\t\t\t\televen\tn\t\t1\t0\t11\t-1\t\t\tshots\t\t\t\t\t0\t0\r\n"
                                        "wave\t\t" +
                                        a +
                                        "\t\td\t\t\t13\ttwelve\tn\t12\t1\t0\t12\t-1\t\t\t\t\t\t\t\t0\t0\r\n"
                                        "wave\t\t" +
                                        b +
                                        "\t\td\t\t\t\tthirteen\tn\t12\t1\t0\t13\t-1\t\t\t\t\t\t\t\t0\t0\r\n"
                                        "wave\t\t" +
                                        std::string(fFolder / "missing.wav") +
                                        "\t\td\t\t\t\tgone\tn\t\t1\t0\t14\t-1\t\t\t\t\t\t\t\t0\t0\r\n");
    }

    // The parts on a loopback device in a child, the table loaded; body runs there and
    // its failures make the child exit 1.
    void mInChild(const std::function<void()>& body)
    {
        nPlatform::tChildProcess child([&](nPlatform::tChildLink&) {
            if (!nPlatform::SelectAudioBackend("null", "", fFolder.Path().c_str()))
                return 3;
            fParts = std::make_unique<tSoundParts>();
            tPart::mSelectAll();
            tPart::mStartAll();
            tSoundInitInfo info;
            info.mSetWindowHandle(1);
            info.mSetSoundMemoryBlockCount(64);
            info.mSetSamplesPerSecond(static_cast<int32_t>(kRate));
            info.mSetDeviceMaker([this](const tSoundInitInfo& record) -> std::unique_ptr<nPlatform::tSoundDevice> {
                auto device = tOpenAlSoundDevice::Open(tOpenAlSoundDevice::eOutput::kLoopback,
                                                       static_cast<uint32_t>(record.mGetSamplesPerSecond()));
                fDevice = device.get();
                return device;
            });
            if (!fParts->fSound.mInitialize(&info))
                return 2;
            gRenderedTime = 1000000.0;
            fParts->fSound.mSetTimeFunction(&RenderedClock);
            EXPECT_EQ(RegisterStandardFormats(), 13);
            const std::string table = fFolder / "sounds.txt";
            fParts->fManager.mLoadSoundTable(table.c_str(), 0, -1);
            // Only the test's passes serve the channels. The streaming group's channel,
            // made at the load, holds its set-up commands (and so reads busy to a
            // reservation) until a pass has run them: the reader's passes may or may not
            // have come by now, so one pass here, before any play.
            StopAsynchReader();
            fParts->fSound.mServiceChannels();
            for (const int32_t n : {10, 11, 12, 13})
                EXPECT_NE(fParts->fManager.mGetPlayInfo(n)->mGetAudioFileHandle(), tAFPlayInfo::kNoHandle) << n;
            EXPECT_EQ(Count("Could not open file"), 1);
            body();
            mStopParts();
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        const nPlatform::tChildEnd end = child.mWait();
        EXPECT_TRUE(end.mExitedWith(0)) << end.fExitCode << " " << end.fSignal;
    }

    // In reverse order; nothing is left behind.
    void mStopParts()
    {
        tSoundParts& p = *fParts;
        p.fSound.mShutdown();
        p.fSound.mStop();
        p.fGroups.mStop();
        p.fManager.mStop();
        p.fPriorities.mStop();
        p.fAudio.mStop();
        // Every sound buffer the platform part made (the primary one and each channel's)
        // is released again.
        EXPECT_GT(twStandardSoundChannel::NumberCreated(), 0);
        EXPECT_EQ(twStandardSoundChannel::NumberCreated(), twStandardSoundChannel::NumberReleased());
        EXPECT_EQ(p.fGroups.mGetGroupCount(), 0);
        EXPECT_EQ(p.fManager.mGetBusyTrackingSlots(), 0);
        EXPECT_EQ(p.fManager.mGetPlayInfoCapacity(), 0);
        EXPECT_EQ(p.fPriorities.mGetClassCount(), 0);
        EXPECT_EQ(p.fPriorities.mGetTrackedCount(), 0);
        EXPECT_EQ(p.fAudio.mGetAudioFileCount(), 0);
    }

    // One 20 ms slice rendered, the clock moved on, a service pass.
    void mSlice()
    {
        std::vector<float> slice(2 * kSlice);
        fDevice->Render(slice.data(), kSlice);
        for (uint32_t i = 0; i < kSlice; ++i) {
            fLeft.push_back(slice[2 * i]);
            fRight.push_back(slice[2 * i + 1]);
        }
        gRenderedTime += 1e6 * kSlice / kRate;
        fParts->fSound.mServiceChannels();
    }
    void mSlices(size_t frames)
    {
        while (fLeft.size() < frames)
            mSlice();
    }
    tBasicSoundFileManager& mManager() { return fParts->fManager; }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<tSoundParts> fParts;
    tOpenAlSoundDevice* fDevice = nullptr;
    std::vector<float> fLeft;
    std::vector<float> fRight;
};

using nEngineSoundTest::Peak;

double Frequency(const std::vector<float>& side, size_t from, size_t to)
{
    return nEngineSoundTest::RisingCrossingFrequency(side, from, to, kRate);
}

TEST_F(SoundTableHeadline, ASoundPlaysByNumberAtItsVolumeAndPanAndIsReportedFinished)
{
    mInChild([this] {
        const int32_t t = mManager().mPlaySound(10, 5, 0.0, -99999999, -1, -1, -1, &OnFinished, nullptr);
        ASSERT_EQ(t, 0x00020000);
        const size_t start = fLeft.size();
        while (gFinished.fCalls == 0 && fLeft.size() < 3 * kRate)
            mSlice();
        EXPECT_NEAR(Frequency(fLeft, start, start + kRate / 2), 440.0, 2.0);
        EXPECT_NEAR(Peak(fLeft, start, start + kRate), 1.0, 0.02);
        EXPECT_NEAR(Peak(fRight, start, start + kRate), 1.0, 0.02);
        EXPECT_EQ(gFinished.fCalls, 1);
        EXPECT_EQ(gFinished.fUserData, 5);
        EXPECT_EQ(gFinished.fTracking, 0x00020000);
        EXPECT_FALSE(gFinished.fCutOff);

        const size_t again = fLeft.size();
        ASSERT_NE(mManager().mPlaySound(10, 6, 0.0, -99999999, 50, -1, -100, &OnFinished, nullptr), 0);
        while (gFinished.fCalls == 1 && fLeft.size() < again + 3 * kRate)
            mSlice();
        EXPECT_NEAR(Peak(fLeft, again, fLeft.size()), 0.50, 0.01);
        EXPECT_LT(Peak(fRight, again, fLeft.size()), 1e-3);
    });
}

// Three equal plays in a class of two: the oldest fades out over 500 ms, the newest waits
// for it. The first plays on the left, the second on the right, the third on the left.
// A pass sets the fade's level for the part's time; the mixer ramps to it over the slice
// rendered next, so the level of the fade's 250 ms is heard one slice later, read over
// 3 ms (two periods) around it.
TEST_F(SoundTableHeadline, AThirdEqualShotFadesTheFirstOutAndWaitsForIt)
{
    mInChild([this] {
        const int32_t first = mManager().mPlaySound(11, 1, 0.0, 100, -1, -1, -100, nullptr, nullptr);
        ASSERT_NE(first, 0);
        mSlice();
        ASSERT_NE(mManager().mPlaySound(11, 2, 0.0, 100, -1, -1, 100, nullptr, nullptr), 0);
        mSlice();
        const size_t call = fLeft.size();
        ASSERT_NE(mManager().mPlaySound(11, 3, 0.0, 100, -1, -1, -100, nullptr, nullptr), 0);
        const size_t ms = kRate / 1000;
        mSlices(call + 1000 * ms);
        const size_t around = 3 * ms / 2;
        EXPECT_NEAR(Peak(fLeft, call, call + 10 * ms), 1.0, 0.02);
        const size_t heard = call + 250 * ms + kSlice;
        EXPECT_NEAR(Peak(fLeft, heard - around, heard + around), 0.5, 0.025);
        // The second plays on untouched.
        EXPECT_NEAR(Peak(fRight, call + 400 * ms, call + 500 * ms), 1.0, 0.02);
        // The third starts where the first has gone silent, not before 500 ms (by 100 ms
        // the first is below 0.9).
        size_t start = call + 100 * ms;
        while (start < fLeft.size() && Peak(fLeft, start, start + ms) < 0.9)
            start += ms;
        EXPECT_GE(start, call + 500 * ms);
        EXPECT_LT(start, call + 540 * ms);
        EXPECT_LT(Peak(fLeft, start - ms, start), 0.05);
        EXPECT_FALSE(mManager().mIsCurrentTracking(first));
    });
}

// Sound 12 streams a.wav and its chain plays 13 (b.wav) on in the same group: heard in
// 256-frame windows, 440 Hz turns into 660 Hz one second in, within one window, and no
// window between is silent.
TEST_F(SoundTableHeadline, AChainedSoundPlaysOnWithoutAGap)
{
    mInChild([this] {
        const size_t call = fLeft.size();
        ASSERT_NE(mManager().mPlaySound(12, 7, 0.0, -99999999, -1, -1, -1, nullptr, nullptr), 0) << Text();
        mSlices(call + 3 * kRate);
        size_t start = call;
        while (start < fLeft.size() && std::fabs(fLeft[start]) < 0.01f)
            ++start;
        ASSERT_LT(start, call + kRate / 10);
        constexpr size_t kWindow = 256;
        size_t joint = start;
        while (joint + kWindow < start + 2 * kRate && Frequency(fLeft, joint, joint + kWindow) < 550.0) {
            EXPECT_GT(Peak(fLeft, joint, joint + kWindow), 0.9) << (joint - start);
            joint += kWindow;
        }
        EXPECT_NEAR(static_cast<double>(joint), static_cast<double>(start + kRate), static_cast<double>(kWindow));
        EXPECT_NEAR(Frequency(fLeft, start, start + kRate / 2), 440.0, 2.0);
        EXPECT_NEAR(Frequency(fLeft, start + kRate + kWindow, start + kRate + kWindow + kRate / 2), 660.0, 2.0);
        EXPECT_GT(Peak(fLeft, start + kRate + kWindow, start + 2 * kRate - kWindow), 0.9);
        EXPECT_LT(Peak(fLeft, start + 2 * kRate + kWindow, fLeft.size()), 1e-3);
    });
}

TEST_F(SoundTableHeadline, TheTestPlayerPlaysEachSoundInTurnAndEnds)
{
    mInChild([this] {
        fParts->fClock.fRealTime.store(true);
        mManager().mStartTestSequence(300, 10, 13);
        // The player goes by the real clock, which slices rendered as fast as they can
        // outrun: the hang guard is a minute of real time, not a count of slices.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (mManager().mIsTestActive() && std::chrono::steady_clock::now() < guard) {
            mSlice();
            mManager().mUpdate();
        }
        EXPECT_FALSE(mManager().mIsTestActive());
        EXPECT_EQ(Count("Playing sound #11"), 1);
        EXPECT_EQ(Count("Playing sound #12"), 1);
    });
}

}  // namespace
