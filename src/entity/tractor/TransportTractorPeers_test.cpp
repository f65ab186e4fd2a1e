// Two peers of one battle on full sets: ship A (driven by peer 1) holds ship B (driven
// by peer 2) in its tractor and catches B's drone with a seeker beam; B breaks free;
// A beams marines and a raid at B, gives B an item by message, lays a transporter bomb,
// then its weapons officer a bomb and the nuclear mine. Every step is the systems' own
// operation on the driving peer; their messages travel on the wire and run on both.
// Both peers keep equal per-frame hashes and end with the same links, groups, holders,
// holds, parties and mines; an engage from peer 2 with A's beam is dropped on both.
#include "entity/binding/ShipSetHooks.h"
#include "entity/core/WorldHash.h"
#include "entity/fired/Mine.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/PeerFrames.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "entity/testing/TractorPeersSupport.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/PeerWire.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/BaseWeapon.h"
#include "weapons/WeaponShots.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

using nEntityTest::tPeer;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 600;
constexpr int32_t kShipA = 1024;  // peer 1's block
constexpr int32_t kShipB = 3584;  // peer 2's block
constexpr int32_t kTeamA = nEntityTest::tShipPeers::kTeamA;
constexpr int32_t kTeamB = nEntityTest::tShipPeers::kTeamB;
constexpr float kRadius = 10.0f;
const tVector3 kStartOfB{2 * kRadius + 15, 0, 0};  // surface distance 15
constexpr uint8_t kTractorChange = 16;
constexpr uint8_t kCreateSeeker = 10;
constexpr uint8_t kKill = 20;
constexpr uint8_t kLayMine = 22;
constexpr uint8_t kSelectTarget = 28;
constexpr uint8_t kTransportMen = 35;
constexpr int32_t kDroneMount = 8;  // the cruiser's drone rack
constexpr int32_t kGivenItem = 7;
constexpr int32_t kMen = 3;
constexpr int32_t kParties = 6;
constexpr int32_t kBombs = 2;

// Frames of the orders.
constexpr int32_t kDroneFrame = 20;
constexpr int32_t kTowingFrame = 90;
constexpr int32_t kForgedFrame = 120;
constexpr int32_t kBreakFreeFrame = 160;
constexpr int32_t kMarinesFrame = 260;
constexpr int32_t kRaidFrame = 280;
constexpr int32_t kGiveFrame = 300;
constexpr int32_t kBombFrame = 330;
constexpr int32_t kOfficerBombFrame = 360;
constexpr int32_t kNuclearFrame = 420;

// The holder: a race-2 cruiser with six transporters, three tractors, marines and
// transporter bombs, so its weapons officer carries the nuclear mine.
tShipSpecs Holder()
{
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fRaceType = 2;
    spec.fClassType = 3;
    spec.fTransporters = 6;
    spec.fTractors = 3;
    spec.fBoardingPartiesBase = kParties;
    spec.fBoardingPartiesMax = kParties;
    spec.fTBombBase = kBombs;
    spec.fTBombMax = 4;
    return spec;
}

// The held ship: a cruiser without shields, so that transports reach it, and with the
// drone rack as its only weapon, so that its energy covers its tractor.
tShipSpecs Held()
{
    tShipSpecs spec = nShipRows::Cruiser();
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount)
        if (mount != kDroneMount)
            spec.SetWeaponMount(mount, tShipSpecs::tWeaponMount{});
    for (int32_t facing = 1; facing <= kShieldFacings; ++facing)
        spec.SetShield(facing, 0);
    spec.fBoardingPartiesBase = 2;
    spec.fBoardingPartiesMax = 2;
    return spec;
}

// What one peer holds at a moment.
struct tPicture {
    std::vector<nEntityTest::tLinks> fLinks;
    std::vector<std::vector<int32_t>> fGroups;
    int32_t fHeldByOnB = -1;
    int32_t fTractorBoxesOfB = 0;
    int32_t fItemsOfB = 0;
    std::vector<std::pair<int32_t, int32_t>> fMines;  // (id, type) in list order
    bool operator==(const tPicture&) const = default;
};

class tTransportTractorBattle {
public:
    tTransportTractorBattle()
    {
        nEntityTest::tShipPeers::SetUp(fA, fB, fFolder.Path(), 11, kStep);
        for (tPeer* peer : {&fA, &fB})
            peer->fSlots.fNetworkGame = [] { return true; };
        fGroupsA.Bind();
        fGroupsB.Bind();
        fHooksA.Bind();
        fHooksB.Bind();
        for (tPeer* peer : {&fA, &fB}) {
            Add(*peer, Holder(), kShipA, {0, 0, 0}, kTeamA);
            Add(*peer, Held(), kShipB, kStartOfB, kTeamB);
            // Alike on both peers: the item A will give.
            Set(*peer, kShipA).GetTransporters()->AddItem(kGivenItem, 1);
        }
        EXPECT_TRUE(fA.fManager.SetPlayersShip(kShipA));
        EXPECT_TRUE(fB.fManager.SetPlayersShip(kShipB));
    }
    ~tTransportTractorBattle()
    {
        fA.fManager.RemoveAllEntities();
        fB.fManager.RemoveAllEntities();
        fGroupsA.Unbind();
        fGroupsB.Unbind();
    }

    // One frame: the orders of the frame on their driving peers, then the harness frame;
    // false once the hashes part.
    bool Frame()
    {
        Orders(fFrame);
        const std::vector<uint64_t> hashes =
            nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashState | kWorldHashMotion);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << fFrame;
        EXPECT_EQ(Picture(fA), Picture(fB)) << "frame " << fFrame;
        ++fFrame;
        return hashes[0] == hashes[1];
    }
    void RunTo(int32_t frame)
    {
        while (fFrame < frame && Frame()) {}
    }

    tPicture Picture(tPeer& peer)
    {
        tPicture picture;
        picture.fLinks = nEntityTest::LinksOf(peer.fManager, {kShipA, kShipB, fDrone});
        picture.fGroups = nEntityTest::GroupsOf(&peer == &fA ? fGroupsA : fGroupsB);
        if (tShipSystemsExt* b = SetOf(peer, kShipB)) {
            picture.fHeldByOnB = b->GetTractor()->GetHeldByID();
            picture.fTractorBoxesOfB = b->GetTractor()->GetBoxesBegun();
            picture.fItemsOfB = b->GetTransporters()->GetItemCount(kGivenItem);
        }
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (const auto* mine = dynamic_cast<const tEntity_Mine*>(entity); mine != nullptr && mine->fIsAlive)
                picture.fMines.push_back({mine->fID, mine->GetType()});
        return picture;
    }

    // Null once the ship is gone.
    static tShipSystemsExt* SetOf(tPeer& peer, int32_t id)
    {
        const tEntityShip* ship = tEntityShip::Of(peer.fManager.GetEntity(id));
        return ship != nullptr ? dynamic_cast<tShipSystemsExt*>(ship->GetSystems()) : nullptr;
    }
    static tShipSystemsExt& Set(tPeer& peer, int32_t id)
    {
        tShipSystemsExt* set = SetOf(peer, id);
        EXPECT_NE(set, nullptr) << id;
        return *set;
    }

    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    tTractorGroupMgr fGroupsA{fA.fManager};
    tTractorGroupMgr fGroupsB{fB.fManager};
    tShipSetHooks fHooksA{fA.fManager};
    tShipSetHooks fHooksB{fB.fManager};
    double fNow = 0.0;
    int32_t fFrame = 0;
    int32_t fDrone = -1;
    bool fMarines = false, fRaid = false, fGiven = false;

private:
    void Add(tPeer& peer, const tShipSpecs& spec, int32_t id, const tVector3& at, int32_t team)
    {
        tEntityShip* ship = CreateShipFromSpec(peer.fManager, spec, id, false, nullptr, 0);
        ASSERT_NE(ship, nullptr);
        ship->tEntity::SetPosition(at);
        ship->SetRadius(kRadius);
        ASSERT_TRUE(peer.fManager.AddEntity(ship));
        ship->SetTeam(team, 0);
    }

    // The orders each driver gives, through its own systems and messages.
    void Orders(int32_t frame)
    {
        tShipSystemsExt* a = SetOf(fA, kShipA);
        tShipSystemsExt* b = SetOf(fB, kShipB);
        if (a == nullptr || b == nullptr)
            return;
        if (frame == 0) {
            tNetMsg_kSelectTarget target;
            target.fTarget = kShipB;
            fA.fNet.QueueMsg(target, kSelectTarget, kShipA, 0.0);
        }
        // On line once A has its target: without one the lock step puts it off line.
        if (frame == 1) {
            tTractorSystem* tractor = a->GetTractor();
            tractor->SetPowerLevel(2);
            tractor->SetSeekerBeams(1.0f);
            tractor->SetOnLine();
        }
        // B's drone rack launches at A (alert states are not built yet, so the rack's
        // own fire stays closed: its launch message goes out as the rack makes it).
        // A's spare beam catches the drone.
        if (frame == kDroneFrame) {
            tNetMsg_kCreateSeeker body;
            tBaseWeapon* rack = b->GetWeapon(tShipSystems::kFirstWeaponIndex + kDroneMount - 1);
            EXPECT_NE(rack, nullptr);
            if (rack != nullptr) {
                rack->SetTargetID(kShipA);
                fDrone = fB.fManager.NextFreeID();
                body = nWeapons::SeekerBody(*rack, fDrone, 12);
                fB.fNet.QueueMsg(body, kCreateSeeker, kShipB, 0.0);
            }
        }
        // Peer 2 may not engage with A's beam.
        if (frame == kForgedFrame) {
            tNetMsg_kTractorChangeMessage forged;
            forged.fTargetID = kShipB;
            forged.fEngage = 1;
            forged.fMode = 5;
            fB.fNet.QueueMsg(forged, kTractorChange, kShipA, 0.0);
        }
        if (frame == kBreakFreeFrame) {
            tTractorSystem* tractor = b->GetTractor();
            tractor->SetTractorMode(1);
            tractor->SetPowerLevel(2);
            tractor->SetOnLine();
        }
        tTransporterSystem* transporters = a->GetTransporters();
        if (frame >= kMarinesFrame && !fMarines) {
            transporters->SetTransporterMission(tTransporterSystem::kMarines);
            transporters->SetNumberOfMen(kMen);
            fMarines = transporters->Transport();
        }
        if (frame >= kRaidFrame && !fRaid) {
            transporters->SetTransporterMission(tTransporterSystem::kHitAndRun);
            transporters->SetHitAndRunTarget(false, tShipSystemsExt::kTractorIndex);
            fRaid = transporters->Transport();
        }
        if (frame >= kGiveFrame && !fGiven) {
            transporters->SetTransporterMission(tTransporterSystem::kGiveItem);
            transporters->SetTransporterItem(kGivenItem);
            fGiven = transporters->Transport();
        }
        if (frame == kBombFrame)
            transporters->LayBomb({0, 80, 0});
        if (frame == kOfficerBombFrame)
            a->GetWeaponsOfficer()->RequestLayMine(false);
        if (frame == kNuclearFrame)
            a->GetWeaponsOfficer()->RequestLayMine(true);
    }
};

using nEntityTest::CountFrames;

TEST(TransportTractorPeers, TowingBreakingFreeTransportsAndMinesKeepBothPeersAlike)
{
    tTransportTractorBattle battle;
    // A holds B and the drone: one group of three.
    battle.RunTo(kTowingFrame);
    ASSERT_EQ(battle.fFrame, kTowingFrame);
    const tPicture towing = battle.Picture(battle.fB);
    EXPECT_EQ(towing.fHeldByOnB, kShipA);
    EXPECT_EQ(towing.fLinks[1].fHeldBy, kShipA);
    EXPECT_EQ(towing.fLinks[2].fHeldBy, kShipA);
    ASSERT_FALSE(towing.fGroups.empty());
    EXPECT_EQ(towing.fGroups[0].size(), 3u);

    // B's beam breaks A's hold; A's beam goes off line on both peers.
    battle.RunTo(kMarinesFrame);
    ASSERT_EQ(battle.fFrame, kMarinesFrame);
    for (tPeer* peer : {&battle.fA, &battle.fB})
        EXPECT_EQ(CountFrames(peer->fDropped, kTractorChange, 2), 1);
    const tPicture loose = battle.Picture(battle.fA);
    EXPECT_EQ(loose.fHeldByOnB, -1);
    EXPECT_EQ(loose.fLinks[1].fHeldBy, -1);
    EXPECT_EQ(loose.fLinks[1].fClump, -1);
    EXPECT_GT(CountFrames(battle.fA.fRan, kTractorChange, 2), 0);
    for (tPeer* peer : {&battle.fA, &battle.fB})
        EXPECT_FALSE(tTransportTractorBattle::Set(*peer, kShipA).GetTractor()->IsOnLine());

    // The marines landed on B on both peers.
    battle.RunTo(kRaidFrame);
    ASSERT_EQ(battle.fFrame, kRaidFrame);
    EXPECT_TRUE(battle.fMarines);
    // Boarders fight on B's driver from here on (the set's broadcasts carry them on).
    for (tPeer* peer : {&battle.fA, &battle.fB})
        EXPECT_GT(battle.Set(*peer, kShipB).GetBridgeGroup()->GetBoardingParties(false), 0);

    battle.RunTo(kFrames);
    ASSERT_EQ(battle.fFrame, kFrames);
    EXPECT_TRUE(battle.fRaid);
    EXPECT_TRUE(battle.fGiven);
    EXPECT_EQ(battle.fA.fRan, battle.fB.fRan);
    EXPECT_EQ(battle.fA.fDropped, battle.fB.fDropped);
    // Only the forged engage: the drone burns out on both peers, and its kill comes from its
    // owner's machine.
    EXPECT_EQ(battle.fA.fDropped, (std::vector<std::pair<int32_t, int32_t>>{{kTractorChange, 2}}));
    EXPECT_EQ(CountFrames(battle.fA.fRan, kKill, 2), 1);
    EXPECT_EQ(CountFrames(battle.fA.fRan, kTransportMen, 1), 3);
    EXPECT_EQ(CountFrames(battle.fA.fRan, kLayMine, 1), 3);
    const tPicture end = battle.Picture(battle.fA);
    EXPECT_EQ(end, battle.Picture(battle.fB));
    EXPECT_EQ(end.fItemsOfB, 1);
    EXPECT_EQ(battle.Set(battle.fA, kShipA).GetTransporters()->GetItemCount(kGivenItem), 0);
    EXPECT_FALSE(battle.Set(battle.fA, kShipA).GetWeaponsOfficer()->HasNuclearMine());
    EXPECT_EQ(battle.Set(battle.fA, kShipA).GetWeaponsOfficer()->GetTransporterBombs(), 0);
    std::map<int32_t, int32_t> types;
    for (const auto& [id, type] : end.fMines)
        ++types[type];
    EXPECT_EQ(types, (std::map<int32_t, int32_t>{{0, 1}, {1, 1}, {2, 1}}));
}

}  // namespace
