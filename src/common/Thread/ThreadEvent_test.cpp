/*
 * Checks how events are signalled, taken and waited on, from classifying raw wait codes up to
 * waits on many events, and finally a read/write lock. Helpers build unnamed events and lend out
 * their pointers; tests that need a blocked wait run it on a second thread and poll its
 * registration before they set anything. Results are then probed with zero-time waits, which
 * themselves take an auto-reset event, so the order of the probes matters. Blocking steps on other
 * threads are awaited with bounded times.
 */
#include "common/Thread/ThreadEvent.h"

#include "common/Thread/SingleWriteMultiRead.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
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
    // The values sit on both sides of each border: 127 is the last ready code and 128 the first
    // abandoned one, so 130 gives index 130 - 128 = 2. The time-out code 258 also lies above 128,
    // which is why FromCode must test for it first.
    const tCase cases[] = {
        {258, tWaitResult::kTimedOut, 0}, {0, tWaitResult::kReady, 0},       {3, tWaitResult::kReady, 3},
        {127, tWaitResult::kReady, 127},  {130, tWaitResult::kAbandoned, 2}, {128, tWaitResult::kAbandoned, 0},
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

// Every event starts unsignalled. The empty name matters: named events would share one object.
// They are held by pointer because tThreadEvent can't be copied or moved.
std::vector<std::unique_ptr<tThreadEvent>> MakeEvents(int count, bool manualReset)
{
    std::vector<std::unique_ptr<tThreadEvent>> events;
    for (int i = 0; i < count; ++i)
        events.push_back(std::make_unique<tThreadEvent>(false, manualReset, "", 1));
    return events;
}

// The pointers are borrowed, so the vector of owners must outlive any wait that uses them.
std::vector<tThreadEvent*> Pointers(const std::vector<std::unique_ptr<tThreadEvent>>& events)
{
    std::vector<tThreadEvent*> result;
    for (const auto& event : events)
        result.push_back(event.get());
    return result;
}

TEST(WaitForMultipleTest, OneHundredThirtyEventsWaitInGroupsOf64_64_2)
{
    // Manual reset keeps the events signalled across the waits below, so each step changes only
    // what it sets or resets.
    auto events = MakeEvents(130, true);
    // Wait-any: one event set in each group; the result is the last group's, whose
    // index counts from event 128.
    events[5]->Set();
    events[70]->Set();
    events[129]->Set();
    // The groups hold events 0-63, 64-127 and 128-129. The first two end ready with indexes 5 and
    // 6, which are dropped; event 129 is 129 - 128 = 1 in the last group.
    tWaitResult result = WaitForMultiple(Pointers(events), false, 1000);
    EXPECT_TRUE(result.Ready());
    EXPECT_EQ(result.GetIndex(), 1u);

    // Nothing set in the first group: its time-out is the result.
    events[5]->Reset();
    // Events 70 and 129 are still set, but the groups are waited on in order and the first
    // time-out returns before theirs are reached.
    result = WaitForMultiple(Pointers(events), false, 20);
    EXPECT_TRUE(result.TimedOut());

    // Wait-all succeeds once every event is set.
    for (auto& event : events)
        event->Set();
    EXPECT_TRUE(WaitForMultiple(Pointers(events), true, 1000).Ready());
    // Event 100 lies in the second group, so the first group passes and the second one times out.
    events[100]->Reset();
    EXPECT_TRUE(WaitForMultiple(Pointers(events), true, 20).TimedOut());
}

TEST(WaitForMultipleTest, EmptyListAndFullLastGroupAreReady)
{
    EXPECT_TRUE(WaitForMultiple({}, true, 0).Ready());
    auto events = MakeEvents(128, true);
    for (auto& event : events)
        event->Set();
    // Both groups of 64 are waited on inside the loop, which leaves no last group; the result is
    // then the plain ready with index 0.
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
    // The probe above took event 0, so it must be set again. Event 1 is still signalled from its
    // first Set.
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
    // The outcome doesn't depend on the sleep: a Set that comes before the wait leaves the event
    // signalled. The sleep only makes it likely that the wait is already blocked.
    auto waiter = std::async(std::launch::async, [&] { return WaitForSingle(event.GetHandle(), kWaitInfinite); });
    std::this_thread::sleep_for(20ms);
    event.Set();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waiter.get().Ready());
}

TEST(ThreadEventTest, WithoutCreateFlagTheWrapperIsEmpty)
{
    // The initial state of true has no effect, because with create 0 no event object is made.
    tThreadEvent event(true, true, "", 0);
    EXPECT_EQ(event.GetHandle(), nullptr);
    event.Set();
    event.Reset();
    // The null handle yields the failed code, which is classified as abandoned and so isn't ready.
    EXPECT_FALSE(WaitForSingle(event.GetHandle(), 0).Ready());
}

TEST(ThreadEventTest, SameNameSharesOneEvent)
{
    tThreadEvent first(false, true, "shared-event", 1);
    // The first wrapper created the object, so its manual reset holds and the auto-reset asked for
    // here is ignored.
    tThreadEvent second(false, false, "shared-event", 1);
    EXPECT_EQ(first.GetHandle(), second.GetHandle());
    second.Set();
    EXPECT_TRUE(WaitForSingle(first.GetHandle(), 0).Ready());
    tThreadEvent unrelated(false, true, "other-event", 1);
    EXPECT_NE(unrelated.GetHandle(), first.GetHandle());
}

// Waits until a wait is blocked on the event (a bounded poll; the test fails after 30 s).
bool WaitUntilWaiting(tEventHandle handle, std::size_t waits)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // A wait counts only once it has stopped spinning and registered itself. From then on a Set is
    // recorded in its record even if the thread isn't asleep yet.
    while (WaitingCount(handle) != waits) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

// A wait blocked on some of three events (A, B, C), while the test sets events one
// after another. Every Set that reached the wait is counted, whenever the waiting
// thread got to run: the count shows which Sets woke it.
struct tWakeCase {
    // Also the test's name in the suite, so it must be unique and made of letters, digits or
    // underscores.
    const char* fName;
    bool fManualReset;
    std::vector<int> fWaited;  // 0 A, 1 B, 2 C, in list order
    bool fWaitAll;
    std::vector<int> fSets;  // in order; the last one ends the wait
    // A position in fWaited, not an event number; a wait-all ends with 0.
    uint32_t fIndex;         // the index the wait ends with
    uint32_t fWakeUps;       // Sets that woke the wait
};

// googletest finds this by argument type and uses it to print the parameter.
void PrintTo(const tWakeCase& c, std::ostream* out)
{
    const char* names = "ABC";
    *out << c.fName << (c.fManualReset ? " manual" : " auto") << (c.fWaitAll ? " all of " : " any of ");
    for (int e : c.fWaited)
        *out << names[e];
    *out << ", sets ";
    for (int e : c.fSets)
        *out << names[e];
    *out << " -> index " << c.fIndex << ", " << c.fWakeUps << " wake-ups";
}

class WakeUpTest : public testing::TestWithParam<tWakeCase> {};

TEST_P(WakeUpTest, OnlyTheSetsOfItsOwnEventsWakeAWait)
{
    const tWakeCase& c = GetParam();
    auto events = MakeEvents(3, c.fManualReset);
    std::vector<tThreadEvent*> waited;
    for (int e : c.fWaited)
        waited.push_back(events[e].get());
    auto waiter = std::async(std::launch::async, [&] {
        const tWaitResult result = WaitForMultiple(waited, c.fWaitAll, kWaitInfinite);
        // The wake-up count is kept per thread, so it must be read on the waiting thread, after
        // its wait.
        return std::make_pair(result, LastWaitWakeUps());
    });
    // Looking at one event is enough: the wait registers on all its events while holding all their
    // locks.
    ASSERT_TRUE(WaitUntilWaiting(waited[0]->GetHandle(), 1));
    for (int e : c.fSets)
        events[e]->Set();
    ASSERT_EQ(waiter.wait_for(30s), std::future_status::ready);
    const auto [result, wakeUps] = waiter.get();
    EXPECT_TRUE(result.Ready());
    EXPECT_EQ(result.GetIndex(), c.fIndex);
    EXPECT_EQ(wakeUps, c.fWakeUps);
    for (const auto& event : events)
        EXPECT_EQ(WaitingCount(event->GetHandle()), 0u);
    // The wait took what it ended with (auto-reset) and nothing else.
    for (int e = 0; e < 3; ++e) {
        bool set = false;
        for (int s : c.fSets)
            set = set || s == e;
        bool taken = false;
        // A wait-all takes each event it lists, a wait-any just the one at fIndex. With A and C
        // waited on and B and C set, index 1 is C: C is taken and B stays set.
        for (std::size_t i = 0; i < c.fWaited.size(); ++i)
            taken = taken || (c.fWaited[i] == e && (c.fWaitAll || i == c.fIndex));
        const bool left = set && (c.fManualReset || !taken);
        EXPECT_EQ(WaitForSingle(events[e]->GetHandle(), 0).Ready(), left) << "event " << e;
    }
}

// The wake-up counts follow from the sets that hit a waited event. Waiting for all of A and C with
// sets B, A, B, C gives two: A wakes the wait, which finds C unset and blocks again, then C ends
// it.
INSTANTIATE_TEST_SUITE_P(
    Events, WakeUpTest,
    testing::Values(tWakeCase{"SingleWaitSleepsThroughOtherEvents", false, {0}, false, {1, 1, 2, 0}, 0, 1},
                    tWakeCase{"ManualSingleWaitSleepsThroughOtherEvents", true, {0}, false, {1, 2, 0}, 0, 1},
                    tWakeCase{"WaitAnyIsWokenByItsSecondEvent", false, {0, 2}, false, {1, 2}, 1, 1},
                    tWakeCase{"WaitAllIsWokenByEachOfItsEvents", false, {0, 2}, true, {1, 0, 1, 2}, 0, 2},
                    tWakeCase{"ManualWaitAllIsWokenByEachOfItsEvents", true, {2, 0}, true, {0, 1, 2}, 0, 2},
                    tWakeCase{"WaitAllOnThreeTakesThemTogether", false, {1, 2, 0}, true, {0, 1, 2}, 0, 3}),
    [](const testing::TestParamInfo<tWakeCase>& info) { return std::string(info.param.fName); });

TEST(ThreadEventTest, AutoResetSetReleasesOneBlockedWaitAndManualResetReleasesAll)
{
    for (const bool manual : {false, true}) {
        tThreadEvent event(false, manual, "", 1);
        constexpr int kWaits = 3;
        std::vector<std::future<tWaitResult>> waits;
        for (int i = 0; i < kWaits; ++i)
            waits.push_back(
                std::async(std::launch::async, [&] { return WaitForSingle(event.GetHandle(), kWaitInfinite); }));
        // All three waits must be registered first, or the counts checked after each Set would
        // mean nothing.
        ASSERT_TRUE(WaitUntilWaiting(event.GetHandle(), kWaits)) << manual;
        // Each Set of the auto-reset event lets exactly one wait go; the others stay.
        for (int left = kWaits; left > 0;) {
            event.Set();
            left = manual ? 0 : left - 1;
            // The next Set must not come before the released wait has gone: it would find the
            // event still signalled and the same waiter first in line, and two Sets would release
            // one wait.
            ASSERT_TRUE(WaitUntilWaiting(event.GetHandle(), static_cast<std::size_t>(left))) << manual;
        }
        for (auto& wait : waits) {
            ASSERT_EQ(wait.wait_for(30s), std::future_status::ready);
            EXPECT_TRUE(wait.get().Ready());
        }
        // The last wait took the auto-reset event, while the manual one stays signalled.
        EXPECT_EQ(WaitForSingle(event.GetHandle(), 0).Ready(), manual);
    }
}

TEST(ThreadEventTest, BlockedWaitThatTimesOutLeavesItsEventsAsTheyWere)
{
    auto events = MakeEvents(2, false);
    events[0]->Set();
    // Wait-all with one event set: it blocks, times out, and takes nothing.
    const tWaitResult result = WaitForMultiple(Pointers(events), true, 30);
    EXPECT_TRUE(result.TimedOut());
    // A timed-out wait must remove its record from every event, since the record lives on the
    // waiting thread's stack and a later Set would write to it.
    EXPECT_EQ(WaitingCount(events[0]->GetHandle()), 0u);
    EXPECT_EQ(WaitingCount(events[1]->GetHandle()), 0u);
    EXPECT_TRUE(WaitForSingle(events[0]->GetHandle(), 0).Ready());
    EXPECT_TRUE(WaitForSingle(events[1]->GetHandle(), 30).TimedOut());
}

TEST(SingleWriteMultiReadTest, ExclusiveWhenThreadSafeAndNeverBlockingOtherwise)
{
    tSingleWriteMultiRead unsafe(0);
    {
        tSWMRWriteLock writer(&unsafe);
        // The reader needs a thread of its own, as the writer's lock is held here until the block
        // ends.
        auto reader = std::async(std::launch::async, [&] {
            tSWMRReadLock read(&unsafe);
            return true;
        });
        ASSERT_EQ(reader.wait_for(10s), std::future_status::ready);
    }

    tSingleWriteMultiRead safe(1);
    tSWMRReadLock reading(&safe);
    auto writer = std::async(std::launch::async, [&] {
        tSWMRWriteLock write(&safe);
        return true;
    });
    // The time-out is the expected result: the writer can't finish while the read lock is held.
    EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
    reading.Release();
    // A second Release is made on purpose; the writer must still get in afterwards.
    reading.Release();
    ASSERT_EQ(writer.wait_for(10s), std::future_status::ready);
}

}  // namespace
