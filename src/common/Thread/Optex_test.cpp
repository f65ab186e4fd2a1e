/*
 * Exercises the lock from one thread, from several threads and from two processes, then the
 * counted lock, the interlocked values, the locked pointer and the thread state. The lock is
 * recursive, so a refusal shows only from another thread; TryEnterOnOtherThread makes that
 * attempt. Process switches and the thread state instance outlive a single test: the fixture
 * resets the switches before and after, while a test that replaces the instance leaves its last
 * one in place.
 */
#include "common/Thread/Optex.h"

#include "common/ProcessSwitches.h"
#include "common/Thread/CountedOptex.h"
#include "common/Thread/InterlockedType.h"
#include "common/Thread/LockedPtr.h"
#include "common/Thread/ThreadId.h"
#include "common/Thread/ThreadState.h"
#include "platform/NamedShared.h"
#include "platform/testing/ProcessTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class OptexTest : public testing::Test {
protected:
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

// The attempt runs on a thread of its own, since the owner's TryEnter would just add a level. That
// same thread leaves again, so a successful probe gives the lock back free, and get() waits for
// it, which keeps the reference valid.
bool TryEnterOnOtherThread(tOptex& optex)
{
    return std::async(std::launch::async,
                      [&optex] {
                          const bool taken = optex.TryEnter();
                          if (taken)
                              optex.Leave();
                          return taken;
                      })
        .get();
}

TEST_F(OptexTest, ThreeEntersNeedThreeLeaves)
{
    tOptex optex(0);
    optex.Enter();
    optex.Enter();
    EXPECT_TRUE(optex.TryEnter());
    EXPECT_TRUE(optex.IsOwnedByCurrentThread());

    optex.Leave();
    optex.Leave();
    // Still held after two leaves: another thread cannot take it, and one that
    // enters waits until the third leave.
    EXPECT_FALSE(TryEnterOnOtherThread(optex));
    // Atomic because this thread reads it while the waiter may be writing it.
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        optex.Enter();
        entered = true;
        optex.Leave();
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(entered.load());

    // The third leave takes the depth from 1 to 0. It has to come before the join, as the waiter
    // cannot end while the lock is held.
    optex.Leave();
    waiter.join();
    EXPECT_TRUE(entered.load());
    EXPECT_FALSE(optex.IsOwnedByCurrentThread());
    EXPECT_TRUE(TryEnterOnOtherThread(optex));
}

TEST_F(OptexTest, ContendedTryEnterWithSpinZeroTriesOnce)
{
    tOptex optex(0);
    EXPECT_EQ(optex.GetSpinCount(), 0u);
    optex.Enter();
    EXPECT_FALSE(TryEnterOnOtherThread(optex));
    optex.Leave();
}

TEST_F(OptexTest, SpinCountIsIgnoredOnASingleProcessor)
{
    nCommon::ProcessSwitches().fSingleProcessor = 0;
    tOptex many(4000);
    EXPECT_EQ(many.GetSpinCount(), 4000u);

    // The switch is set before the lock is made because the constructor already applies it: 4000
    // becomes 0 here, and so does the later 10.
    nCommon::ProcessSwitches().fSingleProcessor = 1;
    tOptex single(4000);
    EXPECT_EQ(single.GetSpinCount(), 0u);
    single.SetSpinCount(10);
    EXPECT_EQ(single.GetSpinCount(), 0u);
}

TEST_F(OptexTest, ProcessorFlagIsFilledOnFirstUse)
{
    EXPECT_EQ(nCommon::ProcessSwitches().fSingleProcessor.load(), nCommon::tProcessSwitches::kProcessorsUnknown);
    tOptex optex(1);
    const uint32_t flag = nCommon::ProcessSwitches().fSingleProcessor.load();
    // hardware_concurrency may return 0 when the number is not known; that counts as more than one
    // processor, so the flag is then 0.
    EXPECT_EQ(flag, std::thread::hardware_concurrency() == 1 ? 1u : 0u);
}

// The stray Leave is joined before the lock is tried, first from this thread and then from
// another. A count it had changed would show in those attempts.
TEST_F(OptexTest, LeaveByANonOwnerOfAFreeLockLeavesItFree)
{
    tOptex optex(0);
    std::thread([&] { optex.Leave(); }).join();
    EXPECT_TRUE(optex.TryEnter());
    optex.Leave();
    EXPECT_TRUE(TryEnterOnOtherThread(optex));
}

TEST_F(OptexTest, ExcludesThreadsUnderContention)
{
    for (uint32_t spin : {0u, 4000u}) {
        tOptex optex(spin);
        // A plain integer, so only the lock protects it: 4 threads with 20000 rounds each give
        // 80000, and a lost update would leave less. Two guards per round exercise re-entry under
        // contention as well.
        int64_t counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 20000; ++i) {
                    tOptexLock outer(&optex);
                    tOptexLock inner(&optex);
                    ++counter;
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(counter, 80000);
        EXPECT_TRUE(TryEnterOnOtherThread(optex));
    }
}

TEST_F(OptexTest, LocksMadeAfterTheThreadStateIsSetTakeItsValue)
{
    EXPECT_EQ(tThreadState::Instance()->GetValue(), 1u);
    tCountedOptex before;
    tLockedPtr<int> beforePtr;
    // The spin count is taken when a lock is made, so the earlier lock keeps 1 and the later one
    // gets 0. The instance must have the value 1 on entry to this test.
    tThreadState::SetInstance(new tThreadState(0));
    tCountedOptex after;
    EXPECT_EQ(before.GetSpinCount(), 1u);
    EXPECT_EQ(after.GetSpinCount(), 0u);
    EXPECT_EQ(tThreadState::Instance()->GetValue(), 0u);
}

class tCheckedThreadState : public tThreadState {
public:
    tCheckedThreadState(bool* destroyed) : tThreadState(7), fDestroyed(destroyed) {}
    ~tCheckedThreadState() override { *fDestroyed = true; }
    bool* fDestroyed;
};

TEST_F(OptexTest, SetInstanceDestroysThePreviousInstance)
{
    bool destroyed = false;
    tThreadState::SetInstance(new tCheckedThreadState(&destroyed));
    EXPECT_EQ(tThreadState::Instance()->GetValue(), 7u);
    // Replaces the checked instance while the local flag still exists; its destructor writes
    // through a pointer to that flag.
    tThreadState::SetInstance(new tThreadState(0));
    EXPECT_TRUE(destroyed);
}

TEST_F(OptexTest, CountedOptexCountsItsDepth)
{
    tCountedOptex optex;
    EXPECT_FALSE(optex.IsLocked());
    {
        tCountedOptexLock outer(&optex);
        tCountedOptexLock inner(&optex);
        EXPECT_TRUE(optex.IsLocked());
    }
    EXPECT_FALSE(optex.IsLocked());

    tInterlockedScalar<bool> flag(false);
    tInterlockedType<long> value(5);
    flag.Set(true);
    // Get and Set are two separate steps, so this is not an atomic increment. It gives 6 because
    // no other thread touches the value.
    value.Set(value.Get() + 1);
    EXPECT_TRUE(flag.Get());
    EXPECT_EQ(value.Get(), 6);
}

TEST_F(OptexTest, LockedPtrGuardHoldsTheLockUntilUnlocked)
{
    tLockedPtr<int> holder(new int(41));
    EXPECT_TRUE(holder.IsSet());
    auto guard = holder.LockAndGetPointer();
    ++*guard;
    auto other = std::async(std::launch::async, [&holder] { return *holder.LockedGetValue(); });
    // The task cannot finish while the guard holds the lock. A task that has not started yet times
    // out too, so a slow machine does not fail the check.
    EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
    guard.Unlock();
    EXPECT_EQ(guard.Get(), nullptr);
    EXPECT_EQ(other.get(), 42);
    guard.Unlock();  // a second release does nothing
    // Must follow other.get(), because the task dereferences the held int.
    holder.Reset();
    EXPECT_FALSE(holder.IsSet());
}

// The guard's pointer is null from the start, just as it is after Unlock, so a null pointer cannot
// serve as the sign that the lock was already released.
TEST_F(OptexTest, GuardOverAnEmptyHolderStillReleasesTheLock)
{
    tLockedPtr<int> holder;
    {
        auto guard = holder.LockAndGetPointer();
        EXPECT_EQ(guard.Get(), nullptr);
    }
    auto other = std::async(std::launch::async, [&holder] { return holder.IsSet(); });
    ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(other.get());
}

// Counts its deletions.
struct tDeletionCounter {
    explicit tDeletionCounter(int* deletions) : fDeletions(deletions) {}
    ~tDeletionCounter() { ++*fDeletions; }
    int* fDeletions;
};

// Deletions go from 0 to 1 when the second object replaces the first, stay at 1 when it is set
// again, reach 2 at Clear and 3 when the last Reset empties the holder.
TEST_F(OptexTest, LockedPtrResetDeletesTheHeldObjectAndHoldsTheNewOne)
{
    int deletions = 0;
    tLockedPtr<tDeletionCounter> holder(new tDeletionCounter(&deletions));
    auto* second = new tDeletionCounter(&deletions);
    holder.Reset(second);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(holder.LockedGetValue(), second);
    holder.Reset(second);  // the object it holds already stays
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(holder.LockedGetValue(), second);
    holder.Clear();
    EXPECT_EQ(deletions, 2);
    EXPECT_FALSE(holder.IsSet());
    holder.Reset(new tDeletionCounter(&deletions));
    EXPECT_TRUE(holder.IsSet());
    holder.Reset();
    EXPECT_EQ(deletions, 3);
    EXPECT_FALSE(holder.IsSet());
}

class NamedOptexTest : public OptexTest {
protected:
    void SetUp() override
    {
        OptexTest::SetUp();
        // The process id keeps simultaneous runs apart and the test name keeps tests apart.
        // Removing the objects first clears what an interrupted run with the same id may have
        // left.
        fName = "test." + std::to_string(nPlatform::ThisProcessId()) + "." +
                testing::UnitTest::GetInstance()->current_test_info()->name();
        Remove();
    }
    void TearDown() override
    {
        Remove();
        OptexTest::TearDown();
    }
    void Remove()
    {
        nPlatform::RemoveNamedObjects("Optex_Event_" + fName);
        nPlatform::RemoveNamedObjects("Optex_MMF_" + fName);
    }
    std::string fName;
};

TEST_F(NamedOptexTest, RecordLayoutIsSharedUnderTheMappingName)
{
    tOptex optex(0);
    optex.Init(0, false, fName.c_str());
    optex.Enter();
    optex.Enter();

    nPlatform::tSharedMapping mapping = nPlatform::OpenSharedMapping("Optex_MMF_" + fName, 16);
    void* view = nPlatform::SharedMappingView(mapping);
    ASSERT_NE(view, nullptr);
    uint8_t bytes[16];
    std::memcpy(bytes, view, sizeof bytes);
    // Puts four bytes together with the lowest first, so 2, 0, 0, 0 reads as 2. The offsets are
    // those of tOptexShared, checked as raw bytes because every process that opens the name relies
    // on them.
    auto word = [&](int offset) {
        return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
               uint32_t(bytes[offset + 3]) << 24;
    };
    EXPECT_EQ(word(0), 0u);                    // spin count
    EXPECT_EQ(word(4), 2u);                    // lock count
    EXPECT_EQ(word(8), nThreadId::Current());  // owner
    EXPECT_EQ(word(12), 2u);                   // recursion
    nPlatform::CloseSharedMapping(mapping);
    optex.Leave();
    optex.Leave();
}

TEST_F(NamedOptexTest, TwoProcessesExcludeEachOther)
{
    tOptex optex(0);
    optex.Init(0, false, fName.c_str());
    optex.Enter();

    // The messages fix the order: the child's attempt is refused while the parent holds the lock,
    // and the child only starts its blocking Enter after the parent's 'g'.
    nPlatform::tChildProcess child([&](nPlatform::tChildLink& parent) {
        tOptex other(0);
        other.Init(0, false, fName.c_str());
        parent.mSend(other.TryEnter() ? 'y' : 'n');
        char go = 0;
        parent.mReceive(go);
        other.Enter();  // waits for the parent's leave
        parent.mSend('e');
        other.Leave();
        return 0;
    });
    ASSERT_TRUE(child.mStarted());
    char result = 0;
    ASSERT_TRUE(child.mLink().mReceive(result));
    EXPECT_EQ(result, 'n');
    ASSERT_TRUE(child.mLink().mSend('g'));
    // Gives the child time to reach its wait, so that the leave has a waiter to wake; the result
    // is the same if it arrives later.
    std::this_thread::sleep_for(50ms);
    optex.Leave();
    ASSERT_TRUE(child.mLink().mReceive(result));
    EXPECT_EQ(result, 'e');
    // The child sends 'e' while still inside the lock, so the parent waits for its exit before
    // expecting TryEnter to succeed.
    EXPECT_TRUE(child.mWait().mExitedWith(0));
    EXPECT_TRUE(optex.TryEnter());
    optex.Leave();
}

TEST_F(NamedOptexTest, WideAndNarrowNamesMeetAndMappingsAreOwnerOnly)
{
    tOptex narrow(0);
    narrow.Init(0, false, fName.c_str());
    // Widening character by character is enough, as the name holds only ASCII.
    std::u16string wide(fName.begin(), fName.end());
    tOptex widened(0);
    widened.Init(0, true, wide.c_str());
    narrow.Enter();
    // Needs another thread: ownership goes by thread id in the shared record, so on this thread
    // the second object would simply re-enter.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return widened.TryEnter(); }).get());
    narrow.Leave();

    const std::string path = "/dev/shm" + nPlatform::NamedObjectSystemName("Optex_MMF_" + fName);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Replacing the slash with an underscore would make these two names one, and unrelated locks
    // would then share a record.
    EXPECT_NE(nPlatform::NamedObjectSystemName("a/b"), nPlatform::NamedObjectSystemName("a_b"));
}

}  // namespace
