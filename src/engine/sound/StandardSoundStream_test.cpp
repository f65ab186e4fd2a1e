/*
 * Drives twStandardSoundChannel by hand against a fake sound device that logs its calls. The
 * fixture makes channels through the part and attaches selections filled with one repeated value,
 * so the bytes in the fake ring show which selection was copied where. A test sets the fake's play
 * cursor or status, clears the log just before the step it measures, calls mUpdateStream with a
 * time in microseconds, and then checks log, ring and channel state. The callbacks are plain
 * functions and report through globals, of which SetUp resets only gFinishes. The other globals
 * are set by the active mode test itself.
 */
#include "engine/sound/StandardSoundChannel.h"
#include "engine/sound/testing/PlatformSoundTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using nEngineSoundTest::PlatformSoundTest;
using nSoundTest::tBytesSelection;
using F = tSoundChannelFormat;

// Collects what CountFinish is told. An fInterrupted of -1 means that no finish was reported,
// which keeps it apart from 0 for a sound that played out and 1 for one that was cut off.
struct tFinishes {
    int32_t fCount = 0;
    int32_t fInterrupted = -1;
};
tFinishes gFinishes;

void CountFinish(intptr_t, uint8_t interrupted)
{
    ++gFinishes.fCount;
    gFinishes.fInterrupted = interrupted;
}

class StandardSoundStream : public PlatformSoundTest {
protected:
    void SetUp() override
    {
        PlatformSoundTest::SetUp();
        // The counter is a global and outlives the fixture, so without this a finish from one test
        // would be counted in the next.
        gFinishes = {};
    }
    // A streaming (or other) channel and its fake buffer state.
    twStandardSoundChannel* mStreaming(int32_t type = F::kStreaming, int32_t length = 65000, int32_t bits = 16)
    {
        twStandardSoundChannel* channel = mMake(tSoundChannelFormat(length, 1, 22050, bits, type));
        EXPECT_NE(channel, nullptr);
        if (channel != nullptr)
            channel->mSetFinishSoundCallback(&CountFinish);
        return channel;
    }
    tBytesSelection* mAttach(twStandardSoundChannel* channel, int32_t bytes, uint8_t value)
    {
        // The selection stays owned by the fixture and the part gets the raw pointer. Holding it
        // through unique_ptr keeps that address valid when the vector grows with later
        // attachments.
        fSelections.push_back(
            std::make_unique<tBytesSelection>(std::vector<uint8_t>(static_cast<size_t>(bytes), value)));
        EXPECT_TRUE(fPart->mAttachSoundToChannel(channel->mGetChannelHandle(), fSelections.back().get()));
        return fSelections.back().get();
    }
    // This is the state of the buffer created last, so with several channels a test must touch a
    // buffer's fake state before it makes the next channel.
    nPlatformTest::tFakeSoundBufferState& mFake() { return *fDevice->mLastBuffer(); }
    void TearDown() override
    {
        PlatformSoundTest::TearDown();
        // The selections go after the base's teardown, so the pointers given to the channels are
        // still valid while it runs.
        fSelections.clear();
    }

    std::vector<std::unique_ptr<tBytesSelection>> fSelections;
};

TEST_F(StandardSoundStream, ThePlayCursorIsReadAtMostEveryQuarterSecond)
{
    twStandardSoundChannel* channel = mStreaming();
    mAttach(channel, 400000, 1);
    channel->mSetAmountThatCanBeAdded(0);
    mFake().fPlayCursor = 60000;
    fDevice->mClearLog();
    EXPECT_TRUE(channel->mUpdateStream(2000000.0));
    // This update comes 100000 microseconds after the first, less than the quarter second of
    // 250000, so the log still holds a single GetCurrentPosition.
    EXPECT_TRUE(channel->mUpdateStream(2100000.0));
    EXPECT_EQ(fDevice->mCount("GetCurrentPosition"), 1);
    const int32_t played = channel->mGetAmountPlayed();
    EXPECT_EQ(played, 60000);
    channel->mSetAmountThatCanBeAdded(0);
    mFake().fPlayCursor = 1001;
    EXPECT_TRUE(channel->mUpdateStream(2250000.0));
    // The cursor has wrapped round the 65000-byte ring: 65000 - 60000 gives 5000 bytes up to the
    // end, plus 1000 from the start, makes 6000. The cursor of 1001 counts as 1000 because
    // positions are rounded down.
    EXPECT_EQ(channel->mGetAmountPlayed() - played, 6000);
    EXPECT_EQ(channel->mGetLastPlayPosition(), 1000);
}

TEST_F(StandardSoundStream, AQuarterFreeOrTheSelectionsEndStartsTheRefill)
{
    // A quarter of the 65000-byte ring is 16250, and the last row shows that exactly this much
    // free space is enough. With 10000 free the refill waits while the selection has 30000 bytes
    // left, but goes ahead when only 4000 are left and fit into the free space.
    struct tCase {
        int32_t fFree;
        int32_t fLeft;
        bool fRefills;
    } cases[] = {{20000, 30000, true}, {10000, 30000, false}, {10000, 4000, true}, {16250, 30000, true}};
    for (const tCase& c : cases) {
        twStandardSoundChannel* channel = mStreaming();
        mAttach(channel, c.fLeft, 7);
        channel->mSetAmountThatCanBeAdded(c.fFree);
        fDevice->mClearLog();
        EXPECT_TRUE(channel->mUpdateStream(2000000.0));
        EXPECT_EQ(fDevice->mCount("Lock"), c.fRefills ? 1 : 0) << c.fFree << " " << c.fLeft;
        EXPECT_EQ(fDevice->mOpenLocks(), 0);
        fPart->mReleaseSoundChannel(channel->mGetChannelHandle());
    }
}

TEST_F(StandardSoundStream, SelectionsFollowEachOtherAndTheRestIsSilence)
{
    // Silence depends on the sample width: 16-bit samples are signed and rest at 0, while 8-bit
    // samples are unsigned and rest at 128.
    struct tCase {
        int32_t fBits;
        uint8_t fSilence;
    } cases[] = {{16, 0}, {8, 128}};
    for (const tCase& c : cases) {
        twStandardSoundChannel* channel = mStreaming(F::kStreaming, 8000, c.fBits);
        mAttach(channel, 1000, 1);
        mAttach(channel, 2000, 2);
        EXPECT_TRUE(channel->mUpdateStream(2000000.0));
        const uint8_t* ring = mFake().fRing->mData();
        EXPECT_EQ(ring[0], 1);
        EXPECT_EQ(ring[999], 1);
        EXPECT_EQ(ring[1000], 2);
        EXPECT_EQ(ring[2999], 2);
        for (int32_t i = 3000; i < 8000; ++i)
            ASSERT_EQ(ring[i], c.fSilence) << i;
        // Only the 1000 + 2000 bytes of real data move the write position. The 5000 bytes of
        // silence still count as free, so data attached later overwrites them.
        EXPECT_EQ(channel->mGetStartPosition(), 3000);
        EXPECT_EQ(channel->mGetAmountThatCanBeAdded(), 5000);
        EXPECT_EQ(fDevice->mOpenLocks(), 0);
    }
}

TEST_F(StandardSoundStream, AStaticBufferIsWrittenOnceAndItsEndStopsAndRewinds)
{
    twStandardSoundChannel* channel = mStreaming(F::kStatic, 4000);
    mAttach(channel, 1000, 5);
    fDevice->mClearLog();
    EXPECT_TRUE(channel->mPlay());
    EXPECT_EQ(channel->mGetStatus(), tSoundChannel::kPlaying);
    // The selection has only 1000 bytes, yet the 4000-byte static buffer counts as full after its
    // one fill, so the update below has nothing to lock.
    EXPECT_EQ(channel->mGetAmountThatCanBeAdded(), 0);
    EXPECT_EQ(mFake().fRing->mData()[999], 5);
    EXPECT_EQ(mFake().fRing->mData()[1000], 0);
    // A static buffer is started with 0 and runs through once, while the streaming channel further
    // down is started with 1.
    EXPECT_EQ(fDevice->mCount("Play 0"), 1);
    fDevice->mClearLog();
    EXPECT_TRUE(channel->mUpdateStream(2000000.0));
    EXPECT_EQ(fDevice->mCount("Lock"), 0);
    // A status word of 0 is how the fake says that the buffer has stopped by itself. The channel
    // notices it at its next update and reports a finish that was not interrupted.
    mFake().fStatus = 0;
    EXPECT_TRUE(channel->mUpdateStream(2100000.0));
    EXPECT_EQ(channel->mGetStatus(), tSoundChannel::kStopped);
    EXPECT_EQ(gFinishes.fCount, 1);
    EXPECT_EQ(gFinishes.fInterrupted, 0);
    EXPECT_EQ(channel->mGetUpdateMode(), tSoundChannel::kRewindPending);
}

// A selection whose data is never there.
class tMissingSelection : public tBytesSelection {
public:
    using tBytesSelection::tBytesSelection;
    uint8_t* mLock() override { return nullptr; }
};

TEST_F(StandardSoundStream, FiftyStarvedUpdatesSkipTheSelection)
{
    twStandardSoundChannel* channel = mStreaming();
    tMissingSelection missing(std::vector<uint8_t>(30000, 3));
    ASSERT_TRUE(fPart->mAttachSoundToChannel(channel->mGetChannelHandle(), &missing));
    // The updates are one microsecond apart, so what is counted is the number of failed updates
    // and not the time that passes.
    for (int i = 0; i < 49; ++i)
        EXPECT_TRUE(channel->mUpdateStream(2000000.0 + i));
    EXPECT_EQ(Count("Null ptr selection ="), 49);
    EXPECT_FALSE(Printed("Null ptr Problem!"));
    // The fiftieth failure gives the selection up: it is marked as read to its end, so that the
    // feed can go on to whatever follows.
    EXPECT_TRUE(channel->mUpdateStream(3000000.0));
    EXPECT_EQ(Count("Null ptr Problem!"), 1);
    EXPECT_EQ(missing.mGetBytesLeftToRead(), 0);
    EXPECT_EQ(fDevice->mOpenLocks(), 0);
    // The selection is a local of this test, so the channel is released while the selection still
    // exists.
    fPart->mReleaseSoundChannel(channel->mGetChannelHandle());
}

TEST_F(StandardSoundStream, ASpecialLoopRewindsBackToItsStart)
{
    twStandardSoundChannel* channel = mStreaming(F::kStreaming | F::kRetained, 8000);
    for (uint8_t n = 0; n < 5; ++n)
        mAttach(channel, 100, static_cast<uint8_t>(10 + n));
    // The feed returns from attachment 4 to attachment 2 within a single update. Each selection
    // fills 100 bytes, so bytes 500 to 599 hold the value 12 again; the nine slots checked cover
    // the first pass, one full return and the start of a second.
    ASSERT_TRUE(channel->mPlaySpecialLoop(0, 2, 4, 5));
    EXPECT_TRUE(channel->mUpdateStream(2000000.0));
    const uint8_t* ring = mFake().fRing->mData();
    // 0 1 2 3 4, then 2 3 4 again and again.
    const uint8_t expected[] = {10, 11, 12, 13, 14, 12, 13, 14, 12};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(ring[i * 100], expected[i]) << i;
    EXPECT_EQ(fDevice->mOpenLocks(), 0);
}

// Active mode: two halves of a 65000-byte buffer.
tBytesSelection* gHalves[2] = {};
// The block that NextBlock hands out. The callbacks are plain function pointers and can't capture
// the test's locals, hence these globals.
tBytesSelection* gNext = nullptr;
// Holds -1 until NextBlock is called, which lets the test tell a missing call from any played
// amount.
int32_t gPlayed = -1;

tSoundSelection* FillBoth(intptr_t*, uint8_t, tSoundSelection** second)
{
    *second = gHalves[1];
    return gHalves[0];
}

tSoundSelection* NextBlock(intptr_t, int32_t played)
{
    gPlayed = played;
    return gNext;
}

TEST_F(StandardSoundStream, ActiveModeRefillsTheHalfTheCursorLeft)
{
    fPart->mSetModeDirectly(1);
    tBytesSelection first(std::vector<uint8_t>(32500, 1));
    tBytesSelection second(std::vector<uint8_t>(32500, 2));
    gHalves[0] = &first;
    gHalves[1] = &second;
    const int32_t handle = fPart->mCreateActiveSoundChannel(tSoundChannelFormat(65000, 1, 22050, 16, F::kStreaming),
                                                            &FillBoth, &NextBlock, 0);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(Printed("adding active chanel at"));
    twStandardSoundChannel* channel = mChannel(handle);
    const uint8_t* ring = mFake().fRing->mData();
    EXPECT_EQ(ring[32499], 1);
    EXPECT_EQ(ring[32500], 2);
    // The 65000 bytes are enough for both refills in the table, 32500 for each half.
    tBytesSelection block(std::vector<uint8_t>(65000, 9));
    gNext = &block;
    // A half is refilled once the cursor has moved into the other one. At 10000 the cursor is
    // still in the first half and nothing happens; at 40000 the first half is free, at 5000 the
    // second. The played amount counts from the previous call of NextBlock: 40000 from the start,
    // then 65000 - 40000 + 5000 = 30000.
    struct tCase {
        uint32_t fCursor;
        const char* fLock;
        int32_t fPlayed;
    } cases[] = {{10000, nullptr, -1}, {40000, "Lock 0 32500", 40000}, {5000, "Lock 32500 32500", 30000}};
    for (const tCase& c : cases) {
        fDevice->mClearLog();
        gPlayed = -1;
        mFake().fPlayCursor = c.fCursor;
        // The time is the same in every row, yet each new cursor takes effect, so the
        // quarter-second limit on cursor reads doesn't hold in active mode.
        EXPECT_TRUE(channel->mUpdateStream(2000000.0));
        EXPECT_EQ(fDevice->mCount("Lock"), c.fLock != nullptr ? 1 : 0) << c.fCursor;
        if (c.fLock != nullptr) {
            // The count above takes any Lock whatever its arguments; this one also pins the offset
            // and the length.
            EXPECT_EQ(fDevice->mCount(c.fLock), 1) << c.fCursor;
        }
        EXPECT_EQ(gPlayed, c.fPlayed) << c.fCursor;
    }
    EXPECT_EQ(ring[32500], 9);
    // A block of the wrong length writes nothing; no block stops and rewinds.
    tBytesSelection wrong(std::vector<uint8_t>(100, 4));
    gNext = &wrong;
    mFake().fPlayCursor = 40000;
    fDevice->mClearLog();
    EXPECT_TRUE(channel->mUpdateStream(2000000.0));
    EXPECT_TRUE(Printed("Major Trouble!"));
    EXPECT_EQ(fDevice->mCount("Lock"), 0);
    gNext = nullptr;
    // The channel is set playing again first, so that the stopped status below can only come from
    // the missing block.
    ASSERT_TRUE(channel->mPlay());
    mFake().fPlayCursor = 1000;
    EXPECT_TRUE(channel->mUpdateStream(2000000.0));
    EXPECT_EQ(channel->mGetStatus(), tSoundChannel::kStopped);
}

TEST_F(StandardSoundStream, PlayPreloadsAndWaitsOnAnEmptyRing)
{
    twStandardSoundChannel* channel = mStreaming();
    fDevice->mClearLog();
    // With nothing attached there is nothing to preload: mPlay returns false, and the channel
    // stays stopped without a Play call reaching the device.
    EXPECT_FALSE(channel->mPlay());
    EXPECT_EQ(channel->mGetStatus(), tSoundChannel::kStopped);
    EXPECT_EQ(fDevice->mCount("Play"), 0);
}

// A selection that, while the ring of one channel is refilled, asks another to play.
class tPlayingSelection : public tBytesSelection {
public:
    using tBytesSelection::tBytesSelection;
    uint8_t* mLock() override
    {
        if (fOther != nullptr) {
            fOtherPlayed = fOther->mPlay();
            // Cleared after the first lock, so that later locks of this selection only hand out
            // bytes and don't start the other channel again.
            fOther = nullptr;
        }
        return tBytesSelection::mLock();
    }
    twStandardSoundChannel* fOther = nullptr;
    bool fOtherPlayed = false;
};

TEST_F(StandardSoundStream, PlayInsideAStreamUpdateWaitsForTheNextUpdateThatWrites)
{
    twStandardSoundChannel* first = mStreaming();
    twStandardSoundChannel* waiting = mStreaming();
    auto owned = std::make_unique<tPlayingSelection>(std::vector<uint8_t>(1000, 1));
    // The reference is taken before the pointer moves into fSelections. The object itself stays
    // where it is, so the reference remains good.
    tPlayingSelection& trigger = *owned;
    fSelections.push_back(std::move(owned));
    trigger.fOther = waiting;
    ASSERT_TRUE(fPart->mAttachSoundToChannel(first->mGetChannelHandle(), &trigger));
    fDevice->mClearLog();
    // Filling the first ring locks the trigger, which calls mPlay on the second channel in the
    // middle of this update. That call returns true and leaves the channel waiting. The first
    // channel is never told to play, so the Play count of 0 speaks for the waiting one.
    EXPECT_TRUE(first->mUpdateStream(2000000.0));
    EXPECT_TRUE(trigger.fOtherPlayed);
    EXPECT_EQ(waiting->mGetStatus(), tSoundChannel::kWaiting);
    EXPECT_EQ(fDevice->mCount("Play"), 0);
    mAttach(waiting, 60000, 2);
    // The waiting channel now has data, and the update that writes it into the ring also starts
    // the buffer.
    EXPECT_TRUE(waiting->mUpdateStream(2000000.0));
    EXPECT_EQ(waiting->mGetStatus(), tSoundChannel::kPlaying);
    EXPECT_EQ(fDevice->mCount("Play 1"), 1);
}

TEST_F(StandardSoundStream, PauseStopAndTheFailuresOfPlay)
{
    twStandardSoundChannel* channel = mStreaming(F::kStatic, 4000);
    mAttach(channel, 4000, 5);
    ASSERT_TRUE(channel->mPlay());
    mFake().fPlayCursor = 1003;
    fDevice->mClearLog();
    EXPECT_TRUE(channel->mPause());
    EXPECT_EQ(channel->mGetStatus(), tSoundChannel::kPaused);
    // The cursor of 1003 becomes 1000 and not 1002, so the rounding is coarser than the 2-byte
    // frame of 16-bit mono. The rounded position is also where the next play starts.
    EXPECT_EQ(fDevice->mCount("SetCurrentPosition 1000"), 1);
    EXPECT_EQ(channel->mGetStartPlayPosition(), 1000);

    // Whether a stop counts as an interruption depends on the device's status word: 1 means still
    // sounding and reports 1, while 0 means already ended and reports 0. The kind of stop alone
    // decides the update mode.
    struct tCase {
        bool fRewind;
        uint32_t fStatusWord;
        int32_t fInterrupted;
        int32_t fMode;
    } cases[] = {{false, 1, 1, tSoundChannel::kClearPending},
                 {false, 0, 0, tSoundChannel::kClearPending},
                 {true, 1, 1, tSoundChannel::kRewindPending}};
    for (const tCase& c : cases) {
        twStandardSoundChannel* playing = mStreaming(F::kStatic, 4000);
        mAttach(playing, 4000, 5);
        ASSERT_TRUE(playing->mPlay());
        mFake().fStatus = c.fStatusWord;
        // Reset after mPlay, so that only the finish reported by the stop below is seen.
        gFinishes = {};
        EXPECT_TRUE(c.fRewind ? playing->mStopAndRewind() : playing->mStop());
        EXPECT_EQ(gFinishes.fInterrupted, c.fInterrupted);
        EXPECT_EQ(playing->mGetUpdateMode(), c.fMode);
        EXPECT_EQ(playing->mGetStatus(), tSoundChannel::kStopped);
    }

    // A lost buffer is restored and refilled by the next play.
    twStandardSoundChannel* lost = mStreaming(F::kStatic, 4000);
    mAttach(lost, 2000, 6);
    mFake().fStatus = nPlatform::kSoundStatusLost;
    fDevice->mClearLog();
    EXPECT_TRUE(lost->mPlay());
    EXPECT_EQ(fDevice->mCount("Restore"), 1);
    EXPECT_GE(fDevice->mCount("Lock"), 1);
    // Byte 1999 is the last one of the selection, so the refill after the restore covers all of
    // its data.
    EXPECT_EQ(mFake().fRing->mData()[1999], 6);

    // A single failure in any of these three device calls makes mPlay fail, after which the
    // channel has given up its buffer and is marked for automatic release.
    for (const char* failing : {"GetStatus", "SetCurrentPosition", "Play"}) {
        twStandardSoundChannel* failed = mStreaming(F::kStatic, 4000);
        mAttach(failed, 4000, 5);
        fDevice->mFailCall(failing, 1);
        EXPECT_FALSE(failed->mPlay()) << failing;
        EXPECT_TRUE(failed->mIsAutoRelease()) << failing;
        EXPECT_EQ(failed->mGetDSBuffer(), nullptr) << failing;
    }
}

TEST_F(StandardSoundStream, DuplicatesCopyWhatFollowsTheLastEndMarker)
{
    twStandardSoundChannel* retained = mStreaming(F::kStreaming | F::kRetained);
    tBytesSelection* a = mAttach(retained, 3000, 1);
    // The source is a third of the way through, but the duplicate's own selection starts at 0,
    // because the read position isn't carried over.
    a->mSetAmountRead(1000);
    const int32_t copy = fPart->mDuplicateSoundChannel(retained->mGetChannelHandle());
    ASSERT_GE(copy, 0);
    twStandardSoundChannel* duplicate = mChannel(copy);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->mNumberOfAttachmentsQueuedUp(), 1);
    EXPECT_TRUE(duplicate->mIsAutoRelease());
    // The duplicate of a retained channel works on its own copies of the selections and deletes
    // them when done. The plain duplicate below gets no attachments and so has nothing to delete.
    EXPECT_TRUE(duplicate->mIsDeleteSelectionsWhenDone());
    EXPECT_EQ(duplicate->mGetSelectionToAttach()->mGetAmountRead(), 0);

    twStandardSoundChannel* plain = mStreaming(F::kStreaming);
    mAttach(plain, 3000, 1);
    const int32_t second = fPart->mDuplicateSoundChannel(plain->mGetChannelHandle());
    ASSERT_GE(second, 0);
    EXPECT_EQ(mChannel(second)->mNumberOfAttachmentsQueuedUp(), 0);
    EXPECT_TRUE(mChannel(second)->mIsAutoRelease());
    EXPECT_FALSE(mChannel(second)->mIsDeleteSelectionsWhenDone());

    // A duplicate whose creation fails after registering itself leaves no entry behind.
    const int32_t before = fPart->mGetActualNumberOfSoundChannels();
    fDevice->mFailCall("SetCurrentPosition", 1);
    EXPECT_EQ(fPart->mDuplicateSoundChannel(plain->mGetChannelHandle()), -1);
    EXPECT_EQ(fPart->mGetActualNumberOfSoundChannels(), before);
}

}  // namespace
