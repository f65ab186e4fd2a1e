/*
 * Tests which urls may be opened and what a started program receives. A table drives IsOpenableUrl
 * alone; the other tests start a recorder program and read back its arguments, or ask for programs
 * that cannot start.
 */
#include "platform/ProcessSpawn.h"

#include "platform/testing/ArgvRecorder.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct tUrlCase {
    const char* fName;
    const char* fUrl;
    bool fOpenable;
};

// GoogleTest finds this by its name and prints the case name in place of the struct's raw bytes.
void PrintTo(const tUrlCase& c, std::ostream* out)
{
    *out << c.fName;
}

class OpenableUrlTest : public testing::TestWithParam<tUrlCase> {};

TEST_P(OpenableUrlTest, OnlyHttpAndHttpsWithoutControlCharactersOrBlanks)
{
    EXPECT_EQ(nPlatform::IsOpenableUrl(GetParam().fUrl), GetParam().fOpenable);
}

// "SchemeAlone" sits right at the length limit: 8 characters, all of them prefix. "Option" would
// reach a browser as a switch.
const tUrlCase kUrlCases[] = {
    {"Https", "https://a.example/?q=1;x", true},
    {"Http", "http://a.example/", true},
    {"UpperScheme", "HTTPS://a.example/", true},
    {"File", "file:///etc/passwd", false},
    {"Option", "-x", false},
    {"SchemeAlone", "https://", false},
    {"Empty", "", false},
    {"ControlCharacter", "https://a.example/\x01", false},
    {"LineFeed", "https://a.example/\nx", false},
    {"Delete", "https://a.example/\x7F", false},
    {"Blank", "https://a.example/ -x", false},
    {"Javascript", "javascript:alert(1)", false},
};

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, OpenableUrlTest, testing::ValuesIn(kUrlCases),
                         [](const testing::TestParamInfo<tUrlCase>& info) { return std::string(info.param.fName); });

TEST(ProcessSpawn, TheUrlReachesTheProgramAsOneArgument)
{
    // Declared before the recorder, so it is destroyed after it.
    nPlatform::tTestFolder folder;
    nTesting::tArgvRecorder recorder(folder.Path());
    // The ';', '&' and '$(id)' would split or change the url if a shell ever read it; here they
    // must arrive untouched.
    ASSERT_TRUE(nPlatform::OpenUrl(recorder.mProgram(), "https://a.example/?q=1;x&y=$(id)"))
        << nPlatform::ProcessSpawnErrorText();
    std::vector<std::string> args;
    ASSERT_TRUE(recorder.mWaitForRecord(args));
    EXPECT_EQ(args, std::vector<std::string>{"https://a.example/?q=1;x&y=$(id)"});
}

TEST(ProcessSpawn, ARefusedUrlStartsNothing)
{
    nPlatform::tTestFolder folder;
    nTesting::tArgvRecorder recorder(folder.Path());
    EXPECT_FALSE(nPlatform::OpenUrl(recorder.mProgram(), "file:///etc/passwd"));
    EXPECT_FALSE(nPlatform::OpenUrl(recorder.mProgram(), "-x"));
    // The bad byte sits inside the host, so a look at the ends alone would miss it.
    EXPECT_FALSE(nPlatform::OpenUrl(recorder.mProgram(), "https://a\x05.example/"));
    EXPECT_FALSE(nPlatform::ProcessSpawnErrorText().empty());
    // A run that does happen afterwards shows that the refused ones would have left a
    // record by now.
    ASSERT_TRUE(nPlatform::SpawnDetached(recorder.mProgram(), {"last"}));
    std::vector<std::string> args;
    ASSERT_TRUE(recorder.mWaitForRecord(args));
    // A record of a refused url would show up here in place of "last".
    EXPECT_EQ(args, std::vector<std::string>{"last"});
}

TEST(ProcessSpawn, AMissingProgramIsAFailure)
{
    // The path has a '/', so PATH is not searched and the start itself fails.
    EXPECT_FALSE(nPlatform::SpawnDetached("/nonexistent/qv-browser", {}));
    EXPECT_FALSE(nPlatform::ProcessSpawnErrorText().empty());
    // An empty name is refused before any start is tried.
    EXPECT_FALSE(nPlatform::SpawnDetached("", {}));
}

}  // namespace
