// Two peers of one battle: A's cruiser is ordered to more speed than its engines pay, so
// A's speed allocation cuts the order (id 1, 250 ms) every frame until the first cut
// runs; a stop ordered meanwhile with a longer delay (300 ms) runs before the last cuts.
// A cut is a ceiling on the order in force: it lowers the order to what the power pays
// and leaves the stop a stop, on both peers alike.
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSpeedCutPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 5;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
constexpr int32_t kShip = 1030;  // A's block
constexpr int32_t kFrames = 60;
constexpr int32_t kOrderFrame = 2;
constexpr int32_t kStopFrame = 4;
constexpr float kOrdered = 31.0f;
constexpr double kStopDelay = 300.0;
constexpr float kPowerLevel = 0.25f;
constexpr int32_t kSecondFrames = 15;

float OrderedSpeed(tPeer& peer)
{
    return tEntityShip::Of(peer.fManager.GetEntity(kShip))->GetSpeedValue()->Get();
}

TEST(SpeedCutPeers, ACutLowersTheOrderAndNeverLiftsALaterStop)
{
    tShipPeers peers(kSeed, kStep);
    // A quarter of every system: the housekeeping leaves the speed less than it asks.
    for (tPeer* peer : {&peers.fA, &peers.fB}) {
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShip, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
        tShipPeers::SetOf(*peer, kShip).SetPowerLevel(kPowerLevel);
    }
    std::vector<float> speeds;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kOrderFrame)
            peers.fA.fNet.QueueMsg(tNetMsg_kAdjustSpeed{kOrdered}, tNetMsgId::kAdjustSpeedAbs, kShip, 0.0);
        if (frame == kStopFrame)
            peers.fA.fNet.QueueMsg(tNetMsg_kAdjustSpeed{0.0f}, tNetMsgId::kAdjustSpeedAbs, kShip, kStopDelay);
        const std::vector<uint64_t> hashes = peers.RunFrame(kHashParts);
        ASSERT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        ASSERT_EQ(OrderedSpeed(peers.fA), OrderedSpeed(peers.fB)) << "frame " << frame;
        if (speeds.empty() || speeds.back() != OrderedSpeed(peers.fA))
            speeds.push_back(OrderedSpeed(peers.fA));
    }
    // The order ran, a cut lowered it to what the power pays, the stop ended it, and the
    // cuts that came after the stop left it.
    ASSERT_EQ(speeds.size(), 4u) << testing::PrintToString(speeds);
    EXPECT_EQ(speeds[0], 0.0f);
    EXPECT_EQ(speeds[1], kOrdered);
    EXPECT_GT(speeds[2], 0.0f);
    EXPECT_LT(speeds[2], kOrdered);
    EXPECT_EQ(speeds[3], 0.0f);
}

// An order, then a second id-1 message (an order or a cut) a few frames later, both from
// the ship's machine: the speed both peers end at.
struct tSecondCase {
    const char* fName;
    float fOrder;
    tNetMsg_kAdjustSpeed fSecond;
    float fEnd;
};

class SpeedCutOrders : public testing::TestWithParam<tSecondCase> {};

TEST_P(SpeedCutOrders, EndBothPeersAtTheLowerOfCutAndOrder)
{
    const tSecondCase& c = GetParam();
    tShipPeers peers(kSeed, kStep);
    for (tPeer* peer : {&peers.fA, &peers.fB})
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShip, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
    for (int32_t frame = 0; frame < kSecondFrames; ++frame) {
        if (frame == kOrderFrame)
            peers.fA.fNet.QueueMsg(tNetMsg_kAdjustSpeed{c.fOrder}, tNetMsgId::kAdjustSpeedAbs, kShip, 0.0);
        if (frame == kStopFrame)
            peers.fA.fNet.QueueMsg(c.fSecond, tNetMsgId::kAdjustSpeedAbs, kShip, 0.0);
        const std::vector<uint64_t> hashes = peers.RunFrame(kHashParts);
        ASSERT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    EXPECT_EQ(OrderedSpeed(peers.fA), c.fEnd);
    EXPECT_EQ(OrderedSpeed(peers.fB), c.fEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Second, SpeedCutOrders,
    testing::Values(tSecondCase{"ACutBelowTheOrderLowersIt", 20.0f, tNetMsg_kAdjustSpeed::Cut(7.5f), 7.5f},
                    tSecondCase{"ACutAboveTheOrderLeavesIt", 5.0f, tNetMsg_kAdjustSpeed::Cut(7.5f), 5.0f},
                    tSecondCase{"ACutOfNoSpeedStops", 20.0f, tNetMsg_kAdjustSpeed::Cut(-3.0f), 0.0f},
                    tSecondCase{"TheStopMinusOneStops", 20.0f, tNetMsg_kAdjustSpeed{-1.0f}, 0.0f},
                    tSecondCase{"ANegativeOrderStops", 20.0f, tNetMsg_kAdjustSpeed{-0.5f}, 0.0f},
                    tSecondCase{"AFasterOrderRaisesIt", 5.0f, tNetMsg_kAdjustSpeed{20.0f}, 20.0f}),
    [](const auto& info) { return std::string(info.param.fName); });

}  // namespace

}  // namespace nSpeedCutPeersTest
