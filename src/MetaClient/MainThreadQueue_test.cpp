/*
 * Checks the main thread's queue with the real thread pool and the installed campaign frame hook,
 * and the online API holder's start and release. A pool item posts the work, the frame hook then
 * runs it, and the test compares what ran with what was posted. The queue, the pool and the holder
 * are process-wide, so the fixture resets the queue before and after each test and the holder
 * after it.
 */
#include "MetaClient/MainThreadQueue.h"

#include "MetaClient/OnlineApiHolder.h"
#include "app/ShellHooks.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/Thread.h"
#include "common/Thread/ThreadPool.h"
#include "online/WONAPI/WONAPICore.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMainThreadQueueTest {

// Posts its count of entries from the pool's item.
class tPoster : public tWorkItem {
public:
    // Both the vector and the poster must outlive the posted entries: these capture this and run
    // at a later frame, after Call has returned.
    tPoster(std::vector<int>& ran, int count) : fRan(ran), fCount(count) {}
    void Call(int32_t) override
    {
        for (int i = 0; i < fCount; ++i)
            nMetaClient::PostToMainThread([this, i] { fRan.push_back(i); });
    }

private:
    std::vector<int>& fRan;
    int fCount;
};

class MainThreadQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Drops entries left by an earlier test, which would otherwise count towards the limit and
        // run in this test's frame.
        nMetaClient::ResetMainThreadQueue();
        nMetaClient::InstallCampaignFrameHook();
        tThreadPool::Instance()->Start();
        tThreadPool::Instance()->SetMaxThreadCount(1);
    }
    void TearDown() override
    {
        nMetaClient::ResetMainThreadQueue();
        tOnlineApiHolder::ResetInstance();
    }
};

TEST_F(MainThreadQueueTest, PostsFromAPoolItemRunAtTheNextFrameInOrderAndPastTheLimitAreDropped)
{
    const tTestLogFile log;
    std::vector<int> ran;
    // One post more than fits: the values 0 to 1024 are posted, 0 to 1023 are kept and 1024 is
    // dropped.
    tPoster poster(ran, static_cast<int>(nMetaClient::kMaxQueued) + 1);
    tThreadPool::Instance()->Queue(&poster, 0);
    tThreadPool::Instance()->RunQueued(true);
    // The pool item has run by now, but its posts have only been queued.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(nMetaClient::MainThreadQueueSize(), nMetaClient::kMaxQueued);
    Hook<tCampaignFrameHook>().mFrame();
    ASSERT_EQ(ran.size(), nMetaClient::kMaxQueued);
    // Each value equals its index, which proves both the order and that the dropped entry was the
    // last one.
    for (size_t i = 0; i < ran.size(); ++i)
        ASSERT_EQ(ran[i], static_cast<int>(i));
    const std::string logged = log.Messages();
    size_t warnings = 0;
    // Each search resumes one character past the previous hit, so every warning is counted once;
    // the single dropped post must log just one.
    for (size_t at = logged.find("queue holds"); at != std::string::npos; at = logged.find("queue holds", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << logged;
    EXPECT_EQ(nMetaClient::MainThreadQueueSize(), 0u);
}

TEST_F(MainThreadQueueTest, APostOnTheMainThreadOutsideAPoolItemRunsAtOnce)
{
    int runs = 0;
    // The lambda captures a local by reference, which is fine here because it has to run before
    // PostToMainThread returns.
    nMetaClient::PostToMainThread([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(nMetaClient::MainThreadQueueSize(), 0u);
}

TEST_F(MainThreadQueueTest, TheFrameHookIsTheClientsAndTheHolderStartsOneCore)
{
    EXPECT_EQ(&Hook<tCampaignFrameHook>(), &nMetaClient::CampaignFrameHook());
    tOnlineApiHolder& holder = tOnlineApiHolder::Instance();
    EXPECT_EQ(holder.GetCore(), nullptr);
    holder.Start();
    WONAPI::WONAPICore* core = holder.GetCore();
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->HasThreads());
    // A second Start must keep the running core; the pointer comparison below would show a
    // replacement.
    holder.Start();
    EXPECT_EQ(holder.GetCore(), core);
    EXPECT_EQ(WONAPI::WONAPICore::Running(), core);
    holder.Release();
    EXPECT_EQ(holder.GetCore(), nullptr);
    EXPECT_EQ(WONAPI::WONAPICore::Running(), nullptr);
}

}  // namespace nMainThreadQueueTest
