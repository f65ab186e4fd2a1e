// Two peers of one battle, the battle screen on peer A taking over the second ship of
// the player's fleet by its key and then jumping back to the former ship, the target of
// the new one: the entity manager of A hands the player the ship each time, the target
// each new ship is given reaches both peers as a select-target order, and the frame
// hashes agree in every frame.
#include "app/GameStateMgr.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nFleetTakeOverPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 11;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr int32_t kOwn = 1030;
constexpr int32_t kMate = 1031;
constexpr int32_t kEnemy = 3600;
constexpr int32_t kFrames = 300;
constexpr int32_t kTakeOverFrame = 10;
constexpr int32_t kJumpFrame = 150;
constexpr uint32_t kSecondFleetShip = 0x100EA;
constexpr uint32_t kQuickJump = 0x10077;

class FleetTakeOverPeers : public nBattleKit::tBattleKit {
protected:
    static int32_t TargetOf(tPeer& peer, int32_t id)
    {
        return tEntityShip::Of(peer.fManager.GetEntity(id))->GetTargetID();
    }
};

TEST_F(FleetTakeOverPeers, TheTakenOverShipsTargetsRunOnBothPeersWithEqualHashes)
{
    tShipPeers peers{kSeed, kStep};
    for (tPeer* peer : {&peers.fA, &peers.fB}) {
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kOwn, {0, 0, 0}, tShipPeers::kTeamA, 10.0f);
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kMate, {0, 200, 0}, tShipPeers::kTeamA, 10.0f);
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {600, 0, 0}, tShipPeers::kTeamB, 10.0f);
        for (int32_t id : {kOwn, kMate, kEnemy})
            peer->fManager.GetEntity(id)->AddProperty(kPropertyTargetable | kPropertyMayTarget);
    }
    ASSERT_TRUE(peers.fA.fManager.SetPlayersShip(kOwn));
    State().mResetForTesting();
    fServices.fEntityMgr = &peers.fA.fManager;
    fServices.fForwardMessages = true;
    fServices.fGameRunning = true;
    fServices.fFleet = {kOwn, kMate};
    EnterBattle();
    Frame();
    ASSERT_TRUE(State().IsActive());
    std::vector<int32_t> playerShips;
    std::vector<int32_t> mateTargets;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kTakeOverFrame)
            Queue(kSecondFleetShip);
        if (frame == kJumpFrame) {
            mateTargets = {TargetOf(peers.fA, kMate), TargetOf(peers.fB, kMate)};
            playerShips.push_back(peers.fA.fManager.GetPlayerShipID());
            Queue(kQuickJump);
        }
        Frame();
        AdvanceMillis(1000.0 * kStep);
        const std::vector<uint64_t> hashes = peers.RunFrame(kHashParts);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    playerShips.push_back(peers.fA.fManager.GetPlayerShipID());
    EXPECT_EQ(playerShips, (std::vector<int32_t>{kMate, kOwn}));
    EXPECT_EQ(mateTargets, (std::vector<int32_t>{kOwn, kOwn})) << "the new ship aims at the former one on both peers";
    EXPECT_EQ(TargetOf(peers.fA, kOwn), kMate);
    EXPECT_EQ(TargetOf(peers.fB, kOwn), kMate);
    EXPECT_EQ(fServices.fMessages, (std::vector<tState_Namespace_Tactical::tBattleNetMessage>{
                                       {28, kMate, 250.0, {kOwn}}, {28, kOwn, 250.0, {kMate}}}));
    tGameStateMgr::SwitchState(fFirst.get());
    fServices.fEntityMgr = nullptr;
}

}  // namespace

}  // namespace nFleetTakeOverPeersTest
