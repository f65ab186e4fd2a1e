/*
 * Checks the menu bar through its public calls: the fixture aims simulated mouse events at the
 * rectangles the bar reports and collects the ids its choose callback hands out. An item's
 * rectangle is empty unless the item is shown, so a test has to open the menu, and the submenu
 * where there is one, before it can aim at a row. The last test draws into a memory surface and
 * reads pixels back.
 */
#include "Hullforge/app/MenuBar.h"

#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "Hullforge/app/Trackball.h"
#include "Vantor/UI/Text/GLDC.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace nViewerMouse;

// fMenu stands before fBar because the bar is built with a reference to it and members are
// constructed in declaration order.
struct MenuBar : testing::Test {
    MenuBar()
    {
        fBar.mSetChoose([this](int32_t id) { fChosen.push_back(id); });
    }
    // A press and release at the centre of rect.
    void Click(const tGLRect& rect)
    {
        const int32_t x = (rect.fLeft + rect.fRight) / 2, y = (rect.fTop + rect.fBottom) / 2;
        fBar.mMouseEvent(x, y, kLeftPress);
        fBar.mMouseEvent(x, y, kLeftRelease);
    }
    void Hover(const tGLRect& rect)
    {
        fBar.mMouseEvent((rect.fLeft + rect.fRight) / 2, (rect.fTop + rect.fBottom) / 2, kMove);
    }
    tViewerMenu fMenu;
    tMenuBar fBar{fMenu};
    std::vector<int32_t> fChosen;
};

TEST_F(MenuBar, TheBarHoldsTheThreeMenusWithTheirItemsAndKeyHints)
{
    ASSERT_EQ(fMenu.mBar().size(), 3u);
    EXPECT_EQ(fMenu.mBar()[0].fCaption, "&File");
    EXPECT_EQ(fMenu.mBar()[1].fCaption, "&Options");
    EXPECT_EQ(fMenu.mBar()[2].fCaption, "&Help");
    EXPECT_EQ(fMenu.mFind(40018)->mLabel(), "&Load Model");
    EXPECT_EQ(fMenu.mFind(40018)->mKeyHint(), "'L'");
    EXPECT_EQ(fMenu.mFind(40025)->mKeyHint(), "F5");
    EXPECT_EQ(fMenu.mFind(40034)->mKeyHint(), "");
}

TEST_F(MenuBar, AClickOpensAMenuAHoverItsSubmenuAndAReleaseChoosesTheItem)
{
    Click(tMenuBar::TitleRect(1));
    ASSERT_EQ(fBar.mOpenMenu(), 1);
    // A submenu's row is found by its index in the open menu, not by an id; the move alone opens
    // it, without a press.
    Hover(fBar.mSubmenuRowRect(1));
    ASSERT_EQ(fBar.mOpenSubmenuIndex(), 1);
    Click(fBar.mItemRect(40011));
    EXPECT_EQ(fChosen, std::vector<int32_t>{40011});
    EXPECT_FALSE(fBar.mIsOpen());
    // Moving to another title while open switches menus; a click outside closes.
    Click(tMenuBar::TitleRect(0));
    Hover(tMenuBar::TitleRect(2));
    EXPECT_EQ(fBar.mOpenMenu(), 2);
    EXPECT_TRUE(fBar.mMouseEvent(700, 500, kLeftPress));
    EXPECT_FALSE(fBar.mIsOpen());
}

TEST_F(MenuBar, AGreyedItemCannotBeChosen)
{
    Click(tMenuBar::TitleRect(1));
    fBar.mOpenSubmenu(0);
    ASSERT_TRUE(fMenu.mIsGreyed(103));
    Click(fBar.mItemRect(103));
    EXPECT_TRUE(fChosen.empty());
    EXPECT_TRUE(fBar.mIsOpen());
    fMenu.mEnable(103, true);
    // The menu stayed open after the refused click, so the row still has a rectangle to aim at.
    Click(fBar.mItemRect(103));
    EXPECT_EQ(fChosen, std::vector<int32_t>{103});
}

TEST_F(MenuBar, EventsPassThroughWhileClosedAndEscClosesAnOpenMenu)
{
    EXPECT_FALSE(fBar.mMouseEvent(300, 300, kLeftPress));
    EXPECT_FALSE(fBar.mMouseEvent(300, 300, kMove));
    // At x 300 the press is to the right of the three titles, which take 3 * 72 = 216 pixels, yet
    // still within the bar's height of 20.
    EXPECT_TRUE(fBar.mMouseEvent(300, 5, kLeftPress));  // the bar itself
    EXPECT_FALSE(fBar.mKeyDown(27));
    fBar.mOpen(0);
    EXPECT_TRUE(fBar.mKeyDown(27));
    EXPECT_FALSE(fBar.mIsOpen());
}

// The marks as drawn: a radio square at the chosen shade item, a tick at a checked
// flag, nothing at the others.
TEST_F(MenuBar, TheRadioAndCheckMarksAreDrawnAtTheirItems)
{
    fMenu.mRadioCheck(40010, 40012, 40012);
    fMenu.mCheck(40023, true);
    nSurfaceTest::tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), 640, 400, 0x55);
    ASSERT_TRUE(surface.mCreated());
    tGLDC dc;
    dc.mSetSurface(surface.mGet());
    fBar.mOpen(1);
    fBar.mOpenSubmenu(1);
    fBar.mDraw(dc, 640);
    // 0xC0 becomes 24 in 5 bits and 48 in 6 bits: 24 << 11 | 48 << 5 | 24 = 0xC618.
    const uint32_t face = 0xC618;  // 0xC0C0C0 in 5-6-5
    auto markCentre = [&](int32_t id) {
        const tGLRect row = fBar.mItemRect(id);
        return surface.mPixel(row.fLeft + tMenuBar::kMarkWidth / 2, (row.fTop + row.fBottom) / 2);
    };
    EXPECT_EQ(markCentre(40012), 0u);
    EXPECT_EQ(markCentre(40010), face);
    EXPECT_EQ(markCentre(40011), face);
    EXPECT_EQ(surface.mPixel(2, 2), face);         // the bar
    // The surface was filled with the byte 0x55, which makes 0x5555 of each 16-bit pixel.
    EXPECT_EQ(surface.mPixel(630, 390), 0x5555u);  // untouched below
    fBar.mOpenSubmenu(-1);
    fBar.mDraw(dc, 640);
    const tGLRect zbuffer = fBar.mItemRect(40023);
    // A tick may miss the centre of its column, so the black pixels of the whole mark column are
    // counted instead.
    int ink = 0;
    for (int32_t y = zbuffer.fTop; y < zbuffer.fBottom; ++y)
        for (int32_t x = zbuffer.fLeft; x < zbuffer.fLeft + tMenuBar::kMarkWidth; ++x)
            ink += surface.mPixel(x, y) == 0;
    EXPECT_GT(ink, 8);
}

}  // namespace
