// Two peers of one battle: ship S of peer A fires every kind of weapon at ship T of peer
// B (beams, QXL pulses, a QRB sphere that A ends, seekers, drones, an anti-drone blast),
// tractors a drone and lays a mine that B's ship U, running over it at speed 50, sets
// off and dies of. Over 1,200 frames both peers run the same frames and keep equal
// world-state hashes; a second run repeats them, and extra draws of B's entity sequence
// change nothing that both keep.
#include "entity/core/WorldHash.h"
#include "entity/fired/DriftingSeeker.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Seeker.h"
#include "entity/fired/VortaneSeeker.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/FlightTestSupport.h"
#include "entity/testing/WeaponTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace nWeaponPeersTest {

namespace {

using nEntityTest::tPeer;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 1200;
constexpr int32_t kS = 1030;  // A's block
constexpr int32_t kT = 3600;  // B's block
constexpr int32_t kU = 3610;
constexpr int32_t kWeaponIndex = 49;

// U: a ship of 10 points that moves at 50 units a second; its points, not a set, take
// the damage.
class tFastShip : public tEntityShip {
public:
    explicit tFastShip(tEntityMgr& manager) : tEntityShip(manager) {}
    float GetMeasuredSpeed() const override { return 50.0f; }
    int32_t GetHealth() const override { return 10 * tPhysicalEntity::kHealthUnits; }
    void ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID) override
    {
        tPhysicalEntity::ApplyDamage(facing, amount, key, kind, sourceID);
    }
};

struct tResult {
    std::vector<uint64_t> fHashes;
    std::vector<std::pair<int32_t, int32_t>> fRan;
    int32_t fHits = 0;
    int32_t fKills = 0;
    // The seekers' touches, and those sent by B, which controls T.
    int32_t fContacts = 0;
    int32_t fContactsFromB = 0;
};

class tBattle {
public:
    explicit tBattle(int32_t extraDraws) : fExtraDraws(extraDraws)
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        for (tPeer* peer : {&fA, &fB})
            peer->fSlots.fFrameStep = [] { return kStep; };
    }

    tResult Run()
    {
        for (tPeer* peer : {&fA, &fB}) {
            AddShip(*peer, kS, {0, 0, 0});
            AddShip(*peer, kT, {300, 0, 0});
            AddShip(*peer, kU, {-300, 200, 0}, new tFastShip(peer->fManager));
        }
        for (int32_t i = 0; i < fExtraDraws; ++i)
            fB.fSequences.fEntity.mGenerate();
        tResult result;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            Orders(frame);
            const std::vector<uint64_t> now =
                nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashState | kWorldHashMotion);
            EXPECT_EQ(now[0], now[1]) << "frame " << frame;
            result.fHashes.push_back(now[0]);
        }
        EXPECT_EQ(fA.fRan, fB.fRan);
        EXPECT_TRUE(fA.fDropped.empty());
        EXPECT_TRUE(fB.fDropped.empty());
        result.fRan = fB.fRan;
        for (const auto& [id, sender] : fB.fRan) {
            result.fHits += id == 14 ? 1 : 0;
            result.fKills += id == 20 ? 1 : 0;
            result.fContacts += id == 106 ? 1 : 0;
            result.fContactsFromB += id == 106 && sender == 2 ? 1 : 0;
        }
        return result;
    }

private:
    void AddShip(tPeer& peer, int32_t id, const tVector3& at, tEntityShip* made = nullptr)
    {
        tEntityShip* ship = made != nullptr ? made : new nWeaponTest::tMineLayingShip(peer.fManager);
        ship->fID = id;
        ship->SetSizeClass(4);
        ship->SetTurnMode(0);
        ship->LoadModel("");
        ship->SetRadius(10.0f);
        ship->tEntity::SetPosition(at);
        ship->AddProperty(kPropertyTargetable);
        auto* set = static_cast<nShipTest::tFlightShipSystems*>(ship->GetSystems());
        set->AddWeaponAt(kWeaponIndex - tShipSystems::kFirstWeaponIndex, 8);
        set->fTractorMode = 0;
        EXPECT_TRUE(peer.fManager.AddEntity(ship));
    }

    // A's orders, queued for S on the wire.
    template <class T>
    void Queue(uint8_t id, const T& body)
    {
        fA.fNet.QueueMsg(body, id, kS, 0.0);
    }
    int32_t NewID() { return fA.fManager.NextFreeID(); }

    void Direct(uint8_t id, int32_t kind, int32_t damage)
    {
        tNetMsg_kCreateDirect message;
        message.fTargetID = kT;
        message.fNewEntityID = NewID();
        message.fWeaponKind = static_cast<uint8_t>(kind);
        message.fWeaponIndex = kWeaponIndex;
        message.fMaxDamage = damage;
        Queue(id, message);
    }
    void Seeker(int32_t kind, int16_t damage)
    {
        tNetMsg_kCreateSeeker message;
        message.fTargetID = kT;
        message.fNewEntityID = NewID();
        message.fWeaponKind = static_cast<uint8_t>(kind);
        message.fWeaponIndex = kWeaponIndex;
        message.fMaxDamage = damage;
        Queue(10, message);
    }
    int32_t AtPoint(int32_t kind, int32_t damage, const tVector3& at)
    {
        tNetMsg_kCreateSeekerAtPoint message;
        message.fTargetID = kT;
        message.fNewEntityID = NewID();
        message.fWeaponKind = static_cast<uint8_t>(kind);
        message.fMaxDamage = damage;
        message.fPoint = at;
        Queue(11, message);
        return message.fNewEntityID;
    }

    void Orders(int32_t frame)
    {
        static constexpr int32_t kBeams[] = {6, 7, 8, 9, 10, 14, 15};
        static constexpr int32_t kSeekers[] = {0,  1,  2,  3,  4,  5,  28, 11, 12, 13, 16, 17, 18, 19, 20,
                                               21, 22, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37};
        const int32_t beams = static_cast<int32_t>(std::size(kBeams));
        if (frame >= 10 && frame < 10 + beams * 5 && frame % 5 == 0)
            Direct(6, kBeams[(frame - 10) / 5], 8);
        if (frame == 60)
            Direct(7, 23, 1008);
        if (frame == 65)
            Direct(7, 23, 2002);
        if (frame == 70)
            Direct(7, 23, 0);
        if (frame == 80) {
            tNetMsg_kCreateQRB message;
            message.fTargetID = kT;
            message.fNewEntityID = fSphere = NewID();
            message.fWeaponIndex = kWeaponIndex;
            message.fMode = 1;
            Queue(8, message);
        }
        if (frame == 110) {
            if (tEntity* sphere = fA.fManager.GetEntity(fSphere))
                sphere->Destroy();
        }
        const int32_t seekers = static_cast<int32_t>(std::size(kSeekers));
        if (frame >= 120 && frame < 120 + seekers * 10 && frame % 10 == 0)
            Seeker(kSeekers[(frame - 120) / 10], 10);
        if (frame == 450)
            fDrone = AtPoint(25, 12, {-100, 0, 0});
        if (frame == 455) {
            tNetMsg_kTractorChangeMessage tractor;
            tractor.fTargetID = fDrone;
            tractor.fEngage = 1;
            Queue(16, tractor);
        }
        if (frame == 470)
            AtPoint(43, 60, {300, 0, 0});
        if (frame == 500) {
            tNetMsg_kLayMine mine;
            mine.fPosition = {0, -200, 0};
            mine.fMineID = NewID();
            mine.fMineType = 2;
            Queue(22, mine);
            fMine = mine.fMineID;
        }
        // U runs over the armed mine on both peers alike.
        if (frame == 540)
            for (tPeer* peer : {&fA, &fB})
                peer->fManager.GetEntity(kU)->MoveTo({0, -195, 0});
    }

    nShipTest::tFlightMaker fMaker;
    nFxTest::tFxRecorder fFx;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNow = 0.0;
    int32_t fSphere = -1;
    int32_t fDrone = -1;

public:
    int32_t fMine = -1;
    bool UAlive(int32_t peer) { return (peer == 0 ? fA : fB).fManager.GetEntity(kU) != nullptr; }
    int32_t fExtraDraws;
};

TEST(WeaponPeers, EveryKindFiredAtAnotherPeersShipKeepsThePeersInStep)
{
    tResult first;
    {
        tBattle battle(0);
        first = battle.Run();
    }
    std::map<int32_t, int32_t> ran;
    for (const auto& [id, sender] : first.fRan)
        ++ran[id];
    // Every fire message ran on both peers, with the drone drop's six drones (and the
    // drivers' position corrections); a dying ship's wreck, which each peer makes for
    // itself, takes the ship's script bits there and sends nothing (no 57).
    ran.erase(4);
    EXPECT_EQ(ran, (std::map<int32_t, int32_t>{{6, 7},
                                               {7, 3},
                                               {8, 1},
                                               {10, 29},
                                               {11, 8},
                                               {14, first.fHits},
                                               {16, 1},
                                               {20, first.fKills},
                                               {22, 1},
                                               {106, first.fContacts}}));
    EXPECT_GT(first.fHits, 20);
    EXPECT_GT(first.fContacts, 20);
    EXPECT_EQ(first.fContactsFromB, first.fContacts);
    // The sphere A ended, the mine and U, which the mine's blast killed, and the 36 seekers
    // and drones that ended, each told by A, which drives them.
    EXPECT_EQ(first.fKills, 39);
    tResult second;
    {
        tBattle battle(0);
        second = battle.Run();
    }
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fRan, first.fRan);
    {
        tBattle battle(0);
        battle.Run();
        EXPECT_FALSE(battle.UAlive(0));
        EXPECT_FALSE(battle.UAlive(1));
    }
    tBattle drawn(1000);
    const tResult third = drawn.Run();
    EXPECT_GT(third.fHits, 20);
}

}  // namespace

}  // namespace nWeaponPeersTest
