// The id-16 handler's stop of the holder's tractor, through the ship's own set: a
// release of the beam's hold ends it without a second release; any other release puts
// the tractor off line, which releases the hold it still has.
#include "entity/binding/ShipSetHooks.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgEntity.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

namespace {

constexpr int32_t kHolder = 1024;
constexpr int32_t kHeld = 1100;
constexpr int32_t kBody = 1200;
constexpr uint8_t kTractorChange = 16;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kRadius = 10.0f;

class tSeekerBody : public tPhysicalEntity {
public:
    int32_t GetClassType() const override { return 3; }
    bool CanBeTractored() const override { return true; }
};

class ShipSetHooks : public testing::Test {
protected:
    ShipSetHooks()
    {
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(fFolder.Path());
        fWorld.fManager.Services().fShipSystems = nullptr;
        fWorld.fSlots.fFrameStep = [] { return kStep; };
        fWorld.fNet.fImmediate = false;
        EXPECT_TRUE(fWorld.fManager.SetPlayer(1));
        fHooks.Bind();
        for (const auto& [id, x] : {std::pair{kHolder, 0.0f}, std::pair{kHeld, 2 * kRadius + 10}}) {
            tEntityShip* ship = CreateShipFromSpec(fWorld.fManager, nShipRows::Cruiser(), id, false, nullptr, 0);
            ship->tEntity::SetPosition({x, 0, 0});
            ship->SetRadius(kRadius);
            EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        }
        auto* body = new tSeekerBody;
        body->fID = kBody;
        body->tEntity::SetPosition({0, 2 * kRadius, 0});
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        Holder().SetTarget(kHeld);
        Tractor().SetPowerLevel(0);
        Tractor().SetOnLine();
        // The holder's own lock logic engages the held ship; its engage runs here.
        for (int32_t frame = 0; frame < 300 && Holder().Tractored().Count() == 0; ++frame)
            Step();
    }
    ~ShipSetHooks() override { fWorld.fManager.RemoveAllEntities(); }

    tEntityShip& Holder() { return *tEntityShip::Of(fWorld.fManager.GetEntity(kHolder)); }
    tTractorSystem& Tractor() { return *Holder().GetSystems()->GetTractor(); }
    void Step()
    {
        fWorld.fGameSeconds += kStep;
        fWorld.fRealMicros += kStep * 1.0e6;
        fWorld.fNet.fNow = fWorld.fGameSeconds * 1000.0;
        fWorld.fManager.RunSimulationStep(kStep);
        fWorld.fNet.Flush();
    }
    // A tractor change to the holder, run at once.
    void Run(int32_t other, uint8_t engage)
    {
        tNetMsg_kTractorChangeMessage change;
        change.fTargetID = other;
        change.fEngage = engage;
        fWorld.fNet.QueueMsg(change, kTractorChange, kHolder, 0.0);
        fWorld.fNet.Flush();
    }
    int32_t ChangesQueued() const
    {
        int32_t count = 0;
        for (const auto& [id, target] : fWorld.fNet.fQueued)
            count += id == kTractorChange ? 1 : 0;
        return count;
    }

    nPlatform::tTestFolder fFolder;
    nEntityTest::tWorld fWorld;
    tShipSetHooks fHooks{fWorld.fManager};
};

TEST_F(ShipSetHooks, AReleaseOfTheHoldPutsTheTractorOffLineAndSendsNothingMore)
{
    ASSERT_TRUE(Tractor().IsLocked());
    ASSERT_EQ(Holder().Tractored().Count(), 1);
    // The held ship breaks free: its release runs on the holder.
    Run(kHeld, 0);
    const int32_t queued = ChangesQueued();
    EXPECT_FALSE(Tractor().IsLocked());
    EXPECT_FALSE(Tractor().IsOnLine());
    EXPECT_EQ(Holder().Tractored().Count(), 0);
    for (int32_t frame = 0; frame < 10; ++frame)
        Step();
    EXPECT_EQ(ChangesQueued(), queued);
    EXPECT_EQ(Holder().Tractored().Count(), 0);
}

TEST_F(ShipSetHooks, AnotherReleasePutsTheTractorOffLineAndReleasesTheHold)
{
    ASSERT_TRUE(Tractor().IsLocked());
    Run(kBody, 1);
    ASSERT_EQ(Holder().Tractored().Count(), 2);
    Run(kBody, 0);
    EXPECT_FALSE(Tractor().IsOnLine());
    EXPECT_EQ(Holder().Tractored().Count(), 1);
    // The stop queued the hold's release; it runs next.
    fWorld.fNet.Flush();
    EXPECT_EQ(Holder().Tractored().Count(), 0);
    EXPECT_EQ(tEntityShip::Of(fWorld.fManager.GetEntity(kHeld))->GetTractoredByID(), -1);
}

}  // namespace
