// Two peers of one battle: A drives a cruiser carrying two Quellon tubes, a fusion
// cannon, a Vortane, a disruptor and three Lumenar banks; B drives a cruiser 25 units
// off with its light bank set to defend it (defence mode, automatic fire). A's weapons charge in A's energy
// passes and fire at B's cruiser through the set's table; every shot travels as a
// creation message with its damage decided on A, and the ships' handlers make the shots
// on both peers; B's bank shoots at a drone A launches, on both. Both peers run the
// same frames, make the same shots under the same ids, end with the same damage on B's
// cruiser and keep equal per-frame hashes; an order for A's cruiser sent by B is dropped
// on both.
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/BattleProcessState.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/PeerFrames.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/PeerWire.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/BaseWeapon.h"
#include "weapons/LumenarBank.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace nWeaponFamiliesPeersTest {

namespace {

using nEntityTest::tPeer;
constexpr int32_t kTeamA = nEntityTest::tShipPeers::kTeamA;
constexpr int32_t kTeamB = nEntityTest::tShipPeers::kTeamB;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 600;
constexpr int32_t kAttacker = 1024;  // A's block
constexpr int32_t kDefender = 3584;  // B's block
constexpr uint8_t kCreateDirect = 6;
constexpr uint8_t kCreateSeeker = 10;
constexpr uint8_t kDamage = 14;
constexpr uint8_t kSelectTarget = 28;
constexpr int32_t kFullArc = 3;
constexpr int32_t kDroneKind = 25;
constexpr int32_t kFireFrom = 200;
constexpr int32_t kDroneFrame = 100;
constexpr int32_t kForeignOrderFrame = 120;
constexpr float kRadius = 10.0f;

constexpr int32_t kFirstBankMount = 11;

// The cruiser's row with these heavy weapons on mounts 1 on and banks on 11 on, one
// element each, all round.
tShipSpecs WithMounts(const std::vector<int32_t>& heavy, const std::vector<int32_t>& banks)
{
    tShipSpecs spec = nShipRows::Cruiser();
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount)
        spec.SetWeaponMount(mount, tShipSpecs::tWeaponMount{});
    const auto place = [&spec](const std::vector<int32_t>& kinds, int32_t first) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            tShipSpecs::tWeaponMount record;
            record.fWeaponType = kinds[i];
            record.fNumber = 1;
            record.fArc = kFullArc;
            spec.SetWeaponMount(first + static_cast<int32_t>(i), record);
        }
    };
    place(heavy, 1);
    place(banks, kFirstBankMount);
    return spec;
}

// Every torpedo, bolt, cannon and beam family.
tShipSpecs Attacker()
{
    return WithMounts({kKindQlot, kKindQlot, kKindFus, kKindQJ, kKindDis1}, {kKindQv1, kKindQv1, kKindQvG});
}

// Shields, no repair, one light bank.
tShipSpecs Defender()
{
    tShipSpecs spec = WithMounts({}, {kKindQv3});
    spec.fRepair = 0;
    spec.fDamageControl = 0;
    return spec;
}

// A set's damage record: (table index, health, maximum) of every system it holds.
using tDamageRecord = std::vector<std::array<int32_t, 3>>;

struct tRun {
    std::vector<uint64_t> fHashes;
    std::vector<std::pair<int32_t, int32_t>> fRan;
    std::vector<std::pair<int32_t, int32_t>> fDropped;
    // The weapon indices of A's cruiser that fired.
    std::vector<int32_t> fFired;
    int32_t fWeapons = 0;
    // The defender's health on B's copy and on A's (where B's cruiser is not driven).
    float fDefenderHealth = 0.0f;
    float fDefenderHealthOnA = 0.0f;
    // The defender's damage record at the end on each peer, and the first frame whose
    // records differed (-1: none).
    tDamageRecord fDefenderRecord, fDefenderRecordOnA;
    int32_t fFirstRecordDifference = -1;
    // Damage messages A sent for B's cruiser: the hits of A's beams.
    int32_t fBeamHits = 0;
    bool fDroneLaunched = false;
    bool fDroneGone = false;
};

class tFamiliesBattle : private nEntityTest::tShipPeers {
public:
    explicit tFamiliesBattle(uint32_t seed) : tShipPeers(seed, kStep) {}

    tRun Run()
    {
        tRun run;
        for (tPeer* peer : {&fA, &fB}) {
            AddShip(*peer, Attacker(), kAttacker, {0, 0, 0}, kTeamA, kRadius);
            AddShip(*peer, Defender(), kDefender, {25 + 2 * kRadius, 0, 0}, kTeamB, kRadius);
            tShipSystemsExt& defender = Set(*peer, kDefender);
            defender.SetLumenarAutoFire(true);
            tBaseWeapon* bank = defender.GetWeapon(tShipSystems::kFirstLumenarIndex);
            EXPECT_NE(dynamic_cast<tLumenarBank*>(bank), nullptr);
            if (bank != nullptr)
                bank->SetMode(tLumenarBank::kModeDefence);
        }
        std::map<int32_t, bool> fired;
        tShipSystemsExt& attacker = Set(fA, kAttacker);
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index < tShipSystems::kFirstWeaponIndex + kWeaponMounts;
             ++index)
            if (attacker.GetWeapon(index) != nullptr)
                fired[index] = false;
        run.fWeapons = static_cast<int32_t>(fired.size());

        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == 1) {
                tNetMsg_kSelectTarget target;
                target.fTarget = kDefender;
                fA.fNet.QueueMsg(target, kSelectTarget, kAttacker, 0.0);
            }
            // The set hands the ship's target on to no weapon yet: the driver gives each its own.
            if (frame == kFireFrom)
                for (auto& [index, done] : fired)
                    attacker.GetWeapon(index)->SetTargetID(kDefender);
            if (frame >= kFireFrom)
                for (auto& [index, done] : fired) {
                    tBaseWeapon* weapon = attacker.GetWeapon(index);
                    if (!done && weapon->IsReady() && weapon->Fire(true) == tBaseWeapon::kFired) {
                        done = true;
                        run.fFired.push_back(index);
                    }
                }
            if (frame == kDroneFrame) {
                fDrone = fA.fManager.NextFreeID();
                fA.fNet.QueueMsg(Seeker(fDrone, kDroneKind), kCreateSeeker, kAttacker, 0.0);
            }
            if (frame == kForeignOrderFrame)
                fB.fNet.QueueMsg(Seeker(fB.fManager.NextFreeID(), kDroneKind), kCreateSeeker, kAttacker, 0.0);
            const std::vector<uint64_t> now = RunFrame(kWorldHashState | kWorldHashMotion);
            EXPECT_EQ(now[0], now[1]) << "frame " << frame;
            EXPECT_EQ(Made(fA), Made(fB)) << "frame " << frame;
            run.fHashes.push_back(now[0]);
            if (run.fFirstRecordDifference < 0 && Record(fA, kDefender) != Record(fB, kDefender))
                run.fFirstRecordDifference = frame;
            if (frame == kDroneFrame)
                run.fDroneLaunched =
                    fA.fManager.GetEntity(fDrone) != nullptr && fB.fManager.GetEntity(fDrone) != nullptr;
        }
        EXPECT_EQ(fA.fRan, fB.fRan);
        EXPECT_EQ(fA.fDropped, fB.fDropped);
        run.fRan = fB.fRan;
        run.fDropped = fB.fDropped;
        run.fDroneGone = fA.fManager.GetEntity(fDrone) == nullptr && fB.fManager.GetEntity(fDrone) == nullptr;
        run.fDefenderHealthOnA = Set(fA, kDefender).HealthValue()->GetFloatValue();
        run.fDefenderHealth = Set(fB, kDefender).HealthValue()->GetFloatValue();
        run.fDefenderRecordOnA = Record(fA, kDefender);
        run.fDefenderRecord = Record(fB, kDefender);
        for (const auto& [id, target] : fA.fNet.fQueued)
            run.fBeamHits += id == kDamage && target == kDefender ? 1 : 0;
        return run;
    }

private:
    static tShipSystemsExt& Set(tPeer& peer, int32_t id) { return SetOf(peer, id); }
    static tDamageRecord Record(tPeer& peer, int32_t id)
    {
        tShipSystemsExt& set = Set(peer, id);
        tDamageRecord record;
        for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index)
            if (const tIndividualShipSystem* system = set.GetSystem(index))
                record.push_back({index, system->GetHealth(), system->GetMaxHealth()});
        return record;
    }
    // A drone from A's first Quellon mount at B's cruiser.
    static tNetMsg_kCreateSeeker Seeker(int32_t id, int32_t kind)
    {
        tNetMsg_kCreateSeeker message;
        message.fTargetID = kDefender;
        message.fNewEntityID = id;
        message.fWeaponKind = static_cast<uint8_t>(kind);
        message.fWeaponIndex = static_cast<uint8_t>(tShipSystems::kFirstWeaponIndex);
        message.fMaxDamage = 12;
        return message;
    }
    // The fired entities of a peer: (id, kind) in list order.
    static std::vector<std::pair<int32_t, int32_t>> Made(tPeer& peer)
    {
        std::vector<std::pair<int32_t, int32_t>> made;
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (entity->IsWeapon() && entity->fIsAlive)
                made.push_back({entity->fID, entity->GetClassType()});
        return made;
    }

    int32_t fDrone = -1;
};

using nEntityTest::CountFrames;

TEST(WeaponFamiliesPeers, EveryFamilyFiredAtADefendedShipKeepsThePeersInStep)
{
    tRun first;
    {
        tFamiliesBattle battle(7);
        first = battle.Run();
    }
    // Every weapon fired once, its shots made on both peers from A's messages, and the
    // hits decided once ran on both.
    EXPECT_EQ(static_cast<int32_t>(first.fFired.size()), first.fWeapons);
    EXPECT_EQ(first.fWeapons, 8);
    EXPECT_GT(CountFrames(first.fRan, kCreateDirect, 1), 0);
    EXPECT_GT(CountFrames(first.fRan, kCreateSeeker, 1), 0);
    EXPECT_GT(CountFrames(first.fRan, kDamage, 2), 0);
    EXPECT_GT(first.fBeamHits, 0);
    EXPECT_LT(first.fDefenderHealth, 1.0f);
    // B's bank shot at the drone (a direct fire decided on B) and the drone is gone on both.
    EXPECT_TRUE(first.fDroneLaunched);
    EXPECT_TRUE(first.fDroneGone);
    EXPECT_GT(CountFrames(first.fRan, kCreateDirect, 2), 0);
    // B's order for A's cruiser ran nowhere.
    EXPECT_EQ(CountFrames(first.fDropped, kCreateSeeker, 2), 1);
}

// Every machine places each hit on the defender's systems alike: its copy on A keeps
// the damage of B's own in every frame (the hashes leave the sets' internals out).
TEST(WeaponFamiliesPeers, TheDefendersHealthIsEqualOnBothPeers)
{
    tFamiliesBattle battle(7);
    const tRun run = battle.Run();
    EXPECT_EQ(run.fFirstRecordDifference, -1);
    EXPECT_EQ(run.fDefenderRecordOnA, run.fDefenderRecord);
    EXPECT_EQ(run.fDefenderHealthOnA, run.fDefenderHealth);
}

// Nothing of one battle reaches the next in the same process: three seeds, each run
// first after the process-wide resets (as alone in a test program), then one after the
// other in two orders, give each seed's frames and damage every time; other seeds other
// damage.
TEST(WeaponFamiliesPeers, TwoBattlesInOneProcessRunAlike)
{
    const std::array<uint32_t, 3> seeds{7u, 8u, 9u};
    std::map<uint32_t, tRun> alone;
    for (const uint32_t seed : seeds) {
        nEntityTest::ResetBattleProcessState();
        tFamiliesBattle battle(seed);
        alone[seed] = battle.Run();
    }
    EXPECT_NE(alone[7].fDefenderRecord, alone[8].fDefenderRecord);
    EXPECT_NE(alone[8].fDefenderRecord, alone[9].fDefenderRecord);
    for (const std::array<uint32_t, 3>& order : {seeds, std::array<uint32_t, 3>{9u, 7u, 8u}}) {
        for (const uint32_t seed : order) {
            tFamiliesBattle battle(seed);
            const tRun run = battle.Run();
            EXPECT_EQ(run.fHashes, alone[seed].fHashes) << "seed " << seed;
            EXPECT_EQ(run.fDefenderRecord, alone[seed].fDefenderRecord) << "seed " << seed;
        }
    }
}

}  // namespace

}  // namespace nWeaponFamiliesPeersTest
