/*
 * Checks the tab table by parsing short literal texts and reading the cells back through the typed
 * look-ups, and by loading a file written into a test folder. The texts are chosen so that cell
 * ends, skipped lines, trimming and type rules show in the row and column where a value lands.
 * Number conversion has its own parameterised test, which calls the static ToInt without a table.
 */
#include "sound/TabTable.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/Part/GenericException.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

std::string Text(ParseTabData& table, int32_t row, int32_t column)
{
    const char* text = nullptr;
    return table.GetString(row, column, text) ? std::string(text) : std::string("<none>");
}

TEST(TabTableTest, CellsEndAtTabsAndLineEndsAndTheLastCharacter)
{
    ParseTabData table;
    // Three kinds of cell end in one text: the tab at 1, the carriage return at 3 and the last
    // character at 5.
    EXPECT_TRUE(table.Parse(std::string("a\tb\r\nc")));
    EXPECT_EQ(Text(table, 0, 0), "a");
    EXPECT_EQ(Text(table, 0, 1), "b");
    EXPECT_EQ(Text(table, 1, 0), "c");
    EXPECT_EQ(Text(table, 1, 1), "<none>");
    EXPECT_EQ(table.GetRowCount(), 2);
}

TEST(TabTableTest, SkippedFirstLineStillCountsAsARow)
{
    ParseTabData table;
    table.SetSkipEmptyFirstCell(true);
    table.Parse(std::string("\t\tx\nfirst\tsecond\n"));
    EXPECT_EQ(Text(table, 0, 2), "<none>");
    EXPECT_EQ(Text(table, 1, 0), "first");
    EXPECT_EQ(Text(table, 1, 1), "second");
    EXPECT_EQ(table.GetRowCount(), 2);
}

TEST(TabTableTest, BlankLinesAndLoneCarriageReturns)
{
    ParseTabData table;
    // The lines are "a", an empty one, "b\rc", another empty one and "\td", so d lands in row 4,
    // column 1.
    table.Parse(std::string("a\n\nb\rc\n\r\n\td"));
    EXPECT_EQ(Text(table, 0, 0), "a");
    EXPECT_EQ(Text(table, 1, 0), "<none>");
    EXPECT_EQ(Text(table, 2, 0), "b\rc");
    EXPECT_EQ(Text(table, 4, 1), "d");
    EXPECT_EQ(table.GetRowCount(), 5);

    ParseTabData skipping;
    skipping.SetSkipEmptyFirstCell(true);
    // Rows 1 and 3 start with an empty cell and are skipped, yet c is still row 4.
    skipping.Parse(std::string("a\n\nb\n\tz\nc"));
    EXPECT_EQ(Text(skipping, 2, 0), "b");
    EXPECT_EQ(Text(skipping, 3, 1), "<none>");
    EXPECT_EQ(Text(skipping, 4, 0), "c");
}

TEST(TabTableTest, TrimmingAndTypedColumns)
{
    ParseTabData table;
    table.SetTrim(true);
    ASSERT_TRUE(table.SetColumnType(1, ParseTabData::kInteger));
    ASSERT_TRUE(table.SetColumnType(0, ParseTabData::kText));
    // The three spaces are trimmed to an empty text that is still stored. The bytes 0xA0 and 0x01
    // fall away around word, and -7x is read up to the x.
    table.Parse(std::string("   \t 12 \n\xA0word\x01\t-7x\n"));
    const char* text = nullptr;
    ASSERT_TRUE(table.GetString(0, 0, text));
    EXPECT_STREQ(text, "");
    int32_t value = 99;
    ASSERT_TRUE(table.GetInt(0, 1, value));
    EXPECT_EQ(value, 12);
    EXPECT_EQ(Text(table, 1, 0), "word");
    ASSERT_TRUE(table.GetInt(1, 1, value));
    EXPECT_EQ(value, -7);
    // A missing cell resets value, which held -7 from the look-up before.
    EXPECT_FALSE(table.GetInt(5, 1, value));
    EXPECT_EQ(value, 0);

    EXPECT_THROW(table.GetString(0, 1, text), GenericException);
    EXPECT_THROW(table.GetInt(0, 0, value), GenericException);
    EXPECT_THROW(table.GetInt(0, 2, value), GenericException);
    EXPECT_THROW(table.GetInt(0, 500, value), GenericException);
    // Beyond the type table a text look-up is allowed.
    EXPECT_FALSE(table.GetString(0, 500, text));
    EXPECT_EQ(text, nullptr);
}

TEST(TabTableTest, TypeTableGrowsAndDeclaredColumnsOnly)
{
    ParseTabData table;
    // Column 250 lies beyond the 100 types the table starts with, so this call has to enlarge it.
    ASSERT_TRUE(table.SetColumnType(250, ParseTabData::kInteger));
    table.SetDeclaredColumnsOnly(true);
    ASSERT_TRUE(table.SetColumnType(0, ParseTabData::kText));
    std::string line = "name";
    // Each number is written into the column of the same number, so the value read back shows
    // which column it came from.
    for (int i = 1; i <= 250; ++i)
        line += "\t" + std::to_string(i);
    table.Parse(line);
    EXPECT_EQ(Text(table, 0, 0), "name");
    // Column 1 has text in the line but no declared type, so it was not stored; asking for it as
    // text is still allowed.
    EXPECT_EQ(Text(table, 0, 1), "<none>");
    int32_t value = 0;
    ASSERT_TRUE(table.GetInt(0, 250, value));
    EXPECT_EQ(value, 250);
}

struct tIntCase {
    const char* fName;
    const char* fText;
    int32_t fValue;
};

// GoogleTest finds this by argument-dependent look-up and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const tIntCase& c, std::ostream* os)
{
    *os << c.fName;
}

class TabIntTest : public ::testing::TestWithParam<tIntCase> {};

TEST_P(TabIntTest, NumbersAreReadUpToTheFirstOtherByte)
{
    EXPECT_EQ(ParseTabData::ToInt(GetParam().fText), GetParam().fValue);
}

// " 3" gives 0 because ToInt does not skip blanks; within a table, trimming has to remove them
// first.
INSTANTIATE_TEST_SUITE_P(Texts, TabIntTest,
                         ::testing::Values(tIntCase{"Plain", "42", 42}, tIntCase{"Signed", "-42", -42},
                                           tIntCase{"Plus", "+5", 5}, tIntCase{"Letters", "abc", 0},
                                           tIntCase{"Tail", "12ab", 12}, tIntCase{"Huge", "99999999999999", INT32_MAX},
                                           tIntCase{"HugeNegative", "-99999999999999", INT32_MIN},
                                           tIntCase{"Empty", "", 0}, tIntCase{"LeadingBlank", " 3", 0}),
                         [](const ::testing::TestParamInfo<tIntCase>& info) { return std::string(info.param.fName); });

TEST(TabTableTest, LoadReadsAFileAndAMissingOneStoresNothing)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    nTestFiles::WriteText(folder / "t.txt", "x\ty\n");
    ParseTabData table;
    EXPECT_FALSE(table.Load("missing.txt"));
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_TRUE(table.Load("t.txt"));
    EXPECT_EQ(Text(table, 0, 1), "y");
    // A second load adds cells; the text handed out first stays.
    const char* first = nullptr;
    table.GetString(0, 0, first);
    // Cell (0, 0) is already taken, so "other" is dropped and the pointer still reads "x". Row 1
    // is new and is added.
    nTestFiles::WriteText(folder / "t.txt", "other\ty\nz");
    EXPECT_TRUE(table.Load("t.txt"));
    EXPECT_STREQ(first, "x");
    EXPECT_EQ(Text(table, 1, 0), "z");
}

}  // namespace
