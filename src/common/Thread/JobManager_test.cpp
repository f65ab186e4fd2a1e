/*
 * The planner is tested first as a plain function on hand-made lists, without a thread. The
 * manager tests then run the real loop and watch it through job callbacks, block listeners, log
 * messages or its standard output. Since the jobs run on the manager's thread, these tests wait
 * for a count or a flag before they check results, and they use a gate or a clock of their own
 * where timing would otherwise decide the outcome.
 */
#include "common/Thread/JobManager.h"

#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/ThreadTestSupport.h"
#include "platform/Clock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace nTestWork;

// The null callbacks are not called: planning reads only the averages, and at 0 each job counts as
// 10000 µs.
std::vector<tJob> UnmeasuredJobs(std::size_t count)
{
    std::vector<tJob> jobs;
    for (std::size_t i = 0; i < count; ++i)
        jobs.emplace_back(nullptr, &nPlatform::MonotonicMicros);
    return jobs;
}

tJobTiming Timing(uint32_t blockLengthMs, float noOpPercent, uint32_t workBudget)
{
    // For a share of 0 the inverse is infinite, just as the manager's own SetMode makes it.
    return tJobTiming{blockLengthMs * 1000, workBudget, noOpPercent, 1.0f / noOpPercent};
}

struct tPlanCase {
    const char* fName;
    float fNoOpPercent;
    // Given directly instead of derived from the share, so a case can end the walk after a few
    // jobs.
    uint32_t fWorkBudget;
    uint32_t fCurrentBlock;
    std::vector<uint32_t> fDueBlocks;  // requests, sorted
    std::size_t fTaken;
    uint32_t fGapMs;
};

// GoogleTest finds this by its name and prints the case name when a case fails.
void PrintTo(const tPlanCase& c, std::ostream* os)
{
    *os << c.fName;
}

class PlanTimeBlockTest : public testing::TestWithParam<tPlanCase> {};

TEST_P(PlanTimeBlockTest, TakesDueAndFittingRequestsAndSpreadsTheIdleShare)
{
    const tPlanCase c = GetParam();
    const std::vector<tJob> jobs = UnmeasuredJobs(1);
    std::list<tJobRequest> requests;
    int32_t argument = 0;
    // The arguments number the requests in list order, so the loop at the end can tell whether
    // that order survived the move.
    for (uint32_t due : c.fDueBlocks)
        requests.push_back(tJobRequest{0, due, argument++});
    std::list<tJobRequest> taken;
    const uint32_t gap =
        PlanTimeBlock(requests, taken, jobs, c.fCurrentBlock, Timing(1000, c.fNoOpPercent, c.fWorkBudget));
    EXPECT_EQ(taken.size(), c.fTaken);
    EXPECT_EQ(requests.size(), c.fDueBlocks.size() - c.fTaken);
    EXPECT_EQ(gap, c.fGapMs);
    int32_t expected = 0;
    for (const tJobRequest& request : taken)
        EXPECT_EQ(request.fArgument, expected++);  // in order
}

// With a budget of 15000, the totals 0 and 10000 still let a job in and 20000 stops the third. One
// job at a share of 0.5 has 10000 µs of idle time in two gaps, hence 5 ms. At a share of 1 the
// inverse is 1 and the idle time 0, so jobs taken there have no gaps, while a block with nothing
// taken rests its full 1000 ms.
INSTANTIATE_TEST_SUITE_P(Plans, PlanTimeBlockTest,
                         testing::Values(
                             // 20000 µs of work, as much idle, in three gaps of 6666 µs.
                             tPlanCase{"TwoDueNow", 0.5f, 500000, 0, {0, 0}, 2, 6},
                             tPlanCase{"NextBlockTakenWhileTheBudgetLasts", 0.5f, 500000, 0, {1}, 1, 5},
                             tPlanCase{"BudgetEndsTheWalk", 0.5f, 15000, 0, {1, 1, 2}, 2, 6},
                             tPlanCase{"FullNoOpTakesOnlyDueRequests", 1.0f, 0, 3, {3, 4}, 1, 0},
                             tPlanCase{"FullNoOpWithNothingDueRestsTheWholeBlock", 1.0f, 0, 3, {4}, 0, 1000},
                             tPlanCase{"NoNoOpShareMeansNoGaps", 0.0f, 1000000, 0, {0, 0, 1}, 3, 0},
                             tPlanCase{"OverdueRequestsAreTakenLikeDueOnes", 1.0f, 0, 5, {3, 5, 6}, 2, 0},
                             tPlanCase{"NothingRequested", 0.5f, 500000, 0, {}, 0, 1000}),
                         [](const testing::TestParamInfo<tPlanCase>& info) { return std::string(info.param.fName); });

TEST(PlanTimeBlockTest, MeasuredJobsCountTheirAverage)
{
    std::vector<tJob> jobs = UnmeasuredJobs(2);
    // The second job stays unmeasured and adds the default 10000 to these 30000.
    jobs[0].fAverageDuration = 30000;
    std::list<tJobRequest> requests{{0, 0, 0}, {1, 0, 1}};
    std::list<tJobRequest> taken;
    // 40000 µs of work and as much idle: three gaps of 13333 µs.
    EXPECT_EQ(PlanTimeBlock(requests, taken, jobs, 0, Timing(1000, 0.5f, 500000)), 13u);
}

class JobManagerTest : public testing::Test {
protected:
    // Reset before and after, so that a test neither finds nor leaves changed switches.
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

TEST_F(JobManagerTest, BudgetIsTheBlockLessItsNoOpShare)
{
    tJobManager manager(1000, 0.5f, tJobManager::kOptimizeToNoOpPercent);
    EXPECT_EQ(manager.GetBlockLength(), 1000000u);
    EXPECT_EQ(manager.GetWorkBudget(), 500000u);
    // The share from the constructor still applies: half of 10000 µs.
    manager.SetBlockLength(10);
    EXPECT_EQ(manager.GetWorkBudget(), 5000u);
    manager.SetMode(0.25f, tJobManager::kOptimizeToNoOpPercent);
    EXPECT_EQ(manager.GetWorkBudget(), 7500u);
    manager.SetMode(0.0f, tJobManager::kOptimizeToNoOpPercent);
    EXPECT_EQ(manager.GetWorkBudget(), 10000u);
    manager.SetMode(1.0f, tJobManager::kOptimizeToNoOpPercent);
    EXPECT_EQ(manager.GetWorkBudget(), 0u);
}

TEST_F(JobManagerTest, UnknownModeIsReportedAndKept)
{
    tTestLogFile log;
    // The constructor plans with the one mode there is.
    tJobManager manager(10, 0.5f, 3);
    EXPECT_EQ(manager.GetMode(), tJobManager::kOptimizeToNoOpPercent);
    EXPECT_EQ(log.Messages(), "");
    // The failed check does not stop the call: both the unknown mode and the new share are stored.
    manager.SetMode(0.25f, 7);
    EXPECT_NE(log.Messages().find("mode == kOptimizeToNoOpPercent failed the validate"), std::string::npos)
        << log.Messages();
    EXPECT_EQ(manager.GetMode(), 7u);
    EXPECT_FLOAT_EQ(manager.GetNoOpPercent(), 0.25f);
}

// Job durations measured on a clock the jobs themselves move.
std::atomic<int64_t> gJobMicros{0};
// A plain function has no state of its own, so the count it returns is a global that the job
// callback can advance.
int64_t JobMicros()
{
    return gJobMicros.load();
}

// Records the numbers of finished blocks.
class tBlockCounter : public tWorkItem {
public:
    void Call(int32_t block) override
    {
        // The manager's thread appends while the test thread polls Blocks().
        std::lock_guard<std::mutex> guard(fMutex);
        fBlocks.push_back(block);
    }
    std::size_t Blocks()
    {
        std::lock_guard<std::mutex> guard(fMutex);
        return fBlocks.size();
    }

    std::mutex fMutex;
    std::vector<int32_t> fBlocks;
};

TEST_F(JobManagerTest, AverageOfMeasurementsThreeAndFiveThousandIsFourThousand)
{
    tJobManager manager(10, 0.5f, tJobManager::kOptimizeToNoOpPercent);
    manager.SetClockSource(&JobMicros);
    // The job moves the clock by its argument, so the measured duration is exactly that number,
    // whatever the real time was.
    tItem job([](int32_t micros) { gJobMicros += micros; });
    const uint32_t index = manager.AddJob(&job);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(manager.AddJob(&job), 1u);
    tBlockCounter blocks;
    manager.AddBlockListener(&blocks);

    manager.RequestJob(index, 0, 3000);
    // The finished block matters as well as the job count: listeners are called after RunJob has
    // stored the average, whereas the job can be counted before that.
    ASSERT_TRUE(WaitUntil([&] { return blocks.Blocks() >= 1 && job.Count() == 1; }));
    EXPECT_EQ(manager.GetAverageDuration(index), 3000u);
    manager.RequestJob(index, 0, 5000);
    ASSERT_TRUE(WaitUntil([&] { return blocks.Blocks() >= 2 && job.Count() == 2; }));
    EXPECT_EQ(manager.GetAverageDuration(index), 4000u);
    EXPECT_EQ(manager.GetAverageDuration(1), 0u);
    // Read without the mutex: no request is pending, so the loop waits and calls no listener.
    EXPECT_EQ(blocks.fBlocks[0], 0);
    EXPECT_EQ(blocks.fBlocks[1], 1);
    // The counter is declared after the manager and so is destroyed first; the manager must not
    // keep a pointer to it.
    manager.RemoveBlockListener(&blocks);
}

TEST_F(JobManagerTest, NoOpPercentZeroRunsTheJobsWithoutGaps)
{
    testing::internal::CaptureStdout();
    {
        tJobManager manager(1000, 0.0f, tJobManager::kOptimizeToNoOpPercent);
        tItem job;
        const uint32_t index = manager.AddJob(&job);
        manager.RequestJob(index, 0, 1);
        manager.RequestJob(index, 0, 2);
        // Due one block later, yet it may join the first block, because at a share of 0 the budget
        // is the whole block.
        manager.RequestJob(index, 1, 3);
        ASSERT_TRUE(job.WaitFor(3));
    }
    // The manager's destructor has waited for the loop by now, so the captured text is complete.
    const std::string output = testing::internal::GetCapturedStdout();
    std::istringstream lines(output);
    std::string line;
    int gaps = 0;
    int jobs = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("\tGap length: ", 0) == 0) {
            EXPECT_EQ(line, "\tGap length: 0");
            ++gaps;
        } else if (line.rfind("\tJob took: ", 0) == 0) {
            ++jobs;
        } else {
            EXPECT_TRUE(line == "Start a block" || line == "End block") << line;
        }
    }
    EXPECT_EQ(jobs, 3);
    // Only a lower bound: the number of closing gaps depends on how the requests fall into blocks
    // and on whether the manager is stopped before the last one.
    EXPECT_GE(gaps, 3);  // one before each job
}

// While a job holds the first block, requests arrive: they run sorted by due block,
// a newer request before older ones of the same block.
TEST_F(JobManagerTest, RequestsRunByDueBlockNewestFirstWithinABlock)
{
    tJobManager manager(10, 0.5f, tJobManager::kOptimizeToNoOpPercent);
    tGate gate;
    std::atomic<bool> holding{false};
    tItem holder([&](int32_t) {
        holding = true;
        gate.Wait();
    });
    std::vector<int32_t> order;
    std::mutex orderMutex;
    tItem job([&](int32_t argument) {
        std::lock_guard<std::mutex> guard(orderMutex);
        order.push_back(argument);
    });
    const uint32_t holderIndex = manager.AddJob(&holder);
    const uint32_t jobIndex = manager.AddJob(&job);
    manager.RequestJob(holderIndex, 0, 0);
    // Once the holder runs, its block is already planned, so the requests below all wait for later
    // plans.
    ASSERT_TRUE(WaitUntil([&] { return holding.load(); }));
    // RequestJob does not need the jobs' lock, which the loop holds as long as the holder waits at
    // the gate; AddJob would block here.
    manager.RequestJob(jobIndex, 2, 1);
    manager.RequestJob(jobIndex, 1, 2);
    manager.RequestJob(jobIndex, 1, 3);
    // Block 0 is still running, so the due blocks are 2, 1, 1 and 0. The list grows from 1 to 2 1,
    // then 3 2 1, and finally 4 3 2 1.
    manager.RequestJob(jobIndex, 0, 4);
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return job.Count() == 4; }));
    EXPECT_EQ(order, (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST_F(JobManagerTest, UnknownJobIndexIsReportedAndDropped)
{
    tTestLogFile log;
    tJobManager manager(10, 0.5f, tJobManager::kOptimizeToNoOpPercent);
    // No job was added, so the count is 0 and the request is dropped before it reaches the list.
    manager.RequestJob(5, 0, 0);
    EXPECT_NE(log.Messages().find("jobIndex < fJobCount.load() failed the validate"), std::string::npos)
        << log.Messages();
}

// A manager resting through a long block ends at once when destroyed: the destruction
// returns long before the 60 s block is over (the bound is generous).
TEST_F(JobManagerTest, DestructionEndsARestingLoop)
{
    auto manager = std::make_unique<tJobManager>(60000, 1.0f, tJobManager::kOptimizeToNoOpPercent);
    tItem job;
    // The far request keeps the loop from waiting for requests, and the share of 1 leaves no
    // budget to take it early, so the loop rests through an empty block.
    manager->RequestJob(manager->AddJob(&job), 1000, 0);
    // Give the loop time to plan an empty block and rest in it.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(job.Count(), 0u);
    const int64_t before = nPlatform::MonotonicMicros();
    manager.reset();
    EXPECT_LT(nPlatform::MonotonicMicros() - before, 20 * 1000000);
}

}  // namespace
