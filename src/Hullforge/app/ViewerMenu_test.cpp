/*
 * Compares the built menu with its expected captions and ids, then follows the marks and grey
 * states through the setters. Both tests make their own tViewerMenu, so no mark carries over from
 * one to the other.
 */
#include "Hullforge/app/ViewerMenu.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Writes a separator as "-", so that its position counts in the comparison; other captions are
// kept whole, with tab and key hint.
std::vector<std::string> Labels(const std::vector<tMenuEntry>& entries)
{
    std::vector<std::string> labels;
    for (const tMenuEntry& entry : entries)
        labels.push_back(entry.mIsSeparator() ? "-" : entry.fCaption);
    return labels;
}

TEST(ViewerMenu, HoldsTheMainMenuInOrder)
{
    tViewerMenu menu;
    // Stops the test on a mismatch, since the lines below index the bar from 0 to 2.
    ASSERT_EQ(Labels(menu.mBar()), (std::vector<std::string>{"&File", "&Options", "&Help"}));
    EXPECT_EQ(Labels(menu.mBar()[0].fItems), (std::vector<std::string>{"&Load Model\t'L'", "E&xit\tEsc"}));
    EXPECT_EQ(Labels(menu.mBar()[1].fItems),
              (std::vector<std::string>{"&LOD", "Shade &Mode", "&Polygon Mode", "&Refresh\tF5", "Reset &Camera\t'R'",
                                        "-", "Render with &ZBuffer\t'Z'", "-", "S&how Decals\t'H'",
                                        "Show Surface Normals", "Show Vertex Normals"}));
    EXPECT_EQ(Labels(menu.mBar()[2].fItems), (std::vector<std::string>{"&About"}));
    EXPECT_EQ(Labels(menu.mSubmenu(0)->fItems), (std::vector<std::string>{"&Automatic\t'A'", "LOD 1\t'1'", "LOD 2\t'2'",
                                                                          "LOD 3\t'3'", "LOD 4\t'4'", "LOD 5\t'5'"}));
    EXPECT_EQ(Labels(menu.mSubmenu(1)->fItems),
              (std::vector<std::string>{"&No Shade\t'N'", "&Flat Shade\t'F'", "&Smooth Shade\t'S'"}));
    EXPECT_EQ(Labels(menu.mSubmenu(2)->fItems),
              (std::vector<std::string>{"&Points\t'P'", "L&ines\t'I'", "Soli&d\t'D'"}));
    EXPECT_EQ(menu.mSubmenu(3), nullptr);

    // The ids of all 21 items that can be chosen or greyed, nested ones included.
    const int32_t ids[] = {40018, 40001, 100,   101,   102,   103,   104,   105,   40010, 40011, 40012,
                           40030, 40031, 40032, 40025, 40016, 40023, 40033, 40034, 40035, 40019};
    for (int32_t id : ids) {
        ASSERT_NE(menu.mFind(id), nullptr) << id;
        // The five fixed levels start greyed, while 100 in the same submenu does not.
        EXPECT_EQ(menu.mIsGreyed(id), id >= 101 && id <= 105) << id;
    }
    EXPECT_EQ(menu.mFind(40018)->mLabel(), "&Load Model");
    EXPECT_EQ(menu.mFind(40018)->mKeyHint(), "'L'");
    EXPECT_EQ(menu.mFind(40019)->mKeyHint(), "");
}

TEST(ViewerMenu, RadioMarksStayWithinTheirRangeAndGreyItemsCannotBeChosen)
{
    tViewerMenu menu;
    EXPECT_TRUE(menu.mRadioCheck(40010, 40012, 40011));
    EXPECT_TRUE(menu.mIsChecked(40011));
    EXPECT_TRUE(menu.mFind(40011)->fRadio);
    EXPECT_TRUE(menu.mRadioCheck(40010, 40012, 40012));
    // Choosing 40012 must take the mark from 40011, as both lie in the range.
    EXPECT_FALSE(menu.mIsChecked(40011));
    EXPECT_TRUE(menu.mIsChecked(40012));
    // 40030 exists but lies outside the range, and 12345 is in no submenu; both are refused.
    EXPECT_FALSE(menu.mRadioCheck(40010, 40012, 40030));
    EXPECT_FALSE(menu.mRadioCheck(40010, 40012, 12345));

    EXPECT_TRUE(menu.mCheck(40023, true));
    EXPECT_TRUE(menu.mIsChecked(40023));
    EXPECT_FALSE(menu.mFind(40023)->fRadio);

    EXPECT_FALSE(menu.mCanChoose(101));
    EXPECT_TRUE(menu.mEnable(101, true));
    EXPECT_TRUE(menu.mCanChoose(101));
    // Id 0 is shared by separators and submenus, so the search never returns an entry for it. The
    // 7 below belongs to no item.
    EXPECT_FALSE(menu.mCanChoose(0));
    EXPECT_FALSE(menu.mCheck(7, true));
}

}  // namespace
