// The ship server's relay on the bench: its tables named by the settings, its yards,
// its schedule by campaign year, its prices at the campaign's difficulty, its entry in
// the server table.
#include "Meta/Servers/Ship/ShipRelayS.h"

#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Meta/Servers/Ship/testing/ShipServerTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nServerTest {
namespace {

using tParams = tMetaSpecLoader::tCreateShipParams;

// Follows a good order, two races outside the range and a race without rows through CreateShip,
// telling the three outcomes apart by the log as well as by the answer.
TEST_F(tShipRelayTest, EachRaceOfTheSeventeenBuildsInItsYardAndRaceSeventeenReportsAndAnswersFalse)
{
    tShipRelayS& relay = Start(Table({Row("FF", "FRIGATE", 0)}), "");
    // One call must reach both the relay and its loader, which the next two lines check.
    relay.SetCurrentTime(Turn(4));
    EXPECT_EQ(relay.GetCurrentTime(), Turn(4));
    EXPECT_EQ(relay.GetSpecLoader().GetCurrentTime(), Turn(4));
    // A constant draw replaces the random generator, so that the choice of row and the ship's name
    // are the same at each run.
    relay.SetDraw([] { return 1; });
    std::vector<tShip> ships;
    ASSERT_TRUE(relay.CreateShip(0, ships, tParams(0, 200, 3, 11, 1, 0)));
    ASSERT_EQ(ships.size(), 1U);
    EXPECT_EQ(ships[0].GetShipClassName(), "FF");
    EXPECT_EQ(ships[0].GetRace(), 0);
    EXPECT_EQ(ships[0].GetName(), "Vehlani2");
    EXPECT_EQ(ships[0].GetTurnCreated(), 4);
    // The text stops at the opening bracket, before the line number, so that moving code in the
    // relay does not break the test.
    const std::string raceCheck = "( race >= kFirstRace ) && ( race < kNumberOfRaces ) failed the validate in "
                                  "Meta/Servers/Ship/ShipRelayS.cpp(";
    EXPECT_EQ(fLog.Messages().find(raceCheck), std::string::npos);

    // One race just past each end of the range; the vector must keep its single ship.
    for (int32_t race : {17, -1}) {
        EXPECT_FALSE(relay.CreateShip(race, ships, tParams(0, 200, 3, 11, 1, 0))) << race;
        EXPECT_EQ(ships.size(), 1U) << race;
    }
    // Counts the reports by searching on from one past the last find. Two are expected, one for
    // each bad race.
    size_t reports = 0;
    for (size_t at = fLog.Messages().find(raceCheck); at != std::string::npos;
         at = fLog.Messages().find(raceCheck, at + 1))
        ++reports;
    EXPECT_EQ(reports, 2U);
    // Race 16 has its yard but no row in the table: said once, and not as a failed check.
    EXPECT_FALSE(relay.CreateShip(16, ships, tParams(0, 200, 3, 11, 1, 0)));
    EXPECT_EQ(ships.size(), 1U);
    EXPECT_NE(fLog.Messages().find("race 16 has no rows in the ship table"), std::string::npos);
    // The yard's own failure report is absent, which shows that the relay answered before it
    // turned to the yard.
    EXPECT_EQ(fLog.Messages().find("0 failed the validate in Meta/Servers/Ship/ShipYard.cpp("), std::string::npos);
}

// Walks the campaign through the release years and takes the new rows after each step. The PF,
// MONSTER and SHUTTLE rows never show up as news, though the loader holds all seven rows.
TEST_F(tShipRelayTest, FrigatesToStarbasesAndFightersBecomeNewInTheirYearInTableOrder)
{
    tShipRelayS& relay = Start(
        Table({Row("XA", "FRIGATE", 1), Row("PB", "PF", 0), Row("XB", "STARBASE", 2), Row("XC", "HEAVY_CRUISER", 1),
               Row("XD", "DESTROYER", 0), Row("XM", "MONSTER", 1), Row("XS", "SHUTTLE", 1)}),
        Table({Fighter("F-A", 1), Fighter("F-B", 0)}));
    EXPECT_EQ(relay.GetSpecLoader().GetShipSpecs().size(), 7U);
    // On this bench Turn(3) still lies in year 0 and Turn(4) in year 1, so XD and F-B come out
    // here and the rows of year 1 wait.
    relay.SetCurrentTime(Turn(3));
    relay.ReleaseAvailableSpecs();
    EXPECT_EQ(nShipTest::NewShipNames(relay), (std::vector<std::string>{"XD"}));
    EXPECT_EQ(nShipTest::NewFighterNames(relay), (std::vector<std::string>{"F-B"}));
    EXPECT_TRUE(nShipTest::NewShipNames(relay).empty()) << "taken once";
    relay.SetCurrentTime(Turn(4));
    relay.ReleaseAvailableSpecs();
    // A second release in the same year must not list the rows twice.
    relay.ReleaseAvailableSpecs();
    // XA and XC share a first year and keep their table order; XB waits for year 2.
    EXPECT_EQ(nShipTest::NewShipNames(relay), (std::vector<std::string>{"XA", "XC"}));
    EXPECT_EQ(nShipTest::NewFighterNames(relay), (std::vector<std::string>{"F-A"}));
    relay.SetCurrentTime(Turn(40));
    relay.ReleaseAvailableSpecs();
    EXPECT_EQ(nShipTest::NewShipNames(relay), (std::vector<std::string>{"XB"}));
    EXPECT_TRUE(nShipTest::NewFighterNames(relay).empty());
}

// The price functions have their own tests; this one shows that the relay passes them its current
// level and its own loader.
TEST_F(tShipRelayTest, PricesTakeTheDifficultyLevelTheRelayHolds)
{
    tShipRelayS& relay = Start(Table({Row("FF", "FRIGATE", 0)}), "",
                               "[Cost/Difficulty]\r\n1 = 1.0\r\n2 = 1.1\r\n[Cost/Ship/SupplyDock]\r\nRepair = 0.3\r\n"
                               "TradeIn = 0.5\r\nMissiles = 0.25\r\n[Cost/Ship/ClassType]\r\nClass0 = 0.7\r\n");
    // The level before anyone has set it.
    EXPECT_EQ(relay.GetDifficultyLevel(), 1);
    tShip ship;
    ship.SetID(nDatabase::tID(7));
    ship.SetClassType(0);
    const std::vector<tShip> ships = {ship};
    nShipPrices::tRates repair;
    relay.GetRepairRates(ships, repair);
    EXPECT_EQ(repair.at(nDatabase::tID(7)), double(0.3f));
    relay.SetDifficultyLevel(2);
    EXPECT_EQ(relay.GetDifficultyLevel(), 2);
    // The same ships and the same map give a new price, about 0.33 in place of 0.3, since nothing
    // is kept from the earlier call.
    relay.GetRepairRates(ships, repair);
    EXPECT_EQ(repair.at(nDatabase::tID(7)), double(0.3f * 1.1f));
    nShipPrices::tRates tradeIn;
    relay.GetTradeInRates(ships, tradeIn);
    // Class type 0 has the factor 0.7, so 0.5 * 1.1 * 0.7 is about 0.385.
    EXPECT_EQ(tradeIn.at(nDatabase::tID(7)), double(0.5f * 1.1f * 0.7f));
    nShipPrices::tItemRates items;
    relay.GetItemRates(ships, items);
    ASSERT_EQ(items.size(), 1U);
    // Index 0 stays at 1.0 even with the difficulty at 1.1, while the missiles at index 1 become
    // 0.25 * 1.1, about 0.275.
    EXPECT_EQ(items.at(nDatabase::tID(7)).GetRate(0), 1.0);
    EXPECT_EQ(items.at(nDatabase::tID(7)).GetRate(1), double(0.25f * 1.1f));
}

TEST_F(tShipRelayTest, AMissingTableIsReportedAndTheRelayIsStillBuilt)
{
    // The bench is set up step by step here, as Start would be given tables.
    NewBench();
    LaunchServer();
    // The server must be running in spite of the failed load, before the log and the relay are
    // looked at.
    ASSERT_TRUE(fWatchdog->IsRunning());
    EXPECT_NE(fLog.Messages().find("Could not load the spec file named: "), std::string::npos);
    EXPECT_NE(fLog.Messages().find("0 failed the validate in "), std::string::npos);
    EXPECT_TRUE(Relay().GetSpecLoader().GetShipSpecs().empty());
    std::vector<tShip> ships;
    // Race 0 is in range and has a yard, but without any row the order ends in false and the
    // vector stays empty.
    EXPECT_FALSE(Relay().CreateShip(0, ships, tParams(0, 200, 3, 11, 1, 0)));
    EXPECT_TRUE(ships.empty());
}

// Registers the server as the program does and checks its place, its name and that its maker
// works.
TEST_F(tShipRelayTest, TheServerTableHoldsTheShipServerFourth)
{
    RegisterShipServer();
    const std::vector<tServerTableEntry> entries = nServerTable::Entries();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].fOrder, 4);
    EXPECT_EQ(entries[0].fServerName, "ShipServer");
    // Calls the maker itself, because registering alone builds no watchdog.
    const std::unique_ptr<tServerWatchdog> watchdog = entries[0].fMaker();
    EXPECT_EQ(watchdog->GetServerName(), "ShipServer");
    // The name must equal the one the address manager gives for kShip, so the two have to change
    // together.
    EXPECT_EQ(watchdog->GetUniqueName(), tAddressMgr::NameOf(tAddressMgr::kShip));
}

}  // namespace
}  // namespace nServerTest
