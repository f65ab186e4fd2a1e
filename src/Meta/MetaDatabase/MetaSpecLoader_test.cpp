#include "Meta/MetaDatabase/MetaSpecLoader.h"

#include "Meta/MetaDatabase/MetaSpecTable.h"
#include "Meta/MetaDatabase/testing/SpecLoaderFixture.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/ProcessSwitches.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using nSpecTableTest::ShipLine;
using nSpecTableTest::Table;

// Only the number of tokens depends on the range: Tokens(1, 10, 4) gives ten 4s with nine tabs
// between them, and a last below first gives an empty text.
std::string Tokens(int first, int last, int value)
{
    std::string text;
    for (int t = first; t <= last; ++t)
        text += (t > first ? "\t" : "") + std::to_string(value);
    return text;
}

// A fighter line: race, name, the first value, five groups, ten values, two texts.
std::string FighterLine(const std::string& race, const std::string& name, const std::string& values)
{
    // The first group is 1, g1, h1, 2 and the other four are 0, -, -, 0. With ten values the line
    // has 35 tokens. A caller may separate the values by spaces, as the parser takes those as well
    // as tabs.
    return race + "\t" + name + "\t3\t1\tg1\th1\t2\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t" + values +
           "\tFirst\tSecond";
}

// One table case: the mode, the text of both files, and a check that receives the loaded rows with
// the log.
struct tLineCase {
    const char* fName;
    bool fRulesMode;
    std::string fShips;
    std::string fFighters;
    std::function<void(const tMetaSpecLoader&, const std::string& log)> fCheck;
};

class SpecTableLinesTest : public nSpecTableTest::tSpecLoaderTest, public testing::WithParamInterface<tLineCase> {};

TEST_P(SpecTableLinesTest, ReadsTheRows)
{
    // Set before Load because the years are moved as the line is parsed.
    nCommon::ProcessSwitches().fRulesMode = GetParam().fRulesMode;
    const tMetaSpecLoader& loader = Load(GetParam().fShips, GetParam().fFighters);
    GetParam().fCheck(loader, Messages());
}

// Returns only what the parser added to the row's point value. The numbers are token positions: 6
// the role, 7 the first year, 36 and 37 the first weapon's count and type.
int32_t Adjusted(const std::string& type, int count, int firstYear, const std::string& role = "-")
{
    tSpecEntry row;
    std::string reason;
    const auto line = ShipLine({{6, role}, {7, std::to_string(firstYear)}, {36, std::to_string(count)}, {37, type}});
    EXPECT_EQ(nMetaSpecTable::ParseShipLine(line, row, reason), nMetaSpecTable::tShipLine::kRow) << reason;
    return row.fAdjustedBPV - row.fBPV;
}

const tLineCase kLineCases[] = {
    {"OnlyTheHeaders", false, nSpecTableTest::kHeaders, "",
     [](const tMetaSpecLoader& loader, const std::string& log) {
         EXPECT_TRUE(loader.GetShipSpecs().empty());
         EXPECT_EQ(log, "");
     }},
    {"EmptyClassFieldReadsZero", false, Table({ShipLine({{3, ""}})}), "",
     [](const tMetaSpecLoader& loader, const std::string&) {
         ASSERT_EQ(loader.GetShipSpecs().size(), 1u);
         // The empty field is filled with "0" rather than lost, so the tokens after it do not
         // shift and the class type is still read as 7.
         EXPECT_EQ(loader.GetShipSpec(0).fClassName, "0");
         EXPECT_EQ(loader.GetShipSpec(0).fClassType, 7);
     }},
    {"OtherRaceSkippedUnknownCodesKept", false,
     Table({ShipLine({{1, "Foo"}}), ShipLine({{1, "Draketh"}, {4, "CRUISER"}, {6, "ZZ"}, {10, "Z"}}),
            ShipLine({{1, "Monster"}, {6, "q"}, {10, "AA"}})}),
     "",
     [](const tMetaSpecLoader& loader, const std::string& log) {
         // Three lines give two rows. The unknown race "Foo" is dropped without a log line, but an
         // unknown class type or role only becomes -1 and the row stays.
         ASSERT_EQ(loader.GetShipSpecs().size(), 2u);
         const tSpecEntry& row = loader.GetShipSpec(0);
         EXPECT_EQ(row.fRace, 1);
         EXPECT_EQ(row.fClassType, -1);
         EXPECT_EQ(row.fSpecialRole, -1);
         EXPECT_EQ(row.fTurnMode, 4);
         EXPECT_EQ(loader.GetShipSpec(1).fRace, 9);
         // A lower-case role code is accepted: "q" gives 13.
         EXPECT_EQ(loader.GetShipSpec(1).fSpecialRole, 13);
         EXPECT_EQ(loader.GetShipSpec(1).fTurnMode, 0);
         EXPECT_EQ(log, "");
     }},
    {"RulesModeMovesTheYears", true, Table({ShipLine({{7, "10"}, {8, "20"}})}), "",
     [](const tMetaSpecLoader& loader, const std::string&) {
         ASSERT_EQ(loader.GetShipSpecs().size(), 1u);
         // The rules mode adds seven years to both ends, so 10 to 20 becomes 17 to 27.
         EXPECT_EQ(loader.GetShipSpec(0).fYearFirstAvailable, 17);
         EXPECT_EQ(loader.GetShipSpec(0).fYearLastAvailable, 27);
     }},
    {"FighterLineTokens", false, nSpecTableTest::kHeaders,
     Table({FighterLine("vehlani", "F-A", "1 2 3 4 5 6 7 8 9 10"), FighterLine("Nowhere", "F-B", Tokens(1, 10, 4)),
            FighterLine("mIrRoR", "F-C", Tokens(1, 10, 1))}),
     [](const tMetaSpecLoader& loader, const std::string&) {
         ASSERT_EQ(loader.GetFighterSpecs().size(), 3u);
         const tFighterSpecEntry& row = loader.GetFighterSpecs()[0];
         EXPECT_EQ(row.fRace, 0);
         EXPECT_EQ(row.fName, "F-A");
         EXPECT_EQ(row.fValue0, 3);
         EXPECT_EQ(row.fGroups[0], (tFighterSpecEntry::tGroup{1, "g1", "h1", 2}));
         EXPECT_EQ(row.fValues, (std::array<int32_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
         // The getters pick from the ten values: the sixth is the point value, the eighth and
         // ninth are the first and last year.
         EXPECT_EQ(row.GetBPV(), 6);
         EXPECT_EQ(row.GetYearFirstAvailable(), 8);
         EXPECT_EQ(row.GetYearLastAvailable(), 9);
         EXPECT_EQ(row.fText1, "First");
         EXPECT_EQ(row.fText2, "Second");
         // Unlike a ship line, a fighter line with an unknown race is kept, as race 0. Known names
         // match in any letter case, so "mIrRoR" gives 16.
         EXPECT_EQ(loader.GetFighterSpecs()[1].fRace, 0);
         EXPECT_EQ(loader.GetFighterSpecs()[2].fRace, 16);
     }},
    {"FighterTrailingTokensKeepTheirResetValues", false, nSpecTableTest::kHeaders,
     "h\nh\nTovashi\tF-T\t3\t1\tg\th\t2\nDraketh\tF-D\t3\t1\tg\tx\ty\n",
     [](const tMetaSpecLoader& loader, const std::string& log) {
         ASSERT_EQ(loader.GetFighterSpecs().size(), 2u);
         // An untouched entry supplies the expected reset values, so the test need not repeat
         // them.
         const tFighterSpecEntry reset;
         const tFighterSpecEntry& row = loader.GetFighterSpecs()[0];
         EXPECT_EQ(row.fRace, 7);
         EXPECT_EQ(row.fGroups[0], (tFighterSpecEntry::tGroup{1, "g", "h", 2}));
         EXPECT_EQ(row.fGroups[1], reset.fGroups[1]);
         EXPECT_EQ(row.fValues, reset.fValues);
         EXPECT_EQ(row.fText1, "");
         // A text where the group's last number belongs: the rest keeps its reset values.
         const tFighterSpecEntry& cut = loader.GetFighterSpecs()[1];
         EXPECT_EQ(cut.fGroups[0], (tFighterSpecEntry::tGroup{1, "g", "x", -1}));
         EXPECT_EQ(cut.fValues, reset.fValues);
         EXPECT_NE(log.find("Warning"), std::string::npos);
         // The line number is 4 after two headers and the Tovashi line. Token 7 is "y", counting
         // the race as token 1.
         EXPECT_NE(log.find("FighterSpecs.txt, line 4: token 7 (\"y\") is not a number"), std::string::npos) << log;
     }},
    {"LastLineWithoutLineFeedIsRead", false,
     nSpecTableTest::kHeaders + ShipLine({{3, "A"}}) + "\n\n" + ShipLine({{3, "B"}}), "",
     [](const tMetaSpecLoader& loader, const std::string& log) {
         // The blank line between A and B adds no row and no message, and B is read although the
         // text ends without a line feed.
         ASSERT_EQ(loader.GetShipSpecs().size(), 2u);
         EXPECT_EQ(loader.GetShipSpec(1).fClassName, "B");
         EXPECT_EQ(log, "");
     }},
    {"OverLongShortAndNonNumberLinesAreRefused", false,
     Table({ShipLine({{3, "A"}, {150, std::string(16000, 'x')}}), ShipLine({{3, "B"}, {148, std::string(15400, 'y')}}),
            ShipLine({{3, "C"}}).substr(0, ShipLine({{3, "C"}}).rfind("\t0\t")), ShipLine({{3, "D"}, {19, "1x"}}),
            ShipLine({{3, "E"}, {36, "2.5"}}), ShipLine({{3, "F"}})}),
     "",
     [](const tMetaSpecLoader& loader, const std::string& log) {
         // Of six lines only B and F remain. A has a token of 16000 characters and passes the
         // limit; B is long too but stays under it, and its token 148, past the 147 needed, does
         // no harm.
         ASSERT_EQ(loader.GetShipSpecs().size(), 2u);
         EXPECT_EQ(loader.GetShipSpec(0).fClassName, "B");
         EXPECT_EQ(loader.GetShipSpec(1).fClassName, "F");
         EXPECT_NE(log.find("ShipSpecs.txt, line 3: more than 15999 characters"), std::string::npos) << log;
         EXPECT_NE(log.find("ShipSpecs.txt, line 5: 146 tokens where a ship line needs 147"), std::string::npos);
         // A number must fill its whole token: "1x" is not read as 1, nor "2.5" as 2.
         EXPECT_NE(log.find("ShipSpecs.txt, line 6: token 19 (\"1x\") is not a number"), std::string::npos);
         EXPECT_NE(log.find("ShipSpecs.txt, line 7: token 36 (\"2.5\") is not a number"), std::string::npos);
         // Each refusal is one line naming the class.
         EXPECT_NE(log.find("line 6: token 19 (\"1x\") is not a number; the line of class \"D\" is skipped\n"),
                   std::string::npos);
         EXPECT_NE(log.find("line 5: 146 tokens where a ship line needs 147; the line of class \"C\" is skipped\n"),
                   std::string::npos);
     }},
    {"IgnoredTokensTakeAnyWordAndAnotherRaceIsSkippedWhateverItHolds", false,
     Table({ShipLine({{3, "A"}, {12, "x"}, {25, "-"}, {107, "1.5"}, {147, "1450.5"}}),
            ShipLine({{1, "All"}, {2, "Races"}, {3, "B"}, {19, "1x"}})}),
     "",
     [](const tMetaSpecLoader& loader, const std::string& log) {
         // Tokens 12, 25, 107 and 147 are not read as numbers, so words and fractions there pass.
         // The second line's race is rejected before its bad token 19 matters, hence the empty
         // log.
         ASSERT_EQ(loader.GetShipSpecs().size(), 1u);
         EXPECT_EQ(loader.GetShipSpec(0).fClassName, "A");
         EXPECT_EQ(log, "");
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpecTableLinesTest, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<tLineCase>& info) { return info.param.fName; });

TEST(SpecTableLineTest, DronesAndBaysRaiseTheAdjustedValue)
{
    // Two DroA mounts add 1 each at year 5, 2 each at year 10 and 4 each at year 25. One Disruptor
    // at year 7 adds 2, and a Phaser adds nothing.
    EXPECT_EQ(Adjusted("DroA", 2, 5), 2);
    EXPECT_EQ(Adjusted("DroA", 2, 10), 4);
    EXPECT_EQ(Adjusted("DroA", 2, 25), 8);
    EXPECT_EQ(Adjusted("Disruptor", 1, 7), 2);
    EXPECT_EQ(Adjusted("Phaser", 3, 25), 0);
    nCommon::ProcessSwitches().fRulesMode = true;
    // Years 5 and 13 become 12 and 20: below 14 and below 27.
    EXPECT_EQ(Adjusted("DroA", 2, 5), 2);
    EXPECT_EQ(Adjusted("DroA", 2, 13), 4);
    // Year 20 becomes 27, which is no longer below 27, so the two mounts add 4 each.
    EXPECT_EQ(Adjusted("DroA", 2, 20), 8);
    // This test has no fixture to restore the switch, and the bay cases below are meant for the
    // normal mode.
    nCommon::ProcessSwitches().fRulesMode = false;
    // Three fighters add 3 each, 9 in all, but 6 each when the role is "F". Role "R" adds no more
    // than having no role.
    for (const auto& [role, added] : {std::pair{"-", 9}, std::pair{"F", 18}, std::pair{"R", 9}}) {
        tSpecEntry row;
        std::string reason;
        ASSERT_EQ(nMetaSpecTable::ParseShipLine(ShipLine({{6, role}, {118, "3"}, {119, "F-A"}}), row, reason),
                  nMetaSpecTable::tShipLine::kRow);
        EXPECT_EQ(row.fAdjustedBPV, 100 + added) << role;
        // Tokens 118 and 119 describe the third bay, index 2.
        EXPECT_EQ(row.fStoresState.fFighterType[2], "F-A");
    }
}

class SpecFileTest : public nSpecTableTest::tSpecLoaderTest {};

TEST_F(SpecFileTest, AMissingFileIsReportedAndLeavesNoRows)
{
    tMetaSpecLoader loader;
    // Both files are missing, so this also shows that the fighter table is still tried after the
    // ship table has failed.
    loader.Load("Assets/NoSuchShips.txt", "Assets\\NoFighters.txt");
    EXPECT_TRUE(loader.GetShipSpecs().empty());
    EXPECT_TRUE(loader.GetFighterSpecs().empty());
    const std::string log = Messages();
    EXPECT_NE(log.find("Could not load the spec file named: Assets/NoSuchShips.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("Could not load the spec file named: Assets\\NoFighters.txt"), std::string::npos);
    // The leading 0 is the text that Load passes to its validate macro.
    EXPECT_NE(log.find("0 failed the validate in Meta/MetaDatabase/MetaSpecLoader.cpp("), std::string::npos);
    // Called directly, the load returns false and leaves the validate report to Load.
    EXPECT_EQ(loader.LoadShipSpecs("Assets/NoSuchShips.txt"), false);
}

TEST_F(SpecFileTest, AnEmptyPathOrAFolderIsReportedAsMissing)
{
    // Written only so that the folder Assets/Tables exists; the file itself is never loaded.
    fFolder.Write("Assets/Tables/readme.txt", "");
    tMetaSpecLoader loader;
    // The list holds C strings, so each pass builds its own std::string. The last path names the
    // same folder with other slashes and letter case.
    for (const std::string path : {"", "Assets/Tables", "assets\\tables\\"}) {
        EXPECT_FALSE(loader.LoadShipSpecs(path)) << path;
        EXPECT_FALSE(loader.LoadFighterSpecs(path)) << path;
        EXPECT_NE(Messages().find("Could not load the spec file named: " + path), std::string::npos) << path;
    }
    EXPECT_TRUE(loader.GetShipSpecs().empty());
    EXPECT_TRUE(loader.GetFighterSpecs().empty());
}

TEST_F(SpecFileTest, PathsTakeEitherSlashAndAnyLetterCase)
{
    fFolder.Write("Assets/Files/shipspecs.txt", Table({ShipLine({})}));
    tMetaSpecLoader loader;
    // The file was written as Assets/Files/shipspecs.txt, so the name matches only if both slashes
    // and letter case are evened out.
    EXPECT_TRUE(loader.LoadShipSpecs("ASSETS\\files\\ShipSpecs.txt"));
    EXPECT_EQ(loader.GetShipSpecs().size(), 1u);
    EXPECT_EQ(Messages(), "");
}

// The parameter is the rules mode, so the same full row is checked with the switch off and on.
class SpecFullRowTest : public nSpecTableTest::tSpecLoaderTest, public testing::WithParamInterface<bool> {};

TEST_P(SpecFullRowTest, EveryFieldFromItsToken)
{
    const bool rulesMode = GetParam();
    nCommon::ProcessSwitches().fRulesMode = rulesMode;
    const tMetaSpecLoader& loader = Load(Table({ShipLine(nSpecTableTest::FullRowTokens())}));
    ASSERT_EQ(loader.GetShipSpecs().size(), 1u);
    const tSpecEntry& row = loader.GetShipSpec(0);
    EXPECT_EQ(row.fRace, 2);
    EXPECT_EQ(row.fHullType, "CL");
    EXPECT_EQ(row.fClassName, "Sabre");
    EXPECT_EQ(row.fClassType, 6);
    EXPECT_EQ(row.fBPV, 120);
    EXPECT_EQ(row.fEPV, 120);
    // DroB 2 and DroA 1 at year 3, bays of 2 at 3 each.
    EXPECT_EQ(row.fAdjustedBPV, 120 + 2 + 1 + 6);
    EXPECT_EQ(row.fSpecFlag, 0);
    EXPECT_EQ(row.fSpecialRole, 4);
    // The line holds years 3 and 40; the rules mode adds seven to both.
    EXPECT_EQ(row.fYearFirstAvailable, rulesMode ? 10 : 3);
    EXPECT_EQ(row.fYearLastAvailable, rulesMode ? 47 : 40);
    EXPECT_EQ(row.fSizeClass, 2);
    EXPECT_EQ(row.fTurnMode, 3);
    EXPECT_EQ(row.fMoveCost, 1.0f);
    EXPECT_EQ(row.fRegularCrew, 20);
    EXPECT_EQ(row.fBoardingPartiesBase, 5);
    EXPECT_EQ(row.fBoardingPartiesMax, 8);
    EXPECT_EQ(row.fDeckCrews, 3);
    EXPECT_EQ(row.fTotalCrew, 30);
    EXPECT_EQ(row.fMinCrew, 10);
    EXPECT_EQ(row.fTBombsBase, 2);
    EXPECT_EQ(row.fTBombsMax, 3);
    EXPECT_EQ(row.fNuclearMinesBase, 1);
    EXPECT_EQ(row.fNuclearMinesMax, 4);
    EXPECT_EQ(row.fADD6, 6);
    EXPECT_EQ(row.fADD12, 7);

    const tDamageState::tEntries systems = {9,  9,  10, 11, 12, 14, 21, 22, 25, 8,  3,  5, 4,
                                            18, 26, 17, 17, 13, 16, 6,  2,  30, 25, 31, 7};
    EXPECT_EQ(row.fDamageState.fSystemMaximum, systems);
    // A new row is undamaged: the boxes left equal the maximum, for systems here and for weapons
    // below.
    EXPECT_EQ(row.fDamageState.fSystemBoxes, systems);
    // The braces set the remaining entries to zero, so a count landing in another entry would fail
    // the comparison.
    tDamageState::tEntries weapons{};
    weapons[0] = 4;
    weapons[3] = 2;
    weapons[5] = 1;
    EXPECT_EQ(row.fDamageState.fWeaponMaximum, weapons);
    EXPECT_EQ(row.fDamageState.fWeaponBoxes, weapons);

    const tStoresState& stores = row.fStoresState;
    const tStoresState::tMissileInfo& missiles = stores.fMissiles;
    EXPECT_TRUE(missiles.fTotalsCurrent);
    EXPECT_TRUE(missiles.fPerMountCurrent);
    EXPECT_EQ(missiles.fAmmoType, 0);
    EXPECT_EQ(missiles.fSpeedClass, 0);
    EXPECT_EQ(missiles.fReloadMultiple, 1);
    // Gathers loaded, stored, racks and rack capacity of one missile slot, so that a failure shows
    // the four together.
    const auto slot = [&](int i) {
        const auto at = std::size_t(i);
        return std::array<int, 4>{missiles.fLoaded[at], missiles.fStored[at], missiles.fRacks[at],
                                  missiles.fRackCapacity[at]};
    };
    // The stored count is twice racks times capacity: 2 x 6 x 2 = 24 here and 1 x 4 x 2 = 8 in
    // slot 5. Together they make the 32 checked below, with nothing loaded yet.
    EXPECT_EQ(slot(3), (std::array<int, 4>{0, 24, 2, 6}));
    EXPECT_EQ(slot(5), (std::array<int, 4>{0, 8, 1, 4}));
    EXPECT_EQ(slot(0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(missiles.fTotalRacks, 3);
    EXPECT_EQ(missiles.fTotalCapacity, 32);
    EXPECT_EQ(missiles.fTotalLoaded, 0);
    EXPECT_EQ(missiles.fTotalStored, 32);
    // Health and arc are -1 in these 25 mounts after parsing, including those that hold a weapon.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(stores.fWeaponHealth[std::size_t(i)], -1);
        EXPECT_EQ(stores.fWeaponArc[std::size_t(i)], -1);
    }

    EXPECT_EQ(stores.fShuttles[0].fBase, 4);
    EXPECT_EQ(stores.fShuttles[0].fMaximum, 6);
    // The count starts at the base of 4, not at the maximum of 6.
    EXPECT_EQ(stores.fShuttles[0].fCount, 4);
    for (int kind = 1; kind < 4; ++kind)
        EXPECT_EQ(stores.fShuttles[std::size_t(kind)].fMaximum, 0);
    // Gives maximum, base and current count. Boarding parties and bombs start at their base. Spare
    // parts depend on the mode: normally the maximum is three times the base (75 from 25) and the
    // count is the base, while the rules mode holds the maximum at 25 and starts at half, 25 / 2 =
    // 12 in whole numbers.
    const auto stock = [&](int kind) {
        const auto at = std::size_t(kind);
        return std::array<int, 3>{stores.fStockMaximum[at], stores.fStockBase[at], stores.fStockCount[at]};
    };
    EXPECT_EQ(stock(tStoresState::kBoardingParties), (std::array<int, 3>{8, 5, 5}));
    EXPECT_EQ(stock(tStoresState::kTransporterBombs), (std::array<int, 3>{3, 2, 2}));
    // Damage control 25: (maximum, base, current).
    EXPECT_EQ(stock(tStoresState::kSpareParts),
              rulesMode ? (std::array<int, 3>{25, 25, 12}) : (std::array<int, 3>{75, 25, 25}));
    // The bay's two fighters appear in three separate counts, and its name in two texts.
    EXPECT_EQ(stores.fCountC[0], 2);
    EXPECT_EQ(stores.fCountB[0], 2);
    EXPECT_EQ(stores.fFighters[0], 2);
    EXPECT_EQ(stores.fFighterType[0], "F-A");
    EXPECT_EQ(stores.fSecondText[0], "F-A");
    EXPECT_EQ(stores.fFighterType[1], "");
    EXPECT_EQ(stores.fCountC[1], 0);

    // The row streams and reads back byte for byte.
    const nStreamTest::tBytes bytes = nStreamTest::Written(row, 0);
    // The written bytes are compared, so a field that is streamed but not read back shows up. This
    // runs in both modes, so a ship row's streamed years must come out the same in each.
    tSpecEntry back;
    nStreamTest::ReadInto(back, bytes, 0);
    EXPECT_EQ(nStreamTest::Written(back, 0), bytes);
}

INSTANTIATE_TEST_SUITE_P(RulesMode, SpecFullRowTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST(FighterSpecEntryTest, StreamedAndReadBackInTheRulesModeGainsSevenYears)
{
    tFighterSpecEntry row;
    std::string note;
    nMetaSpecTable::ParseFighterLine(FighterLine("Ruvash", "F-R", "1 2 3 4 5 6 7 8 9 10"), row, note);
    EXPECT_EQ(note, "");
    // Written while the years are still 8 and 9, as they stand in the line.
    const nStreamTest::tBytes bytes = nStreamTest::Written(row, 0);
    tFighterSpecEntry back;
    nStreamTest::ReadInto(back, bytes, 0);
    EXPECT_TRUE(back == row);
    nCommon::ProcessSwitches().fRulesMode = true;
    // The same bytes are read again into the same object. The years become 8 + 7 = 15 and 9 + 7 =
    // 16, counted from the stored values and not from the earlier read.
    nStreamTest::ReadInto(back, bytes, 0);
    EXPECT_EQ(back.GetYearFirstAvailable(), 15);
    EXPECT_EQ(back.GetYearLastAvailable(), 16);
    EXPECT_EQ(back.fRace, 5);
    EXPECT_EQ(back.fText2, "Second");
}

TEST(FighterSpecEntryTest, FromAPFRow)
{
    tSpecEntry pf;
    pf.fRace = 3;
    pf.fClassName = "PF-X";
    pf.fBPV = 44;
    pf.fYearFirstAvailable = 2;
    pf.fYearLastAvailable = 30;
    // A fighter entry can be built from a ship row, which lets PF rows stand in the same list as
    // fighters.
    const tFighterSpecEntry row(pf);
    tFighterSpecEntry expected;
    expected.fRace = 3;
    expected.fName = "PF-X";
    // The point value 44 goes to the sixth place and the years 2 and 30 to the eighth and ninth,
    // where the getters look. The first and last values are 1 although the ship row sets nothing
    // for them.
    expected.fValues = {1, 0, 0, 0, 0, 44, 0, 2, 30, 1};
    EXPECT_TRUE(row == expected);
}

}  // namespace
