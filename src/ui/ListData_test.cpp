// The list values and the ship filter lists over a ship table written as a real file.
#include "ui/ListData.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipTableTestSupport.h"
#include "ui/ShipFilterLists.h"
#include "ui/ShipFilterListsTestSupport.h"
#include "ui/VQXAppConnector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records the codes a value sends, in order. The attach code is left out, so a fresh recorder
// stays empty until the first real change.
struct tListCodes : tNotifiee {
    void mOnNotify(int32_t code) override
    {
        if (code != tNotifier::kAttached)
            fCodes.push_back(code);
    }
    std::vector<int32_t> fCodes;
};

std::vector<std::string> Texts(const tDropListData& list)
{
    std::vector<std::string> texts;
    // GetEntry returns null one past the last entry, which ends the loop; a list without a vector
    // gives an empty result at once.
    for (int32_t i = 0; const tString* entry = list.GetEntry(i); ++i)
        texts.emplace_back(entry->mGetChars());
    return texts;
}

TEST(DropListData, ANewValueHoldsSelectionOneAndTwentyFiveRows)
{
    tDropListData list;
    EXPECT_EQ(list.Get().fSelected, 1);
    EXPECT_EQ(list.Get().fVisibleCount, 25);
    EXPECT_EQ(list.Get().fEntries, nullptr);
    EXPECT_EQ(list.GetEntry(0), nullptr);
}

TEST(DropListData, SettersNotifyOnlyWhatTheyChange)
{
    tDropListData list;
    tListCodes codes;
    list.mAttach(&codes);
    const std::vector<tString> entries = {tString("a"), tString("b")};
    // 1 and 25 are the values a new list already holds, so both setters return before notifying,
    // and SetCommands sends no code at all.
    list.SetSelected(1);
    list.SetVisibleCount(25);
    list.SetCommands(7, 8);
    EXPECT_TRUE(codes.fCodes.empty());
    list.SetSelected(0);
    list.SetVisibleCount(3);
    list.SetEntries(&entries);
    list.NotifyListChanged();
    // The copy carries the commands, the count and the entries pointer along, so setting it back
    // changes just the selection, from 0 to 1.
    tListData record = list.Get();
    record.fSelected = 1;
    list.Set(record);
    // In order: 3 for the selection, 3 for the count, 6 for the new entries, 6 for the explicit
    // call and 3 for the whole record.
    EXPECT_EQ(codes.fCodes, (std::vector<int32_t>{3, 3, 6, 6, 3}));
    EXPECT_EQ(list.Get().fSelectionCommand, 7);
    EXPECT_EQ(list.Get().fOpenCommand, 8);
    EXPECT_EQ(list.Get().fVisibleCount, 3);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.GetEntry(2), nullptr);
    EXPECT_EQ(list.GetEntry(-1), nullptr);
    // codes is declared after list and so destroyed before it; detaching ends the link while both
    // are alive.
    list.mDetach(&codes);
}

using nShipTableTest::Header;
using nShipTableTest::Line;

// Gives each test a loaded ship table and filter lists made anew.
class ShipFilterListsTest : public nShipTableTest::tTableTest {
protected:
    void SetUp() override
    {
        tTableTest::SetUp();
        // The lists are reached through a global accessor, so they are reset before and after a
        // test to keep selections from leaking into the next one.
        ResetShipFilterLists();
        WriteShips(nShipFilterTest::FilterShipTable());
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an unloaded table.
        ASSERT_TRUE(LoadShips());
    }
    void TearDown() override
    {
        ResetShipFilterLists();
        tTableTest::TearDown();
    }
};

TEST_F(ShipFilterListsTest, ListsStartAtRandomWithTheirNamesAndCommands)
{
    tShipFilterLists& lists = ShipFilterLists();
    const std::vector<std::string> races = Texts(lists.RaceList());
    // "Random" takes index 0 and moves each name up by one: 17 races make 18 entries, and entry 17
    // is name 16. The hull list follows the same rule with 21 names and 22 entries.
    ASSERT_EQ(races.size(), 18u);
    EXPECT_EQ(races[0], "Random");
    EXPECT_EQ(races[1], kRaceNames[0]);
    EXPECT_EQ(races[17], kRaceNames[16]);
    const std::vector<std::string> hulls = Texts(lists.HullList());
    ASSERT_EQ(hulls.size(), 22u);
    EXPECT_EQ(hulls[0], "Random");
    EXPECT_EQ(hulls[21], kHullTypeNames[20]);
    EXPECT_EQ(Texts(lists.ClassList()), (std::vector<std::string>{"Random"}));
    const struct {
        tDropListData* fList;
        int32_t fCommand;
        const char* fName;
    } kCases[] = {{&lists.ClassList(), 0x1011E, "ClassList"},
                  {&lists.RaceList(), 0x1011F, "RaceDropList"},
                  {&lists.HullList(), 0x10120, "HullDropList"}};
    for (const auto& c : kCases) {
        // The filter lists start at 0, the "Random" entry, and not at the 1 that a plain list
        // value starts with.
        EXPECT_EQ(c.fList->Get().fSelected, 0) << c.fName;
        EXPECT_EQ(c.fList->Get().fSelectionCommand, c.fCommand) << c.fName;
        EXPECT_EQ(c.fList->Get().fOpenCommand, -1) << c.fName;
        EXPECT_EQ(AppConnector()->FindNamedObject(tString(c.fName)), c.fList) << c.fName;
    }
    // The made lists go with the reset, and their names with them.
    ResetShipFilterLists();
    EXPECT_EQ(AppConnector()->FindNamedObject(tString("ClassList")), nullptr);
}

TEST_F(ShipFilterListsTest, RaceAndHullListTheirClassesInTableOrder)
{
    tShipFilterLists& lists = ShipFilterLists();
    tListCodes codes;
    lists.ClassList().mAttach(&codes);
    // The hull is still at "Random", so the class list is rebuilt with the one entry it had. That
    // rebuild sends the first of the two 6 codes expected below; the hull selection sends the
    // second. No 3 appears because the class selection stays 0.
    lists.SetRaceSelection(2);
    EXPECT_EQ(Texts(lists.ClassList()), (std::vector<std::string>{"Random"}));
    lists.SetHullSelection(3);
    EXPECT_EQ(Texts(lists.ClassList()), (std::vector<std::string>{"Random", "Talon", "Fang", "Claw"}));
    EXPECT_EQ(codes.fCodes, (std::vector<int32_t>{6, 6}));
    // The same race again rebuilds nothing.
    codes.fCodes.clear();
    lists.SetRaceSelection(2);
    EXPECT_TRUE(codes.fCodes.empty());
    lists.ClassList().mDetach(&codes);
}

TEST_F(ShipFilterListsTest, ARandomRaceOrHullLeavesOnlyRandomSelected)
{
    // Both ways of going back to "Random" are tried, each from reset lists; the streamed flag
    // tells which pass failed.
    for (const bool raceFirst : {true, false}) {
        ResetShipFilterLists();
        tShipFilterLists& lists = ShipFilterLists();
        lists.SetRaceSelection(2);
        lists.SetHullSelection(3);
        // Index 2 is "Fang" here, so the selection has to move when the list shrinks to one entry.
        lists.SetClassSelection(2);
        if (raceFirst)
            lists.SetRaceSelection(0);
        else
            lists.SetHullSelection(0);
        EXPECT_EQ(Texts(lists.ClassList()), (std::vector<std::string>{"Random"})) << raceFirst;
        EXPECT_EQ(lists.ClassList().GetSelected(), 0) << raceFirst;
    }
}

TEST_F(ShipFilterListsTest, AClassSelectionPastTheRebuiltListGoesBackToRandom)
{
    tShipFilterLists& lists = ShipFilterLists();
    lists.SetRaceSelection(2);
    lists.SetHullSelection(3);
    lists.SetClassSelection(2);
    // Hull 3 (CA) of race 2 has one class: selection 2 kept would show no text.
    lists.SetHullSelection(4);
    // Two entries leave 0 and 1 as valid indexes, so the old selection 2 falls back to 0.
    EXPECT_EQ(Texts(lists.ClassList()), (std::vector<std::string>{"Random", "Wrong Hull"}));
    EXPECT_EQ(lists.ClassList().GetSelected(), 0);
    // A selection that still lies inside the rebuilt list stays.
    lists.SetHullSelection(3);
    // Index 1 is "Talon" before the hull changes and "Wrong Hull" after it: the index is kept, not
    // the text.
    lists.SetClassSelection(1);
    lists.SetHullSelection(4);
    EXPECT_EQ(lists.ClassList().GetSelected(), 1);
}

TEST_F(ShipFilterListsTest, TheCommandsDriveTheSettersAndTheResetClearsAllThree)
{
    tShipFilterLists& lists = ShipFilterLists();
    // Race and hull go first because they fill the class list. With 2 and 3 it has four entries,
    // so index 3, "Claw", exists when the class command arrives.
    EXPECT_TRUE(lists.ApplyCommand(0x1011F, 2));
    EXPECT_TRUE(lists.ApplyCommand(0x10120, 3));
    EXPECT_TRUE(lists.ApplyCommand(0x1011E, 3));
    EXPECT_EQ(lists.RaceList().GetSelected(), 2);
    EXPECT_EQ(lists.HullList().GetSelected(), 3);
    EXPECT_EQ(lists.ClassList().GetSelected(), 3);
    // A command the lists do not handle is reported as false.
    EXPECT_FALSE(lists.ApplyCommand(0x10122, 1));
    // This one command puts all three selections back to 0, which also shrinks the class list to
    // "Random".
    EXPECT_TRUE(lists.ApplyCommand(0x10121, 0));
    EXPECT_EQ(lists.RaceList().GetSelected(), 0);
    EXPECT_EQ(lists.HullList().GetSelected(), 0);
    EXPECT_EQ(lists.ClassList().GetSelected(), 0);
    EXPECT_EQ(Texts(lists.ClassList()), (std::vector<std::string>{"Random"}));
}

}  // namespace
