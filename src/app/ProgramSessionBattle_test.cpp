// The session battle program: a two-ship battle on the null connection, stepped 25 ms a
// frame from the same seed, prints the same frame hashes on every run.
#include <gtest/gtest.h>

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

}  // namespace
