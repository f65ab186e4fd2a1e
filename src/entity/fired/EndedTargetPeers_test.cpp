// Two peers of one battle: entities that hold the id of a ship which its driving machine
// ends on its own between frames. The ship ends where its kill message runs, on both
// machines alike, and leaves both worlds in the step after; whatever lets go of an entity
// once it is out of the world lets go in the same step on the two machines. The frame
// hashes agree in every frame: a target, a layer or a tractor link that has ended hashes
// as none.
//
// A seeker and a mine keep the id they hold when its entity ends (only a ship lets go of
// its target). What would part a seeker's copies is its flight: had the driving machine
// taken the ship out of its world a step before the other, its copy would no longer find
// the ship in a step where the other still steers at it. With the enemy straight along
// the line of flight the turn changes nothing; off that line it does.
#include "entity/core/WorldHash.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Seeker.h"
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

namespace nEndedTargetPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 23;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
// The ended ship and a teammate from A's block, the enemy from B's.
constexpr int32_t kEnded = 1030;
constexpr int32_t kMate = 1031;
constexpr int32_t kEnemy = 3600;
// What the ships make: a seeker from B's block, a mine from A's.
constexpr int32_t kSeeker = 3650;
constexpr int32_t kMine = 1050;
constexpr int32_t kEndFrame = 4;
constexpr int32_t kFrames = 12;

enum class tHolder { kSeeker, kMine };

struct tHolderCase {
    const char* fName;
    tHolder fHolder;
    // The seeker's kind: the probe, a shuttle.
    uint8_t fKind;
    bool fQuiet;
    // Where the enemy, the seeker's shooter, stands.
    tVector3 fEnemyAt{3000, 0, 0};
};

void PrintTo(const tHolderCase& holder, std::ostream* out)
{
    *out << holder.fName;
}

class EndedTargetPeers : public ::testing::TestWithParam<tHolderCase> {
protected:
    EndedTargetPeers()
    {
        for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnded, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kMate, {0, 400, 0}, tShipPeers::kTeamA, kRadius);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, GetParam().fEnemyAt, tShipPeers::kTeamB, kRadius);
            for (int32_t id : {kEnded, kMate, kEnemy})
                if (tEntityShip* ship = tEntityShip::Of(peer->fManager.GetEntity(id)))
                    ship->AddProperty(kPropertyTargetable | kPropertyMayTarget);
        }
    }

    // The holder's order, queued by its ship's driving machine for every peer.
    void Order(const tHolderCase& holder)
    {
        if (holder.fHolder == tHolder::kSeeker) {
            tNetMsg_kCreateSeeker seeker;
            seeker.fTargetID = kEnded;
            seeker.fNewEntityID = kSeeker;
            seeker.fWeaponKind = holder.fKind;
            seeker.fWeaponIndex = tShipSystems::kFirstWeaponIndex;
            seeker.fMaxDamage = 12;
            fPeers.fB.fNet.QueueMsg(seeker, tNetMsgId::kCreateSeeker, kEnemy, 0.0);
        } else {
            // Laid 30 units off, beyond the blast radius: the mine arms at its first check.
            tNetMsg_kLayMine mine;
            mine.fPosition = {0, -40, 0};
            mine.fMineID = kMine;
            mine.fMineType = 0;
            fPeers.fA.fNet.QueueMsg(mine, tNetMsgId::kLayMine, kEnded, 0.0);
        }
    }
    static int32_t HeldID(tPeer& peer, const tHolderCase& holder)
    {
        if (holder.fHolder == tHolder::kSeeker) {
            const tEntity* seeker = peer.fManager.GetEntity(kSeeker);
            return seeker != nullptr ? seeker->GetTargetID() : -2;
        }
        const auto* mine = dynamic_cast<const tEntity_Mine*>(peer.fManager.GetEntity(kMine));
        return mine != nullptr ? mine->GetParentID() : -2;
    }

    tShipPeers fPeers{kSeed, kStep};
};

TEST_P(EndedTargetPeers, KeepEqualHashesWhileTheShipTheyHoldEnds)
{
    const tHolderCase& holder = GetParam();
    Order(holder);
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kEndFrame) {
            ASSERT_EQ(HeldID(fPeers.fA, holder), kEnded);
            ASSERT_EQ(HeldID(fPeers.fB, holder), kEnded);
            tEntityShip::Of(fPeers.fA.fManager.GetEntity(kEnded))->Die(holder.fQuiet);
        }
        const std::vector<uint64_t> hashes = fPeers.RunFrame(kHashParts);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    for (tPeer* peer : {&fPeers.fA, &fPeers.fB})
        EXPECT_EQ(peer->fManager.GetEntity(kEnded), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, EndedTargetPeers,
    ::testing::Values(tHolderCase{"TheOtherMachinesProbe", tHolder::kSeeker, 13, false},
                      tHolderCase{"TheOtherMachinesShuttle", tHolder::kSeeker, 36, false},
                      tHolderCase{"TheOtherMachinesShuttleAtAQuietEnd", tHolder::kSeeker, 36, true},
                      tHolderCase{"AMineTheShipLaid", tHolder::kMine, 0, false}),
    [](const ::testing::TestParamInfo<tHolderCase>& info) { return std::string(info.param.fName); });

// A shuttle fired from off the line: both copies steer at the ended ship in the same
// steps, so their flights stay alike.
INSTANTIATE_TEST_SUITE_P(
    OffTheLine, EndedTargetPeers,
    ::testing::Values(tHolderCase{"TheOtherMachinesShuttle", tHolder::kSeeker, 36, false, {2400, 1700, 0}}),
    [](const ::testing::TestParamInfo<tHolderCase>& info) { return std::string(info.param.fName); });

}  // namespace

}  // namespace nEndedTargetPeersTest
