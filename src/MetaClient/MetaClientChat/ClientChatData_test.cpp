/*
 * Pins down the chat mailbox's order, bounds and drop warnings through the one instance the
 * process shares. Because that instance outlives each test, the fixture empties it before and
 * after. Line tests push from the test's own thread or from producer threads and read back through
 * Drain or PopLine; the away queues are read through their own pop and drain calls.
 */
#include "MetaClient/MetaClientChat/ClientChatData.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace nClientChatDataTest {

class ClientChatDataTest : public ::testing::Test {
protected:
    void SetUp() override { fData.Clear(); }
    void TearDown() override { fData.Clear(); }

    // Tests before each pop, as the consumer must, and goes on until the queue is empty, so lines
    // pushed meanwhile are returned too.
    std::vector<tChatLine> Drain()
    {
        std::vector<tChatLine> lines;
        while (!fData.HasNoLines())
            lines.push_back(fData.PopLine());
        return lines;
    }

    tClientChatData& fData = tClientChatData::Instance();
};

TEST_F(ClientChatDataTest, PushesFromTwoThreadsKeepTheirOrder)
{
    // Two times 400 is 800 lines, below the bound of 1,000, so no line is lost to a drop.
    constexpr uint32_t kEach = 400;
    auto producer = [this](uint32_t colour) {
        for (uint32_t i = 0; i < kEach; ++i)
            fData.PushLine({std::to_string(i), colour});
    };
    std::thread first(producer, 1u);
    std::thread second(producer, 2u);
    first.join();
    second.join();
    // Indexed by colour, 1 or 2; slot 0 stays unused. The producers may interleave freely, but the
    // numbers of each must come out as 0, 1, 2 and so on.
    uint32_t next[3] = {0, 0, 0};
    for (const tChatLine& line : Drain()) {
        ASSERT_TRUE(line.fColor == 1 || line.fColor == 2);
        EXPECT_EQ(line.fText, std::to_string(next[line.fColor]++));
    }
    EXPECT_EQ(next[1], kEach);
    EXPECT_EQ(next[2], kEach);
}

TEST_F(ClientChatDataTest, LinesPushedBeforeAnyConsumerAppearAtItsFirstDrain)
{
    fData.PushLine({"one", 0xFF});
    fData.PushLine({"two", 0xFF00});
    const std::vector<tChatLine> lines = Drain();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].fText, "one");
    EXPECT_EQ(lines[1].fColor, 0xFF00u);
    EXPECT_TRUE(fData.HasNoLines());
}

TEST_F(ClientChatDataTest, AwayRequestsOtherThanZeroAndOneAreRemovedWithoutEffect)
{
    for (uint32_t value : {1u, 7u, 0u, 2u, 0xFFFFFFFFu})
        fData.PushAwayRequest(value);
    std::vector<bool> taken;
    fData.DrainAwayRequests([&](bool away) { taken.push_back(away); });
    EXPECT_EQ(taken, (std::vector<bool>{true, false}));
    EXPECT_TRUE(fData.HasNoAwayRequests());
    // Without a handler (no chat controller) every request goes, without effect.
    fData.PushAwayRequest(1);
    fData.DrainAwayRequests(nullptr);
    EXPECT_TRUE(fData.HasNoAwayRequests());
}

TEST_F(ClientChatDataTest, APushDuringADrainIsTakenInThisDrainOrTheNext)
{
    // The producer waits for an empty queue at 499, 999, 1499 and 1999, so at most 500 lines are
    // queued at once, half the bound.
    constexpr uint32_t kLines = 2000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (uint32_t i = 0; i < kLines; ++i) {
            // Stay below the bound so that nothing is dropped.
            while (!fData.HasNoLines() && i % 500 == 499)
                std::this_thread::yield();
            fData.PushLine({std::to_string(i), 0});
        }
        done = true;
    });
    uint32_t next = 0;
    // The producer sets done after its last push, so done followed by an empty queue means that no
    // line is left.
    while (!done || !fData.HasNoLines())
        for (const tChatLine& line : Drain())
            ASSERT_EQ(line.fText, std::to_string(next++));
    producer.join();
    for (const tChatLine& line : Drain())
        ASSERT_EQ(line.fText, std::to_string(next++));
    EXPECT_EQ(next, kLines);
}

TEST_F(ClientChatDataTest, TheLineAboveTheBoundDropsTheOldestWithOneWarningPerBurst)
{
    // 1,005 lines are pushed: 0 to 4 fall out as one burst, and 5 to 1004 remain.
    for (uint32_t i = 0; i < tClientChatData::kMaxLines + 5; ++i)
        fData.PushLine({std::to_string(i), 0});
    // An absolute count, so it has to stand at zero when this test starts.
    EXPECT_EQ(fData.GetDropWarnings(), 1u);
    std::vector<tChatLine> lines = Drain();
    ASSERT_EQ(lines.size(), tClientChatData::kMaxLines);
    EXPECT_EQ(lines.front().fText, "5");
    EXPECT_EQ(lines.back().fText, std::to_string(tClientChatData::kMaxLines + 4));
    // A new burst after the consumer drained warns once more.
    for (uint32_t i = 0; i < tClientChatData::kMaxLines + 1; ++i)
        fData.PushLine({"x", 0});
    EXPECT_EQ(fData.GetDropWarnings(), 2u);
}

TEST_F(ClientChatDataTest, ALongLineIsCutAndTheOtherQueuesAreBounded)
{
    fData.PushLine({std::string(600, 'a'), 0});
    EXPECT_EQ(fData.PopLine().fText.size(), tClientChatData::kMaxLineBytes);
    // 67 requests are pushed and 64 stay; below, 4,097 changes are pushed and 4,096 stay.
    for (size_t i = 0; i < tClientChatData::kMaxAwayRequests + 3; ++i)
        fData.PushAwayRequest(0);
    size_t requests = 0;
    fData.DrainAwayRequests([&](bool) { ++requests; });
    EXPECT_EQ(requests, tClientChatData::kMaxAwayRequests);
    for (size_t i = 0; i < tClientChatData::kMaxAwayChanges + 1; ++i)
        fData.PushAwayChange({"bob", 2, 3});
    size_t changes = 0;
    while (!fData.HasNoAwayChanges()) {
        const tChatAwayChange change = fData.PopAwayChange();
        EXPECT_EQ(change.fNick, "bob");
        EXPECT_EQ(change.fBitsToSet, 2u);
        EXPECT_EQ(change.fBitsToClear, 3u);
        ++changes;
    }
    EXPECT_EQ(changes, tClientChatData::kMaxAwayChanges);
}

}  // namespace nClientChatDataTest
