// Two peers of one battle fire the same beam at 30 and at 60 frames a second. A beam
// lives 25 ms, less than a frame at either rate: it still lands its hit once, in the
// first step after the frame whose fire order made it, with the same damage at both
// rates, and the peers keep equal hashes in every frame.
#include "entity/core/WorldHash.h"
#include "entity/fired/DirectFire.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr uint32_t kSeed = 5;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
constexpr int32_t kAttacker = 1030;  // A's block
constexpr int32_t kDefender = 3600;  // B's block
constexpr int32_t kBeam = 1090;
constexpr uint8_t kBeamKind = 6;
constexpr int32_t kBeamDamage = 9;
// The fire order goes out at 0.1 s of game time; the run lasts a second.
constexpr double kFireSeconds = 0.1;
constexpr double kRunSeconds = 1.0;

struct tBeamRun {
    // The frames (counted from 1) whose step made the beam and whose step queued its hit.
    int32_t fMadeFrame = -1;
    int32_t fHitFrame = -1;
    // The body of every damage message for the defender as each peer ran it.
    std::vector<std::vector<uint8_t>> fDamageOnA, fDamageOnB;
    int32_t fQueuedHits = 0;
    // The defender's systems at the end: (index, health) on each peer.
    std::vector<std::pair<int32_t, int32_t>> fDefenderOnA, fDefenderOnB;
    int32_t fFirstHashDifference = -1;
};

std::vector<std::pair<int32_t, int32_t>> Healths(tPeer& peer)
{
    tShipSystemsExt& set = tShipPeers::SetOf(peer, kDefender);
    std::vector<std::pair<int32_t, int32_t>> healths;
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index)
        if (const tIndividualShipSystem* system = set.GetSystem(index))
            healths.push_back({index, system->GetHealth()});
    return healths;
}

std::vector<std::vector<uint8_t>> DamageFrames(const std::vector<nNetMsgTest::tWireFrame>& ran)
{
    std::vector<std::vector<uint8_t>> damage;
    for (const nNetMsgTest::tWireFrame& due : ran) {
        tNetFrame frame;
        if (due.Read(frame) && frame.fHeader.mId() == tNetMsgId::kDamage && frame.fHeader.fTarget == kDefender)
            damage.emplace_back(frame.fBody.begin(), frame.fBody.end());
    }
    return damage;
}

tBeamRun FireOneBeam(float step)
{
    tBeamRun run;
    tShipPeers peers(kSeed, step);
    for (tPeer* peer : {&peers.fA, &peers.fB}) {
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kAttacker, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
        tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kDefender, {60, 0, 0}, tShipPeers::kTeamB, kRadius);
    }
    uint8_t mount = 0;
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex && mount == 0;
         ++index)
        if (tShipPeers::SetOf(peers.fA, kAttacker).GetWeapon(index) != nullptr)
            mount = static_cast<uint8_t>(index);
    EXPECT_NE(mount, 0);
    const auto frames = static_cast<int32_t>(kRunSeconds / step + 0.5);
    const auto fireFrame = static_cast<int32_t>(kFireSeconds / step + 0.5);
    for (int32_t frame = 1; frame <= frames; ++frame) {
        if (frame == fireFrame) {
            tNetMsg_kCreateDirect beam;
            beam.fTargetID = kDefender;
            beam.fNewEntityID = kBeam;
            beam.fWeaponKind = kBeamKind;
            beam.fWeaponIndex = mount;
            beam.fMaxDamage = kBeamDamage;
            peers.fA.fNet.QueueMsg(beam, tNetMsgId::kCreateDirect, kAttacker, 0.0);
        }
        const size_t queuedBefore = peers.fA.fNet.fQueued.size();
        const std::vector<uint64_t> hashes = peers.RunFrame(kHashParts);
        if (hashes[0] != hashes[1] && run.fFirstHashDifference < 0)
            run.fFirstHashDifference = frame;
        for (size_t i = queuedBefore; i < peers.fA.fNet.fQueued.size(); ++i)
            if (peers.fA.fNet.fQueued[i].first == tNetMsgId::kDamage && peers.fA.fNet.fQueued[i].second == kDefender) {
                ++run.fQueuedHits;
                run.fHitFrame = frame;
            }
        if (run.fMadeFrame < 0 && peers.fA.fManager.GetEntity(kBeam) != nullptr &&
            peers.fB.fManager.GetEntity(kBeam) != nullptr)
            run.fMadeFrame = frame;
    }
    run.fDamageOnA = DamageFrames(peers.fRanOnA);
    run.fDamageOnB = DamageFrames(peers.fRanOnB);
    run.fDefenderOnA = Healths(peers.fA);
    run.fDefenderOnB = Healths(peers.fB);
    EXPECT_EQ(peers.fA.fManager.GetEntity(kBeam), nullptr);
    EXPECT_EQ(peers.fB.fManager.GetEntity(kBeam), nullptr);
    return run;
}

TEST(BeamFramePeers, ABeamShorterThanAFrameHitsOnceAlikeAtThirtyAndSixtyFramesASecond)
{
    const tBeamRun thirty = FireOneBeam(1.0f / 30.0f);
    const tBeamRun sixty = FireOneBeam(1.0f / 60.0f);
    for (const tBeamRun* run : {&thirty, &sixty}) {
        EXPECT_EQ(run->fFirstHashDifference, -1);
        ASSERT_GT(run->fMadeFrame, 0);
        // Once, in the step after the frame that made the beam.
        EXPECT_EQ(run->fQueuedHits, 1);
        EXPECT_EQ(run->fHitFrame, run->fMadeFrame + 1);
        ASSERT_EQ(run->fDamageOnA.size(), 1u);
        EXPECT_EQ(run->fDamageOnA, run->fDamageOnB);
        EXPECT_EQ(run->fDefenderOnA, run->fDefenderOnB);
    }
    // The same hit: facing, amount, seed, kind and source; the same systems hurt.
    EXPECT_EQ(thirty.fDamageOnA, sixty.fDamageOnA);
    EXPECT_EQ(thirty.fDefenderOnA, sixty.fDefenderOnA);
}

}  // namespace
