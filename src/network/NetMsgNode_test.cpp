#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "network/NetMsgNode.h"

namespace {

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
        queue.push_back(&nodes[0]);
        queue.pop_front();
    }
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        queue.push_back(&nodes[static_cast<std::size_t>(i)]);
        expected.push_back(i);
    }
    EXPECT_EQ(Order(queue, nodes.data()), expected);
    for (auto [at, node] : {std::pair<std::size_t, int>{0, 50}, {20, 51}, {42, 52}}) {
        queue.insert(at, &nodes[static_cast<std::size_t>(node)]);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), node);
    }
    EXPECT_EQ(Order(queue, nodes.data()), expected);
    EXPECT_EQ(queue.front(), &nodes[50]);
    EXPECT_EQ(queue.back(), &nodes[52]);
    queue.clear();
    EXPECT_TRUE(queue.empty());
}

}  // namespace
