// Audio files attached to the channels of a memory sound part through their selection
// sets: segment order, a further link when every set is in use.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/AudioSelections.h"
#include "engine/sound/testing/AudioFileTestSupport.h"
#include "engine/sound/testing/SoundPartTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEngineSoundTest::Chunk;
using nEngineSoundTest::FmtData;
using nEngineSoundTest::Riff;

class AudioFileAttachTest : public nSoundTest::SoundPartTest {
protected:
    void SetUp() override
    {
        SoundPartTest::SetUp();
        // The test runs the passes itself.
        StopAsynchReader();
        ASSERT_TRUE(Initialize());
        // 10000 bytes of 16-bit mono: segments of 4096, 4096 and 1808 bytes.
        fFolder.Write("m.wav", Riff(Chunk("fmt ", FmtData(1, 22050, 16)) + Chunk("data", std::string(10000, 'a'))));
        fHandle = CreateStandardAudioFile(0, (fFolder / "m.wav").c_str(), tSoundChannelFormat::kStreaming, 1);
        ASSERT_NE(fHandle, 0u) << Text();
    }
    void TearDown() override
    {
        // As the parts stop: the channels (and their hold on the selections) go first.
        fPart.mShutdown();
        fAudio.mStop();
        SoundPartTest::TearDown();
    }
    // The selections queued on a channel, in order.
    std::vector<tSoundSelection*> Queued(int32_t channel)
    {
        std::vector<tSoundSelection*> selections;
        tSoundCommandList& list = *Channel(channel).mGetAttachmentList();
        for (int32_t command = list.mGetHead(); command != -1; command = list.mGetNext(command))
            selections.push_back(fPart.mGetSoundChannelCommand(command)->mGetSelection());
        return selections;
    }

    tAudioFileInfoPart fAudio;
    nPlatform::tTestFolder fFolder;
    uint32_t fHandle = 0;
};

TEST_F(AudioFileAttachTest, ASetAttachesItsSegmentsInOrderAndABusySetAddsALink)
{
    tBasicAudioFile* file = fAudio.mGetAudioFile(fHandle);
    ASSERT_EQ(file->mGetNumberOfSegments(), 3);
    const int32_t first = MakeChannel(tSoundChannelFormat::kStreaming);
    const int32_t second = MakeChannel(tSoundChannelFormat::kStreaming);
    ASSERT_TRUE(fAudio.mAttachToChannel(fHandle, first, 0));
    tSelectionSet* set = file->mGetSelectionSet(0, 0);
    const std::vector<tSoundSelection*> queued = Queued(first);
    ASSERT_EQ(queued.size(), 3u);
    for (int32_t s = 0; s < 3; ++s)
        EXPECT_EQ(queued[static_cast<size_t>(s)], set->mGetSelection(s)) << s;
    EXPECT_TRUE(set->mIsInUse());
    EXPECT_EQ(fAudio.mGetNumberOfLinks(fHandle), 1);

    // The only set is in use: a second link is made and its set attached.
    ASSERT_TRUE(fAudio.mAttachToChannel(fHandle, second, 0));
    EXPECT_EQ(fAudio.mGetNumberOfLinks(fHandle), 2);
    tSelectionSet* added = file->mGetSelectionSet(1, 0);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(Queued(second).size(), 3u);
    EXPECT_EQ(Queued(second)[0], added->mGetSelection(0));
    EXPECT_EQ(file->mGetSelectionReferences(), 6);

    // A set in use refuses a direct attach.
    Clear();
    EXPECT_FALSE(set->mAttachToChannel(second));
    EXPECT_TRUE(Printed("Attach failed -- we were already in use..."));
    // A depth beyond the file's is no set at all.
    EXPECT_FALSE(fAudio.mAttachToChannel(fHandle, first, 1));
}

}  // namespace
