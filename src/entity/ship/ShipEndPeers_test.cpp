// Two peers of one battle: a ship aimed at another that the other's driving machine ends
// on its own between frames, wrecked or quietly. The ship ends where its kill message
// runs, on both machines after the next step, and both take it out of their worlds a step
// later. The frame hashes agree in every frame, and at the end the ship is gone and the
// aiming ship aims at none on both peers.
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace nShipEndPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 11;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
// The ended ship and a teammate from A's block, the enemy from B's.
constexpr int32_t kEnded = 1030;
constexpr int32_t kMate = 1031;
constexpr int32_t kEnemy = 3600;
constexpr int32_t kEndFrame = 5;
constexpr int32_t kFrames = 10;

struct tEndCase {
    const char* fName;
    // The aiming ship; its id's block tells its driving machine.
    int32_t fAimer;
    bool fQuiet;
};

void PrintTo(const tEndCase& end, std::ostream* out)
{
    *out << end.fName;
}

class ShipEndPeers : public ::testing::TestWithParam<tEndCase> {
protected:
    ShipEndPeers()
    {
        for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnded, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kMate, {0, 100, 0}, tShipPeers::kTeamA, kRadius);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {300, 0, 0}, tShipPeers::kTeamB, kRadius);
            for (int32_t id : {kEnded, kMate, kEnemy})
                if (tEntityShip* ship = ShipOf(*peer, id))
                    ship->AddProperty(kPropertyTargetable | kPropertyMayTarget);
        }
    }

    static tEntityShip* ShipOf(tPeer& peer, int32_t id) { return tEntityShip::Of(peer.fManager.GetEntity(id)); }
    static int32_t TargetOf(tPeer& peer, int32_t id)
    {
        const tEntityShip* ship = ShipOf(peer, id);
        return ship != nullptr ? ship->GetTargetID() : -2;
    }
    tPeer& DriverOf(int32_t id) { return id == kEnemy ? fPeers.fB : fPeers.fA; }

    tShipPeers fPeers{kSeed, kStep};
};

TEST_P(ShipEndPeers, KeepEqualHashesWhileTheAimingShipsLetGoOfTheEndedShip)
{
    const tEndCase& end = GetParam();
    ASSERT_NE(ShipOf(fPeers.fA, kEnded), nullptr);
    DriverOf(end.fAimer).fNet.QueueMsg(tNetMsg_kSelectTarget{kEnded}, tNetMsgId::kSelectTarget, end.fAimer, 0.0);
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kEndFrame) {
            EXPECT_EQ(TargetOf(fPeers.fA, end.fAimer), kEnded);
            EXPECT_EQ(TargetOf(fPeers.fB, end.fAimer), kEnded);
            ShipOf(fPeers.fA, kEnded)->Die(end.fQuiet);
        }
        const std::vector<uint64_t> hashes = fPeers.RunFrame(kHashParts);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
        EXPECT_EQ(peer->fManager.GetEntity(kEnded), nullptr);
        EXPECT_EQ(TargetOf(*peer, end.fAimer), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ShipEndPeers,
                         ::testing::Values(tEndCase{"WreckedAimedAtByTheOtherMachinesShip", kEnemy, false},
                                           tEndCase{"QuietlyAimedAtByTheOtherMachinesShip", kEnemy, true},
                                           tEndCase{"WreckedAimedAtByATeammateOfItsMachine", kMate, false}),
                         [](const ::testing::TestParamInfo<tEndCase>& info) { return std::string(info.param.fName); });

}  // namespace

}  // namespace nShipEndPeersTest
