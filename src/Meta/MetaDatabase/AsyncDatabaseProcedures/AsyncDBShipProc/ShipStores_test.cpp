// Buying and selling ship stores for prestige on the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/testing/ShipServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tEvents = std::vector<tShipServerBench::tEvent>;
using tItemRates = tStoresState::tItemRates;

// The number of the stores procedure, as given to tOneStepProcedure in ShipProcedures.h.
constexpr uint32_t kStores = 10;
constexpr int kShuttles = tStoresState::kPlainShuttles;

// Shuttles 2 of 6, each stock kind 1 of 5, one fighter bay of 4, one drone rack.
void Stocked(tShip& ship)
{
    tStoresState& stores = ship.GetStoresState();
    stores.fShuttles[kShuttles] = {2, 6, 2};
    stores.fStockMaximum.fill(5);
    stores.fStockBase.fill(1);
    stores.fStockCount.fill(1);
    stores.fCountC[0] = 4;
    // Must be the same name as the fighter type that SetUp puts into the rates, or the bay's
    // fighters would have no matching price.
    stores.fFighterType[0] = "F";
    tStoresState::tMissileInfo& missiles = stores.GetMissileInfo();
    missiles.fRackCapacity[0] = 4;
    missiles.fRacks[0] = 2;
    missiles.fReloadMultiple = 1;
    missiles.fSpeedClass = 2;
    // Comes last because the missiles are spread within the rack capacities set above. A count of
    // 0 starts the ship with an empty load.
    missiles.DistributeMissiles(0);
}

class tShipStoresTest : public testing::Test {
protected:
    // Shuttles cost 5 each and the fighter type F has a value of 3. Tests that need other rates
    // change fRates before they call Buy, which copies it into the request.
    void SetUp() override
    {
        ASSERT_TRUE(fServer.Launched());
        fRates.SetRate(tItemRates::kShuttles, 5.0);
        fRates.fFighterTypes.emplace_back("F", 3);
    }
    // The ship's stores changed as the request wants them, bought by a character of
    // that prestige.
    tStoresState Buy(int32_t prestige, const std::function<void(tStoresState&)>& want,
                     const tCurrentTime& time = tCurrentTime())
    {
        fCharacter = fServer.AddCharacter(prestige);
        fShip = fServer.AddShip(fCharacter, Stocked);
        // The wanted stores start as a copy of the stored ones, so the request differs from the
        // ship only in what the test's function changes.
        tStoresState wanted = fServer.Ship(fShip).GetStoresStateConst();
        want(wanted);
        const tTransactionUpdateStoresRequest request(fServer.AskerAddress(), 1, fCharacter, {fShip}, {{fShip, ""}},
                                                      {{fShip, wanted}}, {{fShip, fRates}}, time);
        const auto answer =
            fServer.Answer<tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse>(kStores, request);
        // A served stores request is expected to answer 1, unlike a repair, which answers 0.
        EXPECT_EQ(answer.GetResult(), 1u);
        EXPECT_EQ(answer.GetShips().size(), 1u);
        EXPECT_EQ(fServer.Events(), (tEvents{{1, 0}, {0, 7}}));
        EXPECT_TRUE(fServer.NothingHeld());
        return fServer.Ship(fShip).GetStoresStateConst();
    }
    // Reads the character that Buy added, so it has a meaning only after Buy.
    int32_t Prestige() { return fServer.Prestige(fCharacter); }

    tShipServerBench fServer;
    tItemRates fRates;
    nDatabase::tID fCharacter;
    nDatabase::tID fShip;
};

TEST_F(tShipStoresTest, MoreShuttlesThanTheMaximumBuyUpToIt)
{
    // The ship has 2 shuttles and asks for 10, but its maximum is 6. It buys 4 at 5 each, so 100
    // falls to 80 and the excess is not charged.
    const tStoresState after = Buy(100, [](tStoresState& s) { s.fShuttles[kShuttles].fCount = 10; });
    EXPECT_EQ(after.fShuttles[kShuttles].fCount, 6);
    EXPECT_EQ(Prestige(), 80);
}

TEST_F(tShipStoresTest, FewerShuttlesSellWithoutRefund)
{
    // Going from 2 shuttles to 1 takes the shuttle away and leaves the prestige at 100.
    const tStoresState after = Buy(100, [](tStoresState& s) { s.fShuttles[kShuttles].fCount = 1; });
    EXPECT_EQ(after.fShuttles[kShuttles].fCount, 1);
    EXPECT_EQ(Prestige(), 100);
}

TEST_F(tShipStoresTest, MissilesInEraZeroCostNothing)
{
    // The time is left at its default, which is the era zero of the test's name. With no prestige
    // at all the four missiles are still loaded.
    const tStoresState after = Buy(0, [](tStoresState& s) { s.GetMissileInfo().DistributeMissiles(4); });
    EXPECT_EQ(after.GetMissileInfo().TotalMissiles(), 4);
    EXPECT_EQ(Prestige(), 0);
}

TEST_F(tShipStoresTest, MissilesOfALaterEraCostTheirFullPrice)
{
    const tCurrentTime late(30, 1, 60000, tCurrentTime::kBaseYear, 0, 7, 20);
    // The era is asserted before the purchase, as in era zero the missiles would be free and the
    // price below would say nothing about later eras.
    ASSERT_EQ(late.GetEra(), 2u);
    const tStoresState after = Buy(
        10, [](tStoresState& s) { s.GetMissileInfo().DistributeMissiles(4); }, late);
    EXPECT_EQ(after.GetMissileInfo().TotalMissiles(), 4);
    // Four missiles take 4 of the 10 prestige, so each costs 1 with these stores and rates.
    EXPECT_EQ(Prestige(), 6);
}

TEST_F(tShipStoresTest, FightersOfNoPriceHaveNoLimit)
{
    // With a price of 0 the prestige sets no limit, so all 3 fighters are bought with nothing to
    // pay. The bay of 4 still has room for them.
    fRates.fFighterTypes.front().fValue = 0;
    const tStoresState after = Buy(0, [](tStoresState& s) { s.fFighters[0] = 3; });
    EXPECT_EQ(after.fFighters[0], 3);
    EXPECT_EQ(Prestige(), 0);
}

TEST_F(tShipStoresTest, FightersArePaidAtTheirScaledPrice)
{
    // The fighter rate scales the type's value: 2 x 3 = 6 each. Of the 4 asked for, 20 prestige
    // pays for 3, which cost 18 and leave 2.
    fRates.SetRate(tItemRates::kFighters, 2.0);
    const tStoresState after = Buy(20, [](tStoresState& s) { s.fFighters[0] = 4; });
    EXPECT_EQ(after.fFighters[0], 3);
    EXPECT_EQ(Prestige(), 2);
}

TEST_F(tShipStoresTest, PurchasesStopItemByItemWhereThePrestigeRunsOut)
{
    // Shuttles 2 x 5, then spare parts at 4 (too dear), marines at 2, mines at 4.
    const tStoresState after = Buy(12, [](tStoresState& s) {
        s.fShuttles[kShuttles].fCount = 4;
        // Each stock kind holds 1, so this asks for one more of every kind.
        s.fStockCount.fill(2);
    });
    EXPECT_EQ(after.fShuttles[kShuttles].fCount, 4);
    // The shuttles leave 2 prestige, too little for a spare part at 4. That item is passed over
    // without ending the purchase, so the boarding party at 2 is still bought and uses up the
    // rest.
    EXPECT_EQ(after.fStockCount[tStoresState::kSpareParts], 1);
    EXPECT_EQ(after.fStockCount[tStoresState::kBoardingParties], 2);
    EXPECT_EQ(after.fStockCount[tStoresState::kTransporterBombs], 1);
    EXPECT_EQ(Prestige(), 0);
}

}  // namespace
}  // namespace nDatabaseServerTest
