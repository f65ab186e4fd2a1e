/*
 * Loads small ship and fighter tables into tMetaSpecLoader and checks which row CreateShip picks,
 * which name a ship gets and which fighters it is offered. Row writes one ship line, Table joins
 * the lines, and Load hands back the loader, whose year and draws a test can then set. Draws are
 * fixed numbers or come from a seeded generator, so random choices can be compared with exact
 * names. The process-wide rules mode has to be set before Load, as reading the table already
 * depends on it.
 */
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/testing/SpecLoaderFixture.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "common/ProcessSwitches.h"
#include "platform/CrtRand.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSpecTableTest::ShipLine;
using nSpecTableTest::Table;
using tParams = tMetaSpecLoader::tCreateShipParams;

// A row of the race, class name, class type, point value, role, years; drones add
// count x 1 (first year below 7) to its adjusted value.
std::string Row(const std::string& race, const std::string& name, const std::string& classType, int bpv,
                const std::string& role = "-", int first = 0, int last = 999, int drones = 0, int bay = 0)
{
    // The keys are the token numbers, from 1, that ParseShipLine reads. The role "-" becomes -1,
    // which no mask shuts out, and the type "-" makes no rack. The fighter type in 115 can stay
    // fixed, as it is stored only when the bay count in 114 isn't 0.
    return ShipLine({{1, race},
                     {3, name},
                     {4, classType},
                     {5, std::to_string(bpv)},
                     {6, role},
                     {7, std::to_string(first)},
                     {8, std::to_string(last)},
                     {27, std::to_string(drones)},
                     {28, drones != 0 ? "DroA" : "-"},
                     {114, std::to_string(bay)},
                     {115, "F-A"}});
}

// ChoosesTheRow compares the ship's creation turn with the case's year, so the other arguments
// must keep the turn equal to the years.
tCurrentTime Year(int32_t years)
{
    return tCurrentTime(years, 1, 60000, 2163, 0, 7, 20);
}

struct tSelectionCase {
    const char* fName;
    std::vector<std::string> fRows;
    int32_t fRace;
    // In order: lowest and highest value, lowest and highest class type, selection, role mask.
    // tParams(100, 120, 3, 3, 2, 0) asks for the frigate of highest value between 100 and 120.
    tParams fParams;
    int32_t fYear;
    bool fRulesMode;
    // Empty: no ship.
    std::string fChosen;
    bool fByEra = false;
};

// The mask 1654 lacks bit 0x1, so the "R" row of 100 goes and P with 50 wins, while the mask 0x1
// lets R in. In SelectionLowest B and C both have 50, but C is the earlier candidate, because
// CreateShip collects type 3, the frigates, before type 4. In SelectionNearestTheMiddle the middle
// of 0 to 201 is taken as 100, so 95 and 105 tie and B wins; 100.5 would favour C.
const tSelectionCase kSelectionCases[] = {
    {"FallsBackToALightCruiserOnTheSecondPass",
     {Row("Vehlani", "HC", "HEAVY_CRUISER", 100), Row("Vehlani", "LC", "LIGHT_CRUISER", 100),
      Row("Vehlani", "FF", "FRIGATE", 100)},
     0,
     tParams(0, 200, 5, 5, 1, 0),
     0,
     false,
     "LC"},
    {"NoFrigateThisYear", {Row("Vehlani", "FF", "FRIGATE", 100, "-", 5)}, 0, tParams(0, 200, 3, 3, 1, 0), 2, false, ""},
    {"NoRowOfTheRace", {Row("Vehlani", "FF", "FRIGATE", 100)}, 3, tParams(0, 200, 3, 3, 1, 0), 0, false, ""},
    {"NearestBelowTheWindowFirstInOrder",
     {Row("Vehlani", "V90", "FRIGATE", 90), Row("Vehlani", "V130", "FRIGATE", 130)},
     0,
     tParams(100, 120, 3, 3, 2, 0),
     0,
     false,
     "V90"},
    {"MonsterWhateverWasAsked",
     {Row("Monster", "Kraken", "MONSTER", 300), Row("Monster", "Eel", "FRIGATE", 100)},
     9,
     tParams(0, 500, 3, 11, 1, 0),
     0,
     false,
     "Kraken"},
    {"SelectionLowest",
     {Row("Vehlani", "A", "FRIGATE", 60), Row("Vehlani", "B", "DESTROYER", 50), Row("Vehlani", "C", "FRIGATE", 50)},
     0,
     tParams(0, 200, 3, 4, 1, 0),
     0,
     false,
     "C"},
    {"SelectionHighest",
     {Row("Vehlani", "A", "FRIGATE", 60), Row("Vehlani", "B", "DESTROYER", 70), Row("Vehlani", "C", "DESTROYER", 70)},
     0,
     tParams(0, 200, 3, 4, 2, 0),
     0,
     false,
     "B"},
    {"SelectionHighestAllZero",
     {Row("Vehlani", "A", "FRIGATE", 0), Row("Vehlani", "B", "FRIGATE", 0)},
     0,
     tParams(0, 200, 3, 3, 2, 0),
     0,
     false,
     "A"},
    {"SelectionNearestTheMiddle",
     {Row("Vehlani", "A", "FRIGATE", 10), Row("Vehlani", "B", "FRIGATE", 95), Row("Vehlani", "C", "FRIGATE", 105)},
     0,
     tParams(0, 201, 3, 3, 3, 0),
     0,
     false,
     "B"},
    {"SelectionAtRandom",
     {Row("Vehlani", "A", "FRIGATE", 10), Row("Vehlani", "B", "FRIGATE", 95), Row("Vehlani", "C", "FRIGATE", 105)},
     0,
     tParams(0, 200, 3, 3, 0, 0),
     0,
     false,
     "B"},
    {"MaskExcludesARefit",
     {Row("Vehlani", "R", "FRIGATE", 100, "R"), Row("Vehlani", "P", "FRIGATE", 50)},
     0,
     tParams(0, 200, 3, 3, 2, 1654),
     0,
     false,
     "P"},
    {"MaskAdmitsARefit",
     {Row("Vehlani", "R", "FRIGATE", 100, "R"), Row("Vehlani", "P", "FRIGATE", 50)},
     0,
     tParams(0, 200, 3, 3, 2, 0x1),
     0,
     false,
     "R"},
    {"SecondRunOfTheRaceNeverChosen",
     {Row("Vehlani", "A", "FRIGATE", 50), Row("Draketh", "D", "FRIGATE", 80), Row("Vehlani", "C", "FRIGATE", 60)},
     0,
     tParams(0, 200, 3, 3, 2, 0),
     0,
     false,
     "A"},
    {"RulesModeRanksByTheAdjustedValue",
     {Row("Vehlani", "P", "FRIGATE", 100, "-", 0, 999, 10), Row("Vehlani", "Q", "FRIGATE", 105)},
     0,
     tParams(0, 200, 3, 3, 2, 0),
     7,
     true,
     "P"},
    {"RulesModeOffRanksByTheValue",
     {Row("Vehlani", "P", "FRIGATE", 100, "-", 0, 999, 10), Row("Vehlani", "Q", "FRIGATE", 105)},
     0,
     tParams(0, 200, 3, 3, 2, 0),
     0,
     false,
     "Q"},
    {"RulesModeLowestRanksByTheValue",
     {Row("Vehlani", "P", "FRIGATE", 100, "-", 0, 999, 10), Row("Vehlani", "Q", "FRIGATE", 105)},
     0,
     tParams(0, 200, 3, 3, 1, 0),
     7,
     true,
     "P"},
    {"ByEra",
     {Row("Vehlani", "Old", "FRIGATE", 100, "-", 0, 6), Row("Vehlani", "New", "FRIGATE", 50, "-", 9, 12)},
     0,
     tParams(0, 200, 3, 3, 2, 0),
     8,
     false,
     "New",
     true},
};

class SpecSelectionTest : public nSpecTableTest::tSpecLoaderTest, public testing::WithParamInterface<tSelectionCase> {};

TEST_P(SpecSelectionTest, ChoosesTheRow)
{
    const tSelectionCase& c = GetParam();
    // Must precede Load, since rules mode adds 7 to the years and the adjusted values are worked
    // out while reading. P, with 10 racks, then starts in year 7, below the limit of 14, and gets
    // 100 + 10 * 1 = 110, which beats Q's 105 as the highest. The lowest selection goes by the
    // plain 100 against 105. These cases use year 7, as in year 0 neither row would be available.
    nCommon::ProcessSwitches().fRulesMode = c.fRulesMode;
    tMetaSpecLoader& loader = Load(Table(c.fRows));
    ASSERT_EQ(loader.GetShipSpecs().size(), c.fRows.size());
    loader.SetCurrentTime(Year(c.fYear));
    // Taken from the back, so 1 goes first and 4 second. Two are enough: CreateShip draws at most
    // once for the row and once for the name.
    std::vector<int32_t> draws = {4, 1};
    loader.SetDraw([&] {
        const int32_t draw = draws.back();
        draws.pop_back();
        return draw;
    });
    tShip ship;
    // A mark that shows below whether a failed call wrote to the ship.
    ship.SetName("Untouched");
    tParams params = c.fParams;
    const bool made = loader.CreateShip(ship, c.fRace, params, c.fByEra);
    EXPECT_EQ(made, !c.fChosen.empty());
    if (c.fChosen.empty()) {
        EXPECT_EQ(ship.GetName(), "Untouched");
        EXPECT_NE(Messages().find("0 failed the validate in Meta/MetaDatabase/MetaSpecSearch.cpp("), std::string::npos);
        return;
    }
    EXPECT_EQ(ship.GetShipClassName(), c.fChosen);
    EXPECT_EQ(ship.GetRace(), c.fRace);
    EXPECT_EQ(ship.GetTurnCreated(), c.fYear);
    // The choice at random draws 1 (of three), the name the next draw, 4.
    EXPECT_EQ(ship.GetName(), c.fRace == 9 ? "Monster" : (c.fParams.fSelection == 0 ? "Vehlani1" : "Vehlani2"));
    // The monster case asked for types 3 to 11, and CreateShip has written 17 over both in the
    // copy passed to it.
    if (c.fRace == 9) {
        EXPECT_EQ(params.fMinClassType, 17);
        EXPECT_EQ(params.fMaxClassType, 17);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecSelectionTest, testing::ValuesIn(kSelectionCases),
                         [](const testing::TestParamInfo<tSelectionCase>& info) { return info.param.fName; });

class SpecSearchTest : public nSpecTableTest::tSpecLoaderTest {};

// The table holds only type 7. The passes cover 5, then 6 alone, then 3 to 5, so the heavy cruiser
// is never reached.
TEST_F(SpecSearchTest, TheSecondPassTakesOnlyTheFallBackType)
{
    tMetaSpecLoader& loader = Load(Table({Row("Vehlani", "HC", "HEAVY_CRUISER", 100)}));
    tShip ship;
    tParams params(0, 200, 5, 5, 1, 0);
    // WAR_DESTROYER falls to LIGHT_CRUISER with the highest type still 5, then to FRIGATE.
    EXPECT_FALSE(loader.CreateShip(ship, 0, params, false));
    // The numbers are positions in kClassTypeNames: 5 is WAR_DESTROYER, 6 LIGHT_CRUISER and 3
    // FRIGATE. A monster (17) has no fall-back, so CreateShip gives up on it after one pass.
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(5), 6);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(6), 3);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(3), -1);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(12), 11);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(18), 15);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(16), 15);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(15), 14);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(14), -1);
    EXPECT_EQ(tMetaSpecLoader::NextLowerClassType(17), -1);
}

TEST_F(SpecSearchTest, ClassTypeBoundsOutsideTheTableAreReportedAndClamped)
{
    tMetaSpecLoader& loader = Load(Table({Row("Vehlani", "FF", "FRIGATE", 100), Row("Vehlani", "SP", "SPECIAL", 90)}));
    loader.SetCurrentTime(Year(0));
    tShip ship;
    // Here -4 becomes 2 and 40 becomes 19. The failed checks only report, and the call goes on to
    // make a ship.
    tParams params(0, 200, -4, 40, 1, 0);
    // 2 to 19: the special row of value 90 is the lowest.
    ASSERT_TRUE(loader.CreateShip(ship, 0, params, false));
    EXPECT_EQ(ship.GetShipClassName(), "SP");
    // The message quotes the condition as CreateShip writes it, so rewording it there breaks this
    // search.
    EXPECT_NE(Messages().find("params.fMinClassType > kNoClassType && params.fMinClassType < kMaxClasses failed"),
              std::string::npos);
    EXPECT_NE(Messages().find("params.fMaxClassType > kNoClassType && params.fMaxClassType < kMaxClasses failed"),
              std::string::npos);
}

TEST_F(SpecSearchTest, ShipNames)
{
    tMetaSpecLoader& loader = Load(nSpecTableTest::kHeaders);
    const char* names[] = {"Vehlani", "Draketh", "Sevrani", "Pardaxi", "Vessori",
                           "Ruvash",  "QEH",     "Tovashi", "Marauth"};
    for (int32_t race = 0; race < 9; ++race) {
        // Each of these races has two names: 3 % 2 is 1, the second, and 32766 % 2 is 0, the
        // first.
        fDrawn = 3;
        EXPECT_EQ(loader.GetShipName(race), std::string(names[race]) + "2");
        fDrawn = 32766;
        EXPECT_EQ(loader.GetShipName(race), std::string(names[race]) + "1");
    }
    EXPECT_EQ(loader.GetShipName(9), "Monster");
    EXPECT_EQ(Messages(), "");
    EXPECT_EQ(loader.GetShipName(10), "Default");
    EXPECT_EQ(loader.GetShipName(-1), "Default");
    EXPECT_NE(Messages().find("Unable to acquire correct ship name for race 10"), std::string::npos);
    EXPECT_NE(Messages().find("Unable to acquire correct ship name for race -1"), std::string::npos);
    EXPECT_EQ(loader.GetSettings().GetEntryNames(4), (std::vector<std::string>{"a", "b"}));

    // Written before the next loader is made, which then knows one name for race 0 and none for
    // race 5.
    WriteShipNames("Name = ShipNames\r\n[Vehlani]\r\na = \"Only\"\r\n");
    tMetaSpecLoader fewer;
    fewer.SetDraw([] { return 7; });
    EXPECT_EQ(fewer.GetShipName(0), "Only");
    EXPECT_EQ(fewer.GetShipName(5), "Default");
    EXPECT_NE(Messages().find("Unable to acquire correct ship name for race 5"), std::string::npos);
}

TEST_F(SpecSearchTest, TheDefaultDrawIsTheThreadsGenerator)
{
    tMetaSpecLoader& loader = Load(nSpecTableTest::kHeaders);
    // The loader from Load draws the fixture's number, so the generator is put in by hand; fresh
    // below is left with its own default.
    loader.SetDraw(&nPlatform::CrtRand);
    nPlatform::CrtSrand(1);
    // 41 is the generator's first value from 1.
    EXPECT_EQ(loader.GetShipName(1), "Draketh2");
    tMetaSpecLoader fresh;
    // Both loaders share the thread's generator, so it is seeded again. 41 and 18467 are odd and
    // pick the second name, 6334 is even and picks the first.
    nPlatform::CrtSrand(1);
    // Then 18467 and 6334.
    EXPECT_EQ(fresh.GetShipName(1), "Draketh2");
    EXPECT_EQ(fresh.GetShipName(1), "Draketh2");
    EXPECT_EQ(fresh.GetShipName(1), "Draketh1");
}

TEST_F(SpecSearchTest, AvailableFighters)
{
    // Of the last ten numbers in a line, the sixth is what GetBPV gives and the eighth is the
    // first year. In year 3 F-Late, from year 5, is left out. VEHLANI in capitals counts, as
    // fighter races are matched without regard to case.
    const std::string fighters =
        Table({"Vehlani\tF-A\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t"
               "1\t0\t0\t0\t0\t7\t0\t1\t999\t1",
               "Draketh\tF-D\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t"
               "1\t0\t0\t0\t0\t8\t0\t0\t999\t1",
               "Vehlani\tF-Late\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t"
               "1\t0\t0\t0\t0\t9\t0\t5\t6\t1",
               "VEHLANI\tF-B\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t"
               "1\t0\t0\t0\t0\t5\t0\t0\t1\t1"});
    tMetaSpecLoader& loader = Load(
        Table({Row("Vehlani", "Carrier", "CARRIER", 150, "-", 0, 999, 0, 2), Row("Vehlani", "Plain", "FRIGATE", 80),
               Row("Vehlani", "PF-1", "PF", 20, "-", 1), Row("Draketh", "PF-D", "PF", 20),
               Row("Vehlani", "PF-9", "PF", 30, "-", 9), Row("Vehlani", "PF-0", "PF", 25, "-", 0, 0)}),
        fighters);
    loader.SetCurrentTime(Year(3));
    const tShip carrier(loader.GetShipSpec(0), 0, "C");
    const tShip plain(loader.GetShipSpec(1), 0, "P");
    // The one blank entry shows that the call appends: the ship without fighters leaves it alone,
    // and the carrier's rows follow it.
    std::vector<tFighterSpecEntry> out(1);
    loader.GetAvailableFighters(plain, out);
    EXPECT_EQ(out.size(), 1u);
    loader.GetAvailableFighters(carrier, out);
    std::vector<std::string> names;
    for (const tFighterSpecEntry& row : out)
        names.push_back(row.fName);
    // The last year is not tested.
    EXPECT_EQ(names, (std::vector<std::string>{"", "PF-1", "PF-0", "F-A", "F-B"}));
    EXPECT_EQ(out[1].GetBPV(), 20);
    EXPECT_EQ(out[3].GetBPV(), 7);
}

}  // namespace
