// The captain on the sample ships: the probe action's launch reads the action's target
// and the ship's own target is back when it returns; a fighter's disengage pursues its
// home ship; moving an object engages the tractor once the object is within 10.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "ai/orders/Commands.h"
#include "ai/testing/AIPeerTestSupport.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "weapons/FactoryWeaponMaker.h"

#include <gtest/gtest.h>

namespace nAI {
namespace {

// The three tests share one peer whose crew records the calls it gets as strings. Setup reads the
// sample ship table and leaves one specification in fSpec, from which two tests build their ship;
// the fighter test looks up its own in fTable.
class AICaptainProbeTest : public ::testing::Test, public nAITest::tAIPeer {
protected:
    void SetUp() override
    {
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(fFolder.Path());
        // The fighter specification manager is reached through a global function and outlives the
        // fixture, so it is reset here and again in TearDown to keep one test's setup from
        // reaching the next.
        FighterSpecMgr().Reset();
        FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        ASSERT_TRUE(fTable.Load("assets/specs", "shiplist.txt"));
        ASSERT_TRUE(fTable.FindSpec("CA-V", fSpec));
    }

    void TearDown() override { FighterSpecMgr().Reset(); }

    nPlatform::tTestFolder fFolder;
    tShipSpecManager fTable;
    tShipSpecs fSpec;
};

TEST_F(AICaptainProbeTest, TheProbeFliesAtTheActionsTargetAndTheShipKeepsItsOwn)
{
    tEntityShip* ship = CreateShipFromSpec(fPeer.fManager, fSpec, fPeer.fManager.NextFreeID(), false, nullptr, 0);
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(fPeer.fManager.AddEntity(ship));
    ship->SetTeam(kTeamA, 0);
    const tEntity& other = AddShip(kTeamB, {40, 0, 0});
    const tEntity& kept = AddShip(kTeamB, {-40, 0, 0});
    // The two targets must differ: a launch that read the ship's own target would carry kept.fID
    // and fail the target check on the message.
    ship->SetTargetID(kept.fID);
    tProbeSystem* probes = ship->GetSystems()->GetProbes();
    ASSERT_NE(probes, nullptr);
    probes->ProbesLeftValue().SetAndNotify(2);
    probes->ChargeValue().mSetValue(1.0f);
    ASSERT_TRUE(fAI->CreateCaptain(ship));
    // Drops whatever the setup queued, so that the single message expected below can only come
    // from the launch.
    fPeer.fNet.fQueued.clear();

    // AddOrder carries the action out before it returns: no frame or think step follows, yet the
    // probe count has gone from 2 to 1 and the current command is still -1.
    CaptainOf(*ship)->AddOrder(tCommandHelmFireProbe(1, other.fID));
    EXPECT_EQ(ship->GetTargetID(), kept.fID);
    EXPECT_EQ(probes->ProbesLeftValue().Get(), 1);
    ASSERT_EQ(fPeer.fNet.fQueued.size(), 1u);
    EXPECT_EQ(fPeer.fNet.fQueued[0].first, tNetMsgId::kCreateSeeker);
    EXPECT_EQ(CaptainOf(*ship)->CurrentCode(), -1);
    // The probe's launch message names the action's target.
    const std::vector<nNetMsgTest::tWireFrame> frames = fWire.TakeDue(1e9);
    ASSERT_EQ(frames.size(), 1u);
    tNetFrame frame;
    ASSERT_TRUE(frames[0].Read(frame));
    tNetMsg_kCreateSeeker launch;
    ASSERT_NE(tNetMsg::mStreamIn(launch, frame.fBody.data(), frame.fBody.size()), kNetStreamRefused);
    EXPECT_EQ(launch.fTargetID, other.fID);
    EXPECT_EQ(frame.fHeader.fTarget, ship->fID);
}

TEST_F(AICaptainProbeTest, AFightersDisengagePursuesItsHomeShip)
{
    tShipSpecs spec;
    ASSERT_TRUE(fTable.FindSpec("VF-A:4", spec));
    tEntityShip* fighter = CreateShipFromSpec(fPeer.fManager, spec, fPeer.fManager.NextFreeID(), false, nullptr, 0);
    ASSERT_NE(fighter, nullptr);
    ASSERT_TRUE(fighter->IsFighterOrShuttle());
    ASSERT_TRUE(fPeer.fManager.AddEntity(fighter));
    fighter->SetTeam(kTeamA, 0);
    const tEntity& home = AddShip(kTeamA, {500, 0, 0});
    // The launch group holds the home ship's ID, and that is where the disengage finds whom to
    // pursue, so it must be set before the order is given.
    fighter->GetSystems()->SetLaunchGroup(home.fID);
    ASSERT_TRUE(fAI->CreateCaptain(fighter));
    // Take empties the record, so the list compared at the end holds only the call caused by the
    // order.
    fCrew.Take();
    CaptainOf(*fighter)->AddOrder(tCommandDisengage(0, 10));
    EXPECT_EQ(CaptainOf(*fighter)->GetCommandTarget(), home.fID);
    EXPECT_TRUE(CaptainOf(*fighter)->KeepsTarget());
    EXPECT_EQ(fCrew.Take(), (std::vector<std::string>{"helm target " + std::to_string(home.fID)}));
}

TEST_F(AICaptainProbeTest, MovingAnObjectEngagesTheTractorWithinTenAndEndsWithTheObject)
{
    tEntityShip* ship = CreateShipFromSpec(fPeer.fManager, fSpec, fPeer.fManager.NextFreeID(), false, nullptr, 0);
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(fPeer.fManager.AddEntity(ship));
    ship->SetTeam(kTeamA, 0);
    tTractorSystem* tractor = ship->GetSystems()->GetTractor();
    ASSERT_NE(tractor, nullptr);
    // Off line and in mode 1 is the opposite of what engaging leaves, on line and in mode 0, so
    // both later checks prove a change.
    tractor->SetOffLine();
    tractor->SetHoldMode(1);
    nEntityTest::tProbeBody& object = AddShip(kTeamB, {400, 0, 0});
    ASSERT_TRUE(fAI->CreateCaptain(ship));
    tAICaptain& captain = *CaptainOf(*ship);
    fCrew.Take();
    captain.AddOrder(tCommandHelmMoveObject(10, object.fID, {0, 300, 0}));
    EXPECT_EQ(captain.MoveObjectStage(), 1);
    captain.CheckCommand();
    EXPECT_EQ(captain.MoveObjectStage(), 1);
    EXPECT_FALSE(tractor->IsOnLine());
    // Within 10 of the ship's surface: the helm stops and the tractor holds on.
    object.SetPosition({ship->GetRadius() + 15.0f, 0, 0});
    fPeer.fNet.fQueued.clear();
    // The centres are now the ship's radius plus 15 apart, so the gap between the surfaces is 15
    // less the object's own radius.
    captain.CheckCommand();
    EXPECT_EQ(captain.MoveObjectStage(), 2);
    EXPECT_TRUE(tractor->IsOnLine());
    EXPECT_EQ(tractor->GetTractorMode(), 0);
    ASSERT_EQ(fPeer.fNet.fQueued.size(), 1u);
    EXPECT_EQ(fPeer.fNet.fQueued[0], (std::pair<int32_t, int32_t>{tNetMsgId::kSelectTarget, ship->fID}));
    // Not holding yet: it waits.
    captain.CheckCommand();
    // No frame runs between the checks, so the tractor has no chance to take hold and the stage
    // stays at 2.
    EXPECT_EQ(captain.MoveObjectStage(), 2);
    // The object gone, the command ends.
    object.Destroy();
    captain.CheckCommand();
    EXPECT_EQ(captain.MoveObjectStage(), 0);
    EXPECT_EQ(captain.CurrentCode(), -1);
    // One entry for each step: the approach in stage 1, the stop on arrival and the clear when the
    // command ends. The checks that left the stage unchanged added no entry.
    EXPECT_EQ(fCrew.Take(),
              (std::vector<std::string>{"helm target " + std::to_string(object.fID), "helm stop", "helm clear"}));
}

}  // namespace
}  // namespace nAI
