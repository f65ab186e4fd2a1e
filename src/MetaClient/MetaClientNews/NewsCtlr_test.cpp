// The news controller and the panel's UI side: sorts, subscriptions, lines, menus and
// the story caps.
#include "MetaClient/MetaClientNews/testing/NewsFixture.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace nNewsCtlrTest {

using namespace nMetaClientTest;
using tCtlr = tMetaClientNewsCtlrC;

std::vector<std::string> Labels(const std::vector<tString>& list)
{
    std::vector<std::string> labels;
    for (const tString& entry : list)
        labels.push_back(Narrowed(entry));
    return labels;
}

class NewsCtlrTest : public NewsFixture {
protected:
    // A shown panel holding the stories, merged.
    tMetaClientNewsPanel& Shown(const std::vector<tNewsStory>& stories)
    {
        // The stories are added before the panel opens, so they are still waiting when Show builds
        // the menus and then merges them.
        tMetaClientNewsPanel& panel = MakeNewsPanel();
        for (const tNewsStory& story : stories)
            panel.GetController()->AddIncomingStory(story);
        panel.Open();
        return panel;
    }
    // Returns a reference into the panel manager's own lists, so a test can also plant entries
    // there.
    std::vector<tString>& Menu(size_t n) { return tPanelMgr::Instance().GetMenuTextLists()[n]; }
};

TEST_F(NewsCtlrTest, ComparatorsOrderByTimeCategoryAndUrgencyWithTheLaterTextFirstOnTies)
{
    // Story takes text, category, urgency, seconds and counter in that order; both stamps here are
    // 5 seconds with counter 0, which leaves the text to decide.
    EXPECT_TRUE(tCtlr::CompareByTime(Story("b", 0, 3, 5), Story("a", 0, 3, 5))) << "equal stamps: later text first";
    EXPECT_FALSE(tCtlr::CompareByTime(Story("a", 0, 3, 5), Story("b", 0, 3, 5)));
    EXPECT_TRUE(tCtlr::CompareByTime(Story("z", 0, 3, 4), Story("a", 0, 3, 5))) << "older first";
    // The seconds are equal, so the counter decides: 1 comes before 2 although "z" would win a tie
    // on the text.
    EXPECT_TRUE(tCtlr::CompareByTime(Story("z", 0, 3, 5, 1), Story("a", 0, 3, 5, 2)));
    // Read as unsigned, -1 would be 4294967295 and would sort as the newest stamp.
    EXPECT_TRUE(tCtlr::CompareByTime(Story("z", 0, 3, -1), Story("a", 0, 3, 5))) << "the seconds are signed";
    // Categories sort downwards, 2 before 1 before 0. The texts are chosen so that the text rule
    // alone would give the opposite order.
    EXPECT_TRUE(tCtlr::CompareByCategory(Story("a", 2), Story("z", 1))) << "personal, empire, universal";
    EXPECT_TRUE(tCtlr::CompareByCategory(Story("a", 1), Story("z", 0)));
    EXPECT_TRUE(tCtlr::CompareByCategory(Story("b", 1), Story("a", 1)));
    EXPECT_TRUE(tCtlr::CompareByUrgency(Story("a", 0, 5), Story("z", 0, 0))) << "very low first";
    EXPECT_TRUE(tCtlr::CompareByUrgency(Story("b", 0, 2), Story("a", 0, 2)));
    // Each colour gets five bits: 0 * 1024 + 15 * 32 + 31 = 511. Green 128 counts as 15 of 31 (128
    // * 31 / 255, rounded down); dropping its low three bits would give 16 and a total of 543.
    EXPECT_EQ(tCtlr::ToDisplayColour(0xFF8000), 511) << "blue 255, green 128, red 0";
    EXPECT_EQ(tCtlr::ToDisplayColour(0xFFFFFF), 32767);
    // 30 lines less the 19 visible ones leave 11 as the top line. Ten lines all fit, so the result
    // stops at 0 instead of going to -9.
    EXPECT_EQ(tCtlr::NewestTop(30), 11);
    EXPECT_EQ(tCtlr::NewestTop(10), 0);
}

// A line is drawn in its story's colour: the news box takes the 15-bit value as a pixel
// of its own, not as a palette index (which the value's low byte would be).
TEST_F(NewsCtlrTest, EachLineIsDrawnInItsStorysColour)
{
    Shown({Story("blue", 0, 3, 1, 0, 0xFF8000), Story("white", 0, 3, 2, 0, 0xFFFFFF), Story("black", 0, 3, 3, 0, 0)});
    ASSERT_EQ(PoolLines(), (std::vector<std::string>{"blue", "white", "black"}));
    const uint16_t pixels[] = {511, 32767, 0};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(tTextRecord::ToPixel16(NewsPool().GetLine(i).fColour), pixels[i]) << i;
}

TEST_F(NewsCtlrTest, TheSortMenuSortsTheListAndAStoryMergedAfterASortGoesToTheEnd)
{
    // The times run against the arrival order: u0 has 200 seconds and u5 has 195. A sort by time
    // would therefore reverse the list, which shows that merging does not sort. The categories run
    // 0, 1, 2, 0, 1, 2.
    std::vector<tNewsStory> stories;
    for (uint8_t urgency = 0; urgency < 6; ++urgency)
        stories.push_back(
            Story("u" + std::to_string(urgency), static_cast<uint8_t>(urgency % 3), urgency, 200 - urgency));
    tMetaClientNewsPanel& panel = Shown(stories);
    // Planted after the panel has opened, so the check at the end shows that the sorts below leave
    // this list alone.
    Menu(2) = {tString("kept")};
    EXPECT_EQ(Labels(Menu(0)), (std::vector<std::string>{"Sorted By Time", "Sorted By Category", "Sorted By Urgency"}));
    EXPECT_EQ(Labels(Menu(1)), (std::vector<std::string>{"Universal -- ON", "Personal -- ON", "Empire -- ON"}));
    EXPECT_EQ(PoolLines(), (std::vector<std::string>{"u0", "u1", "u2", "u3", "u4", "u5"}))
        << "merged after the menus' sort, in arrival order";

    Choose(panel, tMetaClientNewsPanel::kSortChosen, 2);
    EXPECT_EQ(tPanelMgr::Instance().GetMenuValues()[0].GetSelected(), 2);
    EXPECT_EQ(PoolLines(), (std::vector<std::string>{"u5", "u4", "u3", "u2", "u1", "u0"})) << "very low first";
    Choose(panel, tMetaClientNewsPanel::kSortChosen, 1);
    // Category 2 holds u5 and u2, category 1 holds u4 and u1, category 0 holds u3 and u0; within a
    // category the later text comes first.
    EXPECT_EQ(PoolLines(), (std::vector<std::string>{"u5", "u2", "u4", "u1", "u3", "u0"})) << "by category";
    // With category 2 this story would stand third if the merge kept the list sorted by category.
    // At 1 second it is also the oldest, so the sort by time below moves it to the front.
    panel.GetController()->AddIncomingStory(Story("late", 2, 0, 1));
    panel.Poll();
    EXPECT_EQ(panel.GetController()->GetStoryTexts().back(), "late");
    Choose(panel, tMetaClientNewsPanel::kSortChosen, 0);
    EXPECT_EQ(PoolLines().front(), "late") << "the oldest first by time";
    EXPECT_EQ(Labels(Menu(2)), (std::vector<std::string>{"kept"})) << "the third list is not the news panel's";
}

TEST_F(NewsCtlrTest, ASubscriptionTogglesItsLabelAndHidesAndShowsItsCategory)
{
    tMetaClientNewsPanel& panel = Shown({Story("world", 0, 3, 1), Story("empire", 1, 3, 2), Story("mine", 2, 3, 3)});
    // Value 2 is the third subscription entry, Empire, which hides category 1. The menu's order is
    // not the category order: it lists categories 0, 2 and 1.
    Choose(panel, tMetaClientNewsPanel::kSubscriptionChosen, 2);
    EXPECT_EQ(Labels(Menu(1))[2], "Empire -- OFF");
    EXPECT_EQ(PoolLines(), (std::vector<std::string>{"world", "mine"}));
    EXPECT_EQ(fUI.fNewsTop, 0);
    Choose(panel, tMetaClientNewsPanel::kSubscriptionChosen, 2);
    EXPECT_EQ(Labels(Menu(1))[2], "Empire -- ON");
    EXPECT_EQ(PoolLines(), (std::vector<std::string>{"world", "empire", "mine"}));
    Choose(panel, tMetaClientNewsPanel::kSubscriptionChosen, 0);
    EXPECT_EQ(Labels(Menu(1))[0], "Universal -- OFF");
    EXPECT_EQ(PoolLines(), (std::vector<std::string>{"empire", "mine"}));

    // Hidden and shown again: six items, all on.
    panel.Close();
    // Closing drops the items together with their on and off states, so Universal, switched off
    // above, is on again after the panel opens.
    EXPECT_TRUE(panel.GetController()->GetMenuItems().empty());
    EXPECT_TRUE(Menu(0).empty());
    panel.Open();
    EXPECT_EQ(panel.GetController()->GetMenuItems().size(), 6u);
    EXPECT_EQ(Labels(Menu(1)), (std::vector<std::string>{"Universal -- ON", "Personal -- ON", "Empire -- ON"}));
    EXPECT_EQ(PoolLines().size(), 3u);
}

TEST_F(NewsCtlrTest, GermanTextsFollowTheCharacterSet)
{
    // Set before the panel opens, because the labels are made while it opens; the fixture's
    // TearDown resets the character set.
    SetASCIICharacterSet(1);
    tMetaClientNewsPanel& panel = Shown({Story("empire", 1)});
    EXPECT_EQ(Labels(Menu(0)), (std::vector<std::string>{"Zeit", "Kategorie", "Dringlichkeit"}));
    Choose(panel, tMetaClientNewsPanel::kSubscriptionChosen, 2);
    // Item 5 is subscription entry 2 after the three sort entries.
    EXPECT_EQ(panel.GetController()->GetMenuItems()[5]->GetLabel(), "Imperium -- Aus");
    Choose(panel, tMetaClientNewsPanel::kSubscriptionChosen, 2);
    // Switched off and on again, the story is visible, and its line comes from the idiom's second
    // text.
    EXPECT_EQ(PoolLines(), (std::vector<std::string>{"de empire"}));
}

TEST_F(NewsCtlrTest, ScrollingToTheNewestShowsTheLastNineteenLines)
{
    std::vector<tNewsStory> stories;
    for (int i = 0; i < 30; ++i)
        stories.push_back(Story("line " + std::to_string(i), 0, 3, i));
    tMetaClientNewsPanel& panel = Shown(stories);
    panel.GetController()->ScrollToNewest();
    EXPECT_EQ(fUI.fNewsTop, 11);
}

TEST_F(NewsCtlrTest, MenuValuesThatNameNoItemOrTheOtherMenuAreIgnored)
{
    tMetaClientNewsPanel& panel = Shown({Story("b", 0, 3, 1), Story("a", 0, 3, 2)});
    const std::vector<std::string> lines = PoolLines();
    // As plain item indexes, 3 and 5 would name subscription items and 6 is the first index past
    // the six items.
    for (int32_t value : {-1, 3, 5, 6, 1000, INT32_MIN})
        Choose(panel, tMetaClientNewsPanel::kSortChosen, value);
    // Subscription items start at index 3, so -1 would land on the last sort entry and 3 on index
    // 6, past the end. INT32_MAX plus 3 does not fit in 32 bits, so the range has to be checked
    // before the offset is added.
    for (int32_t value : {-1, 3, 1000, INT32_MIN, INT32_MAX})
        Choose(panel, tMetaClientNewsPanel::kSubscriptionChosen, value);
    Choose(panel, tMetaClientNewsPanel::kMenuTwoChosen, 77);
    EXPECT_EQ(PoolLines(), lines);
    EXPECT_EQ(Labels(Menu(1)), (std::vector<std::string>{"Universal -- ON", "Personal -- ON", "Empire -- ON"}));
}

TEST_F(NewsCtlrTest, AtMostAThousandStoriesAreKeptAndAThousandWait)
{
    // Created before the stories are added, so that the Warning about the dropped one lands in
    // this log.
    const tTestLogFile log;
    tMetaClientNewsPanel& panel = MakeNewsPanel();
    tCtlr& ctlr = *panel.GetController();
    // One more than may wait: s0 to s999 are kept, and s1000 is dropped on arrival.
    for (int i = 0; i < 1001; ++i)
        ctlr.AddIncomingStory(Story("s" + std::to_string(i), 0, 3, i));
    EXPECT_EQ(ctlr.GetIncomingCount(), tCtlr::kMaxIncoming);
    EXPECT_NE(log.Contents().find("dropped"), std::string::npos);
    EXPECT_TRUE(ctlr.MergeIncomingStories());
    // The merge above emptied the waiting list, so these ten are accepted. Merging them makes 1010
    // stories, and the ten at the front, s0 to s9, go.
    for (int i = 0; i < 10; ++i)
        ctlr.AddIncomingStory(Story("t" + std::to_string(i), 0, 3, 2000 + i));
    EXPECT_TRUE(ctlr.MergeIncomingStories());
    const std::vector<std::string> texts = ctlr.GetStoryTexts();
    ASSERT_EQ(texts.size(), tCtlr::kMaxStories);
    EXPECT_EQ(texts.front(), "s10") << "the oldest go";
    EXPECT_EQ(texts.back(), "t9");
    EXPECT_FALSE(ctlr.MergeIncomingStories());
}

}  // namespace nNewsCtlrTest
