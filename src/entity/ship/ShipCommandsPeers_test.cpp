// Two peers of one battle, every ship built from its class row on the full set: A drives
// cruiser C1 and a fighter, B drives cruiser C2 and freighter R beside it. Through the
// command messages C1 is ordered about, fires every weapon kind at C2, lays a mine and a
// bomb, boards and raids C2, breaks down and changes modes; the host makes the ships
// targetable and lets C1 target; R warps out; B's damage allocation destroys C2, whose
// kill carries its explosion, whose wreck stands on both peers and whose blast, decided
// on B, reaches the fighter. Both peers run the same frames, damage and kills in the same
// harness frames with equal per-frame hashes; A's player hears each hull cue once; a
// second run repeats the first.
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/WorldHash.h"
#include "entity/props/Placeholder.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace nShipCommandsPeersTest {

namespace {

using nEntityTest::tPeer;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 1200;
constexpr int32_t kC1 = 1030;  // A's block
constexpr int32_t kFighter = 1031;
constexpr int32_t kC2 = 3600;  // B's block
constexpr int32_t kR = 3601;
constexpr int32_t kTeamA = nEntityTest::tShipPeers::kTeamA;
constexpr int32_t kTeamB = nEntityTest::tShipPeers::kTeamB;
constexpr int32_t kHeavyMount = tShipSystems::kFirstWeaponIndex;  // the first disruptor
constexpr int32_t kQRBMount = tShipSystems::kFirstWeaponIndex + 5;
constexpr int32_t kRaidMount = 2;
constexpr int32_t kRaidSystem = 20;
constexpr int32_t kFinishFrom = 700;
constexpr double kTurnSeconds = 8.0;
constexpr float kRadius = 10.0f;
constexpr float kFighterRadius = 3.0f;
constexpr int32_t kPowerObjects = 12;

constexpr int32_t kAntiDroneBlast = 43;

tShipSpecs FighterRow()
{
    tShipSpecs spec;
    spec.fSizeClass = 1;
    spec.fHullType = 19;
    spec.fClassType = 0;
    return spec;
}

// One harness frame as a peer saw it: the damage frames (target, sender) and kills it ran.
struct tFrameRecord {
    std::vector<std::pair<int32_t, int32_t>> fDamage;
    std::vector<int32_t> fKills;
    int32_t fWrecks = 0;
    bool operator==(const tFrameRecord&) const = default;
};

struct tResult {
    std::vector<uint64_t> fHashes;
    std::vector<tFrameRecord> fA, fB;
    std::vector<std::pair<int32_t, int32_t>> fRan, fDropped;
    std::vector<int32_t> fDroppedTargets;
    // The ids of every seeker A held, and the dropped frames whose target either peer
    // still held.
    std::set<int32_t> fSeekers;
    int32_t fDroppedOfHeld = 0;
    // The voice cues each peer's player heard.
    std::vector<int32_t> fCuesA, fCuesB;
    int32_t fVoiceFramesOnA = 0;
    int32_t fKillFrame = -1;
    bool fC2GoneOnBoth = false;
    bool fRLeft = false;
    int32_t fBlastsAtFighter = 0;
};

class tPoweredShipSystems : public tShipSystemsExt {
public:
    using tShipSystemsExt::tShipSystemsExt;
    int32_t GetPowerObjectCount() override { return kPowerObjects; }
};

class tCommandBattle {
public:
    tCommandBattle()
    {
        nEntityTest::tShipPeers::SetUp(fA, fB, fFolder.Path(), 11, kStep);
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSlots.fTurnFraction = [peer] { return std::fmod(peer->fGameSeconds, kTurnSeconds) / kTurnSeconds; };
            std::vector<int32_t>& cues = peer == &fA ? fCuesA : fCuesB;
            peer->fSlots.fVoiceCue = [&cues](int32_t cue) { cues.push_back(cue); };
        }
    }

    tResult Run()
    {
        for (tPeer* peer : {&fA, &fB}) {
            Add(*peer, nShipRows::Cruiser(), kC1, {0, 0, 0}, kTeamA);
            Add(*peer, FighterRow(), kFighter, {300, -18, 0}, kTeamA, kFighterRadius);
            Add(*peer, nShipRows::Cruiser(), kC2, {300, 0, 0}, kTeamB);
            Add(*peer, nShipRows::FreighterWithoutCloak(), kR, {300, 120, 0}, kTeamB);
        }
        EXPECT_TRUE(fA.fManager.SetPlayersShip(kC1));
        EXPECT_TRUE(fB.fManager.SetPlayersShip(kC2));
        tResult result;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            Orders(frame);
            const size_t ranA = fA.fRan.size(), ranB = fB.fRan.size(), droppedA = fA.fDropped.size();
            const std::vector<uint64_t> now =
                nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashState | kWorldHashMotion);
            EXPECT_EQ(now[0], now[1]) << "frame " << frame;
            result.fHashes.push_back(now[0]);
            result.fA.push_back(Record(fA, ranA));
            result.fB.push_back(Record(fB, ranB));
            for (tEntity* entity = fA.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
                if (entity->IsClassification(kEntitySeeker))
                    result.fSeekers.insert(entity->fID);
            for (size_t i = droppedA; i < fA.fDroppedTargets.size(); ++i) {
                const int32_t target = fA.fDroppedTargets[i];
                result.fDroppedOfHeld +=
                    fA.fManager.GetEntity(target) != nullptr || fB.fManager.GetEntity(target) != nullptr ? 1 : 0;
            }
            if (!result.fA.back().fKills.empty() && result.fKillFrame < 0 &&
                std::count(result.fA.back().fKills.begin(), result.fA.back().fKills.end(), kC2) > 0)
                result.fKillFrame = frame;
        }
        for (const auto& [id, sender] : fA.fRan)
            result.fVoiceFramesOnA += id == tNetMsgId::kSendVoice ? 1 : 0;
        result.fRan = WithoutVoice(fA.fRan);
        EXPECT_EQ(result.fRan, WithoutVoice(fB.fRan));
        EXPECT_EQ(fA.fDropped, fB.fDropped);
        EXPECT_EQ(fA.fDroppedTargets, fB.fDroppedTargets);
        result.fDropped = fA.fDropped;
        result.fDroppedTargets = fA.fDroppedTargets;
        result.fCuesA = fCuesA;
        result.fCuesB = fCuesB;
        result.fC2GoneOnBoth = Gone(fA, kC2) && Gone(fB, kC2);
        result.fRLeft = Left(fA) && Left(fB);
        for (size_t i = 0; i < fA.fRan.size(); ++i)
            result.fBlastsAtFighter +=
                fA.fRan[i] == std::pair<int32_t, int32_t>{tNetMsgId::kDamage, 2} && fA.fRanTargets[i] == kFighter;
        return result;
    }

private:
    void Add(tPeer& peer, const tShipSpecs& spec, int32_t id, const tVector3& at, int32_t team, float radius = kRadius)
    {
        tEntityShip* ship = CreateShipFromSpec(peer.fManager, spec, id, true, nullptr, 0);
        ASSERT_NE(ship, nullptr);
        ship->tEntity::SetPosition(at);
        ship->SetRadius(radius);
        ship->AddProperty(kPropertyDrawn);
        ASSERT_TRUE(peer.fManager.AddEntity(ship));
        ship->SetTeam(team, 0);
    }

    static bool Gone(tPeer& peer, int32_t id)
    {
        const tEntity* entity = peer.fManager.GetEntity(id);
        return entity == nullptr || !entity->fIsAlive;
    }
    static bool Left(tPeer& peer)
    {
        const tEntityShip* ship = tEntityShip::Of(peer.fManager.GetEntity(kR));
        return ship != nullptr && !ship->HasPropertyFlag(kPropertyTargetable) && ship->GetMaxSpeed() == 0.0f &&
               !ship->Explodes();
    }
    static std::vector<std::pair<int32_t, int32_t>> WithoutVoice(const std::vector<std::pair<int32_t, int32_t>>& ran)
    {
        std::vector<std::pair<int32_t, int32_t>> kept;
        for (const auto& entry : ran)
            if (entry.first != tNetMsgId::kSendVoice)
                kept.push_back(entry);
        return kept;
    }
    static tFrameRecord Record(tPeer& peer, size_t from)
    {
        tFrameRecord record;
        for (size_t i = from; i < peer.fRan.size(); ++i) {
            if (peer.fRan[i].first == tNetMsgId::kDamage)
                record.fDamage.push_back({peer.fRanTargets[i], peer.fRan[i].second});
            if (peer.fRan[i].first == tNetMsgId::kKillEntity)
                record.fKills.push_back(peer.fRanTargets[i]);
        }
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            record.fWrecks += entity->GetClassType() == tEntity_Placeholder::kClassType ? 1 : 0;
        return record;
    }

    template <class T>
    static void Queue(tPeer& from, uint8_t id, int32_t target, const T& body)
    {
        from.fNet.QueueMsg(body, id, target, 0.0);
    }
    int32_t NewID() { return fA.fManager.NextFreeID(); }

    void Direct(uint8_t id, int32_t kind, int32_t damage)
    {
        tNetMsg_kCreateDirect message;
        message.fTargetID = kC2;
        message.fNewEntityID = NewID();
        message.fWeaponKind = static_cast<uint8_t>(kind);
        message.fWeaponIndex = kHeavyMount;
        message.fMaxDamage = damage;
        Queue(fA, id, kC1, message);
    }
    void Seeker(int32_t kind)
    {
        tNetMsg_kCreateSeeker message;
        message.fTargetID = kC2;
        message.fNewEntityID = NewID();
        message.fWeaponKind = static_cast<uint8_t>(kind);
        message.fWeaponIndex = kHeavyMount;
        message.fMaxDamage = 10;
        Queue(fA, 10, kC1, message);
    }
    void AtPoint(int32_t kind, const tVector3& at)
    {
        tNetMsg_kCreateSeekerAtPoint message;
        message.fTargetID = kC2;
        message.fNewEntityID = NewID();
        message.fWeaponKind = static_cast<uint8_t>(kind);
        message.fMaxDamage = 12;
        message.fPoint = at;
        Queue(fA, 11, kC1, message);
    }
    // From C1 to C2: mode, index, flag.
    void Men(int32_t mode, int32_t index, int32_t flag)
    {
        const tNetMsg_kTransportMen men{mode, kC2, kC1, index, flag};
        Queue(fA, 35, kC1, men);
    }

    void Orders(int32_t frame)
    {
        static constexpr int32_t kBeams[] = {6, 7, 8, 9, 10, 14, 15};
        static constexpr int32_t kSeekers[] = {0,  1,  2,  3,  4,  5,  28, 11, 12, 13, 16, 17, 18, 19, 20,
                                               21, 22, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37};
        // The host makes the ships targetable and lets C1 target.
        if (frame == 0) {
            for (int32_t id : {kC1, kFighter, kC2, kR})
                Queue(fA, 61, id, tNetMsg_kShipTargetable{1});
            Queue(fA, 62, kC1, tNetMsg_kShipCanTarget{1});
        }
        if (frame == 2)
            Queue(fA, 28, kC1, tNetMsg_kSelectTarget{kC2});
        // Orders: speed, turns, a waypoint, holding by C2 and orbiting it, a stop.
        if (frame == 4)
            Queue(fA, 1, kC1, tNetMsg_kAdjustSpeed{1.0f});
        if (frame == 6)
            Queue(fA, 2, kC1, tNetMsg_kAdjustSpeed{0.5f});
        if (frame == 8)
            Queue(fA, 23, kC1, tNetMsg_kMoveInDirection{3000, 0});
        if (frame == 60)
            Queue(fA, 24, kC1, tNetMsg_kMoveTo{{-60, 80, 0}});
        if (frame == 120)
            Queue(fA, 21, kC1, tNetMsg_kHoldPosition{kC2});
        if (frame == 150)
            Queue(fA, 25, kC1, tNetMsg_kOrbit{kC2});
        if (frame == 180)
            Queue(fA, 23, kC1, tNetMsg_kMoveInDirection{4096, 1});
        if (frame == 240)
            Queue(fA, 33, kC1, tNetMsg_kAdjustSpeed{});
        // Fire: beams, QXL pulses, a QRB sphere, every seeker, a drone and an anti-drone
        // blast at points.
        const int32_t beams = static_cast<int32_t>(std::size(kBeams));
        if (frame >= 10 && frame < 10 + beams * 5 && frame % 5 == 0)
            Direct(6, kBeams[(frame - 10) / 5], 8);
        if (frame == 50)
            Direct(7, 23, 1008);
        if (frame == 55) {
            tNetMsg_kCreateQRB message;
            message.fTargetID = kC2;
            message.fNewEntityID = NewID();
            message.fWeaponIndex = kQRBMount;
            message.fMode = 1;
            message.fValue = 4;
            message.fSize = 2.0f;
            Queue(fA, 8, kC1, message);
        }
        const int32_t seekers = static_cast<int32_t>(std::size(kSeekers));
        if (frame >= 70 && frame < 70 + seekers * 8 && frame % 8 == 6)
            Seeker(kSeekers[(frame - 70) / 8]);
        if (frame == 310)
            AtPoint(25, {150, -100, 0});
        if (frame == 320)
            AtPoint(kAntiDroneBlast, {290, 0, 0});
        // A mine and a bomb, far from every ship.
        if (frame == 330)
            Queue(fA, 22, kC1, tNetMsg_kLayMine{{-300, -300, 0}, NewID(), 2, 1});
        if (frame == 335)
            Queue(fA, 34, kC1, tNetMsg_kTransportBomb{0, NewID(), {-300, 300, 0}, 0});
        // Boarders, raids on a weapon and a system, an item and spare parts.
        if (frame == 340)
            Men(0, 2, 0);
        if (frame == 350)
            Men(1, kRaidMount, 0);
        if (frame == 360)
            Men(2, kRaidSystem, 0);
        if (frame == 370)
            Men(3, 7, 0);
        if (frame == 380)
            Men(3, 2, 0);
        // C1 breaks down and changes mode.
        if (frame == 400)
            Queue(fA, 3, kC1, tNetMsg_kBreakDown{1000, 1});
        if (frame == 420)
            Queue(fA, 15, kC1, tNetMsg_kEnableShipModeChange{0, 1});
        // R is no longer a target, then warps out.
        if (frame == 450)
            Queue(fA, 61, kR, tNetMsg_kShipTargetable{0});
        if (frame == 460)
            Queue(fB, 55, kR, tNetMsg_kWarpOut{});
        // Heavy bolts until C2 falls.
        if (frame >= kFinishFrom && frame % 6 == 0 && !Gone(fA, kC2))
            Direct(6, 8, 400);
    }

    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNow = 0.0;
    std::vector<int32_t> fCuesA, fCuesB;
    // The sample cruiser's full set does not count its power objects yet (it answers 0,
    // and a blast of 0 points deals nothing): these sets answer the count of a cruiser
    // whose blast reaches past its radius by 1.999 × 10.
    tShipSystemsMakerScope fSets{[](tEntityShip& ship, int32_t kind, tShipServices& services) -> tShipSystems* {
        return kind == tEntityShip::kSystemsShip ? new tPoweredShipSystems(&ship, services) : nullptr;
    }};
};

int32_t Count(const std::vector<std::pair<int32_t, int32_t>>& ran, int32_t id, int32_t sender)
{
    return static_cast<int32_t>(std::count(ran.begin(), ran.end(), std::pair<int32_t, int32_t>{id, sender}));
}

int32_t CountCue(const std::vector<int32_t>& cues, int32_t cue)
{
    return static_cast<int32_t>(std::count(cues.begin(), cues.end(), cue));
}

TEST(ShipCommandsPeers, CommandsFireBoardingWarpOutAndADeathComeOutAlikeOnBothPeers)
{
    tResult first;
    {
        tCommandBattle battle;
        first = battle.Run();
    }
    // The same damage and kills in the same frames on both.
    ASSERT_EQ(first.fA.size(), first.fB.size());
    for (size_t frame = 0; frame < first.fA.size(); ++frame)
        EXPECT_EQ(first.fA[frame], first.fB[frame]) << "frame " << frame;
    // Every command ran on both peers and none was dropped: the kills of C1's seekers come
    // from C1's machine, which drives them, also after every peer has ended and removed the
    // seeker at its contact with C2.
    EXPECT_TRUE(first.fDropped.empty());
    EXPECT_TRUE(first.fDroppedTargets.empty());
    EXPECT_FALSE(first.fSeekers.empty());
    EXPECT_GT(Count(first.fRan, tNetMsgId::kKillEntity, 1), 0);
    EXPECT_EQ(first.fDroppedOfHeld, 0);
    for (int32_t id : {1, 2, 3, 6, 7, 8, 10, 11, 15, 21, 22, 23, 24, 25, 28, 33, 34, 35})
        EXPECT_GT(Count(first.fRan, id, 1), 0) << "id " << id;
    EXPECT_EQ(Count(first.fRan, 61, 1), 5);
    EXPECT_EQ(Count(first.fRan, 62, 1), 1);
    EXPECT_EQ(Count(first.fRan, 55, 2), 1);
    EXPECT_GT(Count(first.fRan, tNetMsgId::kDamage, 1), 0);
    // C2 fell to B's allocation: its kill, from B, ran once with the wreck on both.
    ASSERT_GE(first.fKillFrame, kFinishFrom);
    EXPECT_TRUE(first.fC2GoneOnBoth);
    const tFrameRecord& killed = first.fA[static_cast<size_t>(first.fKillFrame)];
    EXPECT_GE(killed.fWrecks, 1);
    EXPECT_EQ(first.fB[static_cast<size_t>(first.fKillFrame)].fWrecks, killed.fWrecks);
    // The blast, decided on B, reached the fighter beside C2.
    EXPECT_EQ(first.fBlastsAtFighter, 1);
    // R left the battle on both.
    EXPECT_TRUE(first.fRLeft);
    // A's player heard each hull report once, as many as came to A; B none.
    int32_t heard = 0;
    for (int32_t cue = 34; cue <= 37; ++cue) {
        EXPECT_LE(CountCue(first.fCuesA, cue), 1) << "cue " << cue;
        heard += CountCue(first.fCuesA, cue);
        EXPECT_EQ(CountCue(first.fCuesB, cue), 0) << "cue " << cue;
    }
    EXPECT_GT(heard, 0);
    EXPECT_EQ(heard, first.fVoiceFramesOnA);

    tCommandBattle again;
    const tResult second = again.Run();
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fRan, first.fRan);
    EXPECT_EQ(second.fKillFrame, first.fKillFrame);
}

}  // namespace

}  // namespace nShipCommandsPeersTest
