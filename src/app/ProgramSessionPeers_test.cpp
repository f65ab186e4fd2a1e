// The session battle program on two processes: the second forked before the shell
// starts, the two machines trading their frames and world hashes over the parent–child
// link after every frame. They stay equal over a long battle and when the second sends
// forged frames, which both refuse; the second's death ends the first at once with one
// line.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The second process is another instance of the program.
constexpr const char* kPeerSettings =
    "[Debug]\r\nPinToFirstCPU=0\r\nCatchAll=1\r\nMultipleInstances=1\r\n[3D]\r\nwindowed=1\r\n";

struct tPeersRun {
    nProgramTest::tRunResult fResult;
    int32_t fFrames = 0;
    // The lines of the program's own reports.
    std::vector<std::string> fReports;
};

tPeersRun RunPeers(const std::vector<std::string>& extra)
{
    const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
    tree.WriteSettings(kPeerSettings);
    std::vector<std::string> environment = {"QV_SESSION_PEERS=2"};
    environment.insert(environment.end(), extra.begin(), extra.end());
    tPeersRun run;
    run.fResult = nProgramTest::RunProgramToItsEnd(tree, environment);
    std::istringstream in(run.fResult.fOutput);
    for (std::string line; std::getline(in, line);) {
        run.fFrames += line.rfind("frame ", 0) == 0 ? 1 : 0;
        if (line.rfind("session battle: ", 0) == 0 || line.rfind("messages refused", 0) == 0)
            run.fReports.push_back(line);
    }
    return run;
}

// The reports of both machines, which end together in either order.
std::vector<std::string> SortedReports(const tPeersRun& run)
{
    std::vector<std::string> reports = run.fReports;
    std::sort(reports.begin(), reports.end());
    return reports;
}

struct tEqualCase {
    const char* fName;
    std::vector<std::string> fEnvironment;
    int32_t fFrames;
    // What each machine refused.
    const char* fRefused;
    const char* fRefusedByTheSecond;
};

void PrintTo(const tEqualCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ProgramSessionPeers : public ::testing::TestWithParam<tEqualCase> {};

TEST_P(ProgramSessionPeers, BothMachinesStayEqualToTheEnd)
{
    const nTesting::tDisplayLock lock;
    const tEqualCase& c = GetParam();
    const tPeersRun run = RunPeers(c.fEnvironment);
    const std::string& output = run.fResult.fOutput;
    EXPECT_TRUE(run.fResult.fExited) << output;
    EXPECT_EQ(run.fResult.fExitCode, 0) << output;
    EXPECT_EQ(run.fFrames, c.fFrames) << output;
    // Each machine's closing count (the two end together, in either order), and no
    // report of a difference or a lost peer.
    const std::vector<std::string> reports = SortedReports(run);
    EXPECT_EQ(reports,
              (std::vector<std::string>{std::string("messages refused by the second peer: ") + c.fRefusedByTheSecond,
                                        std::string("messages refused: ") + c.fRefused}))
        << output;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramSessionPeers,
    ::testing::Values(tEqualCase{"ALongBattle", {"QV_SESSION_FRAMES=3000"}, 3000, "0", "0"},
                      // A game speed as if host and a target change for
                      // the host's ship.
                      tEqualCase{"ForgedFrames", {"QV_SESSION_FRAMES=600", "QV_SESSION_FORGE=1"}, 600, "2", "2"}),
    [](const ::testing::TestParamInfo<tEqualCase>& info) { return info.param.fName; });

TEST(ProgramSessionPeersEnd, TheSecondsDeathEndsTheFirstAtOnceWithOneLine)
{
    const nTesting::tDisplayLock lock;
    const tPeersRun run = RunPeers({"QV_SESSION_FRAMES=3000", "QV_SESSION_GUEST_DIES=500"});
    const std::string& output = run.fResult.fOutput;
    EXPECT_TRUE(run.fResult.fExited) << output;
    EXPECT_NE(run.fResult.fExitCode, 0) << output;
    EXPECT_EQ(run.fFrames, 500) << output;
    ASSERT_EQ(run.fReports.size(), 1u) << output;
    const std::string& line = run.fReports[0];
    const std::string head = "session battle: the second peer is gone at frame 500: its link closed ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    // The first's own clock: from the second's last round to the link's end.
    const double seconds = std::strtod(line.c_str() + head.size(), nullptr);
    EXPECT_LT(seconds, 5.0) << line;
    EXPECT_EQ(line.substr(line.size() - std::string(" s after its last round").size()), " s after its last round");
}

// A film is neither recorded nor played on two processes: both end with status 1 and the
// host's one line.
TEST(ProgramSessionPeersEnd, AFilmIsRefused)
{
    const nTesting::tDisplayLock lock;
    for (const char* setting : {"QV_SESSION_FILM=record", "QV_SESSION_FILM=play"}) {
        const tPeersRun run = RunPeers({setting, "QV_SESSION_MISSION=fleet battle"});
        EXPECT_TRUE(run.fResult.fExited) << run.fResult.fOutput;
        EXPECT_EQ(run.fResult.fExitCode, 1) << run.fResult.fOutput;
        EXPECT_EQ(run.fFrames, 0) << run.fResult.fOutput;
        ASSERT_EQ(run.fReports.size(), 1u) << run.fResult.fOutput;
        EXPECT_NE(run.fReports[0].find(" on two processes"), std::string::npos) << run.fReports[0];
    }
    const tPeersRun run = RunPeers({"QV_SESSION_FILM=record"});
    EXPECT_EQ(run.fResult.fExitCode, 1) << run.fResult.fOutput;
    ASSERT_EQ(run.fReports.size(), 1u) << run.fResult.fOutput;
    EXPECT_NE(run.fReports[0].find(" on two processes"), std::string::npos) << run.fReports[0];
}

// The fleet battle on two processes: the host flies every ship (all are the computer's);
// the guest, on the other alliance's team, takes the mission by the session's checksum
// and runs its script as the host does. Both start the battle in the same frame, and the
// captains' first orders (from the fifth second on) run alike on both machines: the
// hashes are equal in every frame up to the frame limit, and only the host prints.
TEST(ProgramSessionPeersMission, TheFleetBattleStartsAndItsFirstOrdersRunAlikeOnBothMachines)
{
    const nTesting::tDisplayLock lock;
    const tPeersRun run = RunPeers({"QV_SESSION_MISSION=fleet battle", "QV_SESSION_FRAMES=280"});
    const std::string& output = run.fResult.fOutput;
    EXPECT_TRUE(run.fResult.fExited) << output;
    EXPECT_EQ(run.fResult.fExitCode, 0) << output;
    EXPECT_EQ(run.fFrames, 280) << output;
    const std::vector<std::string> reports = SortedReports(run);
    // The guest's script runs as the host's, and both machines refuse the results it sends
    // (the host's script alone speaks for the mission): the four team relations of its
    // set-up and two more by the frame limit.
    EXPECT_EQ(reports, (std::vector<std::string>{"messages refused by the second peer: 6", "messages refused: 6"}))
        << output;
    EXPECT_EQ(output.find("the frame limit is reached"), output.rfind("the frame limit is reached")) << output;
    EXPECT_NE(output.find("\nships: 24"), std::string::npos) << output;
}

// The sample network mission on two processes at the default game speed: its script runs
// on both machines, the host's alone speaks for the mission, and its time limit ends the
// battle on both within 3,000 frames with the time limit's debriefing lines; a second run
// plays the same frames to the same end.
TEST(ProgramSessionPeersMission, BorderClashEndsByItsTimeLimitAlikeOnBothMachinesTwice)
{
    const nTesting::tDisplayLock lock;
    std::vector<tPeersRun> runs;
    for (int n = 0; n < 2; ++n) {
        runs.push_back(RunPeers({"QV_SESSION_MISSION=Border Clash"}));
        const std::string& output = runs.back().fResult.fOutput;
        EXPECT_TRUE(runs.back().fResult.fExited) << output;
        EXPECT_EQ(runs.back().fResult.fExitCode, 0) << output;
        EXPECT_GT(runs.back().fFrames, 0) << output;
        EXPECT_LE(runs.back().fFrames, 3000) << output;
        EXPECT_NE(output.find("The time limit ended the clash."), std::string::npos) << output;
        const std::vector<std::string> reports = SortedReports(runs.back());
        ASSERT_EQ(reports.size(), 2u) << output;
        // Both machines refuse alike what the guest's script sends.
        EXPECT_EQ(reports[0].substr(reports[0].rfind(' ')), reports[1].substr(reports[1].rfind(' '))) << output;
    }
    EXPECT_EQ(runs[0].fFrames, runs[1].fFrames);
    EXPECT_EQ(SortedReports(runs[0]), SortedReports(runs[1]));
}

// The fleet battle on two processes with the game clock sped up tenfold, as the battle
// screen may, for 3,000 frames: the fleets meet and fire, bursts of the host's messages
// beyond one flush run in the same frames on both machines, the seekers' touches, each
// decided by the machine that drives the target (each machine steers its seekers at its
// own copy of a ship the other drives), end the seekers or send them on alike on both,
// a QRB sphere its generator ends goes in the frame its kill runs on both, and a seeker
// that runs into an asteroid takes the rock's points from its driver alone: the machines
// stay equal in every frame and refuse only the guest script's results.
TEST(ProgramSessionPeersMission, TheFleetsMeetAndFireAlikeOnBothMachinesOnTheTenfoldClock)
{
    const nTesting::tDisplayLock lock;
    const tPeersRun run =
        RunPeers({"QV_SESSION_MISSION=fleet battle", "QV_SESSION_FRAMES=3000", "QV_SESSION_MULTIPLIER=10"});
    const std::string& output = run.fResult.fOutput;
    EXPECT_TRUE(run.fResult.fExited) << output;
    EXPECT_EQ(run.fResult.fExitCode, 0) << output;
    EXPECT_EQ(run.fFrames, 3000) << output;
    EXPECT_EQ(output.find("session battle: the peers differ"), std::string::npos) << output;
    EXPECT_NE(output.find("\nships: 24"), std::string::npos) << output;
    const std::vector<std::string> reports = SortedReports(run);
    EXPECT_EQ(reports, (std::vector<std::string>{"messages refused by the second peer: 6", "messages refused: 6"}))
        << output;
    // The captains' offensive officers fired: their seekers flew.
    const std::size_t seekers = output.find("\nweapons seen: ");
    ASSERT_NE(seekers, std::string::npos) << output;
    const std::size_t count = output.find("seekers ", seekers);
    ASSERT_NE(count, std::string::npos) << output;
    EXPECT_GT(std::stoi(output.substr(count + 8)), 0) << output;
}

TEST(ProgramSessionPeersEnd, TheFirstClosedByItsUserEndsBoth)
{
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
    tree.WriteSettings(kPeerSettings);
    const nProgramTest::tRunResult result = nProgramTest::RunProgram(
        tree, {"QV_SESSION_PEERS=2", "QV_SESSION_FRAMES=100000"},
        [](const std::string& output) { return output.find("\nframe 100 ") != std::string::npos; },
        nTesting::SendCloseSignal);
    const std::string& output = result.fOutput;
    EXPECT_TRUE(result.fConditionMet) << output;
    EXPECT_TRUE(result.fExited) << output;
    EXPECT_EQ(result.fExitCode, 0) << output;
    // The second reads the link's end.
    EXPECT_NE(output.find("session battle: the first peer is gone at frame "), std::string::npos) << output;
}

TEST(ProgramSessionPeersEnd, APartingEndsBothAtItsFrameNamingThePartThatDiffers)
{
    const nTesting::tDisplayLock lock;
    const tPeersRun run = RunPeers({"QV_SESSION_FRAMES=600", "QV_SESSION_GUEST_DIVERGES=300"});
    const std::string& output = run.fResult.fOutput;
    EXPECT_TRUE(run.fResult.fExited) << output;
    EXPECT_EQ(run.fResult.fExitCode, 1) << output;
    EXPECT_EQ(run.fFrames, 300) << output;
    // The host's report: the frame, then the one entity whose share differs (the
    // guest's copy of the host's ship, which took the guest's team).
    ASSERT_EQ(run.fReports.size(), 2u) << output;
    EXPECT_EQ(run.fReports[0].rfind("session battle: the peers differ at frame 300: ", 0), 0u) << output;
    EXPECT_NE(run.fReports[0].find(" on the second peer"), std::string::npos) << output;
    EXPECT_EQ(run.fReports[1].rfind("session battle:   entity ", 0), 0u) << output;
    EXPECT_NE(run.fReports[1].find(" there"), std::string::npos) << output;
}

}  // namespace
