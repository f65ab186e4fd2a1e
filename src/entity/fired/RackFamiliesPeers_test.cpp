// Two peers of one battle: A drives a ship with a drone rack of two racks that launch
// together, a plasma R and a plasma I launcher, a QXL and a Vortane; B drives a ship 60
// units off whose anti-drone rack, all-round plasma D-rack and two-bank QRB field
// generator defend it. Both ships stand at yellow alert. A fires every weapon at B's
// ship; B's racks pick the drones by themselves and B raises a field whenever a shot
// closes in. Every shot, interceptor, field and hit travels as a message decided on one
// machine; both peers run the same frames, make the same entities under the same ids,
// agree on the defender's field cover in every frame and keep equal per-frame hashes. A
// field order for B's ship sent by A is dropped on both.
#include "entity/core/WorldHash.h"
#include "entity/fired/WeaponEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/PeerWire.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"
#include "weapons/QRB2.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;
constexpr int32_t kTeamA = tShipPeers::kTeamA;
constexpr int32_t kTeamB = tShipPeers::kTeamB;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 600;
constexpr int32_t kAttacker = 1024;  // A's block
constexpr int32_t kDefender = 3584;  // B's block
constexpr int32_t kPlayerA = 1;
constexpr int32_t kPlayerB = 2;
constexpr uint8_t kYellowAlert = 1;
constexpr uint8_t kCreateDirect = 6;
constexpr uint8_t kCreatePulse = 7;
constexpr uint8_t kCreateField = 8;
constexpr uint8_t kCreateSeeker = 10;
constexpr uint8_t kCreateAtPoint = 11;
constexpr uint8_t kDamage = 14;
constexpr uint8_t kSelectTarget = 28;
constexpr int32_t kFullArc = 3;
constexpr int32_t kArcAll = 21;
constexpr float kRadius = 10.0f;
constexpr float kGap = 60.0f;
constexpr int32_t kFireFrom = 30;
constexpr int32_t kDroneSalvos = 3;
constexpr int32_t kForgedFieldFrame = 150;
// B raises a field when a drone or bolt at its ship comes this near.
constexpr float kFieldTrigger = 90.0f;
constexpr int32_t kWidestSetting = 3;
constexpr int32_t kSettingPack = 65536;
constexpr int32_t kVortaneShipType = 16;
constexpr int32_t kDRackTorpedo = 5;
constexpr int32_t kFieldKill = 8320;
constexpr uint8_t kKillKind = 5;
constexpr int32_t kFirstDrone = 25;
constexpr int32_t kLastDrone = 34;
constexpr int32_t kPlasmaR = 0;
constexpr int32_t kPlasmaI = 4;
constexpr int32_t kDroneDamage = 12;
constexpr int32_t kInterceptorKind = 43;
// An interceptor's hit on a drone adds this to its roll.
constexpr int32_t kDroneKillBonus = 100;

// The mounts 1 on of the cruiser's row: kind, elements, arc code.
tShipSpecs WithMounts(const std::vector<nShipRows::tMountRow>& mounts)
{
    tShipSpecs spec = nShipRows::Cruiser();
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount)
        spec.SetWeaponMount(mount, tShipSpecs::tWeaponMount{});
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        tShipSpecs::tWeaponMount record;
        record.fWeaponType = mounts[i].fKind;
        record.fNumber = mounts[i].fNumber;
        record.fArc = mounts[i].fArc;
        spec.SetWeaponMount(static_cast<int32_t>(i) + 1, record);
    }
    return spec;
}

constexpr int32_t kDroneMount = tShipSystems::kFirstWeaponIndex;
constexpr int32_t kFieldMount = tShipSystems::kFirstWeaponIndex + 2;

tShipSpecs Attacker()
{
    return WithMounts({{kKindDroA, 2, kFullArc},
                       {kKindPlaR, 1, kFullArc},
                       {kKindPlaI, 1, kFullArc},
                       {kKindQXL, 1, kFullArc},
                       {kKindQJ, 1, kFullArc}});
}

// Shields, no repair.
tShipSpecs Defender(const std::vector<nShipRows::tMountRow>& mounts)
{
    tShipSpecs spec = WithMounts(mounts);
    spec.fRepair = 0;
    spec.fDamageControl = 0;
    return spec;
}

tShipSpecs Defender()
{
    return Defender({{kKindADD6, 1, kFullArc}, {kKindPlaD, 1, kArcAll}, {kKindQRB, 2, kFullArc}});
}

template <class T>
T Body(const nNetMsgTest::tWireFrame& wire)
{
    T body;
    tNetFrame frame;
    EXPECT_TRUE(wire.Read(frame));
    EXPECT_NE(tNetMsg::mStreamIn(body, frame.fBody.data(), frame.fBody.size()), kNetStreamRefused);
    return body;
}

int32_t IdOf(const nNetMsgTest::tWireFrame& wire)
{
    tNetFrame frame;
    return wire.Read(frame) ? frame.fHeader.mId() : -1;
}

int32_t TargetOf(const nNetMsgTest::tWireFrame& wire)
{
    tNetFrame frame;
    return wire.Read(frame) ? frame.fHeader.fTarget : -1;
}

// A frame as run: sender, then header and body bytes.
using tRanFrame = std::pair<int32_t, std::vector<uint8_t>>;
// An entity as kept: id and kind code.
using tKept = std::pair<int32_t, int32_t>;

struct tRun {
    std::vector<uint32_t> fHashes;
    // The frames of ids 6, 7, 8, 10, 11 and 14 each peer ran.
    std::vector<tRanFrame> fBattleFramesA, fBattleFramesB;
    std::vector<nNetMsgTest::tWireFrame> fFrames;
    std::vector<std::pair<int32_t, int32_t>> fDropped, fDroppedOnA;
    // Frames whose hashes, kept entities or field cover differ between the peers.
    std::vector<int32_t> fFramesApart;
    // Frames in which ship 2 stood under an armed field.
    int32_t fCoveredFrames = 0;
    // The drone moved against ship 2 (on both peers alike) while a field stood, the frame
    // it ended in and whether the field still stood then.
    int32_t fPlacedDrone = -1;
    int32_t fPlacedEnd = -1;
    bool fPlacedEndCovered = false;
    // The id-14 frames at ship 2 run in each harness frame.
    std::map<int32_t, std::vector<tNetMsg_kDamage>> fHitsByFrame;
    std::set<int32_t> fLeftOnA, fLeftOnB;
    // The first and last frame a Vortane bolt flew.
    std::pair<int32_t, int32_t> fBoltFrames{-1, -1};
    int32_t fDroneSalvos = 0;
    std::vector<int32_t> fFired;
};

class tRacksBattle : private nEntityTest::tShipPeers {
public:
    explicit tRacksBattle(uint32_t seed, tShipSpecs defender = Defender())
        : tShipPeers(seed, kStep),
          fDefender(std::move(defender))
    {
    }

    tRun Run()
    {
        tRun run;
        for (tPeer* peer : {&fA, &fB}) {
            AddShip(*peer, Attacker(), kAttacker, {0, 0, 0}, kTeamA, kRadius);
            AddShip(*peer, fDefender, kDefender, {kGap + 2 * kRadius, 0, 0}, kTeamB, kRadius);
            for (int32_t id : {kAttacker, kDefender})
                SetOf(*peer, id).fAlert = kYellowAlert;
            auto* rack = dynamic_cast<tDroneRack*>(Set(*peer, kAttacker).GetWeapon(kDroneMount));
            EXPECT_NE(rack, nullptr);
            if (rack != nullptr)
                rack->SetFireAllAtOnce(true);
            if (tQRB2* field = Field(*peer)) {
                field->SetRadiusSetting(kWidestSetting);
                field->SetTargetID(kAttacker);
            }
        }
        tShipSystemsExt& attacker = Set(fA, kAttacker);
        std::map<int32_t, bool> fired;
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index < tShipSystems::kFirstWeaponIndex + kWeaponMounts;
             ++index)
            if (attacker.GetWeapon(index) != nullptr)
                fired[index] = false;
        EXPECT_EQ(fired.size(), 5u);

        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == 1) {
                tNetMsg_kSelectTarget target;
                target.fTarget = kDefender;
                fA.fNet.QueueMsg(target, kSelectTarget, kAttacker, 0.0);
            }
            if (frame == kFireFrom)
                for (auto& [index, done] : fired)
                    attacker.GetWeapon(index)->SetTargetID(kDefender);
            if (frame >= kFireFrom)
                Fire(attacker, fired, run);
            Defend();
            if (frame == kForgedFieldFrame)
                fA.fNet.QueueMsg(ForgedField(), kCreateField, kDefender, 0.0);

            const std::size_t ranBefore = fRanOnB.size();
            const std::vector<uint64_t> now = RunFrame(kWorldHashState | kWorldHashMotion);
            const auto coverA = Coverage(fA);
            if (now[0] != now[1] || Kept(fA) != Kept(fB) || coverA != Coverage(fB))
                run.fFramesApart.push_back(frame);
            run.fHashes.push_back(static_cast<uint32_t>(now[0]));
            if (coverA.first)
                ++run.fCoveredFrames;
            for (std::size_t i = ranBefore; i < fRanOnB.size(); ++i)
                if (IdOf(fRanOnB[i]) == kDamage && TargetOf(fRanOnB[i]) == kDefender)
                    run.fHitsByFrame[frame].push_back(Body<tNetMsg_kDamage>(fRanOnB[i]));
            // The drone put against ship 2 under the field ends in the next step.
            if (run.fPlacedDrone >= 0 && run.fPlacedEnd < 0 && Drones(fB).count(run.fPlacedDrone) == 0) {
                run.fPlacedEnd = frame;
                run.fPlacedEndCovered = fWasCovered;
            }
            for (tEntity* entity = fB.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
                if (const tEntity_Weapon* bolt = tEntity_Weapon::Of(entity);
                    bolt != nullptr && bolt->fIsAlive && bolt->GetWeaponType() == kVortaneShipType) {
                    if (run.fBoltFrames.first < 0)
                        run.fBoltFrames.first = frame;
                    run.fBoltFrames.second = frame;
                }
            fWasCovered = coverA.first;
            if (run.fPlacedDrone < 0 && coverA.first)
                PlaceDroneAtTheDefender(run, frame);
        }
        run.fDroppedOnA = fA.fDropped;
        run.fBattleFramesA = BattleFrames(fRanOnA);
        run.fBattleFramesB = BattleFrames(fRanOnB);
        run.fFrames = fRanOnB;
        run.fDropped = fB.fDropped;
        run.fLeftOnA = Weapons(fA);
        run.fLeftOnB = Weapons(fB);
        return run;
    }

    // The damage state of ship 2's systems on a peer: kind, boxes, health by system.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> DamageRecord(bool onA)
    {
        std::vector<std::tuple<int32_t, int32_t, int32_t>> record;
        tShipSystemsExt& set = Set(onA ? fA : fB, kDefender);
        for (tIndividualShipSystem* system = set.GetSystemList()->First(); system != nullptr;
             system = tIndividualShipSystemList::Next(system))
            record.emplace_back(system->GetKind(), system->GetMaxBoxes(), system->GetHealth());
        return record;
    }

private:
    static tShipSystemsExt& Set(tPeer& peer, int32_t id) { return SetOf(peer, id); }
    static tQRB2* Field(tPeer& peer) { return dynamic_cast<tQRB2*>(Set(peer, kDefender).GetWeapon(kFieldMount)); }

    // Every weapon fires once when ready; the drone rack a few salvos.
    static void Fire(tShipSystemsExt& attacker, std::map<int32_t, bool>& fired, tRun& run)
    {
        for (auto& [index, done] : fired) {
            tBaseWeapon* weapon = attacker.GetWeapon(index);
            const bool drones = index == kDroneMount && run.fDroneSalvos < kDroneSalvos;
            if ((done && !drones) || !weapon->IsReady() || weapon->Fire(true) != tBaseWeapon::kFired)
                continue;
            if (!done)
                run.fFired.push_back(index);
            done = true;
            if (index == kDroneMount)
                ++run.fDroneSalvos;
        }
    }

    // A live drone or Vortane bolt at ship 2: what the field stops.
    static bool IsFieldThreat(tEntity* entity)
    {
        const tEntity_Weapon* weapon = tEntity_Weapon::Of(entity);
        if (weapon == nullptr || !weapon->fIsAlive || weapon->GetTargetID() != kDefender)
            return false;
        const int32_t type = weapon->GetWeaponType();
        return type == kVortaneShipType || (type >= kFirstDrone && type <= kLastDrone);
    }

    // B's driver raises one bank when a drone or a Vortane bolt at its ship comes near
    // and no field stands (the field forms before it arrives).
    void Defend()
    {
        tQRB2* field = Field(fB);
        if (field == nullptr || !field->IsReady())
            return;
        for (int32_t bank = 0; bank < tQRB2::kBanks; ++bank)
            if (field->GetDurationTimer(bank) > 0.0f)
                return;
        for (tEntity* entity = fB.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (IsFieldThreat(entity) && fB.fManager.SurfaceDistanceByID(kDefender, entity->fID) <= kFieldTrigger) {
                field->Fire(false);
                return;
            }
    }

    // The first live drone moves to touch ship 2's hull, on both peers.
    void PlaceDroneAtTheDefender(tRun& run, int32_t frame)
    {
        const std::map<int32_t, float> drones = Drones(fB);
        if (drones.empty())
            return;
        run.fPlacedDrone = drones.begin()->first;
        (void)frame;
        const tVector3 at = fB.fManager.GetEntity(kDefender)->GetPosition() - tVector3{kRadius + 0.5f, 0, 0};
        for (tPeer* peer : {&fA, &fB})
            if (tEntity* drone = peer->fManager.GetEntity(run.fPlacedDrone))
                drone->MoveTo(at);
    }

    // A field for B's ship sent by A.
    tNetMsg_kCreateQRB ForgedField()
    {
        tNetMsg_kCreateQRB body;
        body.fTargetID = kAttacker;
        body.fNewEntityID = fA.fManager.NextFreeID();
        body.fWeaponIndex = static_cast<uint8_t>(kFieldMount);
        body.fValue = 15;
        body.fSpecialDamageFlags = 8;
        body.fSize = 50.0f;
        return body;
    }

    static std::pair<bool, int32_t> Coverage(tPeer& peer)
    {
        int32_t reach = -1;
        const bool covered = tEntityShip::Of(peer.fManager.GetEntity(kDefender))->GetQRBCoverage(reach);
        return {covered, covered ? reach : -1};
    }
    // The live entities of the world every machine keeps (a blast or flash that only
    // draws takes a fresh id of each machine's own).
    static std::vector<tKept> Kept(tPeer& peer)
    {
        std::vector<tKept> kept;
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (entity->fIsAlive && !entity->OnlyDraws())
                kept.emplace_back(entity->fID, entity->GetClassType());
        return kept;
    }
    static std::set<int32_t> Weapons(tPeer& peer)
    {
        std::set<int32_t> ids;
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (entity->IsWeapon() && entity->fIsAlive)
                ids.insert(entity->fID);
        return ids;
    }
    // The live drones at ship 2 and their distances to it.
    static std::map<int32_t, float> Drones(tPeer& peer)
    {
        std::map<int32_t, float> drones;
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
            const tEntity_Weapon* weapon = tEntity_Weapon::Of(entity);
            if (weapon != nullptr && weapon->fIsAlive && weapon->GetTargetID() == kDefender &&
                weapon->GetWeaponType() >= kFirstDrone && weapon->GetWeaponType() <= kLastDrone)
                drones[weapon->fID] = peer.fManager.SurfaceDistanceByID(kDefender, weapon->fID);
        }
        return drones;
    }
    static std::vector<tRanFrame> BattleFrames(const std::vector<nNetMsgTest::tWireFrame>& ran)
    {
        std::vector<tRanFrame> frames;
        for (const nNetMsgTest::tWireFrame& frame : ran) {
            const int32_t id = IdOf(frame);
            // A frame of one player's queue runs on that peer alone.
            if (frame.fTo < 0 && (id == kCreateDirect || id == kCreatePulse || id == kCreateField ||
                                  id == kCreateSeeker || id == kCreateAtPoint || id == kDamage))
                frames.emplace_back(frame.fSender, frame.fBytes);
        }
        return frames;
    }

    tShipSpecs fDefender;
    bool fWasCovered = false;
};

// The bodies of one id sent by one player, in the order run.
template <class T>
std::vector<T> Sent(const tRun& run, int32_t id, int32_t sender)
{
    std::vector<T> bodies;
    for (const nNetMsgTest::tWireFrame& frame : run.fFrames)
        if (frame.fSender == sender && IdOf(frame) == id)
            bodies.push_back(Body<T>(frame));
    return bodies;
}

int32_t Count(const std::vector<std::pair<int32_t, int32_t>>& frames, int32_t id, int32_t sender)
{
    return static_cast<int32_t>(std::count(frames.begin(), frames.end(), std::pair<int32_t, int32_t>{id, sender}));
}

class RackFamiliesPeers : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tRacksBattle battle(11);
        fRun = new tRun(battle.Run());
        fRecordOnA = new tRecord(battle.DamageRecord(true));
        fRecordOnB = new tRecord(battle.DamageRecord(false));
    }
    static void TearDownTestSuite()
    {
        delete fRun;
        delete fRecordOnA;
        delete fRecordOnB;
        fRun = nullptr;
    }
    using tRecord = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
    static tRun* fRun;
    static tRecord* fRecordOnA;
    static tRecord* fRecordOnB;
};

tRun* RackFamiliesPeers::fRun = nullptr;
RackFamiliesPeers::tRecord* RackFamiliesPeers::fRecordOnA = nullptr;
RackFamiliesPeers::tRecord* RackFamiliesPeers::fRecordOnB = nullptr;

TEST_F(RackFamiliesPeers, BothPeersRunTheSameShotsFieldsAndHits)
{
    const tRun& run = *fRun;
    ASSERT_EQ(run.fHashes.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(run.fFramesApart, std::vector<int32_t>{});
    EXPECT_EQ(run.fBattleFramesA, run.fBattleFramesB);
    EXPECT_EQ(run.fDroppedOnA, run.fDropped);
    EXPECT_EQ(run.fFired.size(), 5u);
    // A's drones, torpedoes and Vortane bolt, its pulses; B's D-rack torpedoes,
    // interceptors, fields, field hits and the hits on its ship.
    std::set<int32_t> kinds;
    for (const tNetMsg_kCreateSeeker& seeker : Sent<tNetMsg_kCreateSeeker>(run, kCreateSeeker, kPlayerA))
        kinds.insert(seeker.fWeaponKind);
    EXPECT_TRUE(kinds.count(kFirstDrone) == 1 && kinds.count(kPlasmaR) == 1 && kinds.count(kPlasmaI) == 1 &&
                kinds.count(kVortaneShipType) == 1);
    EXPECT_GT(Sent<tNetMsg_kCreateQXLFire>(run, kCreatePulse, kPlayerA).size(), 0u);
    const auto torpedoes = Sent<tNetMsg_kCreateSeeker>(run, kCreateSeeker, kPlayerB);
    EXPECT_GT(torpedoes.size(), 0u);
    for (const tNetMsg_kCreateSeeker& torpedo : torpedoes)
        EXPECT_EQ(torpedo.fWeaponKind, kDRackTorpedo);
    EXPECT_GT(Sent<tNetMsg_kCreateQRB>(run, kCreateField, kPlayerB).size(), 0u);
    EXPECT_GT(Sent<tNetMsg_kCreateDirect>(run, kCreateDirect, kPlayerB).size(), 0u);
    EXPECT_GT(Sent<tNetMsg_kDamage>(run, kDamage, kPlayerB).size(), 0u);
    EXPECT_GT(run.fCoveredFrames, 0);
    // The shots are all spent, on both peers alike.
    EXPECT_EQ(run.fLeftOnA, run.fLeftOnB);
}

// The anti-drone rack engages drones only 10 to 40 from the hull. In the battle above
// the field (out to 50 at its widest setting) and the D-rack (out to 70) take A's first
// drones before that, and A's hits wreck the rack (B has no repair) before the later
// salvos come. With the anti-drone rack as B's only defence A's drones come within its
// reach: B sends its interceptors (id 11) at them, both peers run them alike, and a hit
// ends its drone on both.
TEST_F(RackFamiliesPeers, TheAntiDroneRackShootsAtADrone)
{
    tRacksBattle battle(11, Defender({{kKindADD6, 1, kFullArc}}));
    const tRun run = battle.Run();
    EXPECT_EQ(run.fFramesApart, std::vector<int32_t>{});
    EXPECT_EQ(run.fBattleFramesA, run.fBattleFramesB);
    std::set<int32_t> drones;
    for (const tNetMsg_kCreateSeeker& seeker : Sent<tNetMsg_kCreateSeeker>(run, kCreateSeeker, kPlayerA))
        if (seeker.fWeaponKind >= kFirstDrone && seeker.fWeaponKind <= kLastDrone)
            drones.insert(seeker.fNewEntityID);
    const auto shots = Sent<tNetMsg_kCreateSeekerAtPoint>(run, kCreateAtPoint, kPlayerB);
    ASSERT_GT(shots.size(), 0u);
    std::set<int32_t> hit;
    for (const tNetMsg_kCreateSeekerAtPoint& shot : shots) {
        EXPECT_EQ(drones.count(shot.fTargetID), 1u) << shot.fTargetID;
        EXPECT_EQ(shot.fWeaponKind, kInterceptorKind);
        if (shot.fMaxDamage > kDroneKillBonus)
            hit.insert(shot.fTargetID);
    }
    EXPECT_GT(hit.size(), 0u);
    for (int32_t drone : hit) {
        EXPECT_EQ(run.fLeftOnA.count(drone), 0u) << drone;
        EXPECT_EQ(run.fLeftOnB.count(drone), 0u) << drone;
    }
}

TEST_F(RackFamiliesPeers, TheRacksShootTheDronesDownAndTheFieldTakesOne)
{
    const tRun& run = *fRun;
    std::set<int32_t> drones;
    for (const tNetMsg_kCreateSeeker& seeker : Sent<tNetMsg_kCreateSeeker>(run, kCreateSeeker, kPlayerA))
        if (seeker.fWeaponKind >= kFirstDrone && seeker.fWeaponKind <= kLastDrone)
            drones.insert(seeker.fNewEntityID);
    EXPECT_EQ(drones.size(), static_cast<std::size_t>(2 * kDroneSalvos));
    std::set<int32_t> intercepted;
    for (const tNetMsg_kCreateSeekerAtPoint& shot : Sent<tNetMsg_kCreateSeekerAtPoint>(run, kCreateAtPoint, kPlayerB))
        if (drones.count(shot.fTargetID) == 1 && shot.fMaxDamage > kDroneKillBonus)
            intercepted.insert(shot.fTargetID);
    for (const tNetMsg_kCreateSeeker& torpedo : Sent<tNetMsg_kCreateSeeker>(run, kCreateSeeker, kPlayerB))
        if (drones.count(torpedo.fTargetID) == 1)
            intercepted.insert(torpedo.fTargetID);
    EXPECT_GT(intercepted.size(), 0u);
    std::set<int32_t> fieldHits;
    for (const tNetMsg_kCreateDirect& hit : Sent<tNetMsg_kCreateDirect>(run, kCreateDirect, kPlayerB))
        if (drones.count(hit.fTargetID) == 1)
            fieldHits.insert(hit.fTargetID);
    EXPECT_GE(fieldHits.size(), 1u);
    for (int32_t drone : drones) {
        EXPECT_EQ(run.fLeftOnA.count(drone), 0u) << drone;
        EXPECT_EQ(run.fLeftOnB.count(drone), 0u) << drone;
    }
}

// A drone that meets the ship while a field stands deals nothing: it ends in the next
// step, under the field, and no drone hit (A's ship, the drone's damage) at ship 2 runs
// in that frame.
TEST_F(RackFamiliesPeers, ADroneMeetingTheShipUnderAnArmedFieldEndsWithoutAHit)
{
    const tRun& run = *fRun;
    ASSERT_GE(run.fPlacedDrone, 0);
    ASSERT_GE(run.fPlacedEnd, 0);
    EXPECT_TRUE(run.fPlacedEndCovered);
    EXPECT_EQ(run.fLeftOnA.count(run.fPlacedDrone), 0u);
    const auto hits = run.fHitsByFrame.find(run.fPlacedEnd);
    if (hits == run.fHitsByFrame.end())
        return;
    for (const tNetMsg_kDamage& hit : hits->second) {
        EXPECT_FALSE(hit.fSourceID == kAttacker && hit.fAmount == kDroneDamage) << run.fPlacedEnd;
    }
}

TEST_F(RackFamiliesPeers, AFieldOrderForTheDefenderFromTheOtherPeerIsDroppedOnBoth)
{
    EXPECT_EQ(Count(fRun->fDropped, kCreateField, kPlayerA), 1);
}

// The field ends a Vortane bolt with a kill whose attacker word packs the ship and the
// field's radius setting; its driver sends it and both peers run it.
TEST_F(RackFamiliesPeers, AVortaneBoltEndedByTheFieldCarriesTheSettingInItsAttacker)
{
    const tRun& run = *fRun;
    int32_t bolt = -1;
    for (const tNetMsg_kCreateSeeker& seeker : Sent<tNetMsg_kCreateSeeker>(run, kCreateSeeker, kPlayerA))
        if (seeker.fWeaponKind == kVortaneShipType)
            bolt = seeker.fNewEntityID;
    ASSERT_GE(bolt, 0);
    int32_t kills = 0;
    for (const nNetMsgTest::tWireFrame& frame : run.fFrames)
        if (IdOf(frame) == kDamage && TargetOf(frame) == bolt) {
            const auto kill = Body<tNetMsg_kDamage>(frame);
            EXPECT_EQ(frame.fSender, kPlayerB);
            EXPECT_EQ(kill.fSourceID, kDefender + kWidestSetting * kSettingPack);
            EXPECT_EQ(kill.fAmount, kFieldKill);
            EXPECT_EQ(kill.fKind, kKillKind);
            ++kills;
        }
    EXPECT_EQ(kills, 1) << "bolt " << bolt << ", frames covered " << run.fCoveredFrames << ", bolt frames "
                        << run.fBoltFrames.first << " to " << run.fBoltFrames.second;
    EXPECT_EQ(run.fLeftOnA.count(bolt), 0u);
    EXPECT_EQ(run.fLeftOnB.count(bolt), 0u);
}

TEST_F(RackFamiliesPeers, TwoRunsInOneProcessRepeatTheFrames)
{
    tRacksBattle battle(11);
    EXPECT_EQ(battle.Run().fHashes, fRun->fHashes);
}

TEST_F(RackFamiliesPeers, TheDefendersDamageStateIsEqualOnBothPeers)
{
    EXPECT_EQ(*fRecordOnA, *fRecordOnB);
}

}  // namespace
