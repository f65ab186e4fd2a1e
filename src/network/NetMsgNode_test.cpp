/*
 * Compares the queue with a plain vector that receives the same insertions, covering wrap, growth,
 * insertion and the upper bound search. The nodes carry no data: their places in one array serve
 * as identity and as sort key. No pool is involved, since the queue only stores pointers.
 */
#include "network/NetMsgNode.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every queued node must lie in the array at base, as the pointer difference gives its index.
std::vector<int> Order(const tNetNodeQueue& queue, const tNetMsgNode* base)
{
    std::vector<int> order;
    for (std::size_t i = 0; i < queue.size(); ++i)
        order.push_back(static_cast<int>(queue[i] - base));
    return order;
}

TEST(NetNodeQueue, KeepsItsOrderAcrossTheRingsWrapAndGrowth)
{
    std::array<tNetMsgNode, 64> nodes;
    tNetNodeQueue queue;
    // The head walks round the ring before it grows with the head inside it.
    for (int round = 0; round < 40; ++round) {
        // Forty pops on a ring of 16 leave the head at slot 8, so the pushes below wrap, then grow
        // at the 17th and 33rd.
        queue.push_back(&nodes[0]);
        queue.pop_front();
    }
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        queue.push_back(&nodes[static_cast<std::size_t>(i)]);
        expected.push_back(i);
    }
    EXPECT_EQ(Order(queue, nodes.data()), expected);
    // Front, middle and end: the size is 42 by the third insertion.
    for (auto [at, node] : {std::pair<std::size_t, int>{0, 50}, {20, 51}, {42, 52}}) {
        queue.insert(at, &nodes[static_cast<std::size_t>(node)]);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), node);
    }
    EXPECT_EQ(Order(queue, nodes.data()), expected);
    // Ordered by address: the position after the equal ones and before the greater.
    tNetNodeQueue sorted;
    for (const std::size_t i : {2, 4, 4, 6})
        sorted.push_back(&nodes[i]);
    const auto less = [](const tNetMsgNode* a, const tNetMsgNode* b) { return a < b; };
    for (auto [node, at] : {std::pair<std::size_t, std::size_t>{1, 0}, {2, 1}, {4, 3}, {5, 3}, {7, 4}})
        EXPECT_EQ(sorted.mUpperBound(&nodes[node], less), at) << node;
    EXPECT_EQ(queue.front(), &nodes[50]);
    EXPECT_EQ(queue.back(), &nodes[52]);
    queue.clear();
    EXPECT_TRUE(queue.empty());
}

}  // namespace
