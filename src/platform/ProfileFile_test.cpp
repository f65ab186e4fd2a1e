/*
 * Checks the reading and writing of profile files against a real file in a test folder. The
 * reading tests lay down exact text first and query it by differently spelled names. The writing
 * tests compare the file's whole text afterwards, so line endings, order and untouched lines count
 * as much as the new value. Refused and failed writes are checked for leaving nothing changed or
 * created.
 */
#include "platform/ProfileFile.h"

#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // Without a folder the test stops here, before its body runs.
    void SetUp() override { ASSERT_FALSE(fFolder.Path().empty()); }

    void Write(const std::string& text) { fFolder.Write("test.ini", text); }
    std::string Read() { return nPlatform::ReadFileText(fFile); }

    nPlatform::tTestFolder fFolder;
    // Built from fFolder, so it must stay declared after it: members are initialized in order of
    // declaration.
    const std::string fFile = fFolder / "test.ini";
};

TEST_F(ProfileFileTest, ReadsValuesWithoutRegardToCaseOfSectionAndKey)
{
    // Mixes CR LF with LF. [Debug2] begins with the name asked for and holds a Port, so a match by
    // prefix would wrongly find 7.
    Write("; comment\r\n"
          "[Other]\r\n"
          "Port=9\r\n"
          "[ Debug ]\r\n"
          "  ComPortNumber =  2  \r\n"
          ";Window=1\r\n"
          "Default=\"Window\"\r\n"
          "Empty=\n"
          "junk line\n"
          "[Debug2]\n"
          "Port=7\n");
    EXPECT_EQ(nPlatform::ReadProfileValue(fFile, "DEBUG", "comportnumber"), "2");
    EXPECT_EQ(nPlatform::ReadProfileValue(fFile, "debug", "Default"), "Window");
    EXPECT_EQ(nPlatform::ReadProfileValue(fFile, "debug", "Empty"), "");
    EXPECT_EQ(nPlatform::ReadProfileValue(fFile, "debug", "Window"), std::nullopt);  // commented out
    EXPECT_EQ(nPlatform::ReadProfileValue(fFile, "debug", "Port"), std::nullopt);    // other sections
    EXPECT_EQ(nPlatform::ReadProfileValue(fFile, "missing", "Port"), std::nullopt);
    EXPECT_EQ(nPlatform::GetProfileString(fFile, "debug", "nothing", "fallback"), "fallback");
    EXPECT_EQ(nPlatform::GetProfileString(fFolder / "absent.ini", "debug", "Default", "x"), "x");
}

TEST_F(ProfileFileTest, IntegersTakeTheLeadingNumberAndTheDefaultWhenMissingOrEmpty)
{
    // With -1 as default, neg gives 2^32 - 3 = 0xFFFFFFFD, trail stops at the first letter and
    // gives 12, and word gives 0 rather than the default because its value is there but is no
    // number.
    Write("[n]\nplain=42\nneg=-3\nplus=+5\ntrail=12abc\nword=abc\nempty=\nbig=4294967295\n");
    struct {
        const char* key;
        uint32_t expected;
    } cases[] = {{"plain", 42},          {"neg", 0xFFFFFFFDu},     {"plus", 5},         {"trail", 12}, {"word", 0},
                 {"empty", 0xFFFFFFFFu}, {"missing", 0xFFFFFFFFu}, {"big", 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(nPlatform::GetProfileInt(fFile, "N", c.key, -1), c.expected) << c.key;
    EXPECT_EQ(nPlatform::GetProfileInt(fFile, "N", "missing", 7), 7u);
}

TEST_F(ProfileFileTest, WritingReplacesAddsAndCreatesWithCrLfLines)
{
    ASSERT_TRUE(nPlatform::WriteProfileString(fFile, "Debug", "Window", "1"));
    EXPECT_EQ(Read(), "[Debug]\r\nWindow=1\r\n");

    // LF input shows that a write turns every line into CR LF, not just the one it sets.
    Write("[Debug]\nWindow=1\nMono=0\n\n[Other]\nA=1\n");
    ASSERT_TRUE(nPlatform::WriteProfileString(fFile, "DEBUG", "mono", "1"));           // replaced in place
    ASSERT_TRUE(nPlatform::WriteProfileString(fFile, "debug", "Default", "ComPort"));  // end of section
    ASSERT_TRUE(nPlatform::WriteProfileString(fFile, "Third", "B", "2"));              // new section
    // The key takes the new spelling mono while the header keeps [Debug]; Default goes before the
    // blank line that ends the section.
    EXPECT_EQ(Read(), "[Debug]\r\nWindow=1\r\nmono=1\r\nDefault=ComPort\r\n\r\n[Other]\r\nA=1\r\n"
                      "[Third]\r\nB=2\r\n");
    EXPECT_EQ(nPlatform::GetProfileString(fFile, "debug", "MONO", ""), "1");
    EXPECT_EQ(nPlatform::GetProfileInt(fFile, "third", "b", -1), 2u);
}

TEST_F(ProfileFileTest, NamesWithBlanksAroundThemAreTheTrimmedNamesForWriterAndReader)
{
    ASSERT_TRUE(nPlatform::WriteProfileString(fFile, " Sect ", "\tKey ", "1"));
    ASSERT_TRUE(nPlatform::WriteProfileString(fFile, " Sect ", "\tKey ", "2"));  // replaced, not appended
    ASSERT_TRUE(nPlatform::WriteProfileString(fFile, "Sect", "Other", "3"));
    EXPECT_EQ(Read(), "[Sect]\r\nKey=2\r\nOther=3\r\n");
    for (const char* section : {" Sect ", "Sect", "sect\t"}) {
        for (const char* key : {"\tKey ", "Key", " KEY"})
            EXPECT_EQ(nPlatform::ReadProfileValue(fFile, section, key), "2") << section << "|" << key;
    }
}

TEST_F(ProfileFileTest, NamesAndValuesThatWouldNotReadBackAreRefusedAndLeaveTheFile)
{
    struct tRefused {
        const char* section;
        const char* key;
        const char* value;
    };
    Write("[A]\r\nk=1\r\n");
    // The last value, if written, would read back as v and open a section [B] of its own.
    for (const tRefused& c :
         {tRefused{"a]b", "k", "v"}, tRefused{"a\nb", "k", "v"}, tRefused{"A", "k=x", "v"}, tRefused{"A", ";k", "v"},
          tRefused{"A", "[k]", "v"}, tRefused{"A", "k\rx", "v"}, tRefused{"A", "k", "v\r\n[B]"}}) {
        EXPECT_FALSE(nPlatform::WriteProfileString(fFile, c.section, c.key, c.value)) << c.section << "|" << c.key;
    }
    EXPECT_EQ(Read(), "[A]\r\nk=1\r\n");
}

TEST_F(ProfileFileTest, WriteIntoAMissingFolderFailsAndLeavesNothing)
{
    // A write creates the file but no folders, so not even the first missing level may appear.
    std::string file = fFolder / "no/such/folder.ini";
    EXPECT_FALSE(nPlatform::WriteProfileString(file, "a", "b", "c"));
    EXPECT_FALSE(std::filesystem::exists(fFolder / "no"));
}

}  // namespace
