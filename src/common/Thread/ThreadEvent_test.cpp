#include "common/Thread/ThreadEvent.h"

#include "common/Thread/SingleWriteMultiRead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(WaitResultTest, ReturnCodesAreClassified)
{
    struct tCase {
        uint32_t fCode;
        uint32_t fKind;
        uint32_t fIndex;
    };
    const tCase cases[] = {
        {258, tWaitResult::kTimedOut, 0}, {0, tWaitResult::kReady, 0},        {3, tWaitResult::kReady, 3},
        {127, tWaitResult::kReady, 127},  {130, tWaitResult::kAbandoned, 2},  {128, tWaitResult::kAbandoned, 0},
    };
    for (const tCase& c : cases) {
        const tWaitResult result = tWaitResult::FromCode(c.fCode);
        EXPECT_EQ(result.GetKind(), c.fKind) << c.fCode;
        EXPECT_EQ(result.GetIndex(), c.fIndex) << c.fCode;
        EXPECT_EQ(result.Ready(), c.fKind == tWaitResult::kReady);
        EXPECT_EQ(result.Abandoned(), c.fKind == tWaitResult::kAbandoned);
        EXPECT_EQ(result.TimedOut(), c.fKind == tWaitResult::kTimedOut);
    }
    EXPECT_EQ(tWaitResult().GetKind(), tWaitResult::kNotWaited);
    // A wait that cannot be made falls under the last rule.
    EXPECT_TRUE(WaitForSingle(nullptr, 0).Abandoned());
}

std::vector<std::unique_ptr<tThreadEvent>> MakeEvents(int count, bool manualReset)
{
    std::vector<std::unique_ptr<tThreadEvent>> events;
    for (int i = 0; i < count; ++i)
        events.push_back(std::make_unique<tThreadEvent>(false, manualReset, "", 1));
    return events;
}

std::vector<tThreadEvent*> Pointers(const std::vector<std::unique_ptr<tThreadEvent>>& events)
{
    std::vector<tThreadEvent*> result;
    for (const auto& event : events)
        result.push_back(event.get());
    return result;
}

TEST(WaitForMultipleTest, OneHundredThirtyEventsWaitInGroupsOf64_64_2)
{
    auto events = MakeEvents(130, true);
    // Wait-any: one event set in each group; the result is the last group's, whose
    // index counts from event 128.
    events[5]->Set();
    events[70]->Set();
    events[129]->Set();
    tWaitResult result = WaitForMultiple(Pointers(events), false, 1000);
    EXPECT_TRUE(result.Ready());
    EXPECT_EQ(result.GetIndex(), 1u);

    // Nothing set in the first group: its time-out is the result.
    events[5]->Reset();
    result = WaitForMultiple(Pointers(events), false, 20);
    EXPECT_TRUE(result.TimedOut());

    // Wait-all succeeds once every event is set.
    for (auto& event : events)
        event->Set();
    EXPECT_TRUE(WaitForMultiple(Pointers(events), true, 1000).Ready());
    events[100]->Reset();
    EXPECT_TRUE(WaitForMultiple(Pointers(events), true, 20).TimedOut());
}

TEST(WaitForMultipleTest, EmptyListAndFullLastGroupAreReady)
{
    EXPECT_TRUE(WaitForMultiple({}, true, 0).Ready());
    auto events = MakeEvents(128, true);
    for (auto& event : events)
        event->Set();
    const tWaitResult result = WaitForMultiple(Pointers(events), true, 0);
    EXPECT_TRUE(result.Ready());
    EXPECT_EQ(result.GetIndex(), 0u);
}

TEST(WaitForMultipleTest, WaitAllTakesAutoResetEventsTogether)
{
    auto events = MakeEvents(3, false);
    events[0]->Set();
    events[1]->Set();
    EXPECT_TRUE(WaitForMultiple(Pointers(events), true, 20).TimedOut());
    // Nothing was taken by the failed wait.
    EXPECT_TRUE(WaitForSingle(events[0]->GetHandle(), 0).Ready());
    events[0]->Set();
    events[2]->Set();
    EXPECT_TRUE(WaitForMultiple(Pointers(events), true, 1000).Ready());
    for (auto& event : events)
        EXPECT_TRUE(WaitForSingle(event->GetHandle(), 0).TimedOut());
}

TEST(ThreadEventTest, AutoAndManualReset)
{
    tThreadEvent automatic(true, false, "", 1);
    EXPECT_TRUE(WaitForSingle(automatic.GetHandle(), 0).Ready());
    EXPECT_TRUE(WaitForSingle(automatic.GetHandle(), 0).TimedOut());

    tThreadEvent manual(true, true, "", 1);
    EXPECT_TRUE(WaitForSingle(manual.GetHandle(), 0).Ready());
    EXPECT_TRUE(WaitForSingle(manual.GetHandle(), 0).Ready());
    manual.Reset();
    EXPECT_TRUE(WaitForSingle(manual.GetHandle(), 0).TimedOut());
}

TEST(ThreadEventTest, SetWakesAWaitingThread)
{
    tThreadEvent event(false, false, "", 1);
    auto waiter = std::async(std::launch::async, [&] { return WaitForSingle(event.GetHandle(), kWaitInfinite); });
    std::this_thread::sleep_for(20ms);
    event.Set();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waiter.get().Ready());
}

TEST(ThreadEventTest, WithoutCreateFlagTheWrapperIsEmpty)
{
    tThreadEvent event(true, true, "", 0);
    EXPECT_EQ(event.GetHandle(), nullptr);
    event.Set();
    event.Reset();
    EXPECT_FALSE(WaitForSingle(event.GetHandle(), 0).Ready());
}

TEST(ThreadEventTest, SameNameSharesOneEvent)
{
    tThreadEvent first(false, true, "shared-event", 1);
    tThreadEvent second(false, false, "shared-event", 1);
    EXPECT_EQ(first.GetHandle(), second.GetHandle());
    second.Set();
    EXPECT_TRUE(WaitForSingle(first.GetHandle(), 0).Ready());
    tThreadEvent unrelated(false, true, "other-event", 1);
    EXPECT_NE(unrelated.GetHandle(), first.GetHandle());
}

TEST(SingleWriteMultiReadTest, ExclusiveWhenThreadSafeAndNeverBlockingOtherwise)
{
    tSingleWriteMultiRead unsafe(0);
    {
        tSWMRWriteLock writer(&unsafe);
        auto reader = std::async(std::launch::async, [&] { tSWMRReadLock read(&unsafe); return true; });
        ASSERT_EQ(reader.wait_for(10s), std::future_status::ready);
    }

    tSingleWriteMultiRead safe(1);
    tSWMRReadLock reading(&safe);
    auto writer = std::async(std::launch::async, [&] { tSWMRWriteLock write(&safe); return true; });
    EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
    reading.Release();
    reading.Release();
    ASSERT_EQ(writer.wait_for(10s), std::future_status::ready);
}

}  // namespace
