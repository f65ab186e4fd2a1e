/*
 * Runs the statistics against real shared memory, through tStats, through the tracker and from a
 * second process. The fixture gives each run its own name prefix, which keeps the directory, the
 * lock and the shares apart from those of other processes. Some tests also open a mapping directly
 * to compare its bytes or to overwrite its counts.
 */
#include "common/Stats/Stats.h"

#include "common/Stats/StatTracker.h"
#include "platform/NamedShared.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kChildPrefixVariable = "QV_STATS_CHILD_PREFIX";
constexpr const char* kChildShareVariable = "QV_STATS_CHILD_SHARE";

// Every named object of a test lives under a prefix of its own process and is
// removed afterwards.
class StatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fPrefix = "statstest." + std::to_string(nPlatform::ThisProcessId()) + ".";
        tStats::SetNamePrefix(fPrefix);
    }
    // The order matters: the tracker lets go of its share first, and the objects are removed while
    // the prefix that their names need is still set.
    void TearDown() override
    {
        tStatTracker::ResetInstance();
        tStats::RemoveNamedObjects(fShares);
        tStats::SetNamePrefix("");
    }
    // Notes the name for TearDown; a share opened without this would keep its three mappings'
    // names after the test.
    std::string Share(const std::string& name)
    {
        fShares.push_back(name);
        return name;
    }

    std::string fPrefix;
    std::vector<std::string> fShares;
};

// Runs this test program again with only the child test, in a process of its own.
int RunChild(const std::string& prefix, const std::string& share)
{
    const nPlatform::tChildEnd end =
        nPlatform::RunThisProgramAgain({"--gtest_filter=StatsChild.SeesTheParentsCounters"},
                                       {{kChildPrefixVariable, prefix}, {kChildShareVariable, share}});
    // A child that did not exit normally gives -1, so it cannot pass for success.
    return end.fExited ? end.fExitCode : -1;
}

}  // namespace

// The child side of the two-process test; skipped when not started by it.
TEST(StatsChild, SeesTheParentsCounters)
{
    // The variables are set only for the run that RunChild starts, so an ordinary run of all tests
    // skips this one.
    const char* prefix = std::getenv(kChildPrefixVariable);
    const char* share = std::getenv(kChildShareVariable);
    if (prefix == nullptr || share == nullptr)
        GTEST_SKIP() << "run by StatsTest.SecondProcessSeesCountersWithoutReset";
    // Must come before the share is opened, or the child would look under other names. This test
    // does not use the fixture, so it leaves the removal of the objects to the parent.
    tStats::SetNamePrefix(prefix);
    tStats stats(share);
    tStatValue<uint32_t> players = stats.GetCounter32("PlayerCount");
    EXPECT_EQ(players.Get(), 42u);
    EXPECT_EQ(stats.GetCounter64("Bytes").Get(), 1ull << 40);
    players.Add(1);
    // Still one name: the request above found the parent's counter and did not add a second.
    EXPECT_EQ(stats.GetNames32(), (std::vector<std::string>{"PlayerCount"}));
}

TEST_F(StatsTest, SecondProcessSeesCountersWithoutReset)
{
    const std::string share = Share("Server");
    tStats stats(share);
    tStatValue<uint32_t> players = stats.GetCounter32("PlayerCount");
    players.Set(42);
    // A value beyond 32 bits, so the child's check covers the upper half as well.
    stats.GetCounter64("Bytes").Set(1ull << 40);
    // A skipped child would end with 0 too; the 43 below proves that it really ran and added 1.
    ASSERT_EQ(RunChild(fPrefix, share), 0);
    EXPECT_EQ(players.Get(), 43u);  // written by the child
    EXPECT_EQ(stats.GetNames32().size(), 1u);
    // An exact list is possible because the directory's name carries this test's prefix.
    EXPECT_EQ(tStats::GetShareNames(), (std::vector<std::string>{"Server"}));
}

TEST_F(StatsTest, SameNameSameValueAndFullShareGivesPrivateCounters)
{
    const std::string share = Share("Full");
    tStats stats(share);
    tStatValue<uint32_t> first = stats.GetCounter32("PlayerCount");
    tStatValue<uint32_t> again = stats.GetCounter32("PlayerCount");
    first.Set(5);
    EXPECT_EQ(again.Get(), 5u);
    EXPECT_TRUE(again.IsShared());

    // PlayerCount already has one slot, so 49 more names fill all 50.
    for (int i = 1; i < 50; ++i)
        stats.GetCounter32("Counter" + std::to_string(i)).Set(static_cast<uint32_t>(i));
    ASSERT_EQ(stats.GetNames32().size(), 50u);

    // The 51st: a private value, and the 50 slots of the mapping are untouched.
    const std::size_t bytes = std::size_t{tStats::kCapacity32} * tStats::kEntrySize32;
    // Goes past tStats, so the prefix is written out here and the mapping must be closed by hand.
    // It shows the same memory as the share's own view.
    nPlatform::tSharedMapping mapping = nPlatform::OpenSharedMapping(fPrefix + share + ".32", bytes);
    auto* raw = static_cast<uint8_t*>(nPlatform::SharedMappingView(mapping));
    ASSERT_NE(raw, nullptr);
    const std::vector<uint8_t> before(raw, raw + bytes);
    tStatValue<uint32_t> extra = stats.GetCounter32("OneTooMany");
    EXPECT_FALSE(extra.IsShared());
    extra.Set(999);
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + bytes), before);
    EXPECT_EQ(stats.GetNames32().size(), 50u);
    nPlatform::CloseSharedMapping(mapping);

    // A long name is stored cut to 20 characters and not found again.
    const std::string share64 = Share("Long");
    tStats wide(share64);
    // 26 letters, of which A to T are stored. The second request compares all 26, finds no match
    // and takes a second slot.
    wide.GetCounter64("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    wide.GetCounter64("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(wide.GetNames64(), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"}));
}

TEST_F(StatsTest, HostileCountsAreHeldToTheCapacity)
{
    const std::string share = Share("Hostile");
    {
        tStats stats(share);
        stats.GetCounter32("A");
    }
    // Another process wrote nonsense into the share's info.
    nPlatform::tSharedMapping mapping = nPlatform::OpenSharedMapping(fPrefix + share + ".info", 16);
    auto* info = static_cast<uint32_t*>(nPlatform::SharedMappingView(mapping));
    ASSERT_NE(info, nullptr);
    info[0] = 0xFFFFFFFFu;
    info[1] = 0xFFFFFFFFu;
    // info[3] keeps its 10, so a count of 1000 is cut to 10.
    info[2] = 1000;
    // Opening again does not repair the counts: the capacities are not 0, so InitializeIfNew
    // returns early.
    tStats stats(share);
    EXPECT_EQ(stats.GetNames32().size(), 50u);
    EXPECT_EQ(stats.GetNames64().size(), 10u);
    // The count in use is cut to 50, which equals the capacity, so the share looks full although
    // only one counter was ever added.
    EXPECT_FALSE(stats.GetCounter32("New").IsShared());
    nPlatform::CloseSharedMapping(mapping);
}

TEST_F(StatsTest, HandlesOutliveTheirShare)
{
    const std::string share = Share("Short");
    tStatTracker* tracker = tStatTracker::Instance();
    tracker->Activate(share);
    tStatValue<uint32_t> counter = tracker->GetCounter32("PlayerCount");
    {
        // Uses the views that the tracker's share holds; its end drops only its own references.
        tStats second(share);  // the same share opened twice in one process
        second.GetCounter32("PlayerCount").Set(3);
    }
    tracker->Deactivate();
    // From here the handle alone keeps the mapping open.
    EXPECT_EQ(counter.Get(), 3u);
    counter.Add(1);
    EXPECT_EQ(counter.Get(), 4u);
}

TEST_F(StatsTest, InactiveTrackerGivesPrivateValues)
{
    tStatTracker* tracker = tStatTracker::Instance();
    EXPECT_FALSE(tracker->IsActive());
    tStatValue<uint32_t> a = tracker->GetCounter32("PlayerCount");
    tStatValue<uint32_t> b = tracker->GetCounter32("PlayerCount");
    a.Set(7);
    EXPECT_EQ(b.Get(), 0u);
    EXPECT_FALSE(a.IsShared());

    // Copying a private handle copies the number into storage of its own, so 8 in the copy leaves
    // 7 in the first.
    tStatValue<uint32_t> copy = a;
    copy.Set(8);
    EXPECT_EQ(a.Get(), 7u);
    tStatValue<uint64_t> big = tracker->GetCounter64("Bytes");
    EXPECT_EQ(big.Get(), 0u);

    // A copy of a shared handle points at the same value.
    tracker->Activate(Share("Copies"));
    tStatValue<uint32_t> shared = tracker->GetCounter32("PlayerCount");
    tStatValue<uint32_t> alias = shared;
    // Exercises the assignment besides the copy constructor: it frees what alias held, then takes
    // the pointer and the mapping again.
    alias = shared;
    alias.Set(11);
    EXPECT_EQ(shared.Get(), 11u);
}
