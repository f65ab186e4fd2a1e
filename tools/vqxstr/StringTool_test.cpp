/*
 * Checks the vqxstr conversions by writing small sources into a temporary folder, running the tool
 * on them and reading the result back through tStrMgrCore or as raw bytes. Bad table lines are
 * checked twice: in process, where ErrorOf returns the message ParseTable fails with, and through
 * the built program, where the exit code, the printed text and the absence of an output file
 * count. The fixture sets the CRT file root before a table is loaded, because mLoadFile is given
 * bare names such as "strings.txt".
 */
#include "tools/vqxstr/StringTool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrCore.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolTestSupport.h"

namespace {

using nToolTest::ErrorOf;

// The length goes along with the pointer, so a zero character inside the text is compared too
// instead of ending it.
std::u16string Text(const tString& text)
{
    return std::u16string(text.mGetData(), static_cast<size_t>(text.mLength()));
}

class StringToolTest : public ::testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fTemp.Path()); }
    nPlatform::tTestFolder fTemp;
};

// Five records come out of these lines: "hello" with two variants, "bye" and "emoji". The
// byte-order mark, the comment and the blank line give none, and the CR of the "bye" line must not
// reach its text.
const char* const kSource =
    "\xEF\xBB\xBF# a comment\n"
    "\n"
    "hello\tHello there\n"
    "\tHi\n"
    "\t\xC3\xA9t\xC3\xA9 \xE2\x82\xAC | bar kept\n"
    "bye\tGoodbye\r\n"
    "emoji\t\xF0\x9F\x98\x80\n";

// Tags, texts and group counts read back through the engine's string table.
TEST_F(StringToolTest, ATableReadsBackThroughTheStringManager)
{
    fTemp.Write("in.txt", kSource);
    std::ostringstream out;
    ASSERT_EQ(nVqxStr::Run({fTemp / "in.txt", fTemp / "strings.txt"}, out), 0);
    const std::string bytes = nPlatform::ReadFileText(fTemp / "strings.txt");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");  // UTF-16LE byte-order mark
    tStrMgrCore table;
    ASSERT_TRUE(table.mLoadFile("strings.txt", false));
    ASSERT_EQ(table.mGetEntryCount(), 5);
    // Indices start at 1 and a variant takes one of its own, so "hello" covers 1 to 3 and "bye"
    // gets 4.
    EXPECT_EQ(table.mGetIndex("hello"), 1);
    EXPECT_EQ(table.mGetVariantCount("hello"), 3);
    EXPECT_EQ(Text(table.mGetVariant("hello", 0)), u"Hello there");
    EXPECT_EQ(Text(table.mGetVariant("hello", 1)), u"Hi");
    EXPECT_EQ(Text(table.mGetVariant("hello", 2)), u"\u00E9t\u00E9 \u20AC | bar kept");
    EXPECT_EQ(table.mGetIndex("bye"), 4);
    EXPECT_EQ(table.mGetVariantCount("bye"), 1);
    EXPECT_EQ(Text(table.mGetString("bye")), u"Goodbye");
    // U+1F600 lies above U+FFFF, so it must come back as the surrogate pair D83D DE00.
    EXPECT_EQ(Text(table.mGetString("emoji")), u"\U0001F600");
    // A variant's row shows the count 0; the group's count stands in the row of its tag.
    EXPECT_EQ(nVqxStr::Dump(fTemp / "strings.txt", false),
              "1\t3\tHello there\n2\t0\tHi\n3\t0\t\xC3\xA9t\xC3\xA9 \xE2\x82\xAC | bar kept\n4\t1\tGoodbye\n"
              "5\t1\t\xF0\x9F\x98\x80\n");
}

TEST_F(StringToolTest, TheBigEndianFormIsTheUiStringFile)
{
    fTemp.Write("ui.txt", "Err1\tSomething failed\nErr2\tAgain\n");
    std::ostringstream out;
    ASSERT_EQ(nVqxStr::Run({"--be", fTemp / "ui.txt", fTemp / "ux5.txt"}, out), 0);
    const std::string bytes = nPlatform::ReadFileText(fTemp / "ux5.txt");
    // The twelve bytes are the mark FE FF and the units '|', 'E', 'r', 'r', '1'. The length is
    // passed because a zero byte would end a plain literal, and the last zero is written \000
    // because \01 would be read as a single octal escape.
    EXPECT_EQ(bytes.substr(0, 12), std::string("\xFE\xFF\0|\0E\0r\0r\0001", 12));
    tStrMgrCore table;
    ASSERT_TRUE(table.mLoadFile("ux5.txt", true));
    EXPECT_EQ(Text(table.mGetString("Err2")), u"Again");
    EXPECT_EQ(ErrorOf([&] { nVqxStr::ParseTable("a\tb\n\tvariant\n", "ui.txt", true); }),
              "ui.txt:2: the UI string file has no variants");
}

TEST_F(StringToolTest, Cp1252ReencodesAnIniAndRefusesWhatItCannotHold)
{
    // Both kinds of line end must survive. The euro sign tells Windows-1252 from Latin-1: it
    // becomes byte 80, while the accented e is E9 in both.
    fTemp.Write("in.ini", "[Player]\r\nName=Ren\xC3\xA9\r\nCurrency=\xE2\x82\xAC\n");
    std::ostringstream out;
    ASSERT_EQ(nVqxStr::Run({"--1252", fTemp / "in.ini", fTemp / "out.ini"}, out), 0);
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "out.ini"), "[Player]\r\nName=Ren\xE9\r\nCurrency=\x80\n");
    fTemp.Write("bad.ini", "[A]\nok=1\nomega=\xCE\xA9\n");
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_VQXSTR, {"--1252", fTemp / "bad.ini", fTemp / "b.ini"});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_EQ(run.fOutput, "vqxstr: " + fTemp / "bad.ini" + ":3: character U+03A9 is not in Windows-1252\n");
    EXPECT_FALSE(std::filesystem::exists(fTemp / "b.ini"));
}

struct tBadTable {
    const char* fName;
    const char* fLine;
    const char* fError;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tBadTable.
void PrintTo(const tBadTable& c, std::ostream* out)
{
    *out << c.fName;
}

class StringToolBadLine : public StringToolTest, public ::testing::WithParamInterface<tBadTable> {};

TEST_P(StringToolBadLine, IsLocatedAndLeavesNoOutput)
{
    // The bad line comes third, after a comment and a good record, so the error must count comment
    // lines to say 3.
    fTemp.Write("in.txt", std::string("# c\nok\tfine\n") + GetParam().fLine + "\n");
    const std::string input = fTemp / "in.txt";
    EXPECT_EQ(ErrorOf([&] { nVqxStr::ParseTable(nPlatform::ReadFileText(input), input, false); }),
              input + ":3: " + GetParam().fError);
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_VQXSTR, {input, fTemp / "out.txt"});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_NE(run.fOutput.find(input + ":3: "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(fTemp / "out.txt"));
}

// fError leaves out the "file:3: " part, which the test adds. fName becomes part of the test's
// name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lines, StringToolBadLine,
    ::testing::Values(tBadTable{"NoTab", "just words", "expected \"tag<TAB>text\" or \"<TAB>text\""},
                      tBadTable{"BarInTag", "a|b\ttext", "a tag may not hold '|'"},
                      tBadTable{"LongTag", "ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt"
                                           "tttttttttttttttttttttttttttttttttttttttttttttttttttttt\ttext",
                                "a tag is at most 128 characters"},
                      tBadTable{"EndMark", "a\tx\xEF\xBF\xBFy", "a text may not hold U+FFFF, the table's end mark"},
                      tBadTable{"BadUtf8", "a\t\xC3(", "malformed UTF-8 at byte 1"}),
    [](const ::testing::TestParamInfo<tBadTable>& info) { return std::string(info.param.fName); });

TEST_F(StringToolTest, AVariantNeedsATagAbove)
{
    EXPECT_EQ(ErrorOf([] { nVqxStr::ParseTable("# c\n\tloose\n", "s.txt", false); }),
              "s.txt:2: a variant needs a tagged line above it");
}

}  // namespace
