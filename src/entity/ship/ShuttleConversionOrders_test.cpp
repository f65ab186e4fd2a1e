// Shuttle conversion orders on a registered ship over a test system set: the timing of
// every kind, the refunds of a cancel, each kind's own resources (the suicide
// allowance, the marines, the drones of the racks), the counts of a ship that is gone
// and the sensor decoy's holding energy.
#include "entity/ship/ShuttleConversionOrders.h"

#include "entity/binding/ShipWorldServices.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/DroneRack.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace nShuttleConversionOrdersTest {

// The orders and the count functions find the ship by this id in the world's entity manager, so
// the fixture registers its ship under the same one.
constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kDroneKind = 25;
using tBase = tShuttleConversionBase;

// Replaces the ship's system set with a test set, so that each test can set shuttles, bombs,
// parties and drones by hand. Every test begins with 4 plain shuttles in a bay for 6, one bomb, 30
// parties and no drone racks.
class ShuttleConversionOrders : public testing::Test {
protected:
    void SetUp() override
    {
        fShip = fWorld.AddShip(kShip);
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kShip));
        // The ship's set is kept before the pointer is overwritten below, because TearDown or
        // RemoveShip has to put it back: fOwn is destroyed before fWorld, and the ship would
        // otherwise be left pointing at a dead set.
        fOwnSet = tEntityShipTestAccess::Systems(*fShip);
        fOwn = std::make_unique<tTestShipSystems>(fShip->GetShipServices());
        tEntityShipTestAccess::Systems(*fShip) = fOwn.get();
        fWeaponsOfficer = std::make_unique<tWeaponsOfficerSystem>(fOwn.get(), nullptr, nullptr, 0);
        fBay = fOwn->Add(new tShuttleBaySystem(fOwn.get(), nullptr, nullptr, 0));
        fOwn->fShuttleBay = fBay;
        // Four of six leaves room on both sides: an order can take a shuttle, and a refund or a
        // finished plain shuttle is not stopped by the maximum.
        fBay->SetMaxShuttles(6);
        fBay->GetShuttleCountValue()->Set(4);
        fOwn->SetWeaponsOfficer(fWeaponsOfficer.get());
        // One bomb pays for exactly one suicide order, so a second order in the same test can
        // start only if the first gave its bomb back.
        fWeaponsOfficer->SetTransporterBombs(1);
        fBridges = fOwn->Add(new tBridgeGroupSystem(fOwn.get(), nullptr, nullptr, 0));
        fOwn->fBridgeGroup = fBridges;
        fBridges->SetBoardingParties(30, true);
    }
    void TearDown() override
    {
        // The ship is null after RemoveShip, which has already put the set back.
        if (fShip != nullptr)
            tEntityShipTestAccess::Systems(*fShip) = fOwnSet;
    }

    // A drone rack at mount n (0 to 24) holding loaded drones of a type.
    tDroneRack* Rack(int32_t n, int32_t loaded, uint8_t type = 0)
    {
        // The mount follows n and not the order of the calls, which matters because ties between
        // racks go to the earlier mount.
        auto* rack = fOwn->AddWeapon(new tDroneRack(fOwn.get(), tBaseWeapon::tSpecRecord{kDroneKind, 0, 0}),
                                     tShipSystems::kFirstWeaponIndex + n);
        rack->SetCapacity(4);
        rack->SetNumberOfRacks(4);
        rack->SetAmmoType(type, 0);
        rack->SetNumberLoaded(loaded);
        rack->SetReloads(10);
        // Racks are kept in the order they were made, so the index here can differ from the mount:
        // after Rack(0), Rack(3) and Rack(5), the rack of mount 3 is fRacks[1].
        fRacks.push_back(rack);
        return rack;
    }
    std::vector<int32_t> Loaded() const
    {
        std::vector<int32_t> loaded;
        for (const tDroneRack* rack : fRacks)
            loaded.push_back(rack->GetNumberLoaded());
        return loaded;
    }
    int32_t Count(int32_t kind) const { return GetShuttleCount(fWorld.fManager, kShip, kind); }
    std::unique_ptr<tShuttleConversion> Make(int32_t kind, int32_t source = tBase::kToAdmin)
    {
        return CreateShuttleConversion(*fShip, source, kind);
    }
    // Gives the order what its kind needs.
    void Afford(int32_t kind)
    {
        // Two full racks hold 8 drones, enough for one scatter pack of 6 but not for two. The
        // other kinds are already paid for by SetUp.
        if (kind == tBase::kToScatterPack) {
            Rack(0, 4);
            Rack(1, 4);
        }
    }
    // Puts the ship's own set back before the entity goes, then clears the pointer so that
    // TearDown leaves it alone. The test set stays alive, so its counts can still be read
    // afterwards.
    void RemoveShip()
    {
        tEntityShipTestAccess::Systems(*fShip) = fOwnSet;
        fWorld.fManager.RemoveEntity(kShip);
        fShip = nullptr;
    }

    nShipTest::tFlightWorld fWorld;
    tEntityShip* fShip = nullptr;
    std::unique_ptr<tTestShipSystems> fOwn;
    // Held by the fixture and declared after fOwn, so it is destroyed before the set it was built
    // on.
    std::unique_ptr<tWeaponsOfficerSystem> fWeaponsOfficer;
    tShipSystems* fOwnSet = nullptr;
    tShuttleBaySystem* fBay = nullptr;
    tBridgeGroupSystem* fBridges = nullptr;
    std::vector<tDroneRack*> fRacks;
};

class EveryKind : public ShuttleConversionOrders, public testing::WithParamInterface<int32_t> {};

TEST_P(EveryKind, RunsForTwoTurnsAndAddsItsShuttleExactlyWhenDone)
{
    const int32_t kind = GetParam();
    Afford(kind);
    auto order = Make(kind);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetKind(), kind);
    ASSERT_TRUE(order->CanStart());
    ASSERT_TRUE(order->Start());
    EXPECT_FALSE(order->Start());
    // Read after Start because kind 0 turns a plain shuttle into a plain shuttle: Start lowers
    // that count from 4 to 3, and completion brings it back to 4, which is one more than this
    // value.
    const int32_t before = Count(kind);
    struct tStep {
        float fStep;
        int32_t fProgress;
    };
    // Progress is the share of the 2.0 turns already run: 0.5 gives 25 and 1.0 gives 50. At 1.99
    // the share would be 99.5, but a running order stops at 98, so 100 is answered only when the
    // shuttle has been added.
    for (const tStep step : {tStep{0.5f, 25}, tStep{0.5f, 50}, tStep{0.99f, 98}}) {
        EXPECT_EQ(order->Update(step.fStep), step.fProgress) << step.fStep;
        EXPECT_EQ(order->GetProgress(), step.fProgress);
        EXPECT_EQ(Count(kind), before);
    }
    // The total becomes 2.01, past the run time by enough that float rounding cannot leave the
    // order running.
    EXPECT_EQ(order->Update(0.02f), tBase::kDone);
    EXPECT_EQ(order->GetProgress(), tBase::kDone);
    EXPECT_EQ(Count(kind), before + 1);
    EXPECT_EQ(order->Update(1.0f), tBase::kDone);
    EXPECT_EQ(Count(kind), before + 1);
}

TEST_P(EveryKind, CancelRefundsOnceAndNothingAfterCompletion)
{
    const int32_t kind = GetParam();
    Afford(kind);
    auto order = Make(kind);
    ASSERT_TRUE(order->Start());
    order->Update(0.5f);
    order->Cancel();
    // A second refund would show as 5 plain shuttles instead of 4.
    order->Cancel();
    EXPECT_TRUE(order->IsPaused());
    EXPECT_EQ(Count(tBase::kToAdmin), 4);
    EXPECT_EQ(order->Update(0.5f), 0);
    EXPECT_EQ(order->Update(5.0f), 0);
    EXPECT_EQ(Count(tBase::kToAdmin), 4);

    // This order depends on the refund above: without it the one bomb would be gone, and only 2 of
    // the 8 drones would be left.
    auto done = Make(kind);
    ASSERT_TRUE(done->Start());
    EXPECT_EQ(done->Update(2.5f), tBase::kDone);
    const int32_t admin = Count(tBase::kToAdmin);
    const int32_t made = Count(kind);
    done->Cancel();
    EXPECT_EQ(Count(tBase::kToAdmin), admin);
    EXPECT_EQ(Count(kind), made);
}

TEST_P(EveryKind, AStepNotFiniteOrNegativeLeavesTheTimeLeft)
{
    const int32_t kind = GetParam();
    Afford(kind);
    auto order = Make(kind);
    ASSERT_TRUE(order->Start());
    order->Update(0.5f);
    // Infinity would otherwise finish the order at once and a negative step would lengthen it.
    // Each bad step must leave 0.5 of 2.0 turns run, so progress stays 25.
    for (const float step : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(order->Update(step), 25) << step;
    EXPECT_FLOAT_EQ(order->GetTimeLeft(), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, testing::Values(0, 1, 2, 3, 4));

TEST_F(ShuttleConversionOrders, AnAssaultTakesFourPartiesAndACancelGivesThemBack)
{
    // One party short: the shuttle is there but the kind's own need is not met, and the failed
    // Start must leave both counts as they were.
    fBridges->SetBoardingParties(3, true);
    auto order = Make(tBase::kToAssault);
    EXPECT_TRUE(order->CheckAvailable());
    EXPECT_FALSE(order->CheckAllowed());
    EXPECT_FALSE(order->Start());
    EXPECT_EQ(fBridges->GetBoardingParties(true), 3);
    EXPECT_EQ(Count(tBase::kToAdmin), 4);

    // Exactly four is enough. The same order is used again, since a refused Start does not use it
    // up.
    fBridges->SetBoardingParties(4, true);
    ASSERT_TRUE(order->Start());
    EXPECT_EQ(fBridges->GetBoardingParties(true), 0);
    EXPECT_EQ(Count(tBase::kToAdmin), 3);
    order->Cancel();
    EXPECT_EQ(fBridges->GetBoardingParties(true), 4);
    EXPECT_EQ(Count(tBase::kToAdmin), 4);
}

TEST_F(ShuttleConversionOrders, ASuicideShuttleTakesOneOfTheAllowance)
{
    fWeaponsOfficer->SetTransporterBombs(0);
    auto order = Make(tBase::kToSuicide);
    EXPECT_FALSE(order->CanStart());
    EXPECT_FALSE(order->Start());
    fWeaponsOfficer->SetTransporterBombs(1);
    ASSERT_TRUE(order->Start());
    EXPECT_EQ(fWeaponsOfficer->GetTransporterBombs(), 0);
    order->Cancel();
    EXPECT_EQ(fWeaponsOfficer->GetTransporterBombs(), 1);
    fOwn->SetWeaponsOfficer(nullptr);
    EXPECT_FALSE(Make(tBase::kToSuicide)->CanStart());
}

TEST_F(ShuttleConversionOrders, AScatterPackTakesDronesFromTheFullestRacksAndGivesEachBack)
{
    Rack(0, 2);
    Rack(3, 4);
    Rack(5, 2);
    auto order = Make(tBase::kToScatterPack);
    auto* scatter = dynamic_cast<tShuttleConvertToScatterPack*>(order.get());
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(scatter->DronesNeeded(), 6);
    const std::vector<int32_t> stores = {fRacks[0]->GetReloads(), fRacks[1]->GetReloads(), fRacks[2]->GetReloads()};
    ASSERT_TRUE(order->Start());
    // Drones go one at a time from the fullest rack, ties to the earliest. From 2, 4, 2 the middle
    // rack gives two, leaving 2, 2, 2; then each rack gives one, and the first gives the sixth,
    // leaving 0, 1, 1.
    EXPECT_EQ(Loaded(), (std::vector<int32_t>{0, 1, 1}));
    // Taking drones from a rack's racks does not refill its store.
    EXPECT_EQ((std::vector<int32_t>{fRacks[0]->GetReloads(), fRacks[1]->GetReloads(), fRacks[2]->GetReloads()}),
              stores);
    order->Cancel();
    EXPECT_EQ(Loaded(), (std::vector<int32_t>{2, 4, 2}));
}

TEST_F(ShuttleConversionOrders, AScatterPackOfARackOfTypeThreeNeedsThree)
{
    Rack(0, 1);
    Rack(1, 3, tShuttleConvertToScatterPack::kTypeThree);
    auto order = Make(tBase::kToScatterPack);
    // In mount order the racks add up to 1 and then 4, so the count of 3 is completed by the rack
    // of type 3. Start then takes two from that rack and, on the tie at 1, one from the first.
    EXPECT_EQ(dynamic_cast<tShuttleConvertToScatterPack&>(*order).DronesNeeded(), 3);
    ASSERT_TRUE(order->Start());
    EXPECT_EQ(Loaded(), (std::vector<int32_t>{0, 1}));
}

TEST_F(ShuttleConversionOrders, AScatterPackThatCannotStartLeavesEveryRack)
{
    // Five drones are one short of the six needed.
    Rack(0, 2);
    Rack(1, 3);
    auto few = Make(tBase::kToScatterPack);
    EXPECT_FALSE(few->CheckAllowed());
    EXPECT_FALSE(few->Start());
    EXPECT_EQ(Loaded(), (std::vector<int32_t>{2, 3}));
    // Now there are 9 drones but no shuttle, so the order is refused for the other reason and must
    // still leave every rack untouched.
    Rack(2, 4);
    fBay->GetShuttleCountValue()->Set(0);
    auto noShuttle = Make(tBase::kToScatterPack);
    EXPECT_TRUE(noShuttle->CheckAllowed());
    EXPECT_FALSE(noShuttle->CheckAvailable());
    EXPECT_FALSE(noShuttle->Start());
    EXPECT_EQ(Loaded(), (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(ShuttleConversionOrders, CountsAndFactoryRefuseWhatDoesNotExist)
{
    EXPECT_EQ(Make(-1), nullptr);
    EXPECT_EQ(Make(5), nullptr);
    EXPECT_NE(MakeShuttleConversion(*fShip, 0, 3), nullptr);

    fBay->GetShuttleCountValue()->Set(0);
    EXPECT_FALSE(Make(tBase::kToSensorDecoy)->CheckAvailable());
    EXPECT_FALSE(HasShuttle(fWorld.fManager, kShip, tBase::kToAdmin));
    EXPECT_FALSE(RemoveShuttle(fWorld.fManager, kShip, tBase::kToAdmin));
    EXPECT_EQ(Count(-1), 0);
    EXPECT_EQ(Count(5), 0);
    EXPECT_FALSE(CanAddShuttle(fWorld.fManager, kShip, 5));

    // A decoy made back into a plain shuttle at the bay's maximum adds nothing.
    fBay->GetShuttleCountValue()->Set(6);
    fBay->SetWildWeaselCount(1);
    auto back = Make(tBase::kToAdmin, tBase::kToSensorDecoy);
    // Start takes the decoy, not a plain shuttle, so the bay is still at its maximum of 6 when the
    // order finishes.
    ASSERT_TRUE(back->Start());
    EXPECT_EQ(back->Update(2.5f), tBase::kDone);
    EXPECT_EQ(Count(tBase::kToAdmin), 6);
    EXPECT_EQ(Count(tBase::kToSensorDecoy), 0);
}

TEST_F(ShuttleConversionOrders, AShipThatIsGoneAnswersNothing)
{
    auto order = Make(tBase::kToAssault);
    ASSERT_TRUE(order->Start());
    RemoveShip();
    EXPECT_EQ(Count(tBase::kToAdmin), 0);
    EXPECT_FALSE(HasShuttle(fWorld.fManager, kShip, tBase::kToAdmin));
    EXPECT_FALSE(CanAddShuttle(fWorld.fManager, kShip, tBase::kToAssault));
    EXPECT_FALSE(AddShuttle(fWorld.fManager, kShip, tBase::kToAssault));
    EXPECT_FALSE(order->CheckAvailable());
    EXPECT_FALSE(order->CheckAllowed());
    order->Cancel();
    // The order took 4 of 30. Cancel reaches the systems only through the ship's id, so with the
    // ship gone nothing is given back.
    EXPECT_EQ(fBridges->GetBoardingParties(true), 26);
    EXPECT_EQ(order->Update(1.0f), 0);
}

TEST_F(ShuttleConversionOrders, OnlyTheSensorDecoyHoldsEnergyAndTheBayPaysIt)
{
    for (const int32_t kind : {0, 1, 2, 4})
        EXPECT_EQ(Make(kind)->GetEnergyNeed(), 0.0f) << kind;
    EXPECT_EQ(Make(tBase::kToSensorDecoy)->GetEnergyNeed(), 1.0f);
    // Only the difference is checked, so the test does not depend on what the bay costs without a
    // conversion.
    const float idle = fBay->GetHoldingCost();
    auto decoy = Make(tBase::kToSensorDecoy);
    ASSERT_TRUE(decoy->Start());
    fBay->AddConversion(std::move(decoy));
    EXPECT_FLOAT_EQ(fBay->GetHoldingCost(), idle + 1.0f);
}

TEST_F(ShuttleConversionOrders, AnOrderQueuedUnstartedStartsAtItsFirstUpdateOrCancels)
{
    auto order = Make(tBase::kToSensorDecoy);
    // One call both starts the order and runs its step, so the first 0.5 already counts as 25.
    EXPECT_EQ(order->Update(0.5f), 25);
    EXPECT_TRUE(order->IsStarted());
    EXPECT_EQ(Count(tBase::kToAdmin), 3);

    fBridges->SetBoardingParties(0, true);
    auto assault = Make(tBase::kToAssault);
    EXPECT_EQ(assault->Update(0.5f), 0);
    EXPECT_TRUE(assault->IsPaused());
    // Nothing was taken for this order, so cancelling it again must give nothing. The count stays
    // 3 because the decoy order above still holds its shuttle.
    assault->Cancel();
    EXPECT_EQ(Count(tBase::kToAdmin), 3);
    EXPECT_EQ(fBridges->GetBoardingParties(true), 0);
}

}  // namespace nShuttleConversionOrdersTest
