// A captain moves an object on two peers of one battle: its ship (driven by peer 1)
// closes with a ship that peer 2 drives, stops within 10 and engages its tractor, tows
// the object to the destination on a real hold that both peers link, and lets go there.
// The helm flies by the driver's own move and speed messages; both peers keep equal
// frame hashes and links.
#include "QvTestPaths.h"
#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "entity/testing/TractorPeersSupport.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/systems/TractorSystem.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nAI {
namespace {

using nEntityTest::tPeer;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kShip = 1024;    // peer 1's block
constexpr int32_t kObject = 3584;  // peer 2's block
constexpr float kRadius = 10.0f;
constexpr float kSpeed = 4.0f;
constexpr int32_t kFrameLimit = 3000;
const tVector3 kObjectAt{2 * kRadius + 18.0f, 0, 0};  // surface distance 18
// Straight ahead, past the object: the helm need not turn.
const tVector3 kDestination{200, 0, 0};

// A helm that flies by the driver's move and speed messages to its ship.
class tMessageHelm : public tAICaptainHelm {
public:
    tMessageHelm(tEntityMgr& entities, int32_t shipID) : fEntities(entities), fShipID(shipID) {}

    void SetTarget(int32_t entity) override
    {
        if (const tEntity* target = fEntities.GetEntity(entity))
            Fly(target->GetPosition(), kSpeed);
    }
    void SetDestination(const tVector3& point) override { Fly(point, kSpeed); }
    void Stop() override
    {
        Queue(tNetMsg_kAdjustSpeed{0.0f}, tNetMsgId::kAdjustSpeedAbs);
        ++fStops;
    }

    int32_t fStops = 0;

private:
    void Fly(const tVector3& point, float speed)
    {
        Queue(tNetMsg_kMoveTo{point}, tNetMsgId::kMoveTo);
        Queue(tNetMsg_kAdjustSpeed{speed}, tNetMsgId::kAdjustSpeedAbs);
    }
    template <class tMessage>
    void Queue(const tMessage& message, uint8_t id)
    {
        if (tNetMsgQueue* net = fEntities.Services().fNet)
            net->QueueMsg(message, id, fShipID, 0.0);
    }

    tEntityMgr& fEntities;
    int32_t fShipID;
};

class tMessageCrew : public tAICrewMaker {
public:
    explicit tMessageCrew(tEntityMgr& entities) : fEntities(entities) {}
    tAICaptainCrew MakeCrew(int32_t shipID) const override
    {
        tAICaptainCrew crew;
        auto helm = std::make_unique<tMessageHelm>(fEntities, shipID);
        fHelm = helm.get();
        crew.fHelm = std::move(helm);
        return crew;
    }
    mutable tMessageHelm* fHelm = nullptr;

private:
    tEntityMgr& fEntities;
};

class AICaptainMoveObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        nEntityTest::tShipPeers::SetUp(fA, fB, fFolder.Path(), 7, kStep);
        for (tPeer* peer : {&fA, &fB})
            peer->fSlots.fNetworkGame = [] { return true; };
        FighterSpecMgr().Reset();
        FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        ASSERT_TRUE(fTable.Load("assets/specs", "shiplist.txt"));
        tShipSpecs spec;
        ASSERT_TRUE(fTable.FindSpec("CA-V", spec));
        fGroupsA.Bind();
        fGroupsB.Bind();
        for (tPeer* peer : {&fA, &fB}) {
            nEntityTest::tShipPeers::AddShip(*peer, spec, kShip, {0, 0, 0}, kTeamA, kRadius);
            nEntityTest::tShipPeers::AddShip(*peer, spec, kObject, kObjectAt, kTeamB, kRadius);
        }
        fAI = std::make_unique<tAIManager>(fA.fManager, fA.fTeams, nullptr, &fCrew);
        ASSERT_TRUE(fAI->CreateCaptain(fA.fManager.GetEntity(kShip)));
        fCaptain = static_cast<tAICaptain*>(fA.fManager.GetEntity(fA.fManager.GetEntity(kShip)->GetCaptainID()));
        ASSERT_NE(fCaptain, nullptr);
        // Its own cycle stays out: the test checks the command after every frame.
        fCaptain->SetHold(true);
    }
    void TearDown() override
    {
        fAI.reset();
        fA.fManager.RemoveAllEntities();
        fB.fManager.RemoveAllEntities();
        fGroupsA.Unbind();
        fGroupsB.Unbind();
        FighterSpecMgr().Reset();
    }

    // One harness frame with equal hashes, then the captain checks its command.
    void Frame()
    {
        const std::vector<uint64_t> hashes =
            nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNow, kStep, kWorldHashState | kWorldHashMotion);
        ASSERT_EQ(hashes[0], hashes[1]) << "frame " << fFrames;
        ++fFrames;
        fCaptain->CheckCommand();
    }
    // Frames until the stage is reached or the limit; the stage then.
    int32_t RunUntilStage(int32_t stage)
    {
        while (fCaptain->MoveObjectStage() != stage && fFrames < kFrameLimit && !HasFailure())
            Frame();
        return fCaptain->MoveObjectStage();
    }
    tTractorSystem& Tractor() { return *tEntityShip::Of(fA.fManager.GetEntity(kShip))->GetSystems()->GetTractor(); }
    float SurfaceDistance(tPeer& peer) const
    {
        return peer.fManager.SurfaceDistance(peer.fManager.GetEntity(kShip), peer.fManager.GetEntity(kObject));
    }
    void ExpectSameLinks()
    {
        EXPECT_EQ(nEntityTest::GroupsOf(fGroupsA), nEntityTest::GroupsOf(fGroupsB));
        EXPECT_EQ(nEntityTest::LinksOf(fA.fManager, {kShip, kObject}),
                  nEntityTest::LinksOf(fB.fManager, {kShip, kObject}));
    }

    static constexpr int32_t kTeamA = nEntityTest::tShipPeers::kTeamA;
    static constexpr int32_t kTeamB = nEntityTest::tShipPeers::kTeamB;

    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    tTractorGroupMgr fGroupsA{fA.fManager};
    tTractorGroupMgr fGroupsB{fB.fManager};
    tShipSpecManager fTable;
    tMessageCrew fCrew{fA.fManager};
    std::unique_ptr<tAIManager> fAI;
    tAICaptain* fCaptain = nullptr;
    double fNow = 0.0;
    int32_t fFrames = 0;
};

TEST_F(AICaptainMoveObject, TheTractorEngagesWithinTenTowsToTheDestinationAndReleasesThere)
{
    ASSERT_NE(fCrew.fHelm, nullptr);
    fCaptain->AddOrder(tCommandHelmMoveObject(10, kObject, kDestination));
    fCaptain->ProcessOrders();
    EXPECT_EQ(fCaptain->MoveObjectStage(), 1);

    // Stage 1 closes with the object; within 10 the helm stops and the tractor engages.
    ASSERT_EQ(RunUntilStage(2), 2);
    EXPECT_LE(SurfaceDistance(fA), tAICaptain::kArrived);
    EXPECT_EQ(fCrew.fHelm->fStops, 1);
    EXPECT_TRUE(Tractor().IsOnLine());
    EXPECT_EQ(Tractor().GetTractorMode(), 0);

    // Stage 2 waits for the hold; once held, stage 3 heads for the destination.
    ASSERT_EQ(RunUntilStage(3), 3);
    EXPECT_TRUE(Tractor().IsEngaged());
    for (int32_t i = 0; i < 5; ++i)
        Frame();
    for (tPeer* peer : {&fA, &fB})
        EXPECT_EQ(tPhysicalEntity::Of(peer->fManager.GetEntity(kObject))->GetTractoredByID(), kShip);
    ExpectSameLinks();

    // Stage 3 tows the object there, releases the tractor and finishes.
    ASSERT_EQ(RunUntilStage(0), 0);
    EXPECT_EQ(fCaptain->CurrentCode(), -1);
    EXPECT_FALSE(Tractor().IsEngaged());
    EXPECT_FALSE(Tractor().IsOnLine());
    EXPECT_EQ(fCrew.fHelm->fStops, 2);
    EXPECT_LE(fA.fManager.SurfaceDistanceToPoint(fA.fManager.GetEntity(kShip), kDestination), tAICaptain::kArrived);
    // The object came along: it stays within the hold's reach of the ship.
    EXPECT_LT(SurfaceDistance(fA), tTractorSystem::kHoldDistance);
    EXPECT_GT(fA.fManager.GetEntity(kObject)->GetPosition().fX, kDestination.fX - tAICaptain::kArrived);

    // The release runs on both peers: no links are left.
    for (int32_t i = 0; i < 10; ++i)
        Frame();
    for (tPeer* peer : {&fA, &fB})
        EXPECT_EQ(tPhysicalEntity::Of(peer->fManager.GetEntity(kObject))->GetTractoredByID(), -1);
    ExpectSameLinks();
}

}  // namespace
}  // namespace nAI
