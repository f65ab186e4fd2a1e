/*
 * Checks the shared helpers of the data tools: splitting text into numbered lines and words, UTF-8
 * in both directions, bounded whole numbers, writing output files and the wrapper a tool runs in.
 * The failure cases compare message text, since each error must lead with the file and line it
 * belongs to, as in "in.txt:7: ".
 */
#include "tools/common/ToolSupport.h"

#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using nToolTest::ErrorOf;

TEST(ToolSupportTest, SplitsLinesAtEveryLineEndAndCountsThem)
{
    const std::vector<nTools::tLine> lines = nTools::SplitLines("a\r\nb\n\nc\rd");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].fText, "a");
    EXPECT_EQ(lines[1].fText, "b");
    EXPECT_EQ(lines[2].fText, "");
    EXPECT_EQ(lines[3].fText, "c");
    EXPECT_EQ(lines[4].fText, "d");
    EXPECT_EQ(lines[4].fNumber, 5);
    EXPECT_TRUE(nTools::SplitLines("").empty());
}

TEST(ToolSupportTest, WordsKeepQuotedBlanksAndAnUnclosedQuoteIsLocated)
{
    EXPECT_EQ(nTools::SplitWords({1, " a\t\"b c\"  d"}, "f"), (std::vector<std::string>{"a", "b c", "d"}));
    EXPECT_EQ(ErrorOf([] { nTools::SplitWords({7, "a \"b"}, "in.txt"); }), "in.txt:7: unclosed quote");
}

TEST(ToolSupportTest, Utf8DecodesAndRefusesMalformedSequences)
{
    EXPECT_EQ(nTools::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "f", 1), U"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(nTools::EncodeUtf8(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // In order: a two-byte and a three-byte sequence cut short, an overlong "/", the surrogate
    // U+D800, U+110000 just past the last code point, a continuation byte with no lead, and a byte
    // that UTF-8 never uses.
    for (const char* bad : {"\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xFF"})
        EXPECT_NE(ErrorOf([&] { nTools::DecodeUtf8(bad, "t.txt", 3); }).find("t.txt:3: "), std::string::npos) << bad;
}

TEST(ToolSupportTest, NumbersAreWholeAndInRange)
{
    EXPECT_EQ(nTools::ParseNumber("42", 0, 100, "size", "f", 1), 42);
    EXPECT_EQ(ErrorOf([] { nTools::ParseNumber("4x", 0, 100, "size", "r", 2); }),
              "r:2: size \"4x\" is not a whole number");
    EXPECT_EQ(ErrorOf([] { nTools::ParseNumber("101", 0, 100, "size", "r", 2); }), "r:2: size 101 is outside 0 to 100");
}

TEST(ToolSupportTest, OutputAppearsWholeAndAFailedRunReportsOne)
{
    nPlatform::tTestFolder temp;
    nTools::WriteOutput(temp / "deep/er/out.bin", std::string("abc"));
    EXPECT_EQ(nPlatform::ReadFileText(temp / "deep/er/out.bin"), "abc");
    // Only the output is in the folder: no temporary file stays.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "deep/er"), {}), 1);
    std::ostringstream out, err;
    // The lambda has no return because FailAt leaves by an exception, which RunTool turns into
    // exit code 1 and one line with the tool's name in front.
    const int code = nTools::RunTool("tool", {}, out, err, [](const std::vector<std::string>&, std::ostream&) -> int {
        nTools::FailAt("x.txt", 4, "bad");
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.str(), "tool: x.txt:4: bad\n");
}

}  // namespace
