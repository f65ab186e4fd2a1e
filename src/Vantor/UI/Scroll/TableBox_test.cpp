/*
 * Checks the grid layout by loading tables from a cast written for each case and comparing the
 * bounds of the resulting objects. The parameters are read in AddAssets, which the base fixture
 * runs before it opens the cast, so each case has its own table asset by the time the test body
 * creates the object. One suite covers grid and cell alignment with fixed object sizes; the other
 * covers grids that have no objects or fewer cells than positions.
 */
#include "Vantor/UI/Scroll/TableBox.h"

#include "Vantor/UI/Scroll/ScrollTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Rectangles are left, top, right, bottom, so {5, 5, 35, 15} is 30 wide and 10 high. At most one
// of fFlags and fAlignA is non-zero in a case, which keeps the two alignments apart.
struct tTableCase {
    const char* fName;
    uint32_t fFlags;
    uint32_t fAlignA;  // the 30-wide object of column 1
    tRect16 fWantA;
    tRect16 fWantB;  // 50 wide, column 1, row 2
    tRect16 fWantC;  // 20 wide, column 2, row 1 (named)
};

// Columns 50 and 20 wide from x 5 and 60 (grid 85 wide); rows 10 and 12 high from y 5
// and 20 (grid 37 high); the area is 100 x 60.
class TableLayoutTest : public nScrollTest::ScrollCastTest, public ::testing::WithParamInterface<tTableCase> {
protected:
    void AddAssets() override
    {
        // The order matters: the test finds the children by ids 1, 2 and 3, the numbers of these
        // shapes in the order they are added.
        const uint32_t a = AddShape("a", 30, 10);
        const uint32_t b = AddShape("b", 50, 12);
        AddShape("c", 20, 8);
        auto table = std::make_unique<tTableAsset>(24, 1);
        table->fArea = tPoint16{100, 60};
        table->mSetLayout(2, 2, 5, 5, GetParam().fFlags);
        table->mAddCell(a, "", GetParam().fAlignA);
        // Reached by name alone, with member number 0, so the lookup by name is covered too.
        table->mAddCell(0, "c", 0);
        table->mAddCell(b, "", 0);
        // Neither number nor name: this position stays empty, which is why the test expects three
        // children from four cells.
        table->mAddCell(0, "", 0);
        fTable = fWriter.mAdd(std::move(table));
    }
    uint32_t fTable = 0;
};

TEST_P(TableLayoutTest, LaysTheCellsOutInColumnsAndRows)
{
    const tTableCase& c = GetParam();
    auto* table = Make<tTableBox>(fTable);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->mGetChildCount(), 3u);
    const tObjBase* a = table->mFindChildById(1);
    const tObjBase* b = table->mFindChildById(2);
    const tObjBase* named = table->mFindChildById(3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(a->mGetBounds(), c.fWantA);
    EXPECT_EQ(b->mGetBounds(), c.fWantB);
    EXPECT_EQ(named->mGetBounds(), c.fWantC);
    // The table's bounds cover the objects but not the outer gaps: in the first case they are 5,
    // 5, 80, 32, although the grid measures 85 x 37.
    tRect16 all = c.fWantA;
    UnionRect16(all, c.fWantB);
    UnionRect16(all, c.fWantC);
    EXPECT_EQ(table->mGetBounds(), all);
    EXPECT_TRUE(table->mIsActive());
}

// The shifts are the free space or half of it: 100 - 85 = 15 across, 7 when centred; 60 - 37 = 23
// down, 11 in the middle. Inside its column of 50 the object of 30 has 20 to spare, so it starts
// at 25 on the right and at 15 in the centre.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TableLayoutTest,
    ::testing::Values(tTableCase{"LeftAndTop", 0, 0, {5, 5, 35, 15}, {5, 20, 55, 32}, {60, 5, 80, 13}},
                      tTableCase{
                          "RightAlignedMovesEverything15", 2, 0, {20, 5, 50, 15}, {20, 20, 70, 32}, {75, 5, 95, 13}},
                      tTableCase{"CentredMoves7", 3, 0, {12, 5, 42, 15}, {12, 20, 62, 32}, {67, 5, 87, 13}},
                      tTableCase{"BottomMoves23", 8, 0, {5, 28, 35, 38}, {5, 43, 55, 55}, {60, 28, 80, 36}},
                      tTableCase{"MiddleMoves11", 12, 0, {5, 16, 35, 26}, {5, 31, 55, 43}, {60, 16, 80, 24}},
                      tTableCase{"CellRight", 0, 1, {25, 5, 55, 15}, {5, 20, 55, 32}, {60, 5, 80, 13}},
                      tTableCase{"CellCentreIs10In", 0, 2, {15, 5, 45, 15}, {5, 20, 55, 32}, {60, 5, 80, 13}},
                      tTableCase{"CellStretchedToTheColumn", 0, 3, {5, 5, 55, 15}, {5, 20, 55, 32}, {60, 5, 80, 13}},
                      tTableCase{"UnknownCellAlignmentIsLeft", 0, 9, {5, 5, 35, 15}, {5, 20, 55, 32}, {60, 5, 80, 13}}),
    [](const auto& info) { return std::string(info.param.fName); });

struct tEmptyCase {
    const char* fName;
    uint16_t fColumns;
    uint16_t fRows;
    std::vector<uint32_t> fCells;  // member numbers
    uint32_t fWantChildren;
};

class TableEdgeTest : public nScrollTest::ScrollCastTest, public ::testing::WithParamInterface<tEmptyCase> {
protected:
    void AddAssets() override
    {
        AddShape("a", 30, 10);
        auto table = std::make_unique<tTableAsset>(24, 1);
        table->mSetLayout(GetParam().fColumns, GetParam().fRows, 5, 5, 0);
        // Number 99 stands for a member this cast does not have, as it holds just the shape and
        // the table.
        for (const uint32_t member : GetParam().fCells)
            table->mAddCell(member, member == 99 ? "nosuch" : "", 0);
        fTable = fWriter.mAdd(std::move(table));
    }
    uint32_t fTable = 0;
};

TEST_P(TableEdgeTest, GridsWithoutObjectsAreEmptyAndShortListsLeaveCellsEmpty)
{
    auto* table = Make<tTableBox>(fTable);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mGetChildCount(), GetParam().fWantChildren);
    // Without children the bounds are an inverted rectangle, with left and top at the 16-bit
    // maximum and right and bottom at the minimum. A single object stands one gap of 5 in from the
    // left and top.
    if (GetParam().fWantChildren == 0)
        EXPECT_EQ(table->mGetBounds(), (tRect16{32767, 32767, -32768, -32768}));
    else
        EXPECT_EQ(table->mGetFirstChild()->mGetBounds(), MakeRect16(5, 5, 35, 15));
}

// The number of cells used is the smaller of columns times rows and the list's length: 2 x 0
// ignores both listed cells, 2 x 2 with one cell creates one object, and 65535 x 65535 still
// visits a single cell.
INSTANTIATE_TEST_SUITE_P(Edges, TableEdgeTest,
                         ::testing::Values(tEmptyCase{"NoRows", 2, 0, {1, 1}, 0},
                                           tEmptyCase{"NoColumns", 0, 2, {1, 1}, 0},
                                           tEmptyCase{"CellsWithoutObjects", 2, 1, {0, 99}, 0},
                                           tEmptyCase{"ShortCellList", 2, 2, {1}, 1},
                                           tEmptyCase{"HugeGridOverOneCell", 65535, 65535, {1}, 1}),
                         [](const auto& info) { return std::string(info.param.fName); });

}  // namespace
