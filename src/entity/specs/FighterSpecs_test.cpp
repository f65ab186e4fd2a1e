/*
 * Tests the fighter table through real text: a test writes a small table with WriteFighters, then
 * questions the process's FighterSpecMgr, which loads it at the first question. The table must
 * therefore be written before any query, or the load has already happened without it. Fighter and
 * kNumbers supply well-formed lines, so that a test spells out just the part it is about. The last
 * two tests add a ship table, to check the PF list and the ship lookup that falls back to a
 * squadron.
 */
#include "entity/specs/FighterSpecs.h"

#include "entity/specs/ShipTableTestSupport.h"
#include "platform/Crc32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A fighter line: race, name, speed, five mounts (the first given, four empty), the ten
// numbers from the hit points on, the UI name and the model.
std::string Fighter(const std::string& race, const std::string& name, const std::string& firstMount,
                    const std::string& numbers, const std::string& ui = "UI", const std::string& model = "f.mod")
{
    // The x stands in the weapon and arc columns and matches no code, so an empty mount reads as
    // number 0, type 0, arc -1 and 0 shots.
    return race + " " + name + " 12 " + firstMount + " 0 x x 0 0 x x 0 0 x x 0 0 x x 0 " + numbers + " " + ui + " " +
           model + "\n";
}

// Load skips two lines by count, whatever they hold, so a table without this header would lose its
// first two fighters.
const std::string kHeader = "Race Name Speed ...\n---\n";
// Hit points 2, ADD_6 1, 0, ECM 3, ECCM 4, BPV 5, value 6, year 2260, 999, value 7.
const std::string kNumbers = "2 1 0 3 4 5 6 2260 999 7";

class FighterTable : public nShipTableTest::tTableTest {};

TEST_F(FighterTable, SquadronOfThreeCarriesFifteenMountsAndThreeTimesTheValues)
{
    WriteFighters(kHeader + Fighter("Draketh", "F", "1 Dis1 FA 4", kNumbers));
    tShipSpecs out;
    ASSERT_TRUE(FighterSpecMgr().FindSquadronSpec("F:3", out));
    EXPECT_STREQ(out.fClassName, "F");
    EXPECT_STREQ(out.fFullName, "F");
    EXPECT_STREQ(out.fUIName, "UI");
    EXPECT_STREQ(out.fGeometryFileName, "f.mod");
    EXPECT_EQ(out.fRaceType, 1);
    // 19 is kHullFTR, preset by FindSquadronSpec and kept because "F" does not end in "SH".
    EXPECT_EQ(out.fHullType, 19);
    // BPV 5 times three fighters; the hit points below stay at the 2 of one fighter.
    EXPECT_EQ(out.fBPV, 15);
    EXPECT_EQ(out.fADD_6, 3);
    EXPECT_EQ(out.fExtraDamage, 3);
    EXPECT_EQ(out.fDroneControl, 6);
    EXPECT_EQ(out.fFirstYearAvailable, 2260);
    EXPECT_EQ(out.fLastYearAvailable, 999);
    // Comes from the presets, not from the table; 0.25 is exact in binary, so plain equality
    // holds.
    EXPECT_EQ(out.fMoveCost, 0.25f);
    EXPECT_EQ(out.fFighterHitPoints, 2);
    EXPECT_EQ(out.fMaxEcm, 3);
    EXPECT_EQ(out.fMaxEccm, 4);
    EXPECT_EQ(out.fSquadronField1, 6);
    EXPECT_EQ(out.fSquadronField2, 7);
    EXPECT_EQ(out.fMaxSpeed, 12);
    for (int32_t m = 1; m <= 25; ++m) {
        // Three fighters fill mounts 1 to 15, and each one's armed mount comes first in its five:
        // 1, 6 and 11. Mounts 16 to 25 must keep their defaults.
        const bool first = m <= 15 && m % 5 == 1;
        const bool empty = m <= 15 && !first;
        // The expected mount is number 1, Dis1 as type 2, FA as arc 8, and 4 shots.
        if (first)
            EXPECT_EQ(out.GetWeaponMount(m), (tShipSpecs::tWeaponMount{1, 2, 8, 4})) << m;
        else if (empty)
            EXPECT_EQ(out.GetWeaponMount(m), (tShipSpecs::tWeaponMount{0, 0, -1, 0})) << m;
        else
            EXPECT_EQ(out.GetWeaponMount(m), tShipSpecs::tWeaponMount{}) << m;
    }
}

struct tSquadronName {
    // Becomes the end of the test's name, where GoogleTest takes no colon or space; the squadron
    // name itself therefore has a field of its own.
    const char* fName;
    std::string fSquadron;
    bool fFound;
    // Compared only when the squadron is found.
    int32_t fExtraDamage;
};

class FighterSquadronNames : public FighterTable, public ::testing::WithParamInterface<tSquadronName> {};

TEST_P(FighterSquadronNames, GiveTheirCount)
{
    // The second fighter is really named ":F", so the leading colon case can succeed only if the
    // whole text is taken as the name.
    WriteFighters(kHeader + Fighter("Vehlani", "F", "1 Dis1 FA 4", kNumbers) +
                  Fighter("Vehlani", ":F", "1 Dis1 FA 4", kNumbers));
    tShipSpecs out;
    EXPECT_EQ(FighterSpecMgr().FindSquadronSpec(GetParam().fSquadron, out), GetParam().fFound);
    if (GetParam().fFound) {
        EXPECT_EQ(out.fExtraDamage, GetParam().fExtraDamage);
    }
}

// "F:12" counts 1 because a single digit is read. "F:x" and "F:0" both give 0 and are refused
// before the table is searched, while "G:2" has a good count and fails in the search.
INSTANTIATE_TEST_SUITE_P(
    Names, FighterSquadronNames,
    ::testing::Values(tSquadronName{"Alone", "F", true, 1}, tSquadronName{"Zero", "F:0", false, 0},
                      tSquadronName{"Twelve", "F:12", true, 1}, tSquadronName{"NotADigit", "F:x", false, 0},
                      tSquadronName{"LeadingColon", ":F", true, 1}, tSquadronName{"Unknown", "G:2", false, 0},
                      tSquadronName{"Empty", "", false, 0}),
    [](const ::testing::TestParamInfo<tSquadronName>& info) { return std::string(info.param.fName); });

TEST_F(FighterTable, NameEndingInShIsAShuttle)
{
    WriteFighters(kHeader + Fighter("Vehlani", "VSH", "1 Dis1 FA 4", kNumbers));
    tShipSpecs out;
    ASSERT_TRUE(FighterSpecMgr().FindSquadronSpec("VSH", out));
    // 20 is kHullSHT, which replaces the preset fighter hull.
    EXPECT_EQ(out.fHullType, 20);
}

TEST_F(FighterTable, SevenFightersCountAllButWriteNoMountBeyondTwentyFive)
{
    WriteFighters(kHeader + Fighter("Vehlani", "F", "1 Dis1 FA 4", kNumbers));
    tShipSpecs out;
    ASSERT_TRUE(FighterSpecMgr().FindSquadronSpec("F:7", out));
    // The values count all seven fighters, 7 * 5 = 35, though only five of them fit into the
    // mounts.
    EXPECT_EQ(out.fBPV, 35);
    EXPECT_EQ(out.fADD_6, 7);
    EXPECT_EQ(out.fExtraDamage, 7);
    // The fifth fighter starts at 5 * 4 + 1 = 21 and is the last to fit; the sixth would start at
    // 26, which reads back as a default mount.
    EXPECT_EQ(out.GetWeaponMount(21), (tShipSpecs::tWeaponMount{1, 2, 8, 4}));
    EXPECT_EQ(out.GetWeaponMount(26), tShipSpecs::tWeaponMount{});
}

TEST_F(FighterTable, LinesReadTheirFieldsAsTheTableSays)
{
    // The first line ends in a carriage return, which counts as white space and so does not stick
    // to the model name.
    WriteFighters(kHeader +
                  // Two adjacent tabs read as one 0 cell: the hit points.
                  "Klingon\tT\t9\t2\tnosuch\tnoarc\t300\t0\tx\tx\t0\t0\tx\tx\t0\t0\tx\tx\t0\t0\tx\tx\t0\t\t0\t0\t0\t0"
                  "\t1\t0\t0\t999\t1\tUI\tt.mod\r\n" +
                  // Six values summing to 0: no record.
                  Fighter("Vehlani", "Nil", "1 Dis1 FA 4", "0 0 0 0 0 0 6 0 999 7") + "\n   \n" +
                  // The last line, without line feed.
                  "Sevrani L 5 1 PlaR FH 1 0 x x 0 0 x x 0 0 x x 0 0 x x 0 1 0 0 0 0 1 0 0 999 1 0 l.mod");
    const std::vector<tFighterSpec>& records = FighterSpecMgr().GetRecords();
    // Only T and L remain: Nil sums to 0, and the empty line and the line of blanks have no words.
    ASSERT_EQ(records.size(), 2u);
    const tFighterSpec& t = records[0];
    // The race is not in kRaceNames, so it falls back to 0 instead of dropping the line.
    EXPECT_EQ(t.fRace, 0);
    EXPECT_EQ(t.fName, "T");
    EXPECT_EQ(t.fMount[0].fNumber, 2);
    EXPECT_EQ(t.fMount[0].fWeaponType, 0);
    EXPECT_EQ(t.fMount[0].fArc, -1);
    EXPECT_EQ(t.fMount[0].fNumberOfShots, 300 & 0xFF);
    EXPECT_EQ(t.fHitPoints, 0);
    // Shows that the empty cell held its place: had the two tabs counted as one gap, the 1 would
    // have landed in fMaxEccm and left 0 here.
    EXPECT_EQ(t.fBPV, 1);
    EXPECT_EQ(t.fGeometryFileName, "t.mod");
    EXPECT_EQ(records[1].fName, "L");
    EXPECT_EQ(records[1].fRace, 2);
    EXPECT_EQ(records[1].fUIName, "0");
}

TEST_F(FighterTable, NumberThatCannotBeReadStopsTheLine)
{
    tFighterSpec spec;
    // "nope" stands where the second mount's number belongs, so reading ends there and the 9s are
    // never used. The line is still valid, since the default hit points 1 and BPV 1 sum to 2.
    EXPECT_TRUE(ReadFighterLine("Vehlani Short 7 1 Dis1 FA 2 nope 9 9 9", spec));
    EXPECT_EQ(spec.fMaxSpeed, 7);
    EXPECT_EQ(spec.fMount[0].fNumber, 1);
    EXPECT_EQ(spec.fMount[1].fNumber, 0);
    EXPECT_EQ(spec.fHitPoints, 1);
    EXPECT_EQ(spec.fColumn32, 999);
    // A line without words returns before any field is written.
    EXPECT_FALSE(ReadFighterLine("", spec));
}

TEST_F(FighterTable, EachRecordAddsItsHundredAndSeventeenBytes)
{
    WriteFighters(kHeader + Fighter("Draketh", "F", "1 Dis1 FA 4", kNumbers) +
                  Fighter("Vehlani", "G", "2 PlaR FH 1", kNumbers));
    const uint32_t checksum = FighterSpecMgr().GetChecksum();
    // Rebuilds the hashed bytes in the order of AddToCRC; a field added there or moved must be
    // changed here too.
    std::vector<uint8_t> bytes;
    for (const tFighterSpec& record : FighterSpecMgr().GetRecords()) {
        for (int32_t value :
             {record.fRace, record.fMaxSpeed, record.fHitPoints, record.fADD_6, record.fColumn26, record.fMaxEcm,
              record.fMaxEccm, record.fBPV, record.fSquadronValue1, record.fFirstYearAvailable, record.fColumn32,
              record.fSquadronValue2, record.fDroneControl})
            nShipTableTest::PutU32(bytes, static_cast<uint32_t>(value));
        for (const tShipSpecs::tWeaponMount& mount : record.fMount) {
            nShipTableTest::PutU32(bytes, static_cast<uint32_t>(mount.fNumber));
            nShipTableTest::PutU32(bytes, static_cast<uint32_t>(mount.fWeaponType));
            nShipTableTest::PutU32(bytes, static_cast<uint32_t>(mount.fArc));
            bytes.push_back(mount.fNumberOfShots);
        }
    }
    // 13 numbers of 4 bytes and 5 mounts of 13 bytes for each of the two records.
    ASSERT_EQ(bytes.size(), 2 * 117u);
    EXPECT_EQ(checksum, nShipTableTest::BitwiseCrc32(bytes));
    // The file was not rewritten, so reading it again gives the same checksum.
    EXPECT_FALSE(FighterSpecMgr().HasChanged());
}

TEST_F(FighterTable, MissingFileFindsNothingAndCountsAsAChange)
{
    // No table is written here. The failed load leaves checksum 0, and HasChanged returns true
    // because the file does not open, not because the checksums differ.
    tShipSpecs out;
    EXPECT_FALSE(FighterSpecMgr().FindSquadronSpec("F", out));
    EXPECT_EQ(FighterSpecMgr().GetChecksum(), 0u);
    EXPECT_TRUE(FighterSpecMgr().HasChanged());
}

TEST_F(FighterTable, FighterListLeavesOutHiddenAndLaterCraftAndAppendsThePFs)
{
    // Each fighter but A breaks one condition for race 0 in 2260: Hidden has UI name "0", Later
    // comes in 2270, and Other is of race 1.
    WriteFighters(kHeader + Fighter("Vehlani", "A", "1 Dis1 FA 4", "1 0 0 0 0 1 0 2250 999 1") +
                  Fighter("Vehlani", "Hidden", "1 Dis1 FA 4", "1 0 0 0 0 1 0 2250 999 1", "0") +
                  Fighter("Vehlani", "Later", "1 Dis1 FA 4", "1 0 0 0 0 1 0 2270 999 1") +
                  Fighter("Draketh", "Other", "1 Dis1 FA 4", "1 0 0 0 0 1 0 2250 999 1"));
    // Of these only PF-A is listed for 2260: CA is of another class type, and PF-L comes in 2280.
    WriteShips(nShipTableTest::Header({"Race", "Class", "Class Type", "Year First Available"}) +
               nShipTableTest::Line({"Vehlani", "PF-A", "PF", "2255"}) +
               nShipTableTest::Line({"Vehlani", "CA", "HEAVY_CRUISER", "2255"}) +
               nShipTableTest::Line({"Vehlani", "PF-L", "PF", "2280"}));
    ASSERT_TRUE(LoadShips());
    EXPECT_EQ(FighterSpecMgr().BuildFighterList(0, 2260, true, true), (std::vector<std::string>{"A", "PF-A"}));
    EXPECT_EQ(FighterSpecMgr().BuildFighterList(0, 2260, false, true), (std::vector<std::string>{"PF-A"}));
    // By 2300 Later has arrived; PF-L has too, but PFs are not asked for.
    EXPECT_EQ(FighterSpecMgr().BuildFighterList(0, 2300, true, false), (std::vector<std::string>{"A", "Later"}));
}

TEST_F(FighterTable, ShipLookupFallsBackToTheSquadron)
{
    WriteFighters(kHeader + Fighter("Vehlani", "F", "1 Dis1 FA 4", kNumbers));
    WriteShips(nShipTableTest::Header({"Race", "Class", "Class Type"}) +
               nShipTableTest::Line({"Vehlani", "CA", "HEAVY_CRUISER"}));
    ASSERT_TRUE(LoadShips());
    tShipSpecs out;
    // The ship table holds only CA, so the answer must come from the fighter table: BPV 2 * 5 =
    // 10, with the speed of a single fighter.
    ASSERT_TRUE(ShipSpecManager().FindSpec("F:2", out));
    EXPECT_EQ(out.fBPV, 10);
    EXPECT_EQ(out.fMaxSpeed, 12);
}

}  // namespace
