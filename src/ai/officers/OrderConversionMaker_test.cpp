// The AI's conversion maker over the ships' conversion orders: the shuttle officer
// queues a real sensor decoy order through it, the order's checks answer the ship's
// bay, and the queued order takes its shuttle when it starts.
#include "ai/officers/OrderConversionMaker.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/ShuttleOfficer.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "weapons/DroneRack.h"

#include <gtest/gtest.h>
#include <memory>

namespace nOrderConversionMakerTest {

constexpr int32_t kDroneKind = 25;
constexpr int32_t kDecoy = tShuttleConversionBase::kToSensorDecoy;

class AIOrderConversionMaker : public nAITest::tDutyOfficerFixture {
protected:
    AIOrderConversionMaker() { fBay = &fOwn.AddBay(); }
    tShuttleBaySystem* fBay = nullptr;
};

// One order is made while the bay is empty and kept while the count changes, which shows that its
// checks read the bay at the time of the call.
TEST_F(AIOrderConversionMaker, MakesTheShipsOrdersAndAnswersTheirChecks)
{
    const nAI::tAIConversionMaker& maker = nAI::OrderConversionMaker();
    EXPECT_EQ(maker.Make(*fShip, -1), nullptr);
    EXPECT_EQ(maker.Make(*fShip, 5), nullptr);
    // With no shuttle the order can still be made; only its availability fails.
    fBay->GetShuttleCountValue()->Set(0);
    auto order = maker.Make(*fShip, kDecoy);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetKind(), kDecoy);
    EXPECT_FALSE(maker.CheckAvailable(*order));
    fBay->GetShuttleCountValue()->Set(2);
    EXPECT_TRUE(maker.CheckAvailable(*order));
    EXPECT_TRUE(maker.CheckAllowed(*order));
    maker.Start(*order);
    // The start takes one shuttle, 2 to 1; the second start below must leave the count at 1.
    EXPECT_EQ(fBay->GetShuttleCount(), 1);
    // Started once only.
    maker.Start(*order);
    EXPECT_EQ(fBay->GetShuttleCount(), 1);
    // Separates the two checks: the remaining shuttle makes the assault order available, yet it is
    // not allowed on this ship.
    auto assault = maker.Make(*fShip, tShuttleConversionBase::kToAssault);
    EXPECT_TRUE(maker.CheckAvailable(*assault));
    EXPECT_FALSE(maker.CheckAllowed(*assault));
}

TEST_F(AIOrderConversionMaker, TheShuttleOfficerQueuesADecoyThatConvertsAShuttle)
{
    fBay->GetShuttleCountValue()->Set(2);
    fBay->SetWildWeaselCount(0);
    // The target gets two racks with one drone loaded in each, while the own bay holds two
    // shuttles and no wild weasel. From this state a single Act must queue exactly one order.
    for (int32_t mount : {0, 1}) {
        auto* rack = fTheirs.fSet.AddWeapon(new tDroneRack(&fTheirs.fSet, tBaseWeapon::tSpecRecord{kDroneKind, 0, 0}),
                                            tShipSystems::kFirstWeaponIndex + mount);
        rack->SetNumberOfRacks(1);
        rack->SetNumberLoaded(1);
    }
    nAI::tAIShuttleOfficer officer(*fAI, kShip, &nAI::OrderConversionMaker());
    officer.Act(fPlan, kTarget);
    // Asserted rather than expected, because the next line reads entry 0 and would have nothing to
    // read in an empty queue.
    ASSERT_EQ(fBay->GetConversionCount(), 1u);
    tShuttleConversionBase* queued = fBay->GetConversion(0);
    ASSERT_NE(dynamic_cast<tShuttleConvertToSensorDecoy*>(queued), nullptr);
    // By the first update the shuttle is gone from the bay, 2 to 1, while the order still reports
    // 50. The second update reports kDone, and the bay then counts one wild weasel.
    EXPECT_EQ(queued->Update(1.0f), 50);
    EXPECT_EQ(fBay->GetShuttleCount(), 1);
    EXPECT_EQ(queued->Update(1.5f), tShuttleConversionBase::kDone);
    EXPECT_EQ(fBay->GetWildWeaselCount(), 1);
}

}  // namespace nOrderConversionMakerTest
