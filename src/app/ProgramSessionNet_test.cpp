// The session battle program as two programs started apart, a host and a guest, each in
// its own tree, over the program's transport on loopback: the guest finds the host's
// "battle" by enumeration and joins, and the two fight the fleet battle with their world
// hashes traded and compared every frame. They fight it to its end alike; a killed guest
// leaves the host fighting on alone, and a killed host's guest becomes host and fights on.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/NetSocket.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kRoles[2] = {"QV_SESSION_ROLE=host", "QV_SESSION_ROLE=guest"};

using nProgramTest::FreePort;

// One program's run: its output, its frame lines and its reports.
struct tMachineRun {
    nProgramTest::tRunResult fResult;
    int32_t fFrames = 0;
    int32_t fLastFrame = -1;
    // The lines of the program's own reports.
    std::vector<std::string> fReports;
    // The debriefing and the counts after the last frame line.
    std::string fAfterTheFrames;
};

struct tNetRun {
    uint16_t fPort = 0;
    tMachineRun fHost;
    tMachineRun fGuest;
};

tMachineRun Read(const nProgramTest::tRunResult& result)
{
    tMachineRun run;
    run.fResult = result;
    std::istringstream in(result.fOutput);
    std::size_t after = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frame ", 0) == 0) {
            ++run.fFrames;
            run.fLastFrame = std::atoi(line.c_str() + 6);
            after = static_cast<std::size_t>(in.tellg());
        }
        if ((line.rfind("session battle: ", 0) == 0 && line.find(": searching for ") == std::string::npos) ||
            line.rfind("messages refused", 0) == 0)
            run.fReports.push_back(line);
    }
    if (after > 0 && after <= result.fOutput.size())
        run.fAfterTheFrames = result.fOutput.substr(after);
    return run;
}

// The line of the tally that counts the orders sent for computer ships, after its head.
std::string OrdersLine(const tMachineRun& machine)
{
    const std::string head = "\norders sent for computer ships: ";
    const std::size_t at = machine.fAfterTheFrames.find(head);
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + head.size();
    return machine.fAfterTheFrames.substr(from, machine.fAfterTheFrames.find('\n', from) - from);
}

// Host and guest on the fleet battle, each in its own tree with the same free session
// port; the environments' changes after each's role.
tNetRun RunHostAndGuest(const std::vector<std::string>& both, const std::vector<std::string>& host,
                        const std::vector<std::string>& guest)
{
    tNetRun run;
    run.fPort = FreePort();
    const std::string settings = std::string(nProgramTest::kTestSettings) +
                                 "[Network]\r\nLanBroadcast=0\r\nSessionPort=" + std::to_string(run.fPort) + "\r\n";
    const nProgramTest::tProgramTree hostTree(nProgramTest::kSessionBattleProgram);
    const nProgramTest::tProgramTree guestTree(nProgramTest::kSessionBattleProgram);
    std::vector<nProgramTest::tProgramInTree> programs;
    for (int i = 0; i < 2; ++i) {
        const nProgramTest::tProgramTree& tree = i == 0 ? hostTree : guestTree;
        tree.WriteSettings(settings);
        std::vector<std::string> environment = {"QV_SESSION_PEERS=2", "QV_SESSION_NET=ip",
                                                "QV_SESSION_MISSION=fleet battle", kRoles[i]};
        environment.insert(environment.end(), both.begin(), both.end());
        const std::vector<std::string>& own = i == 0 ? host : guest;
        environment.insert(environment.end(), own.begin(), own.end());
        programs.push_back({&tree, environment});
    }
    const std::vector<nProgramTest::tRunResult> results = nProgramTest::RunProgramsToTheirEnd(programs);
    run.fHost = Read(results[0]);
    run.fGuest = Read(results[1]);
    return run;
}

// The whole fleet battle, its clock sped up so that the time limit ends it within some
// thousands of frames, the guest sending its forged frames: the guest finds the host, both
// fight to the mission's end with equal hashes in every frame from the battle's start (a
// difference would end both with status 1) and end with their debriefings at the same
// mission time, each refusing what the parent–child run of the battle refuses (12 each:
// the forged frames and the results of the guest's script, whose copy does not count).
// The host's script speaks for the mission: its debriefing reaches the guest's team too,
// so both debriefings name the time limit alike. The host may leave a frame before the
// guest's end. (On the tenfold clock the battle over the transport takes a course of its
// own, the host's state broadcasts following the connection's traffic, and lasts far
// longer than the parent–child run's.)
TEST(ProgramSessionNet, HostAndGuestFightTheWholeBattleAlike)
{
    const nTesting::tDisplayLock lock;
    const tNetRun run =
        RunHostAndGuest({"QV_SESSION_FORGE=1", "QV_SESSION_MULTIPLIER=1000", "QV_SESSION_FRAMES=0"}, {}, {});
    const std::string both = "host:\n" + run.fHost.fResult.fOutput + "\nguest:\n" + run.fGuest.fResult.fOutput;
    for (const tMachineRun* machine : {&run.fHost, &run.fGuest}) {
        EXPECT_TRUE(machine->fResult.fExited) << both;
        EXPECT_EQ(machine->fResult.fExitCode, 0) << both;
        EXPECT_GT(machine->fFrames, 300) << both;
        EXPECT_EQ(machine->fAfterTheFrames.find("DebriefingMissionTitle: fleet battle\n"), 0u) << both;
    }
    EXPECT_LE(run.fGuest.fFrames - run.fHost.fFrames, 1) << both;
    EXPECT_GE(run.fGuest.fFrames, run.fHost.fFrames) << both;
    EXPECT_EQ(run.fHost.fReports, (std::vector<std::string>{"messages refused: 12"})) << both;
    std::vector<std::string> guest = run.fGuest.fReports;
    // The host's leaving after its last round, when it ended first.
    const std::string left =
        "session battle: the first peer left the session at frame " + std::to_string(run.fHost.fFrames) + ", ";
    std::erase_if(guest, [&left](const std::string& line) { return line.rfind(left, 0) == 0; });
    EXPECT_EQ(guest, (std::vector<std::string>{"session battle: found battle at 127.0.0.1:" + std::to_string(run.fPort),
                                               "messages refused: 12"}))
        << both;
    const auto result = [](const tMachineRun& machine) {
        const std::size_t at = machine.fAfterTheFrames.find("DebriefingText: ");
        return at == std::string::npos
                   ? std::string()
                   : machine.fAfterTheFrames.substr(at, machine.fAfterTheFrames.find("DebriefingMapArea: ") - at);
    };
    EXPECT_NE(result(run.fHost).find("\nThe time limit ends the battle"), std::string::npos) << both;
    EXPECT_EQ(result(run.fGuest), result(run.fHost)) << both;
    // The host drives every ship of the mission; the guest's one order is its forged
    // target change.
    EXPECT_GT(std::atoi(OrdersLine(run.fHost).c_str()), 0) << both;
    EXPECT_EQ(OrdersLine(run.fGuest), "1") << both;
    const auto missionTime = [](const tMachineRun& machine) {
        const std::size_t at = machine.fAfterTheFrames.find("Mission time: ");
        return at == std::string::npos ? std::string() : machine.fAfterTheFrames.substr(at, 22);
    };
    EXPECT_FALSE(missionTime(run.fHost).empty()) << both;
    EXPECT_EQ(missionTime(run.fGuest), missionTime(run.fHost)) << both;
}

// The machine killed before its round of frame 500 and the other, which fights on alone
// to its frame limit and ends with status 0; the other's line of the killed one's leaving
// (its S within 5 s of their last round).
void ExpectKilledAtFrame500(const tMachineRun& killed, const tMachineRun& other, const std::string& left,
                            const std::string& both)
{
    EXPECT_FALSE(killed.fResult.fExited) << both;
    EXPECT_EQ(killed.fLastFrame, 499) << both;
    EXPECT_TRUE(other.fResult.fExited) << both;
    EXPECT_EQ(other.fResult.fExitCode, 0) << both;
    EXPECT_EQ(other.fFrames, 1500) << both;
    EXPECT_EQ(other.fLastFrame, 1499) << both;
    const std::string head = "session battle: " + left + " left the session at frame 500, ";
    const std::string tail = " s after its last round";
    const auto line = std::find_if(other.fReports.begin(), other.fReports.end(),
                                   [&head](const std::string& report) { return report.rfind(head, 0) == 0; });
    ASSERT_NE(line, other.fReports.end()) << both;
    EXPECT_LE(std::strtod(line->c_str() + head.size(), nullptr), 5.0) << *line;
    EXPECT_TRUE(line->ends_with(tail)) << *line;
    // The frame limit's line, then the closing counts.
    EXPECT_EQ(other.fAfterTheFrames.find("the frame limit is reached: the battle runs on\n"), 0u) << both;
    EXPECT_NE(other.fAfterTheFrames.find("\nships: "), std::string::npos) << both;
}

// The guest killed before its round of frame 500: the host notices its leaving within 5 s
// of their last round, says so in one line and fights on alone to its frame limit.
TEST(ProgramSessionNet, AKilledGuestLeavesTheHostFightingOnAlone)
{
    const nTesting::tDisplayLock lock;
    const tNetRun run =
        RunHostAndGuest({"QV_SESSION_MULTIPLIER=10", "QV_SESSION_FRAMES=1500"}, {}, {"QV_SESSION_GUEST_DIES=500"});
    const std::string both = "host:\n" + run.fHost.fResult.fOutput + "\nguest:\n" + run.fGuest.fResult.fOutput;
    ExpectKilledAtFrame500(run.fGuest, run.fHost, "the second peer", both);
    ASSERT_EQ(run.fHost.fReports.size(), 2u) << both;
    EXPECT_EQ(run.fHost.fReports[1].rfind("messages refused: ", 0), 0u) << both;
}

// The host killed before its round of frame 500: its guest notices its leaving within 5 s
// of their last round and the transport makes it host; it runs the host change it queued,
// which hands it the computer ships (it sent no orders for them before, many after), and
// fights on to its frame limit.
TEST(ProgramSessionNet, AKilledHostsGuestBecomesHostAndFightsOn)
{
    const nTesting::tDisplayLock lock;
    const tNetRun run =
        RunHostAndGuest({"QV_SESSION_MULTIPLIER=10", "QV_SESSION_FRAMES=1500"}, {"QV_SESSION_HOST_DIES=500"}, {});
    const std::string both = "host:\n" + run.fHost.fResult.fOutput + "\nguest:\n" + run.fGuest.fResult.fOutput;
    ExpectKilledAtFrame500(run.fHost, run.fGuest, "the first peer", both);
    // Found, left, host, and the closing count.
    const std::vector<std::string>& reports = run.fGuest.fReports;
    ASSERT_EQ(reports.size(), 4u) << both;
    EXPECT_EQ(reports[0], "session battle: found battle at 127.0.0.1:" + std::to_string(run.fPort)) << both;
    EXPECT_EQ(reports[1].rfind("session battle: the first peer left ", 0), 0u) << both;
    const std::string host = "session battle: this machine is the host from frame ";
    ASSERT_EQ(reports[2].rfind(host, 0), 0u) << both;
    const int32_t hostFrom = std::atoi(reports[2].c_str() + host.size());
    EXPECT_GE(hostFrom, 500) << both;
    EXPECT_LT(hostFrom, 1500) << both;
    EXPECT_EQ(reports[3].rfind("messages refused: ", 0), 0u) << both;
    // Only the host change this machine ran hands it the ships, which its AI then drives.
    const std::string orders = OrdersLine(run.fGuest);
    const std::string before = "0 before this machine became host, ";
    ASSERT_EQ(orders.rfind(before, 0), 0u) << both;
    EXPECT_GT(std::atoi(orders.c_str() + before.size()), 0) << both;
}

}  // namespace
