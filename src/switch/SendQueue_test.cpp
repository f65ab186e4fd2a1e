/*
 * Checks that the queue gives back the appended bytes in order, for several append sizes and write
 * steps, and that its bound holds. The tests play both the appending and the writing side on one
 * thread, so they cover order and counting, not locking.
 */
#include "switch/SendQueue.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

using nSwitch::tSendQueue;

// Counts up from first and wraps from 255 to 0.
std::vector<uint8_t> Bytes(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Takes everything from the front, at most step bytes per write.
std::vector<uint8_t> Drain(tSendQueue& queue, size_t step)
{
    std::vector<uint8_t> out;
    // Front is asked again after each Consume, since the old span may point into a finished block.
    // A write ends at a block's end even when step is larger.
    for (auto front = queue.Front(); !front.empty(); front = queue.Front()) {
        const size_t taken = std::min(step, front.size());
        out.insert(out.end(), front.begin(), front.begin() + static_cast<std::ptrdiff_t>(taken));
        queue.Consume(taken);
    }
    return out;
}

struct tQueueCase {
    const char* fName;
    std::vector<size_t> fAppends;  // sizes appended in turn
    size_t fWriteStep;             // bytes the writer takes per write
};

class SendQueueTest : public ::testing::TestWithParam<tQueueCase> {};

TEST_P(SendQueueTest, WritesEveryByteOnceInOrder)
{
    tSendQueue queue(64u * 1024 * 1024);
    std::vector<uint8_t> expected;
    uint8_t first = 0;
    for (size_t count : GetParam().fAppends) {
        const std::vector<uint8_t> bytes = Bytes(count, first);
        // Shifts the pattern, so that appends written in the wrong order would differ.
        first = static_cast<uint8_t>(first + 7);
        bool wasEmpty = false;
        ASSERT_TRUE(queue.Append(bytes.data(), bytes.size(), wasEmpty));
        EXPECT_EQ(wasEmpty, expected.empty());
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(queue.Size(), expected.size());
    EXPECT_EQ(Drain(queue, GetParam().fWriteStep), expected);
    EXPECT_EQ(queue.Size(), 0u);
}

// AcrossBlocks appends 65531 bytes and then 10: five fill the first block and five open the next.
// With steps of 999, PartialWrites takes 65 full writes from the first block and then only 601
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Queues, SendQueueTest,
    ::testing::Values(tQueueCase{"Nothing", {}, 100}, tQueueCase{"SmallPackets", {16, 1040, 0, 3}, 1 << 20},
                      tQueueCase{
                          "AcrossBlocks", {tSendQueue::kBlockBytes - 5, 10, 3 * tSendQueue::kBlockBytes}, 1 << 20},
                      tQueueCase{"PartialWrites", {70000, 12345, 1}, 999}),
    [](const ::testing::TestParamInfo<tQueueCase>& info) { return std::string(info.param.fName); });

TEST(SendQueueBoundTest, RefusesWhatWouldPassTheBoundAndKeepsWhatWaits)
{
    tSendQueue queue(100);
    const std::vector<uint8_t> bytes = Bytes(60, 1);
    bool wasEmpty = false;
    ASSERT_TRUE(queue.Append(bytes.data(), 60, wasEmpty));
    // 60 + 41 would pass the bound of 100. The refused call still sets wasEmpty, here to false.
    EXPECT_FALSE(queue.Append(bytes.data(), 41, wasEmpty));
    EXPECT_FALSE(wasEmpty);
    EXPECT_EQ(queue.Size(), 60u);
    // 60 + 40 meets the bound exactly, which is allowed.
    ASSERT_TRUE(queue.Append(bytes.data(), 40, wasEmpty));
    EXPECT_EQ(Drain(queue, 7).size(), 100u);
}

TEST(SendQueueBoundTest, AppendsWhileTheWriterHoldsBlocksKeepTheirOrder)
{
    tSendQueue queue(1 << 20);
    const std::vector<uint8_t> a = Bytes(10, 0), b = Bytes(10, 100);
    bool wasEmpty = false;
    ASSERT_TRUE(queue.Append(a.data(), a.size(), wasEmpty));
    ASSERT_EQ(queue.Front().size(), 10u);  // the writer has taken the first block
    queue.Consume(4);
    ASSERT_TRUE(queue.Append(b.data(), b.size(), wasEmpty));
    // Six bytes of the first append are still unwritten, so the queue does not count as empty
    // although the writer holds them.
    EXPECT_FALSE(wasEmpty);
    std::vector<uint8_t> expected(a.begin() + 4, a.end());
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(Drain(queue, 3), expected);
}

}  // namespace
