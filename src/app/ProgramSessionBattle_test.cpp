// The session battle program: a two-ship battle on the null connection, stepped 25 ms a
// frame from the same seed, prints the same frame hashes on every run, and its film
// played back in a fresh world prints them again.
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
