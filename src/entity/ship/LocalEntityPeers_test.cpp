// Two peers of one battle, each with a machine-local entity of its own under the same id
// (16384): on A it is the captain of A's ship. The local entities run on their machine
// alone and leave the frame hashes equal; a hit from a neutral team tells A's captain of
// the war on A's own queue only; and whatever peer B aims at a machine-local id, or any
// war, calculation result or target order of B's for A's ship, A drops.
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nLocalEntityPeersTest {

namespace {

using nEntityTest::tPeer;
using nEntityTest::tProbeEntity;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr uint32_t kSeed = 23;
constexpr uint32_t kHashParts = kWorldHashState | kWorldHashMotion;
constexpr float kRadius = 10.0f;
// A's ship, B's ship.
constexpr int32_t kOwn = 1030;
constexpr int32_t kEnemy = 3600;
constexpr int32_t kFrames = 8;

// A machine-local entity that counts its steps and records the messages it runs.
class tLocalProbe : public tProbeEntity {
public:
    explicit tLocalProbe(int32_t id) : tProbeEntity(id) {}
    void HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t>) override
    {
        fMessages.push_back(message.mId());
    }
    std::vector<int32_t> fMessages;
};

class LocalEntityPeers : public ::testing::Test {
protected:
    LocalEntityPeers()
    {
        for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kOwn, {0, 0, 0}, tShipPeers::kTeamA, kRadius);
            tShipPeers::AddShip(*peer, nShipRows::Cruiser(), kEnemy, {300, 0, 0}, tShipPeers::kTeamB, kRadius);
            for (const int32_t id : {kOwn, kEnemy})
                ShipOf(*peer, id)->AddProperty(kPropertyTargetable | kPropertyMayTarget);
        }
        fCaptain = AddLocal(fPeers.fA);
        fOther = AddLocal(fPeers.fB);
        ShipOf(fPeers.fA, kOwn)->SetCaptainID(fCaptain->fID);
    }
    ~LocalEntityPeers() override { ShipOf(fPeers.fA, kOwn)->SetCaptainID(-1); }

    static tLocalProbe* AddLocal(tPeer& peer)
    {
        auto* local = new tLocalProbe(peer.fManager.NextFreeLocalID());
        EXPECT_TRUE(peer.fManager.AddLocalEntity(local));
        return local;
    }
    static tEntityShip* ShipOf(tPeer& peer, int32_t id) { return tEntityShip::Of(peer.fManager.GetEntity(id)); }
    static bool Saw(const std::vector<std::pair<int32_t, int32_t>>& frames, int32_t id)
    {
        for (const auto& [ran, sender] : frames)
            if (ran == id)
                return true;
        return false;
    }
    void RunFramesWithEqualHashes(int32_t frames)
    {
        for (int32_t frame = 0; frame < frames; ++frame) {
            const std::vector<uint64_t> hashes = fPeers.RunFrame(kHashParts);
            EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        }
    }

    tShipPeers fPeers{kSeed, kStep};
    tLocalProbe* fCaptain = nullptr;
    tLocalProbe* fOther = nullptr;
};

TEST_F(LocalEntityPeers, EachMachinesOwnRunsThereAloneAndTheHashesStayEqual)
{
    ASSERT_EQ(fCaptain->fID, nEntityIds::kMachineLocalFirst);
    ASSERT_EQ(fOther->fID, fCaptain->fID);
    // A has one more: the hashes do not see it.
    AddLocal(fPeers.fA);
    RunFramesWithEqualHashes(kFrames);
    EXPECT_EQ(fCaptain->fUpdates, kFrames);
    EXPECT_EQ(fOther->fUpdates, kFrames);
    EXPECT_TRUE(fCaptain->fMessages.empty());
}

TEST_F(LocalEntityPeers, AHitFromANeutralTeamTellsTheCaptainOnItsMachineAlone)
{
    ASSERT_EQ(fPeers.fA.fTeams.GetRelation(tShipPeers::kTeamA, tShipPeers::kTeamB), tShipPeers::kEnemies);
    ShipOf(fPeers.fA, kOwn)->DealDamage(kEnemy, 0, 10, 7, 0);
    RunFramesWithEqualHashes(2);
    ASSERT_EQ(fPeers.fA.fNet.fQueuedToPlayer.size(), 1u);
    EXPECT_EQ(fPeers.fA.fNet.fQueuedToPlayer[0].fPlayer, 1);
    EXPECT_EQ(fPeers.fA.fNet.fQueuedToPlayer[0].fId, tNetMsgId::kAIChangeTeamRelationshipToWar);
    EXPECT_EQ(fPeers.fA.fNet.fQueuedToPlayer[0].fTarget, fCaptain->fID);
    EXPECT_EQ(fCaptain->fMessages, std::vector<int32_t>{tNetMsgId::kAIChangeTeamRelationshipToWar});
    // B ran the damage and never saw the war: nothing for it to drop.
    EXPECT_TRUE(Saw(fPeers.fB.fRan, tNetMsgId::kDamage));
    EXPECT_FALSE(Saw(fPeers.fB.fRan, tNetMsgId::kAIChangeTeamRelationshipToWar));
    EXPECT_FALSE(Saw(fPeers.fB.fDropped, tNetMsgId::kAIChangeTeamRelationshipToWar));
    EXPECT_TRUE(fOther->fMessages.empty());
    // At war already: no word.
    for (tPeer* peer : {&fPeers.fA, &fPeers.fB})
        peer->fTeams.SetRelation(tShipPeers::kTeamA, tShipPeers::kTeamB, tShipPeers::kAtWar);
    ShipOf(fPeers.fA, kOwn)->DealDamage(kEnemy, 0, 10, 8, 0);
    RunFramesWithEqualHashes(2);
    EXPECT_EQ(fPeers.fA.fNet.fQueuedToPlayer.size(), 1u);
}

TEST_F(LocalEntityPeers, WhatPeerBAimsAtAMachineLocalIdIsDroppedOnA)
{
    const int32_t local = fCaptain->fID;
    fPeers.fB.fNet.QueueMsg(tNetMsg_kAIChangeTeamRelationshipToWar{kEnemy}, tNetMsgId::kAIChangeTeamRelationshipToWar,
                            local, 0.0);
    fPeers.fB.fNet.QueueMsg(tNetMsg_kAICalculation{}, tNetMsgId::kAICalculation, local, 0.0);
    fPeers.fB.fNet.QueueMsg(tNetMsg_kSelectTarget{kOwn}, tNetMsgId::kSelectTarget, local, 0.0);
    fPeers.fB.fNet.QueueMsg(tNetMsg_kDeepScan{}, tNetMsgId::kDeepScan, local, 0.0);
    RunFramesWithEqualHashes(1);
    EXPECT_TRUE(fCaptain->fMessages.empty());
    EXPECT_EQ(fPeers.fA.fDropped,
              (std::vector<std::pair<int32_t, int32_t>>{{tNetMsgId::kAIChangeTeamRelationshipToWar, 2},
                                                        {tNetMsgId::kAICalculation, 2},
                                                        {tNetMsgId::kSelectTarget, 2},
                                                        {tNetMsgId::kDeepScan, 2}}));
    EXPECT_EQ(fPeers.fA.fDroppedTargets, std::vector<int32_t>(4, local));
    // On B they are B's own, for B's own entity of that id; the target order names no
    // ship of B's, so it does not run there either.
    EXPECT_EQ(fOther->fMessages, (std::vector<int32_t>{tNetMsgId::kAIChangeTeamRelationshipToWar,
                                                       tNetMsgId::kAICalculation, tNetMsgId::kDeepScan}));
}

TEST_F(LocalEntityPeers, BsWarCalculationAndTargetOrderForAsShipAreDroppedOnA)
{
    fPeers.fB.fNet.QueueMsg(tNetMsg_kAIChangeTeamRelationshipToWar{kEnemy}, tNetMsgId::kAIChangeTeamRelationshipToWar,
                            kOwn, 0.0);
    fPeers.fB.fNet.QueueMsg(tNetMsg_kAICalculation{}, tNetMsgId::kAICalculation, kOwn, 0.0);
    fPeers.fB.fNet.QueueMsg(tNetMsg_kSelectTarget{kEnemy}, tNetMsgId::kSelectTarget, kOwn, 0.0);
    fPeers.RunFrame(kHashParts);
    EXPECT_EQ(fPeers.fA.fDropped,
              (std::vector<std::pair<int32_t, int32_t>>{{tNetMsgId::kAIChangeTeamRelationshipToWar, 2},
                                                        {tNetMsgId::kAICalculation, 2},
                                                        {tNetMsgId::kSelectTarget, 2}}));
    // The target order runs nowhere: B does not drive A's ship either.
    EXPECT_TRUE(Saw(fPeers.fB.fDropped, tNetMsgId::kSelectTarget));
    EXPECT_EQ(ShipOf(fPeers.fA, kOwn)->GetTargetID(), -1);
    EXPECT_EQ(ShipOf(fPeers.fB, kOwn)->GetTargetID(), -1);
    // The driver's own order runs on both.
    fPeers.fA.fNet.QueueMsg(tNetMsg_kSelectTarget{kEnemy}, tNetMsgId::kSelectTarget, kOwn, 0.0);
    RunFramesWithEqualHashes(1);
    EXPECT_EQ(ShipOf(fPeers.fA, kOwn)->GetTargetID(), kEnemy);
    EXPECT_EQ(ShipOf(fPeers.fB, kOwn)->GetTargetID(), kEnemy);
}

// Notify masks for what A makes by itself (its machine-local entity and a drawn one; B has
// its own under the same ids) go to A's own queue: they run on A alone, and B has none of
// A's masks to refuse, so both machines refuse the same count.
TEST_F(LocalEntityPeers, ANotifyMaskForAnIdMadeHereRunsOnItsMachineAloneAndNeitherRefusesOne)
{
    std::vector<tProbeEntity*> drawn;
    for (tPeer* peer : {&fPeers.fA, &fPeers.fB}) {
        drawn.push_back(new tProbeEntity(peer->fManager.NextFreeDrawnID()));
        ASSERT_TRUE(peer->fManager.AddEntity(drawn.back()));
    }
    ASSERT_EQ(drawn[0]->fID, drawn[1]->fID);
    fCaptain->SendScriptNotifyMask(0x30);
    drawn[0]->SendScriptNotifyMask(0x30);
    RunFramesWithEqualHashes(2);
    EXPECT_EQ(fCaptain->fMessages, std::vector<int32_t>{tNetMsgId::kNotifyScriptEvent});
    EXPECT_TRUE(fOther->fMessages.empty());
    EXPECT_EQ(drawn[0]->GetScriptNotify(), 0x30u);
    EXPECT_EQ(drawn[1]->GetScriptNotify(), 0u);
    EXPECT_EQ(fPeers.fA.fDropped.size(), fPeers.fB.fDropped.size());
    EXPECT_FALSE(Saw(fPeers.fA.fDropped, tNetMsgId::kNotifyScriptEvent));
    EXPECT_FALSE(Saw(fPeers.fB.fDropped, tNetMsgId::kNotifyScriptEvent));
    ASSERT_EQ(fPeers.fA.fNet.fQueuedToPlayer.size(), 2u);
    for (const auto& queued : fPeers.fA.fNet.fQueuedToPlayer) {
        EXPECT_EQ(queued.fPlayer, 1);
        EXPECT_EQ(queued.fId, tNetMsgId::kNotifyScriptEvent);
    }
    // A battle entity's mask still goes to every machine.
    ShipOf(fPeers.fA, kOwn)->SendScriptNotifyMask(0x01);
    RunFramesWithEqualHashes(1);
    EXPECT_EQ(ShipOf(fPeers.fA, kOwn)->GetScriptNotify() & 0x01u, 0x01u);
    EXPECT_EQ(ShipOf(fPeers.fB, kOwn)->GetScriptNotify() & 0x01u, 0x01u);
    EXPECT_EQ(fPeers.fA.fNet.fQueuedToPlayer.size(), 2u);
}

}  // namespace

}  // namespace nLocalEntityPeersTest
