// Audio-file segments and the registry: blocks dropped and kept by use, short reads,
// loads queued through the reader thread, clones outliving their file, stale handles
// and the read records.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioSelections.h"
#include "engine/sound/SoundTablesLock.h"
#include "engine/sound/SoundTrace.h"
#include "engine/sound/testing/AudioFileTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

using nEngineSoundTest::Chunk;
using nEngineSoundTest::FmtData;
using nEngineSoundTest::Le32;
using nEngineSoundTest::Riff;

class AudioFileSegmentTest : public nEngineSoundTest::AudioFileTest {
protected:
    // A 16-bit stereo WAV of 20000 data bytes (3 segments of at most 8192 when streaming).
    uint32_t Open(int32_t soundType)
    {
        std::string data(20000, '\0');
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i * 13 + i / 256);
        fData = data;
        fFolder.Write("s.wav", Riff(Chunk("fmt ", FmtData(2, 10000, 16)) + Chunk("data", data)));
        return CreateStandardAudioFile(0, Path("s.wav").c_str(), soundType, 1);
    }
    std::string fData;
};

TEST_F(AudioFileSegmentTest, TheLastUseOfAStreamingSegmentFreesItsBlockUnlessRetained)
{
    for (const int32_t type : {0x2, 0x2 | 0x800}) {
        SCOPED_TRACE(type);
        const uint32_t handle = Open(type);
        ASSERT_NE(handle, 0u);
        tBasicAudioFile* file = fAudio.mGetAudioFile(handle);
        tBasicFileMultiSoundSelection* selection = file->mGetSelectionSet(0, 0)->mGetSelection(1);
        selection->mSetFlag(0);
        EXPECT_EQ(file->mGetSegmentUseCount(1), 1);
        const uint8_t* bytes = selection->mLock();
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 8192), fData.substr(8192, 8192));
        selection->mUnlock();
        const uint32_t block = file->mGetSegmentHandle(1);
        ASSERT_NE(block, 0u);
        selection->mSetFlag(1);
        EXPECT_EQ(file->mGetSegmentUseCount(1), 0);
        const bool retained = (type & 0x800) != 0;
        EXPECT_EQ(file->mGetSegmentHandle(1) == block, retained);
        EXPECT_EQ(fBlocks->mIsValidHandle(block), retained);
        // A second drop below one use stays at 0.
        selection->mSetFlag(1);
        EXPECT_EQ(file->mGetSegmentUseCount(1), 0);
        fAudio.mRemoveAudioFile(handle);
        EXPECT_FALSE(fBlocks->mIsValidHandle(block));
    }
}

TEST_F(AudioFileSegmentTest, AShortReadShortensTheSelections)
{
    // The header promises 100 bytes; 100 follow it when the file opens, then it shrinks.
    const std::string head = std::string("\x0c\x00\x08\x01", 4) + Le32(11025) + Le32(100);
    fFolder.Write("short.snd", head + std::string(100, 'x'));
    const uint32_t handle = CreateStandardAudioFile(13, Path("short.snd").c_str(), 1, 1);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(fAudio.mGetDataLength(handle), 100);
    fFolder.Write("short.snd", head + std::string(40, 'x'));
    tBasicFileMultiSoundSelection* selection = fAudio.mGetAudioFile(handle)->mGetSelectionSet(0, 0)->mGetSelection(0);
    EXPECT_EQ(selection->mGetSoundLengthInBytes(), 100);
    ASSERT_NE(selection->mLock(), nullptr);
    selection->mUnlock();
    EXPECT_EQ(Count("Only 40 of 100 read!"), 1) << Text();
    EXPECT_EQ(Count("Reading Error! -- numRead = 40, selectionLength = 100"), 1);
    EXPECT_EQ(selection->mGetSoundLengthInBytes(), 40);
    EXPECT_EQ(selection->mGetAmountRead(), 40);

    // A header that promises more than the file holds is cut to what it holds.
    fFolder.Write("long.snd", head + std::string(30, 'y'));
    const uint32_t cut = CreateStandardAudioFile(13, Path("long.snd").c_str(), 2, 1);
    EXPECT_EQ(fAudio.mGetDataLength(cut), 30);
}

TEST_F(AudioFileSegmentTest, InInterruptModeASegmentLoadCompletesThroughTheReaderThread)
{
    // The part is made and goes while the reader thread is stopped (it publishes itself
    // as the current part before its fields are set).
    StopAsynchReader();
    auto owned = std::make_unique<nEngineSoundTest::tTableSoundPart>();
    nEngineSoundTest::tTableSoundPart& part = *owned;
    StartAsynchReader();
    // The part withdraws the process's blocks when it is made.
    fBlocks.reset();
    fBlocks = std::make_unique<tSoundMemoryBlockManager>(64, 8192);
    const uint32_t handle = Open(0x2);
    ASSERT_NE(handle, 0u) << Text();
    tBasicFileMultiSoundSelection* selection = fAudio.mGetAudioFile(handle)->mGetSelectionSet(0, 0)->mGetSelection(2);
    part.mEnterInterruptMode();
    // The first lock queues the read and has nothing yet.
    EXPECT_EQ(selection->mLock(), nullptr);
    EXPECT_TRUE(selection->mAreWeReading());
    // The reader thread waits while the interrupt pass runs.
    part.mLeaveInterruptMode();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (selection->mAreWeReading() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_FALSE(selection->mAreWeReading());
    // The deferred text comes out here or with the reader thread's next text.
    do
        FlushAsynchErrors();
    while (!Printed("Start aread 3616") && std::chrono::steady_clock::now() < giveUp);
    EXPECT_TRUE(Printed("Start aread 3616")) << Text();
    {
        // As the sound part's callers do: under the control lock the completion holds.
        tSoundTablesLock hold("test", __LINE__);
        const uint8_t* bytes = selection->mLock();
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3616), fData.substr(16384));
        selection->mUnlock();
    }
    // The completion ended its read record: the array went back.
    EXPECT_EQ(fAudio.mGetReadRecordCapacity(), 0);
    StopAsynchReader();
    owned.reset();
}

TEST_F(AudioFileSegmentTest, DeletingAFileWithLiveClonesCountsThem)
{
    const uint32_t handle = Open(0x2);
    tBasicAudioFile* file = fAudio.mGetAudioFile(handle);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->mGetSelectionReferences(), 3);
    tSoundSelection* first = file->mGetSelectionSet(0, 0)->mGetSelection(0)->mClone();
    tSoundSelection* second = file->mGetSelectionSet(0, 0)->mGetSelection(2)->mClone();
    EXPECT_EQ(file->mGetSelectionReferences(), 5);
    Clear();
    fAudio.mRemoveAudioFile(handle);
    EXPECT_EQ(Count("We are deleting a basicAudioFile that is still needed by 2 selections\n"), 1) << Text();
    // The clones outlive their file harmlessly.
    first->mRestoreData();
    delete first;
    delete second;
}

TEST_F(AudioFileSegmentTest, RegistryHandlesGoStaleAndReadRecordsComeAndGo)
{
    const uint32_t old = Open(0x1);
    ASSERT_NE(old, 0u);
    fAudio.mRemoveAudioFile(old);
    const uint32_t reused = Open(0x1);
    ASSERT_NE(reused, 0u);
    EXPECT_NE(reused, old);
    EXPECT_EQ(reused & 0xFFFFu, old & 0xFFFFu);
    EXPECT_EQ(fAudio.mGetAudioFile(old), nullptr);
    EXPECT_EQ(fAudio.mGetDataLength(old), 0);
    EXPECT_FALSE(fAudio.mAttachToChannel(old, 0, 0));
    fAudio.mRemoveAudioFile(old);
    EXPECT_EQ(fAudio.mGetAudioFileCount(), 1);

    const int32_t a = fAudio.mStartAsynchRead(reused, 0);
    const int32_t b = fAudio.mStartAsynchRead(reused, 2);
    ASSERT_EQ(fAudio.mGetReadRecordCapacity(), 128);
    ASSERT_NE(fAudio.mGetAsynchReadInfo(b), nullptr);
    EXPECT_EQ(fAudio.mGetAsynchReadInfo(b)->fSegment, 2);
    EXPECT_EQ(fAudio.mGetAsynchReadInfo(b)->fFileHandle, reused);
    EXPECT_EQ(fAudio.mGetAsynchReadInfo(500), nullptr);
    fAudio.mEndAsynchRead(a);
    EXPECT_EQ(fAudio.mGetAsynchReadInfo(a), nullptr);
    fAudio.mEndAsynchRead(a);
    EXPECT_EQ(fAudio.mGetReadRecordCapacity(), 128);
    fAudio.mEndAsynchRead(b);
    EXPECT_EQ(fAudio.mGetReadRecordCapacity(), 0);
    const int32_t c = fAudio.mStartAsynchRead(reused, 1);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(fAudio.mGetReadRecordCapacity(), 64);

    // A second set initialisation is refused.
    Clear();
    fAudio.mGetAudioFile(reused)->mGetSelectionSet(0, 0)->mInit(reused, 0, 0);
    EXPECT_TRUE(Printed("Hey what's the big idea!"));
    EXPECT_EQ(fAudio.mGetAudioFile(reused)->mGetSelectionSet(0, 0)->mGetSelection(1), nullptr);
}

}  // namespace
