// Two peers of one battle where peer A's player targets an enemy by a right click on
// the tactical map: the order goes as a message both peers run, both set A's ship's
// target to the enemy, and the frame hashes agree in every frame and repeat on a second
// run. An order that peer B forges for A's ship is dropped on both peers.
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UIEvent.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "entity/widgets/WidgetBinding.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"
#include "ui/MapControlTestSupport.h"
#include "ui/WidgetServices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace nMapPeersTest {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 7;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr int32_t kShip = 1030;
constexpr int32_t kEnemy = 3600;
constexpr int32_t kFrames = 300;
constexpr int32_t kClickFrame = 10;

struct tRun {
    std::vector<uint64_t> fHashes;
    std::vector<std::pair<int32_t, int32_t>> fQueued;
    // The frame in which each peer's ship took the enemy as its target (-1: never).
    int32_t fTargetedOnA = -1;
    int32_t fTargetedOnB = -1;
    bool fEqual = true;
    // Target orders for A's ship that each peer dropped.
    int32_t fDroppedOnA = 0;
    int32_t fDroppedOnB = 0;
};

class MapPeers : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        Put("map.x5", nMapControlTest::MapDotCast());
        ASSERT_TRUE(gCastMgr.mOpen("map.x5"));
    }
    void TearDown() override
    {
        gCastMgr.mClose();
        CastTest::TearDown();
    }

    static int32_t TargetOf(tPeer& peer) { return peer.fManager.GetEntity(kShip)->fTargetID; }

    // The battle; at the click frame atFrame acts (on the map of peer A's world).
    template <class F>
    tRun Run(F atFrame)
    {
        tShipPeers peers{kSeed, kStep};
        for (tPeer* peer : {&peers.fA, &peers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShip, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {500, 0, 0}, tShipPeers::kTeamB, 10.0f);
        }
        peers.fA.fManager.SetPlayersShip(kShip);
        BindWidgetServices(peers.fA.fManager);
        nMapControlTest::tPlacedMap map;
        map.mSetZoom(3);
        tRun run;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == kClickFrame) {
                const size_t before = peers.fA.fNet.fQueued.size();
                atFrame(peers, map);
                for (size_t i = before; i < peers.fA.fNet.fQueued.size(); ++i)
                    run.fQueued.push_back(peers.fA.fNet.fQueued[i]);
            }
            const std::vector<uint64_t> hashes = peers.RunFrame(kHashParts);
            run.fEqual = run.fEqual && hashes.size() == 2 && hashes[0] == hashes[1];
            run.fHashes.push_back(hashes[0]);
            if (run.fTargetedOnA < 0 && TargetOf(peers.fA) == kEnemy)
                run.fTargetedOnA = frame;
            if (run.fTargetedOnB < 0 && TargetOf(peers.fB) == kEnemy)
                run.fTargetedOnB = frame;
        }
        for (size_t i = 0; i < peers.fA.fDropped.size(); ++i)
            run.fDroppedOnA +=
                peers.fA.fDropped[i].first == tNetMsgId::kSelectTarget && peers.fA.fDroppedTargets[i] == kShip;
        for (size_t i = 0; i < peers.fB.fDropped.size(); ++i)
            run.fDroppedOnB +=
                peers.fB.fDropped[i].first == tNetMsgId::kSelectTarget && peers.fB.fDroppedTargets[i] == kShip;
        UnbindWidgetServices();
        ResetWidgetServices();
        return run;
    }
    // A right-button release on the enemy's dot of A's map.
    tRun ClickTheEnemy()
    {
        return Run([](tShipPeers&, t2DMapControl& map) {
            map.mUpdate();
            // 500 units to +x at zoom 3 (20 units a pixel): 25 pixels right of the centre.
            tUIEvent click = tUIEvent::Mouse(nUIEvent::kRightUp, 75, 50);
            map.mHandleEvent(click);
        });
    }
};

TEST_F(MapPeers, AClickOnTheEnemysDotTargetsItOnBothPeersWithEqualHashes)
{
    const tRun first = ClickTheEnemy();
    EXPECT_EQ(first.fQueued, (std::vector<std::pair<int32_t, int32_t>>{{tNetMsgId::kSelectTarget, kShip}}));
    EXPECT_TRUE(first.fEqual);
    EXPECT_EQ(first.fDroppedOnA + first.fDroppedOnB, 0);
    ASSERT_GE(first.fTargetedOnA, kClickFrame);
    EXPECT_EQ(first.fTargetedOnA, first.fTargetedOnB) << "both peers run the order in the same frame";
    const tRun second = ClickTheEnemy();
    EXPECT_EQ(second.fHashes, first.fHashes) << "a second run repeats the frames";
    EXPECT_EQ(second.fTargetedOnA, first.fTargetedOnA);
}

TEST_F(MapPeers, ATargetOrderPeerBForgesForAsShipIsDroppedOnBothPeers)
{
    const tRun run = Run([](tShipPeers& peers, t2DMapControl&) {
        tNetMsg_kSelectTarget body;
        body.fTarget = kEnemy;
        peers.fB.fNet.QueueMsg(body, tNetMsgId::kSelectTarget, kShip, 0.0);
    });
    EXPECT_TRUE(run.fEqual);
    EXPECT_EQ(run.fTargetedOnA, -1);
    EXPECT_EQ(run.fTargetedOnB, -1);
    EXPECT_EQ(run.fDroppedOnA, 1);
    EXPECT_EQ(run.fDroppedOnB, 1);
}

}  // namespace nMapPeersTest
