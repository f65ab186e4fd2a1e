/*
 * Runs the price functions and the grant settings against real settings files written for each
 * test, and checks the exact doubles and the log text that come back. A test first calls Settings,
 * which writes the files and selects the profile, and only then asks for prices, because the
 * functions read the process-wide settings at each call. Tests of item rates also load ship and
 * fighter tables through the base fixture, as the fighter types come from the loader. The last
 * test checks the news texts and needs no settings.
 */
#include "Meta/Servers/Ship/ShipPrices.h"

#include "Meta/MetaDatabase/testing/SpecLoaderFixture.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Meta/Servers/Ship/ShipServerTexts.h"
#include "Meta/Servers/Ship/ShipSettings.h"
#include "common/DataStore/SettingsInstances.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSpecTableTest::ShipLine;
using nSpecTableTest::Table;

// The server settings of a profile whose economy file holds lines.
class ShipPricesTest : public nSpecTableTest::tSpecLoaderTest {
protected:
    // The root file names the profile folder, and each file in the profile gives its group name
    // first, so a Repair line under [Cost/Ship/SupplyDock] in the economy file is read as
    // "Economy/Cost/Ship/SupplyDock/Repair". The files must be on disk before the profile is
    // selected.
    void Settings(const std::string& economy, const std::string& ship = "")
    {
        fFolder.Write("ServerSettings.gf", "ProfilesPath = ServerProfiles\r\n");
        fFolder.Write("ServerProfiles/Test/Economy.gf", "Name = Economy\r\n" + economy);
        fFolder.Write("ServerProfiles/Test/Ship.gf", "Name = Ship\r\n" + ship);
        // Drops whatever settings an earlier call or test left, so the profile is selected on a
        // new instance.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Test");
    }
    // The settings instance outlives a test, so it is reset here, before the base fixture's own
    // teardown, to keep this profile out of the next test.
    void TearDown() override
    {
        tServerSettings::ResetInstance();
        nSpecTableTest::tSpecLoaderTest::TearDown();
    }
    // The ID becomes the key in the rate maps and the class type picks the trade-in class factor;
    // these prices need nothing else from the ship.
    static tShip Ship(uint32_t id, int32_t classType)
    {
        tShip ship;
        ship.SetID(nDatabase::tID(id));
        ship.SetClassType(classType);
        return ship;
    }
};

TEST_F(ShipPricesTest, RepairAndTradeInWithTheDifficultyOfTheLevel)
{
    Settings("[Cost/Difficulty]\r\n1 = 1.0\r\n2 = 1.1\r\n[Cost/Ship/SupplyDock]\r\nRepair = 0.3\r\nTradeIn = 0.5\r\n"
             "[Cost/Ship/ClassType]\r\nClass0 = 0.7\r\nClass1 = 0.9\r\nClass2 = 2.5\r\n");
    // With Class0 to Class2 in the settings, class type 1 has a factor of its own, while -1 and 3
    // lie on either side of the list.
    const std::vector<tShip> ships = {Ship(7, 1), Ship(3, -1), Ship(9, 3)};
    // The entry for ship 99 must be gone after the call; the size of 3 below proves it.
    nShipPrices::tRates repair = {{nDatabase::tID(99), 5.0}};
    nShipPrices::GetRepairRates(2, ships, repair);
    ASSERT_EQ(repair.size(), 3u);
    // Single precision, then widened.
    EXPECT_EQ(repair[nDatabase::tID(7)], double(0.3f * 1.1f));
    // Guards the single precision: the same product formed in double differs in its last digits,
    // so a change to double arithmetic would fail here.
    EXPECT_NE(repair[nDatabase::tID(7)], 0.3 * 1.1);
    EXPECT_EQ(repair[nDatabase::tID(3)], double(0.3f * 1.1f));
    // Level 1 has the factor 1.0, so the plain repair rate is left. The map from level 2 is reused
    // and refilled.
    nShipPrices::GetRepairRates(1, ships, repair);
    EXPECT_EQ(repair[nDatabase::tID(9)], double(0.3f));
    nShipPrices::tRates tradeIn;
    nShipPrices::GetTradeInRates(2, ships, tradeIn);
    ASSERT_EQ(tradeIn.size(), 3u);
    // Three factors, 0.5 * 1.1 * 0.9, about 0.495; the two ships without a class factor stay at
    // about 0.55.
    EXPECT_EQ(tradeIn[nDatabase::tID(7)], double(0.5f * 1.1f * 0.9f));
    // Class type -1, and one past the list: the class factor is 1.
    EXPECT_EQ(tradeIn[nDatabase::tID(3)], double(0.5f * 1.1f));
    EXPECT_EQ(tradeIn[nDatabase::tID(9)], double(0.5f * 1.1f));
    EXPECT_EQ(Messages(), "");
}

TEST_F(ShipPricesTest, NoShipsGiveEmptyMaps)
{
    Settings("[Cost/Ship/SupplyDock]\r\nRepair = 0.3\r\n");
    // The maps start with an entry, so that finding them empty shows they were cleared and not
    // merely left alone.
    nShipPrices::tRates repair = {{nDatabase::tID(1), 1.0}};
    nShipPrices::tRates tradeIn = repair;
    nShipPrices::tItemRates items = {{nDatabase::tID(1), tStoresState::tItemRates()}};
    const tMetaSpecLoader& loader = Load(nSpecTableTest::kHeaders);
    nShipPrices::GetRepairRates(1, {}, repair);
    nShipPrices::GetTradeInRates(1, {}, tradeIn);
    nShipPrices::GetItemRates(1, loader, {}, items);
    EXPECT_TRUE(repair.empty());
    EXPECT_TRUE(tradeIn.empty());
    EXPECT_TRUE(items.empty());
}

TEST_F(ShipPricesTest, ItemRatesOverwriteTheKindsAndListTheFighters)
{
    // Every factor here is an exact binary fraction or a small whole number, so the doubled rates
    // can be compared with plain literals.
    Settings("[Cost/Difficulty]\r\n3 = 2.0\r\n[Cost/Ship/SupplyDock]\r\nMissiles = 0.25\r\nFighters = 0.5\r\n"
             "Shuttles = 0.75\r\nMarines = 1.5\r\nMines = 0.125\r\nSpareParts = 3.0\r\n");
    // The carrier row names the fighter F-A and the second row is of type PF. The expected values
    // 20 and 7 match figures given in the PF-1 row and the F-A row.
    tMetaSpecLoader& loader = Load(
        Table({ShipLine({{3, "CV"}, {114, "2"}, {115, "F-A"}}), ShipLine({{3, "PF-1"}, {4, "PF"}, {5, "20"}})}),
        Table({"Vehlani\tF-A\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t1\t0\t0\t0\t0\t7\t0\t0"}));
    loader.SetCurrentTime(tCurrentTime(0, 1, 60000, 2163, 0, 7, 20));
    tShip carrier(loader.GetShipSpec(0), 0, "C");
    carrier.SetID(nDatabase::tID(4));
    // A ship without a spec: it must still get the rates, but no fighter types.
    tShip plain;
    plain.SetID(nDatabase::tID(5));
    nShipPrices::tItemRates items;
    nShipPrices::GetItemRates(3, loader, {carrier, plain}, items);
    ASSERT_EQ(items.size(), 2u);
    // The difficulty factor is 2.0. Missiles give 0.25 * 2 = 0.5 at index 1, fighters 0.5 * 2 =
    // 1.0 at index 2 and shuttles 0.75 * 2 = 1.5 at index 3, while index 0 keeps 1.0. The kind
    // rates follow the same way: marines 3.0, mines 0.25, spare parts 6.0.
    const tStoresState::tItemRates& rates = items[nDatabase::tID(4)];
    EXPECT_EQ(rates.fRates[0], 1.0);
    EXPECT_EQ(rates.fRates[1], 0.5);
    EXPECT_EQ(rates.fRates[2], 1.0);
    EXPECT_EQ(rates.fRates[3], 1.5);
    EXPECT_EQ(rates.fKindRates[0], 3.0);
    EXPECT_EQ(rates.fKindRates[1], 0.25);
    EXPECT_EQ(rates.fKindRates[2], 6.0);
    ASSERT_EQ(rates.fFighterTypes.size(), 2u);
    EXPECT_EQ(rates.fFighterTypes[0].fName, "PF-1");
    EXPECT_EQ(rates.fFighterTypes[0].fValue, 20u);
    EXPECT_EQ(rates.fFighterTypes[1].fName, "F-A");
    EXPECT_EQ(rates.fFighterTypes[1].fValue, 7u);
    EXPECT_TRUE(items[nDatabase::tID(5)].fFighterTypes.empty());
    EXPECT_EQ(items[nDatabase::tID(5)].fKindRates[2], 6.0);
}

TEST_F(ShipPricesTest, MissingKeysTakeTheRecordDefaultsAndNegativeOnesAWarning)
{
    // Two negative entries for the repair product, one for a kind rate whose default is not 1, and
    // a whole number where a real belongs.
    Settings("[Cost/Difficulty]\r\n1 = -2.0\r\n[Cost/Ship/SupplyDock]\r\nRepair = -0.5\r\nMines = -1.0\r\n"
             "TradeIn = 3\r\n");
    const tMetaSpecLoader& loader = Load(nSpecTableTest::kHeaders);
    const std::vector<tShip> ships = {Ship(2, 3)};
    nShipPrices::tRates repair;
    nShipPrices::GetRepairRates(1, ships, repair);
    // Both factors fall back to 1.0. The raw product -2 * -0.5 would also be 1, so it is the
    // messages checked below that show each entry was replaced.
    EXPECT_EQ(repair[nDatabase::tID(2)], 1.0);
    // An integer entry is not a real: the default.
    nShipPrices::tRates tradeIn;
    nShipPrices::GetTradeInRates(1, ships, tradeIn);
    EXPECT_EQ(tradeIn[nDatabase::tID(2)], 1.0);
    nShipPrices::tItemRates items;
    nShipPrices::GetItemRates(1, loader, ships, items);
    const tStoresState::tItemRates& rates = items[nDatabase::tID(2)];
    EXPECT_EQ(rates.fRates, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
    // Mines had a negative entry and the other two kinds had none, yet all show their defaults,
    // unscaled because the difficulty factor fell back to 1.
    EXPECT_EQ(rates.fKindRates, (std::array<double, 3>{2.0, 4.0, 4.0}));
    const std::string log = Messages();
    EXPECT_NE(log.find("Warning"), std::string::npos);
    // The message gives the full key, the rejected value and the default used instead.
    EXPECT_NE(log.find("Economy/Cost/Difficulty/1 = -2 is not a price; 1 is used"), std::string::npos) << log;
    EXPECT_NE(log.find("Economy/Cost/Ship/SupplyDock/Repair = -0.5 is not a price; 1 is used"), std::string::npos);
    EXPECT_NE(log.find("Economy/Cost/Ship/SupplyDock/Mines = -1 is not a price; 4 is used"), std::string::npos);
}

TEST_F(ShipPricesTest, SettingsFromTheProfileElseTheirDefaults)
{
    Settings("", "[AssignShips]\r\nEmpireEconomicBonus = 0\r\nPrestigeModiferOnShipGrant = -40\r\n"
                 "EmpireStrengthBonusOrdinal = 0.5\r\nMinimumClassTypeSize = 4.5\r\n");
    // The profile is already selected, but construction does not read it: the built-in defaults
    // stand until Load.
    tShipSettings settings;
    EXPECT_EQ(settings.GetEmpireEconomicBonus(), 1);
    EXPECT_EQ(settings.GetPrestigeModiferOnShipGrant(), -100);
    EXPECT_EQ(settings.GetEmpireStrengthBonusOrdinal(), 0.85f);
    EXPECT_EQ(settings.GetMinimumClassTypeSize(), 3);
    EXPECT_EQ(settings.GetMaximumClassTypeSize(), 11);
    settings.Load();
    // Zero in the file is a value like any other and replaces the default of 1.
    EXPECT_EQ(settings.GetEmpireEconomicBonus(), 0);
    EXPECT_EQ(settings.GetPrestigeModiferOnShipGrant(), -40);
    EXPECT_EQ(settings.GetEmpireStrengthBonusOrdinal(), 0.5f);
    // A real where an integer belongs leaves the default.
    EXPECT_EQ(settings.GetMinimumClassTypeSize(), 3);
    // The file has no line for the maximum, so Load leaves it at 11.
    EXPECT_EQ(settings.GetMaximumClassTypeSize(), 11);
}

TEST(ShipServerTextsTest, EnglishAndGerman)
{
    // GetTexts lists the English text first and the German one second, which is the language order
    // clients of the idiom see.
    const tShipServerTexts texts;
    EXPECT_EQ(texts.ReceivedNewShip().GetTexts(),
              (std::vector<std::string>{"You have received a new ship!", "Sie haben ein neues Schiff erhalten!"}));
    // The German text is in single bytes of Windows-1252, \xFC being u with umlaut. The escape
    // ends before g, which is no hex digit.
    EXPECT_EQ(texts.NewShipAvailable("XC - 'HEAVY_CRUISER'.").GetTexts(),
              (std::vector<std::string>{"New ship available: XC - 'HEAVY_CRUISER'.",
                                        "Neues Schiff verf\xFCgbar: XC - 'HEAVY_CRUISER'."}));
    EXPECT_EQ(texts.NewFighterAvailable("'F-A'.").GetTexts(),
              (std::vector<std::string>{"New fighter available: 'F-A'.", "Neuer Kampfj\xE4ger verf\xFC"
                                                                         "gbar: 'F-A'."}));
}

}  // namespace
