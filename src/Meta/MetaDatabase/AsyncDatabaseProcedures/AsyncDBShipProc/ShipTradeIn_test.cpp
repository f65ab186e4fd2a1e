// Trading ships in on the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/testing/ShipServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tEvents = std::vector<tShipServerBench::tEvent>;

// TradeIn hands its request to the bench under this message ID.
constexpr uint32_t kTradeIn = 12;

// A fixed value of 100 keeps the prestige sums easy to check: a rate of 0.5 is worth 50 and a rate
// of -2.0 takes 200.
void Plain(tShip& ship)
{
    ship.SetBPV(100);
}

class tShipTradeInTest : public testing::Test {
protected:
    // Trades in a single ship at the given rate and returns the decoded answer. The rate is keyed
    // by ship ID, like the other per-ship values of the request.
    tSellShipRequest::tSellShipResponse TradeIn(const nDatabase::tID& character, const nDatabase::tID& ship,
                                                double rate)
    {
        const tSellShipRequest request(fServer.AskerAddress(), 1, ship, character, {{ship, rate}}, {{ship, 1.0}},
                                       {{ship, tStoresState::tItemRates()}});
        return fServer.Answer<tSellShipRequest::tSellShipResponse>(kTradeIn, request);
    }

    // gtest builds a new fixture for each test, so prestige, ships and events do not carry over
    // from one case to the next.
    tShipServerBench fServer;
};

struct tTradeCase {
    const char* fName;
    std::vector<int32_t> fFlags;  // of the character's ships
    // Index into fFlags, which is also the index into the ships because they are added in that
    // order.
    size_t fTraded;
    bool fAllowed;
};

class tTradeRuleTest : public tShipTradeInTest, public testing::WithParamInterface<tTradeCase> {};

// A trade goes through only if the character still has a ship without the base flag afterwards.
// Each case checks the answer, the stored ship, the character's cache, the prestige and the
// events, so a refusal has to leave all of them untouched.
TEST_P(tTradeRuleTest, KeepsAShipThatIsNotABase)
{
    ASSERT_TRUE(fServer.Launched());
    const tTradeCase& c = GetParam();
    const nDatabase::tID character = fServer.AddCharacter(10);
    std::vector<nDatabase::tID> ships;
    for (int32_t flags : c.fFlags)
        ships.push_back(fServer.AddShip(character, Plain, flags));
    const nDatabase::tID traded = ships[c.fTraded];

    const auto answer = TradeIn(character, traded, 0.5);
    EXPECT_EQ(answer.GetResult(), 1u);
    // A refusal also answers with result 1, so the invalid ship ID is what tells it from a trade.
    EXPECT_EQ(answer.GetShipID(), c.fAllowed ? traded : nDatabase::tID());
    EXPECT_EQ(fServer.Ship(traded).GetID().IsValid(), !c.fAllowed);
    EXPECT_EQ(fServer.Character(character).IsShipInCache(traded), !c.fAllowed);
    // A trade adds 100 * 0.5 = 50 to the starting 10; a refusal leaves the 10.
    EXPECT_EQ(fServer.Prestige(character), c.fAllowed ? 60 : 10);
    // Both outcomes end with the same two events. A completed trade puts {1, 1} ahead of them, and
    // the comparison also checks the order.
    const tEvents kept{{0, 6}, {0, 7}};
    const tEvents gone{{1, 1}, {0, 6}, {0, 7}};
    EXPECT_EQ(fServer.Events(), c.fAllowed ? gone : kept);
    EXPECT_TRUE(fServer.NothingHeld());
}

constexpr int32_t kBase = tShip::kBaseFlag;

// With {kBase, 0} the ship at index 1 is refused although another ship would remain, because that
// one is a base. With {kBase, 0, 0} any one of the three may go, since at least one ship without
// the flag is left.
INSTANTIATE_TEST_SUITE_P(Cases, tTradeRuleTest,
                         testing::Values(tTradeCase{"OnlyShip", {0}, 0, false},
                                         tTradeCase{"OnlyNonBase", {kBase, 0}, 1, false},
                                         tTradeCase{"BaseOfThree", {kBase, 0, 0}, 0, true},
                                         tTradeCase{"FirstOtherOfThree", {kBase, 0, 0}, 1, true},
                                         tTradeCase{"LastOtherOfThree", {kBase, 0, 0}, 2, true}),
                         [](const testing::TestParamInfo<tTradeCase>& info) { return std::string(info.param.fName); });

// The ship is worth 100 * -2.0 = -200, which would bring 150 down to -50; the prestige stops at 0.
TEST_F(tShipTradeInTest, ANegativeValueTakesPrestigeNeverBelowZero)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID character = fServer.AddCharacter(150);
    const nDatabase::tID ship = fServer.AddShip(character, Plain);
    // The second ship lets the trade through; without it the first would be the last non-base ship
    // and be refused.
    fServer.AddShip(character, Plain);
    EXPECT_EQ(TradeIn(character, ship, -2.0).GetShipID(), ship);
    EXPECT_EQ(fServer.Prestige(character), 0);
    EXPECT_TRUE(fServer.NothingHeld());
}

// The ship is a real one of the fixture campaign, so only the character ID can stop the trade, and
// the ship has to be there afterwards.
TEST_F(tShipTradeInTest, AnUnknownCharacterTradesNothing)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID ship = fServer.Ids().fOwnedShip;
    EXPECT_FALSE(TradeIn(nDatabase::tID(999999), ship, 1.0).GetShipID().IsValid());
    EXPECT_TRUE(fServer.Ship(ship).GetID().IsValid());
    EXPECT_TRUE(fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
