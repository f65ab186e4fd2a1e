// The sound part's table, command pool, life, control lock and service passes.
#include "engine/sound/SoundTrace.h"
#include "engine/sound/testing/SoundPartTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using nSoundTest::SoundPartTest;

// Tests the parts that channel operations rest on: the handle table, the command pool, the start
// and shutdown states, the control lock, and the normal and interrupt service passes. Times are
// set by hand in microseconds, through mPassAt for a normal pass and through ManualTime and a
// counting clock for an interrupt pass. Messages raised in interrupt mode or by a long lock wait
// are queued, and the tests read them after FlushAsynchErrors. Where a second thread is used, the
// test waits until that thread is known to be blocked before checking anything, and releases the
// lock before joining it.
TEST_F(SoundPartTest, TheTableFindsNothingOutsideItsHandles)
{
    ASSERT_TRUE(Initialize());
    // Handles run from 0 to the table size minus one, so the size itself is the first value past
    // the end.
    for (int32_t handle : {-1, -7, fPart.mGetMaxNumberOfSoundChannels()})
        EXPECT_EQ(fPart.mGetSoundChannel(handle), nullptr) << handle;
    EXPECT_FALSE(fPart.mPlayChannel(-1));
    EXPECT_EQ(fPart.mGetStatus(-7), -1);
}

TEST_F(SoundPartTest, ThePoolGrowsByOneBlockWhenEveryCommandIsClaimedButNotInInterruptMode)
{
    ASSERT_TRUE(Initialize());
    ASSERT_EQ(fPart.mGetMaxNumberOfSoundChannelCommands(), 4096);
    // Kept to show later that growth does not move existing commands, since pointers to them may
    // still be in use.
    tSoundChannelCommand* first = fPart.mGetSoundChannelCommand(0);
    // Claims the whole pool without giving anything back, so the next request must either grow it
    // or fail.
    for (int32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(fPart.mFindFreeSoundChannelCommand(), i);

    // In interrupt mode the pool must not grow, so both calls return -1. The message is held back
    // until the flush rather than printed at once.
    fPart.mEnterInterruptMode();
    Clear();
    EXPECT_EQ(fPart.mFindFreeSoundChannelCommand(), -1);
    EXPECT_EQ(fPart.mAddCommand(kPlay, nullptr, nullptr), -1);
    fPart.mLeaveInterruptMode();
    EXPECT_FALSE(Printed("We ran out"));
    FlushAsynchErrors();
    EXPECT_TRUE(Printed("Error: Ran out of commands!"));

    Clear();
    // Outside interrupt mode the same request adds 1024 commands, 4096 + 1024 = 5120, and returns
    // 4096, the first index of the new block.
    EXPECT_EQ(fPart.mFindFreeSoundChannelCommand(), 4096);
    EXPECT_TRUE(Printed("We ran out of available SoundChannel commands"));
    EXPECT_EQ(fPart.mGetMaxNumberOfSoundChannelCommands(), 5120);
    // The first block stayed where it was; the new commands carry their index.
    EXPECT_EQ(fPart.mGetSoundChannelCommand(0), first);
    EXPECT_EQ(fPart.mGetSoundChannelCommand(5000)->mGetHandle(), 5000);
    // A request below the current size changes nothing and returns the size in force.
    EXPECT_EQ(fPart.mSetMaxNumberOfSoundChannelCommands(100), 5120);
    EXPECT_EQ(fPart.mGetSoundChannelCommand(5120), nullptr);
}

TEST_F(SoundPartTest, ThePoolNeverShrinksAndRefusesUnknownKinds)
{
    ASSERT_TRUE(Initialize());
    EXPECT_EQ(fPart.mSetMaxNumberOfSoundChannelCommands(100), 4096);
    const int32_t free = fPart.mCountFreeCommands();
    Clear();
    // An unknown kind has to be turned down without keeping a command, or each bad call would
    // shrink the pool by one.
    EXPECT_EQ(fPart.mAddCommand(25, nullptr, nullptr), -1);
    EXPECT_TRUE(Printed("Adding Command That doesn't exist!"));
    EXPECT_EQ(fPart.mCountFreeCommands(), free);
}

TEST_F(SoundPartTest, FreeHandlesFillGapsAndTheTableGrowsBy128)
{
    ASSERT_TRUE(Initialize());
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_EQ(MakeChannel(), i);
    // Unregistering clears the table slot but does not delete the channel, so this pointer can be
    // registered again below.
    tSoundChannel* middle = fPart.mGetSoundChannel(1);
    ASSERT_TRUE(fPart.mUnregisterSoundChannel(1));
    // The lowest gap is returned, 1 rather than 3. Finding a handle does not reserve it;
    // registering does.
    EXPECT_EQ(fPart.mFindFreeSoundChannelHandle(), 1);
    ASSERT_TRUE(fPart.mRegisterSoundChannel(middle, 1));
    EXPECT_FALSE(fPart.mRegisterSoundChannel(middle, 1));
    for (int32_t i = 3; i < 512; ++i)
        ASSERT_EQ(MakeChannel(), i);
    EXPECT_EQ(fPart.mGetMaxNumberOfSoundChannels(), 512);
    // With 0 to 511 taken, the search itself enlarges the table, 512 + 128 = 640, and returns the
    // first new handle.
    EXPECT_EQ(fPart.mFindFreeSoundChannelHandle(), 512);
    EXPECT_EQ(fPart.mGetMaxNumberOfSoundChannels(), 640);
}

// The state goes from 4 to 1 to 8. A refused null initialisation does not use up the one start,
// but after shutdown no further start is accepted.
TEST_F(SoundPartTest, LifeRunsFromStartedToInitialisedToShutDownOnce)
{
    EXPECT_EQ(fPart.mGetInitializedState(), 4);
    Clear();
    EXPECT_FALSE(fPart.mInitialize(nullptr));
    EXPECT_TRUE(Printed("Yo -- bad info!"));
    ASSERT_TRUE(Initialize());
    EXPECT_EQ(fPart.mGetInitializedState(), 1);
    EXPECT_EQ(fPart.mGetGlobalPan(), 0);
    EXPECT_EQ(fPart.mGetGlobalVolume(), 100);
    EXPECT_EQ(fPart.mGetGlobalFrequency(), 1.0f);
    EXPECT_EQ(fPart.mGetVolumePercent(), 1.0);
    EXPECT_NE(fPart.mGetMemoryBlockManager(), nullptr);
    EXPECT_EQ(SoundMemoryBlockManager(), fPart.mGetMemoryBlockManager());
    EXPECT_FALSE(Initialize());

    // Left registered on purpose, so that shutdown has a channel to clear away.
    ASSERT_EQ(MakeChannel(), 0);
    Clear();
    fPart.mShutdown();
    EXPECT_EQ(fPart.mGetInitializedState(), 8);
    EXPECT_FALSE(Printed("trouble"));
    EXPECT_EQ(fPart.mGetActualNumberOfSoundChannels(), 0);
    EXPECT_EQ(fPart.mGetMaxNumberOfSoundChannelCommands(), 0);
    EXPECT_EQ(SoundMemoryBlockManager(), nullptr);
    Clear();
    // A second shutdown has to be silent and harmless.
    fPart.mShutdown();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Initialize());
}

TEST_F(SoundPartTest, ALongWaitForControlQueuesOneWarningNamingHolderAndCaller)
{
    ASSERT_TRUE(fPart.mTakeControl("holder.cpp", 11, false, 0));
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        fPart.mTakeControl("waiter.cpp", 22, false, 0);
        taken.store(true);
        fPart.mReleaseControl();
    });
    // Waits until the try count is ten past the warning threshold. The warning is due by then, and
    // the extra tries would expose one that repeats.
    while (fPart.mControlWaitTries() < tgSoundPart::kLockWarningTries + 10)
        std::this_thread::yield();
    EXPECT_TRUE(fPart.mSomeoneIsWaitingForControl());
    EXPECT_FALSE(taken.load());
    // The release must come before the join, because the waiter cannot finish until it gets the
    // lock.
    fPart.mReleaseControl();
    waiter.join();
    EXPECT_TRUE(taken.load());
    EXPECT_FALSE(fPart.mSomeoneIsWaitingForControl());
    Clear();
    FlushAsynchErrors();
    EXPECT_EQ(Count("Warning -- Lock up controlled by holder.cpp 11 asking is waiter.cpp 22"), 1);
}

// The third argument selects the try form, which returns false instead of waiting. Inside a
// callback the plain form lets the holder through, and the matching release leaves the lock held.
TEST_F(SoundPartTest, InsideACallbackTheHolderPassesTheLockWhileTheTryFormRefuses)
{
    ASSERT_TRUE(fPart.mTakeControl("holder.cpp", 1, false, 0));
    fPart.mEnterCallback();
    EXPECT_TRUE(fPart.mTakeControl("callback.cpp", 2, false, 1));
    fPart.mReleaseControl();
    EXPECT_TRUE(fPart.mIsControlHeld());
    EXPECT_FALSE(fPart.mTakeControl("try.cpp", 3, true, 1));
    fPart.mLeaveCallback();
    fPart.mReleaseControl();
    EXPECT_FALSE(fPart.mIsControlHeld());

    // The lock is free here, yet the try form still refuses: interrupt mode alone is enough to
    // turn it down.
    fPart.mEnterInterruptMode();
    EXPECT_FALSE(fPart.mTakeControl("try.cpp", 4, true, 1));
    EXPECT_FALSE(fPart.mIsControlHeld());
    fPart.mLeaveInterruptMode();
    EXPECT_TRUE(fPart.mTakeControl("try.cpp", 5, true, 1));
    EXPECT_FALSE(fPart.mTakeControl("try.cpp", 6, true, 1));
    fPart.mReleaseControl();
}

// Plain takes by the holder nest, so three takes need three releases. The refused try in between
// adds no level and needs no release of its own.
TEST_F(SoundPartTest, TheHolderTakesTheLockAgainAndOnlyTheOutermostReleaseFreesIt)
{
    ASSERT_TRUE(fPart.mTakeControl("outer.cpp", 1, false, 0));
    ASSERT_TRUE(fPart.mTakeControl("inner.cpp", 2, false, 0));
    ASSERT_TRUE(fPart.mTakeControl("innermost.cpp", 3, false, 1));
    // The try form stays a single take.
    EXPECT_FALSE(fPart.mTakeControl("try.cpp", 4, true, 1));
    std::atomic<bool> taken{false};
    std::thread other([&] {
        fPart.mTakeControl("other.cpp", 5, false, 0);
        taken.store(true);
        fPart.mReleaseControl();
    });
    // Without this wait, the check that the other thread has not got the lock could pass merely
    // because that thread had not started.
    while (!fPart.mSomeoneIsWaitingForControl())
        std::this_thread::yield();
    fPart.mReleaseControl();
    fPart.mReleaseControl();
    EXPECT_TRUE(fPart.mIsControlHeld());
    EXPECT_FALSE(taken.load());
    fPart.mReleaseControl();
    other.join();
    EXPECT_TRUE(taken.load());
    EXPECT_FALSE(fPart.mIsControlHeld());
    // Inside a callback a further take and its release keep the lock with the holder.
    ASSERT_TRUE(fPart.mTakeControl("holder.cpp", 6, false, 0));
    fPart.mEnterCallback();
    EXPECT_TRUE(fPart.mTakeControl("callback.cpp", 7, false, 0));
    fPart.mReleaseControl();
    // One release more than the takes made inside the callback. It must not give away the lock
    // that the code around the callback still relies on.
    fPart.mReleaseControl();
    EXPECT_TRUE(fPart.mIsControlHeld());
    fPart.mLeaveCallback();
    fPart.mReleaseControl();
    EXPECT_FALSE(fPart.mIsControlHeld());
}

// The free passage inside a callback belongs to the holding thread, not to whoever calls while a
// callback is running.
TEST_F(SoundPartTest, AnotherThreadWaitsWhileACallbackRunsOnTheHolder)
{
    ASSERT_TRUE(fPart.mTakeControl("holder.cpp", 1, false, 0));
    fPart.mEnterCallback();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        fPart.mTakeControl("other.cpp", 2, false, 1);
        taken.store(true);
        fPart.mReleaseControl();
    });
    while (!fPart.mSomeoneIsWaitingForControl())
        std::this_thread::yield();
    EXPECT_FALSE(taken.load());
    // The callback has to be left first, because a release made inside it would not free the lock.
    fPart.mLeaveCallback();
    fPart.mReleaseControl();
    other.join();
    EXPECT_TRUE(taken.load());
    EXPECT_FALSE(fPart.mIsControlHeld());
}

// The callback is a plain function and cannot capture, so its results go into globals. The counter
// has to be reset by the test that uses it.
int gPeriodicCalls = 0;
intptr_t gPeriodicData = 0;

void Periodic(intptr_t data)
{
    ++gPeriodicCalls;
    gPeriodicData = data;
}

// The interval is given in seconds and the pass times in microseconds. A call is due when more
// than the interval has gone by: 2000000 is too early and 2000001 fires. The next interval counts
// from that call, so 4000001 is too early and 4000002 fires.
TEST_F(SoundPartTest, AnEmptyPassUpdatesTheTimeAndCallsThePeriodicCallbackWhenDue)
{
    ASSERT_TRUE(Initialize());
    gPeriodicCalls = 0;
    ASSERT_TRUE(fPart.mSetPeriodicCallback(&Periodic, 77, 2.0));
    struct tCase {
        double fTime;
        int fCalls;
    };
    for (const tCase& c :
         {tCase{1000000.0, 0}, tCase{2000000.0, 0}, tCase{2000001.0, 1}, tCase{4000001.0, 1}, tCase{4000002.0, 2}}) {
        fPart.mPassAt(c.fTime);
        EXPECT_EQ(fPart.mGetCurrentTime(), c.fTime);
        EXPECT_EQ(gPeriodicCalls, c.fCalls) << c.fTime;
    }
    EXPECT_EQ(gPeriodicData, 77);
    EXPECT_EQ(fPart.mGetActiveChannels().mGetCount(), 0);
}

void Throwing(intptr_t)
{
    throw std::runtime_error("callback");
}

// The exception must not escape the pass. The callback depth has to return to 0 as well, since
// releases made at a higher depth would no longer free the lock.
TEST_F(SoundPartTest, AThrowingPeriodicCallbackLeavesTheDepthAndLockAsBefore)
{
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(fPart.mSetPeriodicCallback(&Throwing, 0, 0.0));
    fPart.mPassAt(1.0);
    EXPECT_EQ(fPart.mGetCallbackDepth(), 0);
    EXPECT_FALSE(fPart.mIsControlHeld());
}

TEST_F(SoundPartTest, APassKeepsTheActiveListInOrder)
{
    ASSERT_TRUE(Initialize());
    std::vector<int32_t> handles;
    for (int i = 0; i < 4; ++i) {
        handles.push_back(MakeChannel());
        ASSERT_TRUE(fPart.mAttachSoundToChannel(handles.back(), Selection(22050)));
    }
    // Started out of order, so the ascending handles read back below come from the list's own
    // ordering and not from the order of play.
    for (int32_t handle : {2, 0, 3, 1})
        ASSERT_TRUE(fPart.mPlayChannel(handle));
    fPart.mPassAt(20000.0);
    std::vector<int32_t> order;
    tSoundChannelList& list = fPart.mGetActiveChannels();
    // The list is linked by handle, and -1 marks its end.
    for (int32_t h = list.mGetHead(); h != -1; h = list.mGetNext(h))
        order.push_back(h);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));
}

nSoundTest::tMemorySoundPart* gReleasing = nullptr;
int32_t gReleaseHandle = -1;

// Runs while a pass is under way, so the release can only mark the channel. Deleting it here could
// pull it from under the outer pass.
void ReleaseFromCallback(intptr_t)
{
    gReleasing->mReleaseSoundChannel(gReleaseHandle);
    // A pass inside the callback takes the channel off the list but keeps it.
    gReleasing->mServiceChannels();
}

TEST_F(SoundPartTest, AChannelReleasedInsideACallbackIsDeletedByTheNextPassOutside)
{
    ASSERT_TRUE(Initialize());
    const int32_t handle = MakeChannel();
    gReleasing = &fPart;
    gReleaseHandle = handle;
    ASSERT_TRUE(fPart.mSetPeriodicCallback(&ReleaseFromCallback, 0, 0.0));
    fPart.mPassAt(1.0);
    ASSERT_NE(fPart.mGetSoundChannel(handle), nullptr);
    EXPECT_EQ(fPart.mGetSoundChannel(handle)->mGetUpdateMode(), tSoundChannel::kReleasePending);
    EXPECT_FALSE(fPart.mGetActiveChannels().mContains(handle));
    EXPECT_FALSE(fPart.mIsControlHeld());
    // With an interval of 0 the callback would be due again on a later pass, so it is removed
    // before the release outside.
    ASSERT_TRUE(fPart.mSetPeriodicCallback(nullptr, 0, 0.0));
    // Released again outside, it goes.
    EXPECT_TRUE(fPart.mReleaseSoundChannel(handle));
    EXPECT_EQ(fPart.mGetSoundChannel(handle), nullptr);
    EXPECT_EQ(fPart.mGetActualNumberOfSoundChannels(), 0);
    EXPECT_EQ(fPart.mCountFreeCommands(), 4096);
}

// Three static playing channels on the active list, the last pass at 1 s.
class InterruptPassTest : public SoundPartTest {
protected:
    void SetUp() override
    {
        SoundPartTest::SetUp();
        ASSERT_TRUE(Initialize());
        for (int i = 0; i < 3; ++i) {
            const int32_t handle = MakeChannel();
            ASSERT_TRUE(fPart.mAttachSoundToChannel(handle, Selection(22050)));
            ASSERT_TRUE(fPart.mPlayChannel(handle));
        }
        // Sets the time of the last pass, against which the interrupt tests measure their gap.
        fPart.mPassAt(1000000.0);
        Clear();
    }
    // Clears first, so the returned text holds just the messages that were queued and then
    // flushed.
    std::string Deferred()
    {
        Clear();
        FlushAsynchErrors();
        return Text();
    }
};

// 1099999 is 99999 after the last pass and is skipped, leaving the time as it was; 1100000 is
// exactly 100000 after it and runs. The clock step of 0 keeps the pass from running out of its own
// time limit.
TEST_F(InterruptPassTest, WithinAHundredMillisecondsOfTheLastPassItDoesNothing)
{
    nSoundTest::ManualTime().store(1099999.0);
    fClock.mStartCounting(0.0);
    fPart.mInterruptService();
    EXPECT_EQ(fPart.mGetCurrentTime(), 1000000.0);
    nSoundTest::ManualTime().store(1100000.0);
    fPart.mInterruptService();
    EXPECT_EQ(fPart.mGetCurrentTime(), 1100000.0);
    EXPECT_FALSE(fPart.mIsControlHeld());
    EXPECT_FALSE(fPart.mIsInInterruptMode());
    EXPECT_EQ(fPart.mGetActiveChannels().mGetCount(), 3);
    EXPECT_EQ(Deferred(), "");
}

TEST_F(InterruptPassTest, ItGivesUpAfterTenMilliseconds)
{
    nSoundTest::ManualTime().store(2000000.0);
    // One step of 6000 stays under the limit of ten milliseconds, while two make 12000 and exceed
    // it, which is the figure in the message.
    fClock.mStartCounting(6000.0);
    fPart.mInterruptService();
    EXPECT_FALSE(fPart.mIsControlHeld());
    EXPECT_FALSE(fPart.mIsInInterruptMode());
    EXPECT_NE(Deferred().find("Giving up at 1 12000.000000 6000.000000"), std::string::npos);
}

TEST_F(InterruptPassTest, ItStopsWhenSomeoneWaitsForControl)
{
    nSoundTest::ManualTime().store(2000000.0);
    std::thread waiter;
    fClock.mStartCounting(0.0);
    // Starts the waiter on the second clock read, while the pass holds control, and holds that
    // read until the thread is waiting. The pass is then certain to meet a waiter.
    fClock.fOnRead = [&](int32_t read) {
        if (read != 2)
            return;
        waiter = std::thread([this] {
            fPart.mTakeControl("waiter.cpp", 9, false, 0);
            fPart.mReleaseControl();
        });
        while (!fPart.mSomeoneIsWaitingForControl())
            std::this_thread::yield();
    };
    fPart.mInterruptService();
    // Returns only if the pass has given up control; it also has to happen before the thread
    // object is destroyed.
    waiter.join();
    // The hook refers to the local waiter, so it must not outlive this test.
    fClock.fOnRead = nullptr;
    EXPECT_FALSE(fPart.mIsInInterruptMode());
    EXPECT_NE(Deferred().find("Someone is waiting for control!"), std::string::npos);
}

// The gap of a full second would allow a pass, so the unchanged time shows that the read lock
// alone stopped it. The pass has to return rather than wait, because the same thread holds the
// read lock and could not release it.
TEST_F(InterruptPassTest, AHeldReadLockKeepsItOut)
{
    nSoundTest::ManualTime().store(2000000.0);
    fClock.mStartCounting(0.0);
    fPart.mTakeReadLock();
    fPart.mInterruptService();
    fPart.mReleaseReadLock();
    EXPECT_EQ(fPart.mGetCurrentTime(), 1000000.0);
    EXPECT_FALSE(fPart.mIsControlHeld());
}

}  // namespace
