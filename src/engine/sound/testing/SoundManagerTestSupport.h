#pragma once
// Test support: the four table parts (audio files, priorities, sound-file manager,
// channel groups) over a memory sound part whose reader is stopped, with a small WAV
// "s.wav" in a test folder; the parts stop in reverse order after each test.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundManagerParts.h"
#include "engine/sound/testing/AudioFileTestSupport.h"
#include "engine/sound/testing/SoundPartTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace nSoundTest {

class SoundManagerTest : public SoundPartTest {
public:
    void SetUp() override
    {
        SoundPartTest::SetUp();
        StopAsynchReader();
        ASSERT_TRUE(Initialize());
        using nEngineSoundTest::Chunk;
        using nEngineSoundTest::FmtData;
        using nEngineSoundTest::Riff;
        fFolder.Write("s.wav", Riff(Chunk("fmt ", FmtData(1, 22050, 16)) + Chunk("data", std::string(3000, 'a'))));
    }
    void TearDown() override
    {
        fManager.mStop();
        fGroups.mStop();
        fPart.mShutdown();
        fPriorities.mStop();
        fAudio.mStop();
        SoundPartTest::TearDown();
    }

    std::string Wave() const { return fFolder / "s.wav"; }

    nPlatform::tTestFolder fFolder;
    tAudioFileInfoPart fAudio;
    tAudioPriorityManagerPart fPriorities;
    tBasicSoundFileManager fManager;
    tChannelGroupManagerPart fGroups;
};

}  // namespace nSoundTest
