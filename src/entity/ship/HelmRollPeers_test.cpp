// Two peers of one battle: the helm officer of A's cruiser tries high-energy turns, which
// only A, the ship's driver, rolls for; B draws the process-wide generator more often in
// every frame, as its own presentation would. The rolls' results reach B by the
// mode-change and breakdown messages: both peers run the same frames, won turns and
// breakdowns among them, and keep equal hashes in every frame.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/PeerFrames.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nHelmRollPeersTest {

namespace {

using nEntityTest::CountFrames;
using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 17;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
constexpr int32_t kTurner = 1030;  // A's block
constexpr int32_t kOther = 3600;   // B's block
constexpr int32_t kFrames = 1800;
// A turn is asked for every 45 frames; a breakdown lasts 30.
constexpr int32_t kTurnEvery = 45;
constexpr int32_t kExtraDrawsAtB = 3;
// The sender (player) of A's frames.
constexpr int32_t kSenderA = 1;

tShipSpecs TurningCruiser()
{
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fHET = 1;
    spec.fHETBreakDown = 4;
    return spec;
}

TEST(HelmRollPeers, RollsOnTheDriverOnlyKeepThePeersInStep)
{
    ResetRandomUnitFloat();
    tShipPeers peers(kSeed, kStep);
    for (tPeer* peer : {&peers.fA, &peers.fB}) {
        tShipPeers::AddShip(*peer, TurningCruiser(), kTurner, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kOther, {800, 0, 0}, tShipPeers::kTeamB, kRadius);
    }
    tHelmOfficerSystem* helm = tShipPeers::SetOf(peers.fA, kTurner).GetHelmOfficer();
    ASSERT_NE(helm, nullptr);
    ASSERT_NE(tShipPeers::SetOf(peers.fB, kTurner).GetHelmOfficer(), nullptr);
    int32_t asked = 0;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame % kTurnEvery == 0) {
            helm->SetTurnDirection1();
            helm->StartHighEnergyTurn(true);
            ++asked;
        }
        for (int32_t i = 0; i < kExtraDrawsAtB; ++i)
            RandomUnitFloat();
        const std::vector<uint64_t> hashes = peers.RunFrame(kHashParts);
        ASSERT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    EXPECT_EQ(peers.fA.fRan, peers.fB.fRan);
    // Both outcomes of the roll ran on both peers: a won turn's permission and a
    // breakdown.
    EXPECT_GT(CountFrames(peers.fB.fRan, tNetMsgId::kEnableShipModeChange, kSenderA), 0);
    EXPECT_GT(CountFrames(peers.fB.fRan, tNetMsgId::kBreakDown, kSenderA), 0);
    EXPECT_GT(asked, 0);
    ResetRandomUnitFloat();
}

}  // namespace

}  // namespace nHelmRollPeersTest
