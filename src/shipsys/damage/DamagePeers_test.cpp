// Two machines of a battle: B's ship hits A's with damage messages, and both machines
// allocate every hit alike from its key.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/testing/SetPeers.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDamagePeersTest {

namespace {

using nShipSysTest::kFrameMs;
using nShipSysTest::kShipA;
using nShipSysTest::kShipB;
using nShipSysTest::kStep;
using nShipSysTest::tPeerShipRow;
using nShipSysTest::tSetPeer;
using nShipSysTest::tSetPeers;

constexpr int32_t kFrames = 240;

std::vector<int32_t> Healths(tShipSystemsExt& set)
{
    std::vector<int32_t> healths;
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index) {
        const tIndividualShipSystem* system = set.GetSystem(index);
        healths.push_back(system != nullptr ? system->GetHealth() : -1);
    }
    healths.push_back(set.GetTotalInternalHealth());
    return healths;
}

// The cruiser without damage control: no machine repairs, so both copies of a ship keep
// the same health between hits.
tShipSpecs CruiserWithoutRepairs()
{
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fDamageControl = 0;
    spec.fRepair = 0;
    return spec;
}

class DamagePeers : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    std::vector<uint32_t> Run()
    {
        tSetPeers peers(
            {1, 2},
            {tPeerShipRow{kShipA, 1, CruiserWithoutRepairs()}, tPeerShipRow{kShipB, 2, CruiserWithoutRepairs()}}, 11);
        tSetPeer& a = peers.Peer(0);
        tSetPeer& b = peers.Peer(1);
        const int32_t before = a.Set(kShipA)->GetTotalInternalHealth();
        std::vector<uint32_t> hashes;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame % 12 == 5) {
                // B decides a hit on A's ship; both halves of the key vary.
                const tNetMsg_kDamage hit =
                    nShipSysTest::FrameHit(frame, 4 + frame % 23, frame % 5 == 0 ? 9 : 0, kShipB);
                b.fNet.QueueMsg(hit, tNetMsgId::kDamage, kShipA, 0.0);
            }
            const std::vector<uint32_t> frameHashes = peers.RunFrame(kFrameMs, kStep);
            EXPECT_EQ(frameHashes[0], frameHashes[1]) << "frame " << frame;
            EXPECT_EQ(Healths(*a.Set(kShipA)), Healths(*b.Set(kShipA))) << "frame " << frame;
            hashes.push_back(frameHashes[0]);
        }
        EXPECT_LT(a.Set(kShipA)->GetTotalInternalHealth(), before);
        EXPECT_EQ(a.Set(kShipA)->GetLastInternalDamage(), b.Set(kShipA)->GetLastInternalDamage());
        for (const tSetPeer* peer : {&a, &b}) {
            EXPECT_TRUE(peer->fDropped.empty()) << peer->fPlayer;
            int32_t damage = 0;
            for (const tSetPeer::tRecord& ran : peer->fRan)
                damage += ran.fId == tNetMsgId::kDamage && ran.fSender == 2 && ran.fTarget == kShipA ? 1 : 0;
            EXPECT_EQ(damage, kFrames / 12) << peer->fPlayer;
        }
        return hashes;
    }

    nPlatform::tTestFolder fFolder;
};

TEST_F(DamagePeers, BothMachinesAllocateTheOthersHitsAlike)
{
    const std::vector<uint32_t> first = Run();
    EXPECT_EQ(Run(), first);
}

// Internal damage costs A's ship boarding parties (one each 20 points, two staying): A's
// machine decides the loss, and B's copy of the ship learns it from A's broadcasts.
TEST_F(DamagePeers, InternalDamageCostsBoardingPartiesOnTheDriversMachineAndTheCopyFollows)
{
    tShipSpecs cruiser = CruiserWithoutRepairs();
    cruiser.fArmor = 0;
    cruiser.fBoardingPartiesBase = 9;
    cruiser.fBoardingPartiesMax = 10;
    tSetPeers peers({1, 2}, {tPeerShipRow{kShipA, 1, cruiser}, tPeerShipRow{kShipB, 2, cruiser}}, 11);
    tSetPeer& a = peers.Peer(0);
    tSetPeer& b = peers.Peer(1);
    const auto parties = [](tSetPeer& peer) { return peer.Set(kShipA)->GetBridgeGroup()->GetBoardingParties(true); };
    ASSERT_EQ(parties(a), 9);
    const int32_t internalBefore = a.Set(kShipA)->GetTotalInternalHealth();
    constexpr int32_t kHitFrames = 120;
    for (int32_t frame = 0; frame < kHitFrames + 60; ++frame) {
        if (frame < kHitFrames && frame % 12 == 5)
            b.fNet.QueueMsg(nShipSysTest::FrameHit(frame, 20 + frame % 7, 0, kShipB), 14, kShipA, 0.0);
        const std::vector<uint32_t> hashes = peers.RunFrame(kFrameMs, kStep);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
    }
    // The hits got past the shields: the internals lost health, alike on both machines.
    EXPECT_LT(a.Set(kShipA)->GetTotalInternalHealth(), internalBefore);
    EXPECT_EQ(Healths(*a.Set(kShipA)), Healths(*b.Set(kShipA)));
    const int32_t lost = 9 - parties(a);
    EXPECT_GT(lost, 0);
    EXPECT_GE(parties(a), 2);
    EXPECT_EQ(parties(b), parties(a)) << "the copy follows the driver's broadcast";
    EXPECT_EQ(b.Set(kShipB)->GetBridgeGroup()->GetBoardingParties(true), 9) << "B's own ship took no hit";
}

// A's machine has the model of A's ship, with its numbered points; B's has none (a machine
// that draws nothing loads no model). Each hit's effects place themselves on both machines,
// at the model's points on A and round the ship's centre on B, and the state under each
// machine's shared sequence, which the entity sequence of the next hits' keys runs on,
// stays alike on the two: the effects draw from a state of their own, begun at the hit's
// seed.
TEST_F(DamagePeers, TheHitsEffectsMoveNoLockstepStateWhetherOrNotTheMachineHasTheModelsPoints)
{
    tSetPeers peers(
        {1, 2}, {tPeerShipRow{kShipA, 1, CruiserWithoutRepairs()}, tPeerShipRow{kShipB, 2, CruiserWithoutRepairs()}},
        11);
    tSetPeer& a = peers.Peer(0);
    tSetPeer& b = peers.Peer(1);
    tFakeShipServices& withModel = *a.Services(kShipA);
    withModel.fHasModel = true;
    for (int32_t point = 0; point < 20; ++point)
        withModel.fModelPoints["HardPoint" + std::to_string(point)] = tVector3{float(point), 1.0f, 0.0f};
    const auto lockstepState = [](tSetPeer& peer) { return peer.fSequence.mGetCrtState()->fValue; };
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame % 6 == 1) {
            // Keys spread over the whole range: a vent comes of about one seed in five.
            tNetMsg_kDamage hit = nShipSysTest::FrameHit(frame, 30 + frame % 11, 0, kShipB);
            hit.fKey = (static_cast<uint32_t>(frame) * 0x9E3779B1u) & 0x7FFFFFFFu;
            b.fNet.QueueMsg(hit, tNetMsgId::kDamage, kShipA, 0.0);
        }
        const std::vector<uint32_t> hashes = peers.RunFrame(kFrameMs, kStep);
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        EXPECT_EQ(lockstepState(a), lockstepState(b)) << "frame " << frame;
        EXPECT_EQ(Healths(*a.Set(kShipA)), Healths(*b.Set(kShipA))) << "frame " << frame;
    }
    // Both machines placed the effects of every hit: the same vents (their draw comes
    // first), the sparks at the model's points on A alone.
    const auto named = [](const tFakeShipServices& services, const char* trait) {
        int32_t count = 0;
        for (const auto& added : services.fTraits)
            count += added.fName == trait ? 1 : 0;
        return count;
    };
    const int32_t vents = named(withModel, "tETrait_PlasmaVent");
    EXPECT_GT(vents, 0);
    EXPECT_EQ(named(*b.Services(kShipA), "tETrait_PlasmaVent"), vents);
    EXPECT_GT(named(withModel, "tETrait_ElectricSpark"), 0);
    EXPECT_EQ(named(*b.Services(kShipA), "tETrait_ElectricSpark"), 0);
}

}  // namespace

}  // namespace nDamagePeersTest
