/*
 * Checks that the frame hash is one running CRC-32 over the frames' bytes in order, then over each
 * added word, by rebuilding the same bytes by hand and by showing that swapped frames give another
 * value.
 */
#include "network/msg/testing/PeerWire.h"

#include "common/DataStore/CRC32.h"
#include "network/msg/NetMsgEntity.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nNetMsgTest::tFrameHash;
using nNetMsgTest::tPeerWire;
using nNetMsgTest::tWireFrame;

std::vector<tWireFrame> SpeedFrames()
{
    tPeerWire wire;
    for (const float speed : {3.0f, 4.0f}) {
        tNetMsg_Header header;
        header.fTimeStamp = 10.0;
        header.fMessageId = 1;
        header.fTarget = 1024;
        tNetMsg_kAdjustSpeed body;
        body.fSpeed = speed;
        EXPECT_TRUE(wire.Send(1, header, &body, tNetMsg_kAdjustSpeed::mGetFieldTable()));
    }
    // Both frames have stamp 10.0 and sender 1, so the wire sorts them by queue order and 3.0
    // comes before 4.0.
    return wire.TakeDue(10.0);
}

TEST(FrameHash, IsTheCrcOfTheFramesRunInOrderThenTheWordsAdded)
{
    const std::vector<tWireFrame> frames = SpeedFrames();
    ASSERT_EQ(frames.size(), 2u);
    std::vector<uint8_t> bytes = frames[0].fBytes;
    bytes.insert(bytes.end(), frames[1].fBytes.begin(), frames[1].fBytes.end());
    const uint64_t world = 0x0102030405060708ull;
    // AddWord hashes the low byte first, so 0x08 leads.
    for (const uint8_t byte : {8, 7, 6, 5, 4, 3, 2, 1})
        bytes.push_back(byte);

    tFrameHash hash;
    EXPECT_EQ(hash.Value(), 0xFFFFFFFFu);
    hash.AddFrame(frames[0]);
    hash.AddFrame(frames[1]);
    hash.AddWord(world);
    EXPECT_EQ(hash.Value(), tCRC32().Update(0xFFFFFFFFu, bytes.data(), static_cast<int32_t>(bytes.size())));

    tFrameHash swapped;
    swapped.AddFrame(frames[1]);
    swapped.AddFrame(frames[0]);
    swapped.AddWord(world);
    EXPECT_NE(swapped.Value(), hash.Value());
}

}  // namespace
