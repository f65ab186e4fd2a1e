/*
 * One hand-built table serves most tests: its rows mix valid sounds and classes with rows that
 * must be refused, and the look-ups show which survived. Row turns column and text pairs into
 * tab-separated lines, TableText joins them, and the fixture parses the result afresh for each
 * test. The load tests go through a file instead, and the last one checks the answers of a table
 * that was never filled.
 */
#include "sound/SoundTable.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "sound/testing/SoundTableTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A tab row from cells by column (empty cells left out).
std::string Row(const std::vector<std::pair<int, std::string>>& cells)
{
    std::string line;
    int column = 0;
    for (const auto& [at, text] : cells) {
        // Writes the tabs up to the wanted column, so cells must be listed in ascending order.
        // Columns 0, 1 and 3 give "Class", tab, "Weapons", two tabs, "4".
        while (column < at) {
            line += '\t';
            ++column;
        }
        line += text;
    }
    return line + "\r\n";
}

// Two classes, sounds that use them and rows that must be left out.
std::string TableText()
{
    std::string text;
    text += Row({{0, "Class"}, {1, "Weapons"}, {3, "4"}, {4, "NEVER"}, {5, "9"}});
    text += Row({{0, "CLASS"}, {1, "voice"}, {3, "2"}});
    // Carries a valid id, so a null name for sound 3 proves that the first cell alone rules the
    // row out.
    text += Row({{0, "comment"}, {2, "ignored.wav"}, {13, "3"}});
    text += Row({{0, "WAVE"},
                 {2, "laser.wav"},
                 {9, "yes"},
                 {12, "8"},
                 {13, "1"},
                 {16, "5"},
                 {17, "weapons"},
                 {18, "20000"},
                 {19, "24000"},
                 {20, "1"},
                 {21, "80"}});
    // Names a class that does not exist and has column 20 without 21, for the tests of a failed
    // class search and an incomplete pair.
    text += Row({{0, "wave"}, {2, "loop.wav"}, {9, "Y"}, {13, "2"}, {17, "nothing"}, {20, "1"}});
    text += Row({{0, "wave"}, {2, "old.wav"}, {9, "no"}, {13, "4"}, {17, "VOICE"}});
    // Takes id 4 from the row above and has no class or loop cell, so any answer from the older
    // row would be noticed.
    text += Row({{0, "wave"}, {2, "new.wav"}, {6, "dropped"}, {13, "4"}});
    text += Row({{0, "wave"}, {2, "negative.wav"}, {13, "-3"}});
    // Far above kMaxSoundId, which is 1048576.
    text += Row({{0, "wave"}, {2, "huge.wav"}, {13, "2000000000"}});
    // Has a usable id but an empty first cell, so sound 6 must stay unknown.
    text += Row({{1, "no first cell"}, {13, "6"}});
    return text;
}

class SoundTableTest : public ::testing::Test {
protected:
    void SetUp() override { fTable.Parse(TableText()); }
    ParseVQXSoundTable fTable;
};

TEST_F(SoundTableTest, RowsAreFoundByIdAndTheLaterRowWins)
{
    EXPECT_STREQ(fTable.GetWaveName(1), "laser.wav");
    EXPECT_STREQ(fTable.GetKind(1), "WAVE");
    EXPECT_STREQ(fTable.GetWaveName(4), "new.wav");
    EXPECT_EQ(fTable.GetWaveName(3), nullptr);
    EXPECT_EQ(fTable.GetWaveName(6), nullptr);
    EXPECT_EQ(fTable.GetWaveName(0), nullptr);
    EXPECT_EQ(fTable.GetWaveName(-3), nullptr);
    EXPECT_EQ(fTable.GetWaveName(-1), nullptr);
    EXPECT_EQ(fTable.GetWaveName(2000000000), nullptr);
    // Id 1 sizes the index to 1 + 50 = 51, and ids 2 and 4 fit into that. A larger figure would
    // mean that the huge id had been let in.
    EXPECT_LT(fTable.GetSoundCapacity(), 100);
    EXPECT_EQ(fTable.GetColumn12(1), 8);
    EXPECT_EQ(fTable.GetColumn12(2), -1);
    EXPECT_EQ(fTable.GetPriority(1), 5);
    EXPECT_EQ(fTable.GetPriority(2), -1);
    // Undeclared columns are not stored.
    const char* text = nullptr;
    EXPECT_FALSE(fTable.GetString(6, 6, text));
}

TEST_F(SoundTableTest, LoopsOnlyOnALeadingY)
{
    EXPECT_TRUE(fTable.IsLooping(1));
    EXPECT_TRUE(fTable.IsLooping(2));
    EXPECT_FALSE(fTable.IsLooping(4));
    // Id 99 lies beyond the 51 slots, so there is no text to test and the answer is false.
    EXPECT_FALSE(fTable.IsLooping(99));
    ParseVQXSoundTable other;
    // Separates a cell that says "no" from one that is absent; both must count as not looping.
    other.Parse(Row({{0, "wave"}, {9, "no"}, {13, "1"}}) + Row({{0, "wave"}, {13, "2"}}));
    EXPECT_FALSE(other.IsLooping(1));
    EXPECT_FALSE(other.IsLooping(2));
}

TEST_F(SoundTableTest, RatesAndVolumesNeedBothColumns)
{
    int32_t low = 0;
    int32_t high = 0;
    ASSERT_TRUE(fTable.GetRateRange(1, low, high));
    EXPECT_EQ(low, 20000);
    EXPECT_EQ(high, 24000);
    EXPECT_FALSE(fTable.GetRateRange(2, low, high));
    int32_t first = 0;
    int32_t volume = 0;
    ASSERT_TRUE(fTable.GetVolume(1, first, volume));
    EXPECT_EQ(volume, 80);
    // Column 20 is there, but the missing column 21 fails the pair.
    EXPECT_FALSE(fTable.GetVolume(2, first, volume));
}

TEST_F(SoundTableTest, ClassesByNameInAnyCase)
{
    EXPECT_EQ(fTable.GetClassCount(), 2);
    // The sound says "weapons" and the class row "Weapons"; the match ignores case and gives
    // position 0 + 1.
    EXPECT_EQ(fTable.GetClassIndex(1), 1);
    EXPECT_EQ(fTable.GetClassIndex(4), 0);  // the later row has no class
    EXPECT_EQ(fTable.GetClassIndex(2), 0);
    bool mayReplace = true;
    EXPECT_EQ(fTable.GetClassLimit(1, mayReplace), 4);
    EXPECT_FALSE(mayReplace);
    // This class has no column 4, and mayReplace was false from the call before, so the true below
    // shows that it was written.
    EXPECT_EQ(fTable.GetClassLimit(2, mayReplace), 2);
    EXPECT_TRUE(mayReplace);
    // Set to false so that a refused index which wrote true would be caught.
    mayReplace = false;
    EXPECT_EQ(fTable.GetClassLimit(0, mayReplace), 0);
    EXPECT_FALSE(mayReplace);
    EXPECT_EQ(fTable.GetClassLimit(3, mayReplace), 0);
    EXPECT_EQ(fTable.GetClassLimit(-1, mayReplace), 0);
    EXPECT_EQ(fTable.GetClassColumn5(1), 9);
    // The second class has no column 5, which reads as 0.
    EXPECT_EQ(fTable.GetClassColumn5(2), 0);
}

// The manager loads the table at every start; a start after a shutdown must find the
// table it found the first time.
TEST(SoundTableLoadTest, ASecondLoadGivesTheTableOfTheFirst)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    nTestFiles::WriteText(folder / "sounds.txt", TableText());
    ParseVQXSoundTable table;
    // The name is relative to the folder set as the file root above.
    ASSERT_TRUE(table.Load("sounds.txt"));
    const std::string first = nSndTest::TableSummary(table);
    ASSERT_EQ(table.GetClassCount(), 2) << first;
    ASSERT_TRUE(table.Load("sounds.txt"));
    EXPECT_EQ(nSndTest::TableSummary(table), first);
    EXPECT_EQ(table.GetClassCount(), 2);
}

TEST(SoundTableEmptyTest, AnEmptyTableAnswersNone)
{
    ParseVQXSoundTable table;
    // A failed load leaves both indexes empty, and the look-ups must still answer instead of
    // reading past them.
    EXPECT_FALSE(table.Load("no/such/sounds.txt"));
    EXPECT_EQ(table.GetWaveName(0), nullptr);
    EXPECT_EQ(table.GetClassIndex(0), 0);
    EXPECT_EQ(table.GetClassCount(), 0);
}

}  // namespace
