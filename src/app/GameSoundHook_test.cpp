/*
 * Drives the sound hook through start, update and shutdown with a settings file made by each test
 * and a recording manager in place of the real one. Frame marks and voice numbers land in the same
 * vector, so their order shows which came first.
 */
#include "app/GameSoundHook.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "app/INIMgr.h"
#include "sound/VoiceManager.h"
#include "sound/testing/RecordingSndMgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nGameSoundHookTest {

// The recording manager that also notes its frames among the voice lines.
class tFramedSndMgr : public nSoundTest::tRecordingSndMgr {
public:
    void mUpdate() override { fVoices.push_back(-100); }
    void mShutdown() override { fShutDown = true; }
    bool fShutDown = false;
};

class GameSoundHookTest : public nFileInterfaceTest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        SetSndMgr(&fSound);
        ResetVoiceManager();
    }
    void TearDown() override
    {
        GetINIMgr()->mClose();
        ResetVoiceManager();
        // The manager in use is a member of this fixture, so it is replaced before the fixture is
        // destroyed.
        ResetSndMgr();
        FileTest::TearDown();
    }

    tFramedSndMgr fSound;
    tGameSoundHook fHook;
};

TEST_F(GameSoundHookTest, TheVoiceLevelComesFromTheSettingsAndGoesBackAtShutdown)
{
    MakeFile("work/VQX.INI", "[Sound]\r\nvoice=2\r\n");
    ASSERT_TRUE(OpenVqxIni());
    EXPECT_TRUE(fHook.mStart());
    EXPECT_EQ(VoiceMgr()->mGetLevel(), 2);
    EXPECT_EQ(VoiceMgr()->Say(8), 1) << "priority 2 speaks at level 2";
    EXPECT_EQ(VoiceMgr()->Say(40), 0);
    fHook.mUpdate();
    // The -100 comes from tFramedSndMgr's frame, the 1828 from the line accepted by Say(8).
    EXPECT_EQ(fSound.fVoices, (std::vector<int32_t>{-100, 1828})) << "the manager's frame, then the voice";
    // A level other than the 2 that was read shows that shutdown writes the current one.
    VoiceMgr()->mSetLevel(3);
    fHook.mShutdown();
    EXPECT_TRUE(fSound.fShutDown);
    EXPECT_TRUE(VoiceMgr()->mGetQueue().empty());
    EXPECT_EQ(GetINIMgr()->mGetSigned("Sound", "voice", -1), 3);
}

TEST_F(GameSoundHookTest, WithoutTheLineTheVoiceIsOffAndTheLineIsWritten)
{
    MakeFile("work/VQX.INI", "[3D]\r\nwindowed=1\r\n");
    ASSERT_TRUE(OpenVqxIni());
    fHook.mStart();
    EXPECT_EQ(VoiceMgr()->mGetLevel(), 0);
    EXPECT_EQ(VoiceMgr()->Say(0), 0);
    fHook.mShutdown();
    // The fallback of -1 tells a written 0 from a line that is not there.
    EXPECT_EQ(GetINIMgr()->mGetSigned("Sound", "voice", -1), 0);
}

TEST_F(GameSoundHookTest, AShutdownWithoutAStartLeavesTheVoiceLineAsItWas)
{
    MakeFile("work/VQX.INI", "[Sound]\r\nvoice=2\r\n");
    ASSERT_TRUE(OpenVqxIni());
    fHook.mShutdown();
    EXPECT_TRUE(fSound.fShutDown);
    EXPECT_EQ(GetINIMgr()->mGetSigned("Sound", "voice", -1), 2);
}

}  // namespace nGameSoundHookTest
