// Two peers on one wire: a ship of one machine fires a seeker at a ship of the other, and
// the seeker ends by hitting, by running out of fuel or by being shot down. Every peer
// ends it in the same frame; the kill comes from the machine that drives the seeker, runs
// on both peers and is dropped by neither, and the frame hashes agree in every frame.
#include "entity/fired/Seeker.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SeekerTestSupport.h"
#include "entity/testing/ShipTestSupport.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nSeekerEndPeersTest {

namespace {

using nEntityTest::tPeer;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 90;
constexpr int32_t kFireFrame = 2;
constexpr int32_t kShootDownFrame = 10;
// Player 1's ship and seeker id, player 2's.
constexpr int32_t kShipOfA = 1100, kSeekerOfA = 1200;
constexpr int32_t kShipOfB = 3600, kSeekerOfB = 3700;
constexpr uint8_t kWeapon = tShipSystems::kFirstWeaponIndex;

enum class tEnd { kHit, kOutOfFuel, kShotDown };

struct tEndCase {
    const char* fName;
    tEnd fEnd;
    // The shooter is A's ship, else B's.
    bool fShooterOnA;
};

void PrintTo(const tEndCase& end, std::ostream* out)
{
    *out << end.fName;
}

class SeekerEndPeers : public ::testing::TestWithParam<tEndCase> {
protected:
    SeekerEndPeers()
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        // The target stands close for a hit and far otherwise.
        const float reach = GetParam().fEnd == tEnd::kHit ? 60.0f : 3000.0f;
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSlots.fFrameStep = [] { return kStep; };
            nSeekerTest::AddPeerShip(*peer, kShipOfA, {0, 0, 0});
            nSeekerTest::AddPeerShip(*peer, kShipOfB, {reach, 0, 0});
        }
    }

    int32_t Shooter() const { return GetParam().fShooterOnA ? kShipOfA : kShipOfB; }
    int32_t Target() const { return GetParam().fShooterOnA ? kShipOfB : kShipOfA; }
    int32_t SeekerID() const { return GetParam().fShooterOnA ? kSeekerOfA : kSeekerOfB; }
    int32_t DriverOfSeeker() const { return GetParam().fShooterOnA ? 1 : 2; }
    tPeer& Driving(int32_t id) { return id < kShipOfB ? fA : fB; }

    // The shooter's driver orders the seeker: a Quellon torpedo for a hit, else a drone,
    // of type 4 (no endurance) to run out of fuel, of type 3 to be shot down.
    void Fire()
    {
        const tEnd end = GetParam().fEnd;
        tNetMsg_kCreateSeeker seeker;
        seeker.fTargetID = Target();
        seeker.fNewEntityID = SeekerID();
        seeker.fWeaponKind = static_cast<uint8_t>(end == tEnd::kHit ? 11 : 25);
        seeker.fWeaponIndex = kWeapon;
        seeker.fMode = static_cast<uint8_t>(end == tEnd::kOutOfFuel ? 4 : 3);
        seeker.fMaxDamage = 12;
        Driving(Shooter()).fNet.QueueMsg(seeker, tNetMsgId::kCreateSeeker, Shooter(), 0.0);
    }
    // The target's driver shoots the drone down with its own ship as the source.
    void ShootDown()
    {
        tNetMsg_kDamage damage;
        damage.fAmount = 100;
        damage.fSourceID = Target();
        Driving(Target()).fNet.QueueMsg(damage, tNetMsgId::kDamage, SeekerID(), 0.0);
    }

    static bool Alive(tPeer& peer, int32_t id)
    {
        const tEntity* entity = peer.fManager.GetEntity(id);
        return entity != nullptr && entity->fIsAlive;
    }
    static std::vector<std::pair<int32_t, int32_t>> KillsOf(const tPeer& peer, int32_t id)
    {
        std::vector<std::pair<int32_t, int32_t>> kills;
        for (std::size_t i = 0; i < peer.fRan.size(); ++i)
            if (peer.fRan[i].first == tNetMsgId::kKillEntity && peer.fRanTargets[i] == id)
                kills.push_back(peer.fRan[i]);
        return kills;
    }

    nShipTest::tRecordingMaker fMaker;
    nFxTest::tFxRecorder fFx;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNowMs = 0.0;
};

TEST_P(SeekerEndPeers, EndTheSeekerInOneFrameEverywhereByItsDriversKill)
{
    std::vector<int32_t> endedAt = {-1, -1};
    bool born = false;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kFireFrame)
            Fire();
        if (frame == kShootDownFrame && GetParam().fEnd == tEnd::kShotDown)
            ShootDown();
        const std::vector<uint64_t> hashes =
            nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNowMs, kStep, kWorldHashState | kWorldHashMotion);
        ASSERT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        born = born || fA.fManager.GetEntity(SeekerID()) != nullptr;
        int32_t side = 0;
        for (tPeer* peer : {&fA, &fB}) {
            if (born && endedAt[side] < 0 && !Alive(*peer, SeekerID()))
                endedAt[side] = frame;
            ++side;
        }
    }
    ASSERT_TRUE(born);
    ASSERT_GE(endedAt[0], 0);
    EXPECT_EQ(endedAt[0], endedAt[1]);
    if (GetParam().fEnd == tEnd::kShotDown) {
        EXPECT_GE(endedAt[0], kShootDownFrame);
    }
    EXPECT_EQ(fA.fDropped, (std::vector<std::pair<int32_t, int32_t>>{}));
    EXPECT_EQ(fB.fDropped, (std::vector<std::pair<int32_t, int32_t>>{}));
    const std::vector<std::pair<int32_t, int32_t>> kill = {{tNetMsgId::kKillEntity, DriverOfSeeker()}};
    EXPECT_EQ(KillsOf(fA, SeekerID()), kill);
    EXPECT_EQ(KillsOf(fB, SeekerID()), kill);
    for (tPeer* peer : {&fA, &fB}) {
        EXPECT_EQ(peer->fManager.GetEntity(SeekerID()), nullptr);
        EXPECT_NE(peer->fManager.GetEntity(Target()), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, SeekerEndPeers,
                         ::testing::Values(tEndCase{"HitsTheOtherMachinesShip", tEnd::kHit, true},
                                           tEndCase{"HitsTheHostsShip", tEnd::kHit, false},
                                           tEndCase{"RunsOutOfFuel", tEnd::kOutOfFuel, true},
                                           tEndCase{"RunsOutOfFuelFromTheSecondMachine", tEnd::kOutOfFuel, false},
                                           tEndCase{"IsShotDownByItsTargetsMachine", tEnd::kShotDown, true},
                                           tEndCase{"IsShotDownByTheHost", tEnd::kShotDown, false}),
                         [](const ::testing::TestParamInfo<tEndCase>& info) { return std::string(info.param.fName); });

}  // namespace

}  // namespace nSeekerEndPeersTest
