// The tactical map's world over a battle world: the records of the entities in list
// order, the map edge's corners, and the player's orders, which go as messages only
// from the machine that drives the player's ship.
#include "entity/widgets/MapWorldBinding.h"

#include "entity/ship/EntityShip.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace nMapWorldBindingTest {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr int32_t kShip = 1030;
constexpr int32_t kEnemy = 3600;

// Builds the same two ships on both peers and names kShip as the player's ship on each. B
// therefore has a player ship too, and its refused orders show the check of who drives the ship,
// not a missing id.
class MapWorldBinding : public testing::Test {
protected:
    void SetUp() override
    {
        for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kShip, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {500, 20, 0}, tShipPeers::kTeamB, 10.0f);
            peer->fManager.SetPlayersShip(kShip);
        }
    }

    tShipPeers fPeers{7, 1.0f / 30.0f};
};

TEST_F(MapWorldBinding, TheRecordsFollowTheWorldsList)
{
    tEntityShip* enemy = tEntityShip::Of(fPeers.fA.fManager.GetEntity(kEnemy));
    ASSERT_NE(enemy, nullptr);
    // A quarter of the 8192 units: 2048 * 360 / 8192 gives the 90 degrees expected below.
    enemy->SetHeading(2048);
    enemy->SetIntelligenceLevel(5);
    // The coordinates differ between corners and axes, so a swapped corner or axis would fail the
    // checks below.
    fPeers.fA.fManager.Props().fCornerA.fPosition = tVector3(-100, -200, 0);
    fPeers.fA.fManager.Props().fCornerB.fPosition = tVector3(300, 400, 0);
    tEntityMapWorld world(fPeers.fA.fManager);
    int32_t id = -1;
    tVector3 at{};
    ASSERT_TRUE(world.PlayerShip(id, at));
    EXPECT_EQ(id, kShip);
    std::vector<int32_t> ids;
    // The expected order comes from the manager's own list, so the test does not depend on which
    // ship it puts first.
    for (tEntity* e = fPeers.fA.fManager.FirstEntity(); e != nullptr; e = e->fNextEntity)
        ids.push_back(e->fID);
    std::vector<int32_t> listed;
    const tMapEntity* record = nullptr;
    for (const tMapEntity& e : world.Entities()) {
        listed.push_back(e.fId);
        // The pointer reaches into the world's record buffer and stays good only because
        // Entities() is not called again before the last check.
        if (e.fId == kEnemy)
            record = &e;
    }
    EXPECT_EQ(listed, ids);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->fShip);
    EXPECT_EQ(record->fClassification, enemy->fClassification);
    EXPECT_EQ(record->fHullType, enemy->GetHullType());
    EXPECT_EQ(record->fRace, enemy->GetRace());
    EXPECT_EQ(record->fIntelligenceLevel, 5);
    EXPECT_FLOAT_EQ(record->fHeadingDegrees, 90.0f);
    EXPECT_FLOAT_EQ(record->fPosition.fX, 500.0f);
    EXPECT_FLOAT_EQ(world.EdgeCornerA().fY, -200.0f);
    EXPECT_FLOAT_EQ(world.EdgeCornerB().fX, 300.0f);
}

TEST_F(MapWorldBinding, OrdersGoOnlyFromTheMachineThatDrivesTheShip)
{
    using tQueued = std::vector<std::pair<int32_t, int32_t>>;
    tEntityMapWorld onA(fPeers.fA.fManager);
    onA.SelectTarget(kEnemy);
    onA.MoveTo(tVector3(10, 20, 0));
    onA.MoveInDirection(2048);
    // Each pair holds the message id and the ship that is ordered, so SelectTarget shows kShip
    // here and not kEnemy.
    EXPECT_EQ(fPeers.fA.fNet.fQueued, (tQueued{{tNetMsgId::kSelectTarget, kShip},
                                               {tNetMsgId::kMoveTo, kShip},
                                               {tNetMsgId::kMoveInDirection, kShip}}));
    // Peer B does not drive A's ship, whichever ship its player holds.
    tEntityMapWorld onB(fPeers.fB.fManager);
    onB.SelectTarget(kEnemy);
    onB.MoveTo(tVector3(10, 20, 0));
    onB.MoveInDirection(2048);
    EXPECT_TRUE(fPeers.fB.fNet.fQueued.empty());
    // Without a player ship nothing goes.
    fPeers.fA.fManager.SetPlayersShip(-1);
    // The queue still holds the three orders from above and must be emptied for the last check to
    // mean anything. The same onA serves again because it asks the manager for the player's ship
    // at each order.
    fPeers.fA.fNet.fQueued.clear();
    onA.SelectTarget(kEnemy);
    EXPECT_TRUE(fPeers.fA.fNet.fQueued.empty());
}

}  // namespace nMapWorldBindingTest
