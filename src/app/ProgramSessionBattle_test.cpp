// The session battle program: a two-ship battle on the null connection, stepped 25 ms a
// frame from the same seed, prints the same frame hashes on every run, and its film
// played back in a fresh world prints them again. The sample mission "Intercept" runs
// in it from its set-up to its debriefing, alike on every run, and its automatic film
// plays back with the same frame hashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/testing/ProgramRunTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

namespace {

std::vector<std::string> FrameLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("frame ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(ProgramSessionBattle, TwoRunsPrintTheSameSixHundredFrames)
{
    // The program's window bears the game's title: other tests find the game's window by
    // it, so the display is this test's alone while it runs.
    const nTesting::tDisplayLock lock;
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, {});
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        ASSERT_EQ(runs.back().size(), 600u) << result.fOutput;
        EXPECT_EQ(runs.back().front().rfind("frame 0 ", 0), 0u);
        EXPECT_EQ(runs.back().back().rfind("frame 599 ", 0), 0u);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The battle moves: most frames' hashes differ from the one before.
    int32_t changes = 0;
    for (std::size_t i = 1; i < runs[0].size(); ++i)
        changes += runs[0][i].substr(runs[0][i].find(' ', 6)) != runs[0][i - 1].substr(runs[0][i - 1].find(' ', 6));
    EXPECT_GT(changes, 300);
}

// The hashes from the first that is not the empty world's.
std::vector<std::string> HashesFromTheFirstChange(const std::vector<std::string>& lines, const std::string& empty)
{
    std::vector<std::string> hashes;
    for (const std::string& line : lines)
        hashes.push_back(line.substr(line.rfind(' ') + 1));
    std::size_t first = 0;
    while (first < hashes.size() && hashes[first] == empty)
        ++first;
    return std::vector<std::string>(hashes.begin() + static_cast<std::ptrdiff_t>(first), hashes.end());
}

TEST(ProgramSessionBattle, TheRecordedFilmPlaysBackWithTheSameFrameHashes)
{
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
    tree.WriteSettings(std::string(nProgramTest::kTestSettings) + "[UI]\r\nAutoFilm=1\r\n");
    std::vector<std::vector<std::string>> runs;
    for (const char* mode : {"QV_SESSION_FILM=", "QV_SESSION_FILM=record", "QV_SESSION_FILM=play"}) {
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, {mode});
        EXPECT_TRUE(result.fExited) << mode << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << mode << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        ASSERT_EQ(runs.back().size(), 600u) << mode << result.fOutput;
        // The recording is the automatic film.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::path(tree.Path()) / "Auto1.rec"), runs.size() > 1) << mode;
    }
    // Recording changes nothing in the battle.
    EXPECT_EQ(runs[1], runs[0]);
    // The recording's first frame ran before anything was due.
    const std::string empty = runs[1].front().substr(runs[1].front().rfind(' ') + 1);
    const std::vector<std::string> recorded = HashesFromTheFirstChange(runs[1], empty);
    const std::vector<std::string> played = HashesFromTheFirstChange(runs[2], empty);
    // The film starts at once, the battle some frames after its set-up was queued.
    ASSERT_GT(recorded.size(), 500u);
    ASSERT_GE(played.size(), recorded.size());
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(recorded.size())),
              recorded);
}

// The mission's run: its game clock sped up so that the script's 300 game seconds pass
// in about a thousand frames.
const std::vector<std::string> kIntercept = {"QV_SESSION_MISSION=Intercept", "QV_SESSION_MULTIPLIER=420"};

// What the program printed after its last frame line.
std::string AfterTheFrames(const std::string& output)
{
    const std::size_t last = output.rfind("\nframe ");
    const std::size_t end = last == std::string::npos ? std::string::npos : output.find('\n', last + 1);
    return end == std::string::npos ? std::string() : output.substr(end + 1);
}

TEST(ProgramInterceptMission, RunsToItsDebriefingAlikeTwiceAndItsFilmPlaysBack)
{
    const nTesting::tDisplayLock lock;
    const std::string settings = std::string(nProgramTest::kTestSettings) + "[UI]\r\nAutoFilm=1\r\n";
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> debriefings;
    std::unique_ptr<nProgramTest::tProgramTree> last;
    for (int run = 0; run < 2; ++run) {
        last = std::make_unique<nProgramTest::tProgramTree>(nProgramTest::kSessionBattleProgram);
        last->WriteSettings(settings);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(*last, kIntercept);
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        debriefings.push_back(AfterTheFrames(result.fOutput));
        // The script's timer ends the battle: it runs for 300 game seconds, not forever.
        EXPECT_GT(runs.back().size(), 900u);
        EXPECT_LT(runs.back().size(), 1200u);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(debriefings[0], debriefings[1]);
    // The four controls, in order: the title, the script's two lines with the player's
    // name and the name of the player's ship expanded (the first of its fleet, as the
    // battle's end has removed the ships; "???", as the sample tree lists no names for
    // its class), the battle report and the mission's time.
    const std::string& debriefing = debriefings[0];
    const std::size_t title = debriefing.find("DebriefingMissionTitle: Intercept\n");
    const std::size_t text = debriefing.find(
        "DebriefingText: \nThe raiders got past Player1.\n\n??? falls back.\n\n");
    const std::size_t area = debriefing.find("DebriefingMapArea: Battle report for Player1\n");
    const std::size_t personal = debriefing.find("DebriefingPersonalData: Mission time: 00:00:");
    EXPECT_EQ(title, 0u) << debriefing;
    EXPECT_NE(text, std::string::npos) << debriefing;
    EXPECT_NE(area, std::string::npos) << debriefing;
    EXPECT_NE(personal, std::string::npos) << debriefing;
    EXPECT_TRUE(title < text && text < area && area < personal) << debriefing;
    EXPECT_NE(debriefing.find("Your fleet's losses: "), std::string::npos) << debriefing;
    // The battle moves.
    std::set<std::string> hashes;
    for (const std::string& line : runs[0])
        hashes.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_GT(hashes.size(), runs[0].size() / 2);

    // The automatic film of the second run, played back where it was left.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(last->Path()) / "Auto1.rec"));
    std::vector<std::string> environment = kIntercept;
    environment.push_back("QV_SESSION_FILM=play");
    const nProgramTest::tRunResult played = nProgramTest::RunProgramToItsEnd(*last, environment);
    EXPECT_TRUE(played.fExited) << played.fOutput;
    EXPECT_EQ(played.fExitCode, 0) << played.fOutput;
    const std::vector<std::string> lines = FrameLines(played.fOutput);
    ASSERT_FALSE(lines.empty()) << played.fOutput;
    const std::string empty = runs[1].front().substr(runs[1].front().rfind(' ') + 1);
    const std::vector<std::string> recorded = HashesFromTheFirstChange(runs[1], empty);
    const std::vector<std::string> replayed = HashesFromTheFirstChange(lines, empty);
    ASSERT_GT(recorded.size(), 900u);
    // The film ends the battle where the recording did.
    EXPECT_EQ(replayed, recorded);
}

// A sample mission run twice by its title: both runs print the same frames and the same
// debriefing, whose title and script lines are given; the number of frames lies within
// the bounds its timer sets.
struct tMissionRun {
    std::vector<std::string> fEnvironment;
    const char* fTitle;
    const char* fText;
    std::size_t fMinFrames, fMaxFrames;
};

void RunsAlikeTwiceToItsDebriefing(const tMissionRun& mission)
{
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> debriefings;
    for (int run = 0; run < 2; ++run) {
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, mission.fEnvironment);
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        debriefings.push_back(AfterTheFrames(result.fOutput));
        EXPECT_GE(runs.back().size(), mission.fMinFrames) << mission.fTitle;
        EXPECT_LE(runs.back().size(), mission.fMaxFrames) << mission.fTitle;
    }
    EXPECT_EQ(runs[0], runs[1]) << mission.fTitle;
    EXPECT_EQ(debriefings[0], debriefings[1]) << mission.fTitle;
    const std::string& debriefing = debriefings[0];
    EXPECT_EQ(debriefing.find(std::string("DebriefingMissionTitle: ") + mission.fTitle + "\n"), 0u) << debriefing;
    EXPECT_NE(debriefing.find(std::string("DebriefingText: \n") + mission.fText), std::string::npos) << debriefing;
}

// The short drill's 20 game seconds, the clock sped up as for Intercept, and the
// player's ship lives: the success's lines, naming the player's ship ("???", as the
// sample tree lists no names for its class).
TEST(ProgramPatrolDrill, EndsAfterTwentyGameSecondsAsASuccessAlikeTwice)
{
    const nTesting::tDisplayLock lock;
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Patrol Drill", "QV_SESSION_MULTIPLIER=420"},
                                   "Patrol Drill",
                                   "Player1 flew the patrol to its end.\n\n??? returns to its station.\n\n",
                                   70,
                                   130});
}

// The tutorials' 180 game seconds, the clock sped up likewise: with the computer flying
// the player's ship, the course stays unflown and the drone target whole until the time
// limit ends them.
TEST(ProgramTutorialMissions, ReachTheirTimeLimitEndsAlikeTwice)
{
    const nTesting::tDisplayLock lock;
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Helm Basics", "QV_SESSION_MULTIPLIER=420"},
                                   "Helm Basics",
                                   "Player1 did not finish the course.\n\nFly to each marker in its order.\n\n",
                                   500,
                                   800});
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Weapons Basics", "QV_SESSION_MULTIPLIER=420"},
                                   "Weapons Basics",
                                   "The drone target survived.\n\nArm your weapons and fire within their range.\n\n",
                                   500,
                                   800});
}

}  // namespace
