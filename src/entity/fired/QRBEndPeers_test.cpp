// Two peers of one battle in the game's session frame (what a step sends runs on every
// machine in the next frame): A's ship raises a QRB field, whose sphere A's generator
// ends on its own once the field's time is over (or its points are spent), a decision
// the other machine cannot make. The sphere ends where its kill runs, on both machines
// in the same frame: the frame hashes agree in every frame, the sphere stands on both
// peers in the same frames and at the end is gone from both.
#include "entity/core/WorldHash.h"
#include "entity/fired/QRB.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/QRB2.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nQRBEndPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 5;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
// The field's ship from A's block, the enemy (far beyond the field) from B's.
constexpr int32_t kFieldShip = 1030;
constexpr int32_t kEnemy = 3600;
constexpr uint8_t kYellowAlert = 1;
constexpr float kFullCharge = 5.0f;
// The field stands its build-up and its second, about 34 frames.
constexpr int32_t kFrames = 90;

class QRBEndPeers : public ::testing::Test {
protected:
    QRBEndPeers()
    {
        for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kFieldShip, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {600, 0, 0}, tShipPeers::kTeamB, kRadius);
            for (int32_t id : {kFieldShip, kEnemy})
                tShipPeers::SetOf(*peer, id).fAlert = kYellowAlert;
            tShipPeers::SetOf(*peer, kFieldShip).SetQRBCharge(kFullCharge);
        }
    }

    static tQRB2* Generator(tPeer& peer)
    {
        tShipSystemsExt& set = tShipPeers::SetOf(peer, kFieldShip);
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index < tShipSystems::kFirstWeaponIndex + kWeaponMounts;
             ++index)
            if (auto* qrb = dynamic_cast<tQRB2*>(set.GetWeapon(index)))
                return qrb;
        return nullptr;
    }

    // The live spheres of the peer's world.
    static int32_t Spheres(tPeer& peer)
    {
        int32_t count = 0;
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            count += entity->GetClassType() == tEntity_QRB::kClassType && entity->fIsAlive ? 1 : 0;
        return count;
    }

    tShipPeers fPeers{kSeed, kStep};
};

TEST_F(QRBEndPeers, TheSphereItsGeneratorEndsEndsOnBothMachinesInTheSameFrame)
{
    tQRB2* generator = Generator(fPeers.fA);
    ASSERT_NE(generator, nullptr);
    bool raised = false;
    int32_t standing = 0;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        // The driving machine raises the field once it is ready.
        if (!raised && generator->IsReady())
            raised = generator->FireAt(kEnemy, false) == tBaseWeapon::kFired && generator->GetDurationTimer(0) > 0.0f;
        const std::vector<uint64_t> hashes = fPeers.RunSessionFrame(kHashParts);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        EXPECT_EQ(Spheres(fPeers.fA), Spheres(fPeers.fB)) << "frame " << frame;
        standing += Spheres(fPeers.fA) > 0 ? 1 : 0;
    }
    ASSERT_TRUE(raised);
    // The sphere stood, and the generator ended it (nothing else would).
    EXPECT_GT(standing, 20);
    EXPECT_EQ(generator->GetDurationTimer(0), 0.0f);
    for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
        EXPECT_EQ(Spheres(*peer), 0);
        EXPECT_TRUE(peer->fDropped.empty());
    }
}

}  // namespace

}  // namespace nQRBEndPeersTest
