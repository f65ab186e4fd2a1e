// Two machines of a battle, each driving one cruiser: the energy of each ship is worked
// out on its driver alone, orders and speed messages travel as frames, and both
// machines run the same frames.
#include "shipsys/testing/SetPeers.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nShipSysTest::kFrameMs;
using nShipSysTest::kShipA;
using nShipSysTest::kShipB;
using nShipSysTest::kStep;
using nShipSysTest::tPeerShipRow;
using nShipSysTest::tSetPeer;
using nShipSysTest::tSetPeers;

constexpr int32_t kFrames = 600;

struct tRun {
    std::vector<uint32_t> fHashes;
    std::vector<std::vector<uint8_t>> fFrames;
};

class SetPeersTest : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    // The driver's orders to its own ship: the power classes' priorities, shields up
    // with power for reinforcement, full speed as a frame; later a slower speed and,
    // for A, the shields down.
    static void Orders(tSetPeer& driver, int32_t ship, int32_t frame)
    {
        tShipSystemsExt& set = *driver.Set(ship);
        const bool a = ship == kShipA;
        if (frame == 0) {
            set.SetPriority(4, a ? 1 : 2);
            set.SetPriority(1, a ? 2 : 3);
            set.SetPriority(0, a ? 3 : 1);
            set.GetShieldGroup()->RaiseShields();
            set.SetDesiredPowerForShields(a ? 20.0f : 15.0f);
        }
        if (frame == 0 || frame == 250) {
            tNetMsg_kAdjustSpeed order;
            order.fSpeed = frame == 0 ? 31.0f : 12.0f;
            driver.fNet.QueueMsg(order, tNetMsgId::kAdjustSpeedAbs, ship, 0.0);
        }
        if (frame == 400 && a)
            set.LowerShields();
    }

    tRun Run(uint32_t seed)
    {
        tSetPeers peers({1, 2},
                        {tPeerShipRow{kShipA, 1, nShipRows::Cruiser()}, tPeerShipRow{kShipB, 2, nShipRows::Cruiser()}},
                        seed);
        tSetPeer& a = peers.Peer(0);
        tSetPeer& b = peers.Peer(1);
        tRun run;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            Orders(a, kShipA, frame);
            Orders(b, kShipB, frame);
            if (frame == 100) {
                // B forges a speed for A's ship.
                tNetMsg_kAdjustSpeed forged;
                forged.fSpeed = 1.0f;
                b.fNet.QueueMsg(forged, tNetMsgId::kAdjustSpeedAbs, kShipA, 0.0);
            }
            const std::vector<uint32_t> hashes = peers.RunFrame(kFrameMs, kStep);
            EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
            for (const int32_t ship : {kShipA, kShipB})
                EXPECT_EQ(a.Set(ship)->DesiredSpeedValue()->GetFloatValue(),
                          b.Set(ship)->DesiredSpeedValue()->GetFloatValue())
                    << "frame " << frame << " ship " << ship;
            run.fHashes.push_back(hashes[0]);
        }
        run.fFrames = peers.Frames();

        for (const tSetPeer* peer : {&a, &b}) {
            EXPECT_EQ(peer->fDropped, (std::vector<tSetPeer::tRecord>{{1, 2, kShipA}})) << peer->fPlayer;
            int32_t fromA = 0;
            int32_t fromB = 0;
            EXPECT_GT(peer->CountBroadcastsFromOwners(), 0) << peer->fPlayer;
            for (const tSetPeer::tRecord& ran : peer->Ran(false)) {
                EXPECT_EQ(ran.fId, 1);
                EXPECT_EQ(ran.fSender, ran.fTarget == kShipA ? 1 : 2);
                (ran.fSender == 1 ? fromA : fromB) += 1;
            }
            // The two orders each, and the driver's requests when short of power.
            EXPECT_GT(fromA, 2);
            EXPECT_GT(fromB, 2);
        }
        // The energy passes ran on each ship's driver only.
        EXPECT_GT(a.Set(kShipA)->GetSystemList()->GetDesiredHousekeeping(), 0.0f);
        EXPECT_EQ(b.Set(kShipA)->GetSystemList()->GetDesiredHousekeeping(), 0.0f);
        EXPECT_GT(b.Set(kShipB)->GetSystemList()->GetDesiredHousekeeping(), 0.0f);
        EXPECT_EQ(a.Set(kShipB)->GetSystemList()->GetDesiredHousekeeping(), 0.0f);
        EXPECT_EQ(b.Set(kShipA)->ExcessPowerValue()->GetFloatValue(), 0.0f);
        return run;
    }

    nPlatform::tTestFolder fFolder;
};

TEST_F(SetPeersTest, TwoDriversRunTheSameFramesWithEqualHashesAndDropAForgedSpeed)
{
    const tRun first = Run(7);
    const tRun second = Run(7);
    EXPECT_EQ(first.fFrames, second.fFrames);
    EXPECT_EQ(first.fHashes, second.fHashes);
}

}  // namespace
