// Two peers on one wire: ship S of peer A fires seekers at ship T of peer B and lays a
// mine that B's fast ship U sets off, all through the fire and mine messages that the
// ships' handlers run on every peer. The target's controller decides the seekers' hits
// and ends, the mine's controller its blast; both peers run the same damage and kill
// frames and keep equal world-state hashes every frame, also when one peer draws its
// entity sequence more often.
#include "entity/fired/DriftingSeeker.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Seeker.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SeekerTestSupport.h"
#include "entity/testing/ShipTestSupport.h"
#include "entity/testing/WeaponTestSupport.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace nSeekerPeersTest {

namespace {

using nEntityTest::tPeer;
using nSeekerTest::tSetShip;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 120;
// S is player 1's, T and U player 2's.
constexpr int32_t kS = 1100, kT = 3600, kU = 3601, kMine = 1150;
constexpr uint8_t kCreateSeeker = 10;
constexpr uint8_t kLayMine = 22;
// The mount of S's launcher.
constexpr uint8_t kWeapon = tShipSystems::kFirstWeaponIndex;

class tSeekerBattle {
public:
    explicit tSeekerBattle(int32_t extraDrawsAtB) : fExtraDraws(extraDrawsAtB)
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
    }

    // The frame hashes of both peers, frame by frame.
    std::vector<std::pair<uint64_t, uint64_t>> Run()
    {
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSlots.fFrameStep = [] { return kStep; };
            Add(*peer, new nWeaponTest::tMineLayingShip(peer->fManager), kS, {0, 0, 0});
            static_cast<nShipTest::tRecordingShipSystems*>(Ship(*peer, kS)->GetSystems())->AddWeaponAt(0, 8);
            Add(*peer, new tSetShip(peer->fManager), kT, {300, 0, 0});
            tSetShip* u = Add(*peer, new tSetShip(peer->fManager), kU, {-200, 200, 0});
            u->fSpeed = 50.0f;
        }
        std::vector<std::pair<uint64_t, uint64_t>> hashes;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == 2)
                Fire();
            if (frame == 40)
                for (tPeer* peer : {&fA, &fB})
                    Move(*peer, kU, {-200, 5, 0});
            for (int32_t i = 0; i < fExtraDraws; ++i)
                fB.fSequences.fEntity.mGenerate();
            const std::vector<uint64_t> now =
                nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNowMs, kStep, kWorldHashState | kWorldHashMotion);
            hashes.push_back({now[0], now[1]});
        }
        return hashes;
    }

    tPeer fA{1, fWire};
    tPeer fB{2, fWire};

private:
    template <class tShip>
    tShip* Add(tPeer& peer, tShip* ship, int32_t id, const tVector3& at)
    {
        ship->fID = id;
        ship->SetPosition(at);
        EXPECT_TRUE(peer.fManager.AddEntity(ship));
        ship->SetRadius(5.0f);
        return ship;
    }
    static tEntityShip* Ship(tPeer& peer, int32_t id) { return tEntityShip::Of(peer.fManager.GetEntity(id)); }
    static void Move(tPeer& peer, int32_t id, const tVector3& to)
    {
        if (tEntity* entity = peer.fManager.GetEntity(id))
            entity->SetPosition(to);
    }
    // A's fire and mine orders for S, run by S's handler on every peer.
    void Fire()
    {
        const int32_t kinds[] = {0, 11, 25, 28};
        for (int32_t i = 0; i < 4; ++i) {
            tNetMsg_kCreateSeeker seeker;
            seeker.fTargetID = kT;
            seeker.fNewEntityID = 1200 + i;
            seeker.fWeaponKind = static_cast<uint8_t>(kinds[i]);
            seeker.fWeaponIndex = kWeapon;
            seeker.fMode = 3;
            seeker.fMaxDamage = static_cast<int16_t>(i == 0 ? 0 : 12);
            fA.fNet.QueueMsg(seeker, kCreateSeeker, kS, 0.0);
        }
        tNetMsg_kLayMine mine;
        mine.fPosition = {-200, 0, 0};
        mine.fMineID = kMine;
        mine.fMineType = 2;
        fA.fNet.QueueMsg(mine, kLayMine, kS, 0.0);
    }

    nShipTest::tRecordingMaker fMaker;
    nFxTest::tFxRecorder fFx;
    nNetMsgTest::tPeerWire fWire;
    int32_t fExtraDraws;
    double fNowMs = 0.0;
};

std::vector<std::pair<int32_t, int32_t>> Ran(const tPeer& peer, int32_t id)
{
    std::vector<std::pair<int32_t, int32_t>> ran;
    for (const auto& entry : peer.fRan)
        if (entry.first == id)
            ran.push_back(entry);
    return ran;
}

TEST(SeekerPeers, BothPeersRunTheSameHitsAndKillsAndKeepEqualHashes)
{
    tSeekerBattle battle(0);
    const auto hashes = battle.Run();
    for (std::size_t frame = 0; frame < hashes.size(); ++frame)
        ASSERT_EQ(hashes[frame].first, hashes[frame].second) << "frame " << frame;
    // The seekers' hits come from T's controller (B), the mine's from S's (A).
    const auto damageA = Ran(battle.fA, 14);
    EXPECT_EQ(damageA, Ran(battle.fB, 14));
    EXPECT_FALSE(damageA.empty());
    int32_t fromA = 0, fromB = 0;
    for (const auto& [id, sender] : damageA)
        (sender == 1 ? fromA : fromB) += 1;
    EXPECT_GT(fromA, 0);
    EXPECT_GT(fromB, 0);
    EXPECT_EQ(Ran(battle.fA, 20), Ran(battle.fB, 20));
    // A seeker's kill comes from S's machine, which drives the seekers: it passes the
    // check on every peer, also after the peers have ended the seeker and removed it.
    EXPECT_TRUE(battle.fA.fDropped.empty());
    EXPECT_TRUE(battle.fB.fDropped.empty());
    for (const auto& [id, sender] : Ran(battle.fA, 20))
        EXPECT_EQ(sender, 1);
    for (int32_t id : {1200, 1201, 1202, 1203, kMine}) {
        EXPECT_EQ(battle.fA.fManager.GetEntity(id), nullptr) << id;
        EXPECT_EQ(battle.fB.fManager.GetEntity(id), nullptr) << id;
    }
}

TEST(SeekerPeers, ASecondRunRepeatsItAndExtraDrawsOnOnePeerChangeNothing)
{
    tSeekerBattle first(0);
    tSeekerBattle second(0);
    tSeekerBattle drawing(1000 / kFrames + 1);
    const auto a = first.Run();
    const auto b = second.Run();
    const auto c = drawing.Run();
    EXPECT_EQ(a, b);
    for (std::size_t frame = 0; frame < c.size(); ++frame)
        ASSERT_EQ(c[frame].first, c[frame].second) << "frame " << frame;
}

}  // namespace

}  // namespace nSeekerPeersTest
