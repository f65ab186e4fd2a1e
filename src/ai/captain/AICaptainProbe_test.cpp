// The captain's probe action on the sample cruiser: the launch reads the action's target
// and the ship's own target is back when it returns.
#include <gtest/gtest.h>

#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "ai/orders/Commands.h"
#include "ai/testing/AIPeerTestSupport.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ProbeSystem.h"
#include "weapons/FactoryWeaponMaker.h"

namespace nAI {
namespace {

class AICaptainProbeTest : public ::testing::Test, public nAITest::tAIPeer {
protected:
    void SetUp() override
    {
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(fFolder.Path());
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        ASSERT_TRUE(fTable.Load("assets/specs", "shiplist.txt"));
        ASSERT_TRUE(fTable.FindSpec("CA-V", fSpec));
    }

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
    ship->SetTargetID(kept.fID);
    tProbeSystem* probes = ship->GetSystems()->GetProbes();
    ASSERT_NE(probes, nullptr);
    probes->ProbesLeftValue().SetAndNotify(2);
    probes->ChargeValue().mSetValue(1.0f);
    ASSERT_TRUE(fAI->CreateCaptain(ship));
    fPeer.fNet.fQueued.clear();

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

}  // namespace
}  // namespace nAI
