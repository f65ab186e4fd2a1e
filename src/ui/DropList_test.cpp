/*
 * Opens, picks from and closes a drop-down list on a test stage and checks the rows it shows and
 * the commands it posts. The fixture holds the model fData, the entries and the list; Make joins
 * them, and tests then press the list or a row and read the results from the list and from the
 * recorded commands. The stage must be current before a list is made, and the list goes before the
 * stage does. The rows are separate objects parented to the stage, so several checks are about who
 * deletes them and how long they live.
 */
#include "ui/DropList.h"

#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDropListTest {

constexpr int32_t kRow = 10;
constexpr uint32_t kPick = 0x10120;
constexpr uint32_t kOpenCommand = 0x10200;

std::vector<tString> Entries(int32_t count)
{
    std::vector<tString> entries;
    for (int32_t i = 0; i < count; ++i)
        entries.emplace_back(("entry" + std::to_string(i)).c_str());
    return entries;
}

class DropListTest : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        // The base sets up first, since the list tests use the stage it provides; TearDown runs in
        // the reverse order.
        WidgetTest::SetUp();
        SetCurrentUIStage(&fStage);
        fData.SetCommands(static_cast<int32_t>(kPick), static_cast<int32_t>(kOpenCommand));
    }
    void TearDown() override
    {
        // The list is destroyed while fStage is still the current stage, before the base takes its
        // own state down.
        fList.reset();
        SetCurrentUIStage(nullptr);
        WidgetTest::TearDown();
    }
    // A list one row high at y, over count entries with the selection.
    tDropList& Make(int32_t y, int32_t count, int32_t selected)
    {
        // fData gets the address of fEntries, not a temporary, so the strings live in the fixture
        // for as long as the list may read them. Calling Make again destroys the previous list and
        // refills the same vector.
        fEntries = Entries(count);
        fList = std::make_unique<tDropList>();
        fList->mMoveTo(20, y);
        fList->mSetBounds(20, y, 120, y + kRow);
        fData.mAttach(fList.get());
        fData.SetEntries(&fEntries);
        fData.SetSelected(selected);
        return *fList;
    }
    std::vector<int32_t> Rows() const
    {
        std::vector<int32_t> rows;
        for (const auto& item : fList->mGetItems())
            rows.push_back(item->mGetIndex());
        return rows;
    }

    // Members are destroyed in reverse order, so a list still held would go before the entries and
    // the model it is attached to.
    tDropListData fData;
    std::vector<tString> fEntries;
    std::unique_ptr<tDropList> fList;
};

TEST_F(DropListTest, TheOpenColumnShowsTheRowsAroundTheSelection)
{
    struct tCase {
        int32_t fY;
        int32_t fCount;
        int32_t fSelected;
        int32_t fFirst;
        int32_t fLast;
    };
    // Every range that is not cut by the entry count spans 25 rows. In the third case 12 rows
    // above 58 would start at 46 and end at 70, past the last entry 59, so the range moves back to
    // 35. In the fourth, 30 - 12 = 18 and 18 + 24 = 42.
    const std::vector<tCase> cases = {
        {3 * kRow, 40, 10, 8, 32},  // three rows below the top: two rows above the selection
        {400, 10, 2, 0, 9},         // ten entries, the third selected
        {1000, 60, 58, 35, 59},     // moved back so that the last row is the last entry
        {1000, 60, 30, 18, 42},     // half the visible count above
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fY << " " << c.fCount << " " << c.fSelected);
        tDropList& list = Make(c.fY, c.fCount, c.fSelected);
        list.mPress(tPoint16{});
        ASSERT_TRUE(list.mIsOpen());
        EXPECT_EQ(list.mGetFirstShown(), c.fFirst);
        EXPECT_EQ(list.mGetLastShown(), c.fLast);
        std::vector<int32_t> expected;
        for (int32_t i = c.fFirst; i <= c.fLast; ++i)
            expected.push_back(i);
        EXPECT_EQ(Rows(), expected);
        // The rows lie one under the other, the selected one just below the list.
        const auto& items = list.mGetItems();
        for (std::size_t i = 1; i < items.size(); ++i)
            EXPECT_EQ(items[i]->mGetPosition().fY, items[i - 1]->mGetPosition().fY + kRow) << i;
        // In the first case the selected row has index 10 - 8 = 2 in the shown rows and lies at 30
        // + 10 = 40, which puts row 8 at 20, above the list itself.
        EXPECT_EQ(items[static_cast<std::size_t>(c.fSelected - c.fFirst)]->mGetPosition().fY, c.fY + kRow);
        EXPECT_EQ(items.front()->mGetParent(), &fStage);
    }
    // A row the stage deletes with its objects leaves the list.
    delete fList->mGetItems().front();
    // The last case showed 42 - 18 + 1 = 25 rows, so 24 remain, which is exactly last minus first.
    EXPECT_EQ(static_cast<int32_t>(fList->mGetItems().size()), cases.back().fLast - cases.back().fFirst);
}

TEST_F(DropListTest, PressingOpensAndClosesAndARowPostsItsIndex)
{
    tDropList& list = Make(400, 5, 1);
    list.mPress(tPoint16{});
    ASSERT_TRUE(list.mIsOpen());
    // The pointer is taken before the press and read after the list has closed, which works only
    // because closing hides the rows and does not delete them.
    const tDropItem* third = list.mGetItems()[2];
    EXPECT_EQ(third->mGetIndex(), 2);
    list.mGetItems()[2]->mPress(tPoint16{});
    EXPECT_FALSE(list.mIsOpen());
    EXPECT_FALSE(third->mIsShown()) << "the rows stay hidden until the next opening";
    // Opening posts the open command once, and closing through a row posts the pick with index 2
    // but no second open command.
    const std::vector<std::pair<uint32_t, tUICommandData>> posted = {{kOpenCommand, {0, 0, 0}}, {kPick, {2, 0, 0}}};
    EXPECT_EQ(nGlueTest::RecordedCommandData(), posted);
    EXPECT_EQ(list.mGetShownData().fSelected, 1) << "the model decides";
    fData.SetSelected(2);
    EXPECT_EQ(list.mGetShownData().fSelected, 2);
    list.mPress(tPoint16{});
    list.mPress(tPoint16{});
    EXPECT_FALSE(list.mIsOpen());
    // Two commands from the first round, then one for opening and one for closing by the list
    // itself.
    EXPECT_EQ(nGlueTest::RecordedCommandData().size(), 4u) << "the open command at opening and at closing";
}

TEST_F(DropListTest, AOneEntryListClosesAtOnceAndNewEntriesCloseAnOpenList)
{
    tDropList& single = Make(400, 1, 0);
    single.mPress(tPoint16{});
    EXPECT_FALSE(single.mIsOpen());
    EXPECT_EQ(nGlueTest::RecordedCommands(), std::vector<uint32_t>{kOpenCommand});
    // This destroys the list that single refers to, so single must not be used from here on.
    tDropList& list = Make(400, 5, 0);
    list.mPress(tPoint16{});
    ASSERT_TRUE(list.mIsOpen());
    fData.NotifyListChanged();
    EXPECT_FALSE(list.mIsOpen());
}

// A stage that deletes its objects, the list before its rows (as a cleared stage may
// take them): the list deletes its rows, and the stage does not delete them again.
TEST_F(DropListTest, AStageDeletingAnOpenedListBeforeItsRowsDeletesEachOnce)
{
    // Not held in fList, because the stage deletes it below and a second owner would delete it
    // twice.
    auto* list = new tDropList;
    fStage.mAddChild(list);
    fEntries = Entries(5);
    list->mMoveTo(20, 400);
    list->mSetBounds(20, 400, 120, 400 + kRow);
    fData.mAttach(list);
    fData.SetEntries(&fEntries);
    list->mPress(tPoint16{});
    ASSERT_EQ(list->mGetItems().size(), 5u);
    // A copy of the row pointers, since the list's own vector is gone once the list is deleted.
    const std::vector<tDropItem*> rows = list->mGetItems();
    list->mClose();
    fStage.mDeferDelete(list);
    for (tDropItem* row : rows)
        fStage.mDeferDelete(row);
    fStage.mDeletePending();
    EXPECT_EQ(fStage.mGetFirstChild(), nullptr);
}

TEST_F(DropListTest, AListOfNoHeightOpensNothing)
{
    tDropList& list = Make(400, 5, 0);
    // Top and bottom are both 400, which replaces the height of one row that Make had set.
    list.mSetBounds(20, 400, 120, 400);
    list.mPress(tPoint16{});
    EXPECT_TRUE(list.mGetItems().empty());
}

TEST_F(DropListTest, ARowRepeatsItsMiddlePieceToHoldTheText)
{
    tDropList& list = Make(400, 1, 0);
    tDropPieces pieces;
    pieces.fBase.fHotX = 1;
    pieces.fLeft = {&kRow, 4, 10, 0, 0};
    pieces.fMiddle = {&kRow, 6, 10, 0, 0};
    pieces.fRight = {&kRow, 4, 10, 0, 0};
    const tDropItem wide(list, 0, tString("x"), pieces, 30, 40, 40);
    // The width is 4 + 6 * 6 + 4 = 44, enough for the 40 asked for; five middle pieces would give
    // 38. For 10 a single middle piece is enough: 4 + 6 + 4 = 14.
    EXPECT_EQ(wide.mGetMiddleCount(), 6);
    EXPECT_EQ(Rect16Width(wide.mGetBounds()), 44);
    EXPECT_EQ(Rect16Height(wide.mGetBounds()), 10);
    const tDropItem narrow(list, 0, tString("x"), pieces, 30, 40, 10);
    EXPECT_EQ(narrow.mGetMiddleCount(), 1);
    EXPECT_EQ(Rect16Width(narrow.mGetBounds()), 14);
}

}  // namespace nDropListTest
