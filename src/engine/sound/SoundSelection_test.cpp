// Sound selections: ranges, locking plain and file selections, queued reads in
// interrupt mode, finishing and cloning.
#include "engine/sound/SoundSelection.h"

#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundFileIO.h"
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/testing/EngineSoundTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives each test 64 known bytes on disk, an open file over them, a block manager and a sound part
// whose interrupt mode the test switches by hand. The selections are handed neither the manager
// nor the part, so both are set up here before a test body runs.
class SoundSelectionTest : public nEngineSoundTest::EngineSoundTest {
protected:
    void SetUp() override
    {
        EngineSoundTest::SetUp();
        // Made after the parts have started: a sound part alone cannot start (it needs
        // a clock part), and these tests need only its interrupt flag and pointer.
        fSoundPart = std::make_unique<nEngineSoundTest::tTableSoundPart>();
        fBlocks = std::make_unique<tSoundMemoryBlockManager>(8, 16);
        std::string bytes;
        // The byte at offset n is 'A' + n % 26, so the first byte of a read tells where it began:
        // offset 2 gives 'C', offset 4 gives 'E'. The last offset is 63, which the short-read test
        // relies on.
        for (int i = 0; i < 64; ++i)
            bytes += static_cast<char>('A' + i % 26);
        fFolder.Write("s.raw", bytes);
        ASSERT_TRUE(fFile.mOpenRead((fFolder / "s.raw").c_str()));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the file, the blocks and the sound part go
        // while the base fixture is still up.
        fFile.mClose();
        fBlocks.reset();
        fSoundPart.reset();
        EngineSoundTest::TearDown();
    }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nEngineSoundTest::tTableSoundPart> fSoundPart;
    std::unique_ptr<tSoundMemoryBlockManager> fBlocks;
    tSoundFileIO fFile;
};

int gDone = 0;
bool gAliveAtCallback = false;
void CountDone(int32_t userData)
{
    // Adds the value instead of one, so a single total checks both the number of calls and the
    // argument: one call with 3 gives 3, two would give 6.
    gDone += userData;
}

TEST_F(SoundSelectionTest, RangesAndReadPositions)
{
    tSoundSelection selection;
    // The second argument acts as a length: 100 bytes from -10 end at 90, and the 10 before zero
    // are cut off.
    EXPECT_EQ(selection.mSetRange(-10, 100), 0);
    EXPECT_EQ(selection.mGetSoundLengthInBytes(), 90);
    EXPECT_EQ(selection.mGetAmountRead(), 0);
    EXPECT_EQ(selection.mGetAmountPlayed(), 0);
    // 120 lies past the 90-byte range, so the amount read is held at 90 and nothing is left to
    // read.
    selection.mSetAmountRead(120);
    EXPECT_EQ(selection.mGetBytesLeftToRead(), 0);
    EXPECT_EQ(selection.mGetAmountRead(), 90);
    selection.mSetSoundLengthInBytes(-4);
    EXPECT_EQ(selection.mGetSoundLengthInBytes(), 0);
}

TEST_F(SoundSelectionTest, APurgedPlainSelectionCannotBeLockedAgain)
{
    const uint32_t handle = fBlocks->mAllocate(16, nullptr, 0);
    tSoundSelection selection(handle);
    selection.mSetSoundLengthInBytes(16);
    ASSERT_NE(selection.mLock(), nullptr);
    selection.mUnlock();
    fBlocks->mFree(handle);
    // A plain selection has a handle but no file to load from again, so once its block is freed a
    // lock can only give null.
    EXPECT_EQ(selection.mLock(), nullptr);
}

TEST_F(SoundSelectionTest, AFileSelectionLoadsAtOnceOutsideTheInterruptPass)
{
    tBasicFileSoundSelection selection;
    // Outside interrupt mode the bytes are read within this call and it returns 1; the queued case
    // below returns 0.
    EXPECT_EQ(selection.mSetFileSelection(&fFile, 0, 2, 20), 1);
    const uint8_t* bytes = selection.mLock();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3), "CDE");
    selection.mUnlock();
    // Purged by the manager, it reads its bytes again.
    fBlocks->mFree(selection.mGetMemoryHandle());
    bytes = selection.mLock();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 'C');
    selection.mUnlock();
    selection.mRelease();
    EXPECT_EQ(selection.mGetMemoryHandle(), 0u);
    EXPECT_EQ(selection.mGetFlag(), 1);
}

TEST_F(SoundSelectionTest, InInterruptModeALockQueuesAReadAndIsNullUntilItCompletes)
{
    tBasicFileSoundSelection selection;
    fSoundPart->mEnterInterruptMode();
    EXPECT_EQ(selection.mSetFileSelection(&fFile, 1, 4, 16), 0);
    EXPECT_TRUE(selection.mAreWeReading());
    EXPECT_EQ(gAsynchReadQueue->mPending(), 1);
    EXPECT_EQ(selection.mLock(), nullptr);
    fSoundPart->mLeaveInterruptMode();
    // The test drains the queue itself, on its own thread, so the read is known to be complete
    // before the next checks.
    while (gAsynchReadQueue->mDoOne()) {}
    EXPECT_FALSE(selection.mAreWeReading());
    const uint8_t* bytes = selection.mLock();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 'E');
    selection.mUnlock();
}

TEST_F(SoundSelectionTest, AShortQueuedReadLeavesTheLengthItGot)
{
    tBasicFileSoundSelection selection;
    fSoundPart->mEnterInterruptMode();
    // Asks for 16 bytes at offset 60 of a 64-byte file. Only 4 exist, so the length shrinks from
    // 16 to 4 and nothing counts as left to read.
    selection.mSetFileSelection(&fFile, 1, 60, 16);
    fSoundPart->mLeaveInterruptMode();
    while (gAsynchReadQueue->mDoOne()) {}
    EXPECT_EQ(selection.mGetSoundLengthInBytes(), 4);
    EXPECT_EQ(selection.mGetAmountRead(), 4);
    EXPECT_EQ(selection.mGetBytesLeftToRead(), 0);
}

TEST_F(SoundSelectionTest, AReleaseDoesNotWaitForAReadWithdrawnWithItsFile)
{
    tBasicFileSoundSelection selection;
    fSoundPart->mEnterInterruptMode();
    selection.mSetFileSelection(&fFile, 1, 0, 16);
    fSoundPart->mLeaveInterruptMode();
    ASSERT_TRUE(selection.mAreWeReading());
    // Closed while the read is still queued. Nothing in this test drains the queue, so a release
    // that waited for the read to complete would hang here.
    fFile.mClose();
    selection.mRelease();  // returns: the queue no longer holds the read
    EXPECT_FALSE(selection.mAreWeReading());
    EXPECT_EQ(selection.mGetMemoryHandle(), 0u);
}

// Records whether the selection was still alive when its callback ran.
struct tWatched : tSoundSelection {
    // Static, so that it can still be read after the selection itself has been deleted.
    static inline bool sAlive = false;
    tWatched() { sAlive = true; }
    ~tWatched() override { sAlive = false; }
};

TEST_F(SoundSelectionTest, FinishingCallsBackBeforeADeleteWhenDoneSelectionGoes)
{
    auto* selection = new tWatched();
    selection->mSetDonePlayingFunction([](int32_t) { gAliveAtCallback = tWatched::sAlive; });
    selection->mSetRange(0, 10);
    selection->mSetDeleteWhenDone();
    // The selection deletes itself in this call, so the pointer must not be used afterwards; the
    // checks below read statics instead.
    selection->mFinished();
    EXPECT_TRUE(gAliveAtCallback);
    EXPECT_FALSE(tWatched::sAlive);

    gDone = 0;
    // Lives on the stack and is not marked delete-when-done, so it outlives mFinished and its
    // state can be read below.
    tSoundSelection kept(0, &CountDone, 3);
    kept.mSetRange(0, 10);
    kept.mFinished();
    EXPECT_EQ(gDone, 3);
    // Finishing counts the whole range as played, although no byte of it was.
    EXPECT_EQ(kept.mGetAmountPlayed(), 10);
    EXPECT_EQ(kept.mGetFlag(), 1);
}

TEST_F(SoundSelectionTest, AClonesharesTheMemoryHandle)
{
    tBasicFileSoundSelection selection;
    ASSERT_EQ(selection.mSetFileSelection(&fFile, 1, 0, 16), 1);
    tSoundSelection* clone = selection.mClone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->mGetMemoryHandle(), selection.mGetMemoryHandle());
    EXPECT_EQ(clone->mGetSoundLengthInBytes(), 16);
    // The cast holds only because a clone has the same class as its source.
    EXPECT_EQ(static_cast<tBasicFileSoundSelection*>(clone)->mGetFile(), &fFile);
    EXPECT_EQ(clone->mGetLockedData(), nullptr);
    // The clone belongs to the caller.
    delete clone;
}

}  // namespace
