/*
 * Checks the logs and the formatter directly, the command parsing through a table of cases, and
 * the page opening with a real process. For the last, a recorder program stands in as the
 * configured browser and writes down its arguments, which the tests wait for and compare. Refused
 * addresses are checked by their result and by the record they must not leave.
 */
#include "app/ShellServices.h"

#include "app/testing/ShellTestSupport.h"
#include "platform/testing/ArgvRecorder.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(ShellServices, TextLogModeOneAppendsAndModeTwoStartsAfresh)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "ai.log";
    WriteTextLog("first\n", path.c_str(), 1);
    WriteTextLog("second\n", path.c_str(), 1);
    EXPECT_EQ(nPlatform::ReadFileText(path), "first\nsecond\n");
    WriteTextLog("third\n", path.c_str(), 2);
    WriteTextLog("fourth\n", path.c_str(), 2);
    EXPECT_EQ(nPlatform::ReadFileText(path), "fourth\n");
    WriteTextLog("ignored\n", path.c_str(), 0);
    WriteTextLogNumber("count ", 42, path.c_str(), 1);
    // The number is appended with no line end of its own; a caller that wants one must write it.
    EXPECT_EQ(nPlatform::ReadFileText(path), "fourth\ncount 42");
    // A log that cannot be opened is skipped.
    WriteTextLog("x", (folder / "missing/ai.log").c_str(), 1);
}

TEST(ShellServices, PositiveDecimals)
{
    // Starts with text in it, so the buffer's content has to come from the formatter.
    char out[12] = "junk";
    FormatPositiveDecimal(120, out);
    EXPECT_STREQ(out, "120");
    FormatPositiveDecimal(0, out);
    EXPECT_STREQ(out, "");
    FormatPositiveDecimal(-5, out);
    EXPECT_STREQ(out, "");
    FormatPositiveDecimal(2147483647, out);
    EXPECT_STREQ(out, "2147483647");
}

struct tBrowserCase {
    const char* fName;
    const char* fCommand;
    const char* fExecutable;  // null: none found
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const tBrowserCase& c, std::ostream* out)
{
    *out << c.fName;
}

class BrowserCommandTest : public testing::TestWithParam<tBrowserCase> {};

TEST_P(BrowserCommandTest, TheExecutableOfTheCommand)
{
    std::string executable;
    const bool found = FindBrowserCommand(GetParam().fCommand, executable);
    if (GetParam().fExecutable) {
        EXPECT_TRUE(found);
        EXPECT_EQ(executable, GetParam().fExecutable);
    } else {
        EXPECT_FALSE(found);
    }
}

// In QuoteWithoutBlank there is no blank, so the quote at 1 ends the name "b". In EmptyQuotes the
// closing quote is also at 1, which leaves 0 characters and a false result.
const tBrowserCase kBrowserCases[] = {
    {"QuotedPath", "\"/opt/b x/b\" --new-window \"%1\"", "/opt/b x/b"},
    {"Unquoted", "b --new", "b"},
    {"BareName", "xdg-open", "xdg-open"},
    {"QuoteWithoutBlank", "b\"x\"", "b"},
    {"Empty", "", nullptr},
    {"EmptyQuotes", "\"\" x", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrowserCommandTest, testing::ValuesIn(kBrowserCases),
                         [](const testing::TestParamInfo<tBrowserCase>& info) {
                             return std::string(info.param.fName);
                         });

class WebPageTest : public nShellTest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The quotes keep the recorder's path whole should it hold a blank, and "--new" must not
        // turn up among the recorded arguments.
        fFolder.Write("VQX.INI", "[Shell]\r\nBrowserCommand=\"" + fRecorder.mProgram() + "\" --new\r\n");
        ASSERT_TRUE(GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()));
    }

    nPlatform::tTestFolder fFolder;
    // Declared after fFolder because its initialiser uses that folder's path.
    nTesting::tArgvRecorder fRecorder{fFolder.Path()};
};

TEST_F(WebPageTest, TheAddressIsOneArgumentOfTheBrowser)
{
    // A shell would split the address at the semicolon; its arrival in one piece shows that none
    // is involved.
    ASSERT_TRUE(OpenWebPage("https://a.example/?q=1;x", 1));
    std::vector<std::string> args;
    // The browser runs as a separate process, so its record may come after OpenWebPage has
    // returned.
    ASSERT_TRUE(fRecorder.mWaitForRecord(args));
    EXPECT_EQ(args, std::vector<std::string>{"https://a.example/?q=1;x"});
}

TEST_F(WebPageTest, OtherSchemesOptionsAndControlCharactersStartNothing)
{
    EXPECT_FALSE(OpenWebPage("file:///etc/passwd", 1));
    EXPECT_FALSE(OpenWebPage("-x", 1));
    EXPECT_FALSE(OpenWebPage("https://a.example/\x07", 1));
    EXPECT_FALSE(OpenWebPage(nullptr, 1));
    // The one that is started afterwards leaves the only record.
    ASSERT_TRUE(OpenWebPage("http://b.example/", 1));
    std::vector<std::string> args;
    ASSERT_TRUE(fRecorder.mWaitForRecord(args));
    EXPECT_EQ(args, std::vector<std::string>{"http://b.example/"});
}

}  // namespace
