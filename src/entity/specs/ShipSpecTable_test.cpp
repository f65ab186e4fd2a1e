/*
 * Tests the loading of the ship table by writing small tables to disk, loading them through
 * ShipSpecManager() and checking the records, notes and checksum that come back. Row and kTitles
 * build the nine-column table shared by several cases, while Spec and Classes read the loaded list
 * by index. The manager and FighterSpecMgr() are reached through global accessors and are tied
 * together: a ship load also asks for the fighter checksum, which ends the ship table's own. Cases
 * about changed files therefore write both tables before loading.
 */
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipTableTestSupport.h"
#include "platform/Crc32.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nShipTableTest::Header;
using nShipTableTest::Line;

// Row fills its cells in this order, so a title added or moved here needs the same change there
// and in the "9 expected" note below.
const std::vector<std::string> kTitles = {"Race",         "Hull Type", "Class",     "Class Type", "BPV",
                                          "Special Role", "Turn mode", "Move Cost", "Size Class"};

std::string Row(const std::string& race, const std::string& name, const std::string& bpv = "100")
{
    // The first test pins the codes these names read as: "CA" is hull 3, "HEAVY_CRUISER" class
    // type 9, "q" role 13 and "b" turn mode 2.
    return Line({race, "CA", name, "HEAVY_CRUISER", bpv, "q", "b", "1.5", "3"});
}

class ShipTable : public nShipTableTest::tTableTest {
protected:
    const tShipSpecs& Spec(int32_t n) const
    {
        // A missing record is reported as a failure with its index, and a blank record is returned
        // so that the checks after it run without following a null pointer.
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        EXPECT_NE(spec, nullptr) << n;
        static const tShipSpecs kNone;
        return spec != nullptr ? *spec : kNone;
    }
    std::vector<std::string> Classes() const
    {
        std::vector<std::string> names;
        // The first index without a record ends the list, so an empty table gives no names.
        for (int32_t i = 0; const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(i); ++i)
            names.push_back(spec->fClassName);
        return names;
    }
};

TEST_F(ShipTable, TitlesInAnyOrderReadTheSameRowsAndUnknownTitlesAreIgnored)
{
    // The line ahead of the header must yield neither a row nor an error.
    WriteShips("a note before the header\n" + Header(kTitles) + Row("Vehlani", "CA1") + Row("Draketh", "CA2"));
    ASSERT_TRUE(LoadShips());
    // Kept to compare with the reordered table. The checksum covers numbers only, so names are
    // compared through Classes().
    const uint32_t first = ShipSpecManager().GetTableCRC();
    ASSERT_EQ(Classes(), (std::vector<std::string>{"CA1", "CA2"}));
    EXPECT_EQ(Spec(1).fRaceType, 1);
    EXPECT_EQ(Spec(0).fHullType, 3);
    EXPECT_EQ(Spec(0).fClassType, 9);
    EXPECT_EQ(Spec(0).fBPV, 100);
    EXPECT_EQ(Spec(0).fSpecialRole, 13);
    EXPECT_EQ(Spec(0).fTurnMode, 2);
    EXPECT_EQ(Spec(0).fMoveCost, 1.5f);
    EXPECT_EQ(Spec(0).fSizeClass, 3);

    // Reordered after "Race", with "race" (case differs) and an unknown title whose cells
    // are ignored, and the cell names in other cases.
    WriteShips(Header({"Race", "BPV", "Class", "race", "Turn mode", "Class Type", "Bogus", "Hull Type", "Move Cost",
                       "Special Role", "Size Class"}) +
               Line({"VEHLANI", "100", "CA1", "Draketh", "B", "heavy_cruiser", "x", "ca", "1.5", "Q", "3"}) +
               Line({"draketh", "100", "CA2", "Vehlani", "b", "Heavy_Cruiser", "y", "CA", "1.5", "q", "3"}));
    ASSERT_TRUE(LoadShips());
    EXPECT_EQ(Classes(), (std::vector<std::string>{"CA1", "CA2"}));
    // The race is part of the checksum, so equality also shows that the second "race" column did
    // not overwrite the first: it would have swapped 0 and 1.
    EXPECT_EQ(ShipSpecManager().GetTableCRC(), first);
    // Class types are outside the checksum. Two kept rows show instead that the names in other
    // cases were recognised, since an unknown one drops its row.
    EXPECT_EQ(ShipSpecManager().GetSpecCount(), 2);
    EXPECT_TRUE(ShipSpecManager().GetNotes().empty());
}

TEST_F(ShipTable, ShieldColumnsStoreHalfTheirValueInTheirFacings)
{
    WriteShips(Header({"Race", "Class", "Class Type", "Shield 1", "Shield 2 _ 6", "Shield 3 _ 5", "Shield 4"}) +
               Line({"Vehlani", "S", "FRIGATE", "-3", "31", "x", "8"}));
    ASSERT_TRUE(LoadShips());
    const tShipSpecs& spec = Spec(0);
    // Halving rounds toward zero: -3 gives -1, not -2, and 31 gives 15. A title naming two facings
    // fills both, and "x" counts as 0.
    EXPECT_EQ(spec.GetShield(1), -1);
    EXPECT_EQ(spec.GetShield(2), 15);
    EXPECT_EQ(spec.GetShield(6), 15);
    EXPECT_EQ(spec.GetShield(3), 0);
    EXPECT_EQ(spec.GetShield(5), 0);
    EXPECT_EQ(spec.GetShield(4), 4);
}

TEST_F(ShipTable, WeaponNumAndArcFillOneMountAndNoArcLeavesTheDefault)
{
    // "Num" and "Arc" repeat, so each belongs to the weapon title before it. "Weapon 12" has a
    // count but no arc column.
    WriteShips(Header({"Race", "Class", "Class Type", "Heavy Weapon 3", "Num", "Arc", "Weapon 12", "Num", "Weapon 20",
                       "Num", "Arc"}) +
               Line({"Vehlani", "W", "FRIGATE", "fus", "2", "NoSuchArc", "Dis1", "4", "PlaR", "1", "fa"}));
    ASSERT_TRUE(LoadShips());
    const tShipSpecs& spec = Spec(0);
    // The members are count, type, arc and shots. An arc name that is not known stores -1, not the
    // default 8.
    EXPECT_EQ(spec.GetWeaponMount(3), (tShipSpecs::tWeaponMount{2, 7, -1, 255}));
    // Without an arc column neither the type "Dis1" nor the count 4 is stored.
    EXPECT_EQ(spec.GetWeaponMount(12), (tShipSpecs::tWeaponMount{0, -1, 8, 255}));
    EXPECT_EQ(spec.GetWeaponMount(20), (tShipSpecs::tWeaponMount{1, 11, 8, 255}));
}

// Rows that are dropped, each with a note naming the file and the line.
struct tDroppedRow {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* fName;
    // Holds the whole line with its line feed, because it is joined directly to the rows around
    // it.
    std::string fLine;
    const char* fNote;
};

class ShipTableDroppedRows : public ShipTable, public ::testing::WithParamInterface<tDroppedRow> {};

TEST_P(ShipTableDroppedRows, AreLeftOutAndNotedWhileTheNextLineIsItsOwnRow)
{
    // The blank line after "A" must produce neither a row nor a note. "D" follows the bad line to
    // show that a short row does not take its missing cells from the next line.
    WriteShips(Header(kTitles) + Row("Vehlani", "A") + "\n" + Row("Vehlani", "B") + Row("Vehlani", "C") +
               GetParam().fLine + Row("Vehlani", "D"));
    ASSERT_TRUE(LoadShips());
    EXPECT_EQ(Classes(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(ShipSpecManager().GetNotes(), (std::vector<std::string>{GetParam().fNote}));
}

// The second row has all nine cells, four of them empty, so it fails on its class type and not on
// its length.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShipTableDroppedRows,
    ::testing::Values(tDroppedRow{"UnknownRace", Row("Klingon", "X"), "shiplist.txt:6: unknown race \"Klingon\""},
                      tDroppedRow{"UnknownClassType", Line({"Vehlani", "CA", "X", "CRUISER", "1", "", "", "", ""}),
                                  "shiplist.txt:6: unknown class type \"CRUISER\""},
                      tDroppedRow{"ShortRow", Line({"Vehlani", "CA", "X"}), "shiplist.txt:6: 3 cells, 9 expected"}),
    [](const ::testing::TestParamInfo<tDroppedRow>& info) { return std::string(info.param.fName); });

TEST_F(ShipTable, LastLineWithoutLineFeedIsRead)
{
    std::string last = Row("Vehlani", "Last");
    // Takes off the line feed that Row puts at the end.
    last.pop_back();
    WriteShips(Header(kTitles) + Row("Vehlani", "First") + last);
    ASSERT_TRUE(LoadShips());
    EXPECT_EQ(Classes(), (std::vector<std::string>{"First", "Last"}));
}

TEST_F(ShipTable, EndLastOnItsLineEndsTheHeaderAndTheNextLineIsARow)
{
    std::string header = Line(kTitles);
    // Inserted before the closing line feed, so "End" becomes one more tab-separated cell of the
    // title line.
    header.insert(header.size() - 1, "\tEnd");
    WriteShips(header + Row("Vehlani", "First"));
    ASSERT_TRUE(LoadShips());
    EXPECT_EQ(Classes(), (std::vector<std::string>{"First"}));
}

TEST_F(ShipTable, FindSpecReturnsTheFirstOfTwoRowsAndNothingForAnEmptyName)
{
    // The two rows share a name and differ in BPV, which tells which one was found.
    WriteShips(Header(kTitles) + Row("Vehlani", "Twin", "1") + Row("Draketh", "Twin", "2"));
    ASSERT_TRUE(LoadShips());
    tShipSpecs out;
    ASSERT_TRUE(ShipSpecManager().FindSpec("Twin", out));
    EXPECT_EQ(out.fBPV, 1);
    // A table row keeps the squadron defaults.
    EXPECT_EQ(out.fFighterHitPoints, 1);
    EXPECT_EQ(out.fSquadronField1, 5);
    EXPECT_EQ(out.fSquadronField2, 1);
    EXPECT_EQ(out.fMaxEccm, 1000);
    EXPECT_EQ(out.fMaxEcm, 1000);
    EXPECT_EQ(out.fMaxSpeed, 31);
    // Loading the ship table asked for the fighter checksum; ask afresh.
    FighterSpecMgr().Reset();
    EXPECT_FALSE(ShipSpecManager().FindSpec("", out));
    EXPECT_FALSE(ShipSpecManager().FindSpec(nullptr, out));
    // Empty and null names are refused before the fighter table is needed. Only the search for an
    // unknown name loads it.
    EXPECT_FALSE(FighterSpecMgr().IsLoaded());
    EXPECT_FALSE(ShipSpecManager().FindSpec("Nothing", out));
    EXPECT_TRUE(FighterSpecMgr().IsLoaded());
}

TEST_F(ShipTable, ListClassNamesWritesTheRaceAndHullsNamesIntoSlots)
{
    WriteShips(Header(kTitles) + Row("Vehlani", "One") + Row("Draketh", "Other") + Row("Vehlani", "Two") +
               Row("Vehlani", "Three"));
    ASSERT_TRUE(LoadShips());
    char slots[16];
    // The filler shows which bytes the call leaves alone.
    std::memset(slots, 'x', sizeof slots);
    // Three names match race 0 and hull 3, but two slots of 5 bytes end at byte 10, where "Three"
    // would have begun.
    EXPECT_EQ(ShipSpecManager().ListClassNames(0, 3, slots, 2, 5), 2);
    EXPECT_STREQ(slots, "One");
    EXPECT_STREQ(slots + 5, "Two");
    EXPECT_EQ(slots[10], 'x');
    // Narrow slots cut the names, each terminated.
    EXPECT_EQ(ShipSpecManager().ListClassNames(0, 3, slots, 3, 3), 3);
    EXPECT_STREQ(slots + 6, "Th");
    // The length is given because the expected text contains zero bytes: three slots of 3 bytes
    // make 9.
    EXPECT_EQ(std::string(slots, 9), std::string("On\0Tw\0Th\0", 9));
}

TEST_F(ShipTable, NumbersSaturateRealsStayFiniteAndTextsAreCut)
{
    const std::string longName(300, 'g');
    WriteShips(Header({"Race", "Class", "Class Type", "BPV", "Armor", "Move Cost", "Ship Cost", "Cargo", "Geometry",
                       "Size Class"}) +
               Line({"Vehlani", "N", "PF", "99999999999", "-99999999999", "inf", "1e50", "12abc", longName, "x"}) +
               Line({"Vehlani", "M", "PF", "+7", "-0", "nan", "-2.5e1", "0x10", "g", ""}));
    ASSERT_TRUE(LoadShips());
    // Whole numbers beyond 32 bits stop at the nearest limit.
    EXPECT_EQ(Spec(0).fBPV, INT32_MAX);
    EXPECT_EQ(Spec(0).fArmor, INT32_MIN);
    EXPECT_EQ(Spec(0).fMoveCost, 0.0f);
    // 1e50 is too large for a float and becomes 0, as "inf" and "nan" do.
    EXPECT_EQ(Spec(0).fShipCost, 0.0f);
    // Digits are read up to the first other character, so "12abc" gives 12 and "0x10" gives 0.
    EXPECT_EQ(Spec(0).fCargo, 12);
    EXPECT_EQ(std::strlen(Spec(0).fGeometryFileName), 255u);
    // An unreadable or empty size class becomes 4, not the record's initial 0.
    EXPECT_EQ(Spec(0).fSizeClass, 4);
    EXPECT_EQ(Spec(1).fBPV, 7);
    EXPECT_EQ(Spec(1).fMoveCost, 0.0f);
    EXPECT_EQ(Spec(1).fShipCost, -25.0f);
    EXPECT_EQ(Spec(1).fCargo, 0);
    EXPECT_EQ(Spec(1).fSizeClass, 4);
}

TEST_F(ShipTable, ChecksumIsTheCrcOfEveryGoodRowThenTheFighterChecksum)
{
    WriteFighters(
        "h1\nh2\nVehlani F 10 0 Dis1 FA 1 0 x x 0 0 x x 0 0 x x 0 0 x x 0 2 0 0 0 0 4 1 2000 999 1 F f.mod\n");
    WriteShips(Header(kTitles) + Row("Vehlani", "A", "5") + Row("Nobody", "Dropped") + Row("Draketh", "B", "6"));
    ASSERT_TRUE(LoadShips());
    ASSERT_EQ(ShipSpecManager().GetSpecCount(), 2);
    const uint32_t fighters = FighterSpecMgr().GetChecksum();
    // A zero here would make the fighter part of the sum a weak check.
    EXPECT_NE(fighters, 0u);

    // Rows go in by table order, the dropped one adds nothing, and the fighter checksum comes
    // last.
    nPlatform::tCrc32 rows;
    Spec(0).AddToCRC(rows);
    Spec(1).AddToCRC(rows);
    rows.AddU32(fighters);
    EXPECT_EQ(ShipSpecManager().GetTableCRC(), rows.Value());
    // The same bytes checked bit by bit: two rows of 608 bytes and 4 of the fighters'.
    std::vector<uint8_t> bytes = nShipTableTest::ChecksumBytes(Spec(0));
    const std::vector<uint8_t> second = nShipTableTest::ChecksumBytes(Spec(1));
    bytes.insert(bytes.end(), second.begin(), second.end());
    nShipTableTest::PutU32(bytes, fighters);
    ASSERT_EQ(bytes.size(), 2 * 608u + 4u);
    EXPECT_EQ(ShipSpecManager().GetTableCRC(), nShipTableTest::BitwiseCrc32(bytes));
}

TEST_F(ShipTable, MissingFileKeepsListAndChecksumAndAnEmptyOneGivesZero)
{
    WriteShips(Header(kTitles) + Row("Vehlani", "A"));
    ASSERT_TRUE(LoadShips());
    const uint32_t checksum = ShipSpecManager().GetTableCRC();
    // Must not be zero, or the checks below could not tell a kept checksum from a cleared one.
    ASSERT_NE(checksum, 0u);
    EXPECT_FALSE(ShipSpecManager().Load("assets/specs", "nosuch.txt"));
    EXPECT_FALSE(ShipSpecManager().Load("nosuch", "shiplist.txt"));
    EXPECT_EQ(ShipSpecManager().GetTableCRC(), checksum);
    EXPECT_EQ(Classes(), (std::vector<std::string>{"A"}));

    WriteShips("", "assets/specs/empty.txt");
    EXPECT_TRUE(ShipSpecManager().Load("assets/specs", "empty.txt"));
    EXPECT_EQ(ShipSpecManager().GetTableCRC(), 0u);
}

TEST_F(ShipTable, FileAndFoldersAreFoundWithoutRegardToCase)
{
    WriteShips(Header(kTitles) + Row("Vehlani", "A"), "Assets/Specs/SHIPLIST.TXT");
    ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    EXPECT_EQ(Classes(), (std::vector<std::string>{"A"}));
    // The path is reported as spelled on disk, not as passed to Load.
    EXPECT_EQ(ShipSpecManager().GetTablePath(), fFolder.Path() + "/Assets/Specs/SHIPLIST.TXT");
}

TEST_F(ShipTable, ChangingOneCellOfEitherFileIsAChange)
{
    const std::string fighters = "h1\nh2\nVehlani F 10 0 Dis1 FA 1 0 x x 0 0 x x 0 0 x x 0 0 x x 0 2 0 0 0 0 4 1 "
                                 "2000 999 1 F f.mod\n";
    WriteFighters(fighters);
    WriteShips(Header(kTitles) + Row("Vehlani", "A", "5"));
    ASSERT_TRUE(LoadShips());
    EXPECT_FALSE(ShipSpecManager().HasTableChanged());
    WriteShips(Header(kTitles) + Row("Vehlani", "A", "6"));
    EXPECT_TRUE(ShipSpecManager().HasTableChanged());
    WriteShips(Header(kTitles) + Row("Vehlani", "A", "5"));
    // Restoring the old cell clears the change, so the check compares with the loaded checksum and
    // does not adopt the one it just saw.
    EXPECT_FALSE(ShipSpecManager().HasTableChanged());
    std::string changed = fighters;
    // Both texts are 12 characters long, so just the one cell turns from 2 to 3.
    changed.replace(changed.find(" 2 0 0 0 0 4"), 12, " 3 0 0 0 0 4");
    WriteFighters(changed);
    EXPECT_TRUE(ShipSpecManager().HasTableChanged());
    // The fighter table's reload keeps its new checksum: the change is told once, while
    // a changed ship table is told at every check until it is restored.
    EXPECT_FALSE(ShipSpecManager().HasTableChanged());
    WriteShips(Header(kTitles) + Row("Vehlani", "A", "6"));
    EXPECT_TRUE(ShipSpecManager().HasTableChanged());
    EXPECT_TRUE(ShipSpecManager().HasTableChanged());
    WriteShips(Header(kTitles) + Row("Vehlani", "A", "5"));
    EXPECT_FALSE(ShipSpecManager().HasTableChanged());
}

}  // namespace
