/*
 * The tests drive the start-up and shutdown of the sound manager through real INI text in a
 * temporary folder and look at which manager SndMgr() then answers. StartSoundManager either
 * leaves the silent manager selected or switches to a tRecordingMgr, which inherits the volume
 * handling of tSndMgr_None and notes the calls it gets. ShutdownSoundManager then writes the
 * volumes back, and the tests read them from the file's text. The selected manager is shared state
 * outside the fixture.
 */
#include "sound/SndMgr.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "sound/SoundSettings.h"

#include <gtest/gtest.h>

namespace {

// A stand-in real manager that records what the start-up hands it.
class tRecordingMgr : public tSndMgr_None {
public:
    bool mInit(void* window) override
    {
        fWindow = window;
        ++fInits;
        // Reports a failed start. The enabled test still expects its volumes to arrive, because
        // StartSoundManager drops this result and carries on.
        return false;
    }
    void mShutdown() override { ++fShutdowns; }
    void mSetMaxChannels(int32_t count) override { fMaxChannels = count; }
    void* fWindow = nullptr;
    int fInits = 0;
    int fShutdowns = 0;
    // Zero differs from both the default 8 and the 12 read from a file, so a match in a test
    // proves that the call arrived.
    int32_t fMaxChannels = 0;
};

class SndMgrTest : public ::testing::Test {
protected:
    // Must come before Open, which names VQX.INI without a folder and relies on the root set here.
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    // Puts the text on disk first because OpenINIFile takes a name, not text. The result can be
    // null, hence the assertions in the tests, and the caller ends its use with mRelease.
    tINIFile* Open(const std::string& text)
    {
        nTestFiles::WriteText(fFolder / "VQX.INI", text);
        return OpenINIFile("VQX.INI");
    }

    nPlatform::tTestFolder fFolder;
};

TEST_F(SndMgrTest, TheSilentManagerAcceptsEverythingAndPlaysNothing)
{
    tSndMgr_Base* manager = SndMgr();
    EXPECT_EQ(manager, &SilentSndMgr());
    EXPECT_TRUE(manager->mInit(nullptr));
    // The start calls answer 1 although nothing plays, and mIsPlaying(1) below is false. A
    // non-zero result is therefore no proof of an audible sound.
    EXPECT_EQ(manager->mPlay(5, -1), 1u);
    EXPECT_EQ(manager->mPlayVoice(1400, 0), 1u);
    EXPECT_EQ(manager->mStartTractorSound(3), 1u);
    EXPECT_EQ(manager->mStartSphereSound(2, 3), 1u);
    EXPECT_EQ(manager->mStartSphereSound(9, 3), 1u);
    EXPECT_FALSE(manager->mIsPlaying(1));
    EXPECT_FALSE(manager->mIsMusicPlaying());
    EXPECT_EQ(manager->mGetMusic(), 1);
    EXPECT_EQ(manager->mGetGlobalVolume(), 100);
    EXPECT_EQ(manager->mGetVoiceVolume(), 100);
    EXPECT_EQ(manager->mGetMusicVolume(), 100);
    // The silent manager stores volumes as given, without clamping: 150 and -4 come back
    // unchanged.
    manager->mSetGlobalVolume(150);
    manager->mSetVoiceVolume(-4);
    manager->mSetMusicVolume(7);
    EXPECT_EQ(manager->mGetGlobalVolume(), 150);
    EXPECT_EQ(manager->mGetVoiceVolume(), -4);
    EXPECT_EQ(manager->mGetMusicVolume(), 7);
    manager->mPlayMusic(28);
    manager->mFadeMusic(100.0, false);
    // Code that waits for music to end must not hang on the silent manager. The loop has to stop
    // at its first check, even after mPlayMusic and a fade, and the cap of 1000 ends the test if
    // that ever changes.
    int waits = 0;
    while (manager->mIsMusicPlaying() && waits < 1000)
        ++waits;
    EXPECT_EQ(waits, 0);
    manager->mStop(1);
    manager->mStopAll();
    manager->mStartAmbient(251);
    manager->mStopAmbient();
    manager->mStopTractorSound(1, 3);
    manager->mStopSphereSound(1, 0, 3);
    manager->mCueA(101);
    manager->mCueB(1);
    manager->mUpdate();
    manager->mShutdown();
}

TEST_F(SndMgrTest, DisabledSoundKeepsTheSilentManagerAndRoundTripsTheVolumes)
{
    tRecordingMgr real;
    tINIFile* ini = Open("[Sound]\r\nDisable=1\r\n");
    ASSERT_NE(ini, nullptr);
    // A non-zero Disable skips SetSndMgr, so the recorder is passed in but gets no mInit call.
    StartSoundManager(*ini, &real, nullptr);
    EXPECT_EQ(SndMgr(), &SilentSndMgr());
    EXPECT_EQ(real.fInits, 0);
    EXPECT_EQ(SndMgr()->mPlay(1, 2), 1u);
    EXPECT_FALSE(SndMgr()->mIsPlaying(1));
    EXPECT_FALSE(SndMgr()->mIsMusicPlaying());
    EXPECT_EQ(SndMgr()->mGetMusic(), 1);
    EXPECT_EQ(SndMgr()->mGetGlobalVolume(), 100);
    // The music and voice defaults of 50 come from StartSoundManager, which sets volumes on
    // whichever manager is selected, the silent one included.
    EXPECT_EQ(SndMgr()->mGetMusicVolume(), 50);
    EXPECT_EQ(SndMgr()->mGetVoiceVolume(), 50);
    // Changed after the start, so finding 33 in the file shows that shutdown asks the manager and
    // does not repeat the start value.
    SndMgr()->mSetMusicVolume(33);
    EXPECT_TRUE(ShutdownSoundManager(*ini));
    // The text is read only after the release, so the test does not depend on the values reaching
    // the disk any earlier.
    ini->mRelease();

    std::string text = nPlatform::ReadFileText(fFolder / "VQX.INI");
    EXPECT_NE(text.find("Disable=1"), std::string::npos);
    EXPECT_NE(text.find("GlobalVolume=100"), std::string::npos);
    EXPECT_NE(text.find("MusicVolume=33"), std::string::npos);
    EXPECT_NE(text.find("VoiceVolume=50"), std::string::npos);
}

TEST_F(SndMgrTest, EnabledSoundSwitchesToTheRealManagerWithTheFileValues)
{
    tRecordingMgr real;
    // All four numbers differ from the defaults 8, 100, 50 and 50 and from one another, so a
    // swapped key or an ignored value would show.
    tINIFile* ini = Open("[Sound]\r\nMaxChannels=12\r\nGlobalVolume=80\r\nMusicVolume=20\r\nVoiceVolume=70\r\n");
    ASSERT_NE(ini, nullptr);
    // Only the address matters: it checks that the window pointer reaches mInit unchanged.
    int window = 0;
    StartSoundManager(*ini, &real, &window);
    EXPECT_EQ(SndMgr(), &real);
    EXPECT_EQ(real.fInits, 1);
    EXPECT_EQ(real.fWindow, &window);
    EXPECT_EQ(real.fMaxChannels, 12);
    EXPECT_EQ(real.mGetGlobalVolume(), 80);
    EXPECT_EQ(real.mGetMusicVolume(), 20);
    EXPECT_EQ(real.mGetVoiceVolume(), 70);
    // The silent manager is untouched by the switch.
    EXPECT_EQ(SilentSndMgr().mGetMusicVolume(), 100);
    real.mSetVoiceVolume(10);
    EXPECT_TRUE(ShutdownSoundManager(*ini));
    EXPECT_EQ(real.fShutdowns, 1);
    ini->mRelease();
    std::string text = nPlatform::ReadFileText(fFolder / "VQX.INI");
    EXPECT_NE(text.find("VoiceVolume=10"), std::string::npos);
    EXPECT_NE(text.find("GlobalVolume=80"), std::string::npos);
    // Deselects the recorder while it still exists, since it is a local of this test.
    ResetSndMgr();
    EXPECT_EQ(SndMgr(), &SilentSndMgr());
}

TEST_F(SndMgrTest, NoSoundSectionGivesTheDefaults)
{
    tRecordingMgr real;
    // Without [Sound] no key is found, so the values are the defaults given in StartSoundManager.
    // Disable defaults to 0, which selects the recorder.
    tINIFile* ini = Open("[Other]\r\nx=1\r\n");
    ASSERT_NE(ini, nullptr);
    StartSoundManager(*ini, &real, nullptr);
    EXPECT_EQ(SndMgr(), &real);
    EXPECT_EQ(real.fMaxChannels, 8);
    EXPECT_EQ(real.mGetGlobalVolume(), 100);
    EXPECT_EQ(real.mGetMusicVolume(), 50);
    EXPECT_EQ(real.mGetVoiceVolume(), 50);
    ini->mRelease();
}

}  // namespace
