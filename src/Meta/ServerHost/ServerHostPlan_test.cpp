/*
 * Tests the parts of the campaign host that can be checked without starting a process: the launch
 * plan, the restart policy, the password, key and log files, the command line and the reading of a
 * process's output lines. The plan tests write a settings tree into a temporary folder and read it
 * through tSettings, while the file tests use real files and their permission bits. The restart,
 * argument and output line rules are tables of named cases, each run as a test of its own.
 */
#include "Meta/ServerHost/ServerHostPlan.h"

#include "Meta/ServerHost/HostArguments.h"
#include "Meta/ServerHost/HostFiles.h"
#include "Meta/ServerHost/HostedProcess.h"
#include "Meta/ServerHost/RestartPolicy.h"
#include "common/DataStore/Settings.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace nServerHostPlanTest {
namespace {

const std::string n = "\r\n";

// The server table's names, in its order.
const std::vector<std::string> kServers = {"Database",        "ClockServer", "DataServer",   "ShipServer",
                                           "EconomyServer",   "MapServer",   "NewsServer",   "MissionMatcherServer",
                                           "CharacterServer", "ChatServer",  "NotifyServer", "MessengerServer",
                                           "SecurityServer",  "InfoServer"};

// A settings tree of one profile "Host" whose launch section is the text.
class ServerHostPlanTest : public testing::Test {
protected:
    // The settings file and its profiles path are relative, so the test folder has to be the
    // current one before any settings are read.
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles" + n);
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow. This happens before the fixture's members, and with them the test folder, are
    // destroyed.
    void TearDown() override { std::filesystem::current_path(fOldFolder); }

    // Each call rewrites the section and reads it with a new tSettings, so only the plan and the
    // error carry over from an earlier call in the same test.
    bool Plan(const std::string& launch, tServerHostPlan& plan, std::string& error)
    {
        fFolder.Write("Profiles/Host/ServerSetup.gf", "Name = ServerSetup" + n + "[Launch]" + n + launch);
        tSettings settings("ServerSettings.gf", false);
        settings.SelectProfile("Host");
        return tServerHostPlan::FromSettings(settings, kServers, plan, error);
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

// Marks the central entry with a star, so that one comparison checks the names, their order and
// which entry is central.
std::vector<std::string> Names(const tServerHostPlan& plan)
{
    std::vector<std::string> names;
    for (const tServerHostPlan::tEntry& entry : plan.Entries())
        names.push_back(entry.fName + (entry.fCentral ? "*" : ""));
    return names;
}

TEST_F(ServerHostPlanTest, TheCentralSwitchThenTheLaunchSectionInItsOrderWithoutItsZeroEntries)
{
    // The sample's multiplayer order, two entries switched off.
    std::string launch;
    // This order differs from that of kServers, so the check fails if the plan follows the server
    // table instead of the section.
    for (const char* name : {"Database", "ClockServer", "DataServer", "ShipServer", "NewsServer", "NotifyServer",
                             "MessengerServer", "CharacterServer", "EconomyServer", "MissionMatcherServer", "MapServer",
                             "ChatServer", "SecurityServer", "InfoServer"})
        launch += std::string(name) + " = 1" + n;
    tServerHostPlan plan;
    std::string error;
    ASSERT_TRUE(Plan(launch, plan, error)) << error;
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"CentralSwitch*", "Database", "ClockServer", "DataServer",
                                                     "ShipServer", "NewsServer", "NotifyServer", "MessengerServer",
                                                     "CharacterServer", "EconomyServer", "MissionMatcherServer",
                                                     "MapServer", "ChatServer", "SecurityServer", "InfoServer"}));
    // The plan has 15 entries, and the central switch is not counted as a server.
    EXPECT_EQ(plan.ServerCount(), 14U);

    // The value 2 launches a server as 1 does. Passing the used plan again also shows that a new
    // plan replaces the old entries rather than adding to them.
    ASSERT_TRUE(
        Plan("Database = 1" + n + "MapServer = 0" + n + "ChatServer = 2" + n + "InfoServer = 0" + n, plan, error));
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"CentralSwitch*", "Database", "ChatServer"}));
}

TEST_F(ServerHostPlanTest, AnUnknownNameMakesNoPlan)
{
    tServerHostPlan plan;
    std::string error;
    // A good plan is made first, so that the failed call has something it could spoil.
    ASSERT_TRUE(Plan("Database = 1" + n, plan, error));
    EXPECT_FALSE(Plan("Database = 1" + n + "WeatherServer = 1" + n, plan, error));
    EXPECT_NE(error.find("\"WeatherServer\""), std::string::npos) << error;
    // The earlier plan stays as it was.
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"CentralSwitch*", "Database"}));
}

// The sixth value would be 32000 by doubling and is cut to 30000, where the delay then stays.
TEST(RestartPolicyTest, TheDelaysDoubleFromOneSecondUpToThirty)
{
    std::vector<uint32_t> delays;
    for (uint32_t earlier = 0; earlier < 7; ++earlier)
        delays.push_back(tRestartPolicy::DelayMs(earlier));
    EXPECT_EQ(delays, (std::vector<uint32_t>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    // A thousand doublings would overflow 64 bits; the loop ends at the cap after five.
    EXPECT_EQ(tRestartPolicy::DelayMs(1000), 30000U);
}

struct tRestartCase {
    const char* fName;
    std::vector<uint64_t> fTimes;  // milliseconds of each restart asked
    std::vector<int64_t> fDelays;  // each one's delay, -1 refused
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const tRestartCase& c, std::ostream* out)
{
    *out << c.fName;
}

class RestartPolicyWindowTest : public testing::TestWithParam<tRestartCase> {};

// One policy takes all the times of a case in turn, since each answer depends on the restarts
// granted before it.
TEST_P(RestartPolicyWindowTest, TheSixthRestartWithinTenMinutesIsRefused)
{
    tRestartPolicy policy;
    std::vector<int64_t> delays;
    for (const uint64_t at : GetParam().fTimes) {
        uint32_t delay = 0;
        // The delay is widened to a signed type so that -1 can stand for a refusal without
        // clashing with a real delay.
        delays.push_back(policy.Allow(at, delay) ? int64_t{delay} : -1);
    }
    EXPECT_EQ(delays, GetParam().fDelays);
}

// The cases turn on the window's edge. At 599999 the restart of time 0 is still counted, which
// makes five and a refusal. At 600000 it has left, while the one of time 1 is 599999 old and
// stays, so four remain and the delay is 16000. In the last case each restart finds the window
// empty and gets 1000 again.
const tRestartCase kRestartCases[] = {
    {"SixInAMinute", {0, 10000, 20000, 30000, 40000, 50000}, {1000, 2000, 4000, 8000, 16000, -1}},
    {"SixthJustInside", {0, 1, 2, 3, 4, 599999}, {1000, 2000, 4000, 8000, 16000, -1}},
    {"FirstHasLeftTheWindow", {0, 1, 2, 3, 4, 600000}, {1000, 2000, 4000, 8000, 16000, 16000}},
    {"SpreadOut", {0, 700000, 1400000}, {1000, 1000, 1000}},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RestartPolicyWindowTest, testing::ValuesIn(kRestartCases),
                         [](const testing::TestParamInfo<tRestartCase>& info) { return info.param.fName; });

TEST(HostFilesTest, APasswordFileOthersMayReadIsRefusedAndItsPasswordNeverShown)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "password";
    folder.Write("password", "hunter2 secret\nsecond line\n");
    std::string password;
    std::string reason;
    // Each mode gives the group or others at least one permission. The reason must name the mode
    // that is wanted without quoting the file, and the password must stay empty, which can be
    // checked here because no read has succeeded yet.
    for (const uint32_t mode : {0644U, 0640U, 0604U, 0660U}) {
        ASSERT_TRUE(nPlatform::SetMode(path, mode));
        EXPECT_FALSE(nHostFiles::ReadPasswordFile(path, password, reason)) << mode;
        EXPECT_NE(reason.find("0600"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("hunter2"), std::string::npos) << reason;
        EXPECT_TRUE(password.empty());
    }
    // Owner read-only is accepted too. Only the first line is the password, without its line end
    // but with the space inside it.
    for (const uint32_t mode : {0600U, 0400U}) {
        ASSERT_TRUE(nPlatform::SetMode(path, mode));
        EXPECT_TRUE(nHostFiles::ReadPasswordFile(path, password, reason)) << reason;
        EXPECT_EQ(password, "hunter2 secret");
    }
    EXPECT_FALSE(nHostFiles::ReadPasswordFile(folder / "missing", password, reason));
    // The mode is right here, so the refusal comes from the empty first line.
    folder.Write("empty", "\n");
    ASSERT_TRUE(nPlatform::SetMode(folder / "empty", 0600));
    EXPECT_FALSE(nHostFiles::ReadPasswordFile(folder / "empty", password, reason));
}

TEST(HostFilesTest, TheLinkKeyFileIsWrittenOnceOwnerOnlyAndKeptAfterwards)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "link.key";
    bool written = false;
    std::string reason;
    ASSERT_TRUE(nHostFiles::MakeLinkKeyFile(path, written, reason)) << reason;
    EXPECT_TRUE(written);
    uint32_t mode = 0;
    ASSERT_TRUE(nPlatform::GetMode(path, mode));
    // The mask leaves just the permission bits for the comparison.
    EXPECT_EQ(mode & 0777, 0600U);
    const std::string key = nPlatform::ReadFileText(path);
    EXPECT_EQ(key.size(), nHostFiles::kLinkKeyBytes);

    // The second call succeeds but reports that nothing was written, and the key must be the same
    // bytes: a replaced key would no longer match one already read by a running process.
    ASSERT_TRUE(nHostFiles::MakeLinkKeyFile(path, written, reason));
    EXPECT_FALSE(written);
    EXPECT_EQ(nPlatform::ReadFileText(path), key);
    // Two keys differ (random bytes).
    ASSERT_TRUE(nHostFiles::MakeLinkKeyFile(folder / "other.key", written, reason));
    EXPECT_NE(nPlatform::ReadFileText(folder / "other.key"), key);
    EXPECT_FALSE(nHostFiles::MakeLinkKeyFile("", written, reason));
}

// Checks the mode of a new log file, then that the last line is found past trailing blank lines
// and returned without its line end. A missing file gives an empty string rather than an error.
TEST(HostFilesTest, ALogFileIsMadeForTheOwnerToWriteAndTheGroupToRead)
{
    nPlatform::tTestFolder folder;
    std::string reason;
    ASSERT_TRUE(nHostFiles::PrepareLogFile(folder / "ShipServer.log", reason)) << reason;
    uint32_t mode = 0;
    ASSERT_TRUE(nPlatform::GetMode(folder / "ShipServer.log", mode));
    EXPECT_EQ(mode & 0777, 0640U);
    folder.Write("ShipServer.log", "12:00:00 Info: one\r\n12:00:01 Error!: the last\r\n\r\n");
    EXPECT_EQ(nHostFiles::LastLogLine(folder / "ShipServer.log"), "12:00:01 Error!: the last");
    EXPECT_EQ(nHostFiles::LastLogLine(folder / "missing.log"), "");
}

struct tArgumentsCase {
    const char* fName;
    std::vector<std::string> fArguments;
    bool fParsed;
};

void PrintTo(const tArgumentsCase& c, std::ostream* out)
{
    *out << c.fName;
}

class HostArgumentsTest : public testing::TestWithParam<tArgumentsCase> {};

// The error text is streamed so that a case failing to parse unexpectedly shows why.
TEST_P(HostArgumentsTest, OnlyTheFormsOfTheUsageParse)
{
    tHostArguments parsed;
    std::string error;
    EXPECT_EQ(tHostArguments::Parse(GetParam().fArguments, parsed, error), GetParam().fParsed) << error;
}

// Help needs neither a tree nor a campaign, while the other accepted forms here give both. The
// refused ones cover a missing campaign, an option at the end without its value, an unknown
// option, a line break inside a name, and modes that exclude each other.
const tArgumentsCase kArgumentsCases[] = {
    {"Run", {"--data", "tree", "--campaign", "Frontier"}, true},
    {"New", {"--data", "t", "--new", "Border Marches", "--campaign", "Frontier", "--password-file", "p"}, true},
    {"Help", {"--help"}, true},
    {"Central", {"--run-central", "--data", "t", "--profile", "P", "--campaign", "F"}, true},
    {"Server", {"--run-server", "ShipServer", "--data", "t", "--campaign", "F"}, true},
    {"NoCampaign", {"--data", "t"}, false},
    {"NoValue", {"--data", "t", "--campaign"}, false},
    {"Unknown", {"--data", "t", "--campaign", "F", "--password", "x"}, false},
    {"ControlCharacter", {"--data", "t", "--campaign", "F\n"}, false},
    {"ServerAndNew", {"--run-server", "ShipServer", "--data", "t", "--campaign", "F", "--new", "T"}, false},
    {"CentralAndServer", {"--run-central", "--run-server", "ShipServer", "--data", "t", "--campaign", "F"}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostArgumentsTest, testing::ValuesIn(kArgumentsCases),
                         [](const testing::TestParamInfo<tArgumentsCase>& info) { return info.param.fName; });

// The profile was not given, so Multiplayer is the default. The new campaign's name and the
// password file's path must not reach the processes, whose arguments other users of the machine
// may be able to list.
TEST(HostArgumentsTest, TheProcessesGetTheTreeTheProfileAndTheCampaignOnly)
{
    tHostArguments parsed;
    std::string error;
    ASSERT_TRUE(tHostArguments::Parse(
        {"--data", "/t", "--new", "Border Marches", "--campaign", "Frontier", "--password-file", "/secret/p"}, parsed,
        error));
    EXPECT_EQ(parsed.ForProcesses(),
              (std::vector<std::string>{"--data", "/t", "--profile", "Multiplayer", "--campaign", "Frontier"}));
}

struct tLineCase {
    const char* fName;
    bool fCentral;
    std::vector<std::string> fLines;
    bool fReady;
};

void PrintTo(const tLineCase& c, std::ostream* out)
{
    *out << c.fName;
}

class HostedProcessLinesTest : public testing::TestWithParam<tLineCase> {};

// The process is marked as starting but no program is run; the lines are handed to TakeLine
// directly, as if read from its output.
TEST_P(HostedProcessLinesTest, OnlyItsOwnReadyLineOrTheCentralsListingMakesItReady)
{
    tHostedProcess process({GetParam().fCentral ? "CentralSwitch" : "ShipServer", GetParam().fCentral}, 1);
    process.MarkStarting(0);
    for (const std::string& line : GetParam().fLines)
        process.TakeLine(line);
    EXPECT_EQ(process.State() == tHostedProcess::eState::kReady, GetParam().fReady);
}

// A server's line must match its own name exactly, so another name, extra words or a bare "ready"
// do not count. The central switch must report listening before listed; the same two lines in the
// other order leave it not ready, and they mean nothing from a server.
const tLineCase kLineCases[] = {
    {"Ready", false, {"connecting", "ready ShipServer"}, true},
    {"AnotherServersReady", false, {"ready MapServer"}, false},
    {"ReadyWithMore", false, {"ready ShipServer now"}, false},
    {"BareReady", false, {"ready"}, false},
    {"CentralListed", true, {"listening 127.0.0.1:27100", "listed Frontier"}, true},
    {"CentralListedFirst", true, {"listed Frontier", "listening 127.0.0.1:27100"}, false},
    {"CentralReadyLine", true, {"ready CentralSwitch"}, false},
    {"ServerListed", false, {"listening 127.0.0.1:1", "listed Frontier"}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostedProcessLinesTest, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<tLineCase>& info) { return info.param.fName; });

}  // namespace
}  // namespace nServerHostPlanTest
