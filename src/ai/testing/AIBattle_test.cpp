// The AI drives the headless battle: two peers, the teams at war, each driver hands its
// ship to its own AI, and from the fifth second each captain attacks the other ship till
// it is dead. Each peer has one captain and two admirals (machine-local, unhashed); both
// ships' targets become the other ship on both peers through the select-target message,
// and their helms fly them by move and speed messages; the peers' hashes stay equal and
// a second run gives the same hashes and lines, in this process and as battlesim --ai
// --peers 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "QvTestPaths.h"
#include "ai/testing/BattleMinds.h"
#include "entity/testing/Battle.h"
#include "platform/testing/ProcessTestSupport.h"

namespace nAITest {
namespace {

constexpr int32_t kFrames = 600;

struct tRun {
    nBattle::tBattleEnd fEnd;
    std::vector<uint32_t> fHashes;
    std::vector<std::string> fLines, fLinesB;
};

tRun RunInProcess()
{
    tRun run;
    tAIBattleMinds minds;
    nBattle::tBattleOptions options;
    options.fData = QV_SAMPLE_DATA_DIR;
    options.fFrames = kFrames;
    options.fMinds = &minds;
    nBattle::tBattle battle(options);
    const tAIBattleMinds::tReleaseFirst release{minds};
    EXPECT_TRUE(battle.Ready()) << battle.Error();
    run.fEnd = battle.RunInProcess([&run](int32_t, uint32_t hash) { run.fHashes.push_back(hash); });
    run.fLines = nBattle::tBattle::CountLines(run.fEnd.fCounts);
    run.fLinesB = nBattle::tBattle::CountLines(run.fEnd.fCountsB);
    return run;
}

std::vector<std::string> MindLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind("minds ", 0) == 0)
            found.push_back(line);
    return found;
}

std::vector<std::string> Expected(const nBattle::tBattleCounts& counts)
{
    const int32_t a = counts.fShips.at(0);
    const int32_t b = counts.fShips.at(1);
    return {"minds captains 1",
            "minds admirals 2",
            "minds orders 1",
            "minds ship " + std::to_string(std::min(a, b)) + " target " + std::to_string(std::max(a, b)),
            "minds ship " + std::to_string(std::max(a, b)) + " target " + std::to_string(std::min(a, b))};
}

TEST(AIBattle, EachDriversCaptainTargetsTheOtherShipOnBothPeersWithEqualHashes)
{
    const tRun first = RunInProcess();
    ASSERT_TRUE(first.fEnd.fStarted) << first.fEnd.fError;
    EXPECT_EQ(first.fEnd.fApartAt, -1);
    EXPECT_EQ(first.fEnd.fFrames, kFrames);
    ASSERT_EQ(first.fEnd.fCounts.fShips.size(), 2u);
    EXPECT_EQ(MindLines(first.fLines), Expected(first.fEnd.fCounts));
    EXPECT_EQ(MindLines(first.fLinesB), Expected(first.fEnd.fCounts));
    // No script step ran; the targets came by message 28 from each ship's driver.
    EXPECT_TRUE(first.fEnd.fCounts.fSteps.empty());
    EXPECT_GE(first.fEnd.fCounts.fFrames.at(28), 2);
    EXPECT_EQ(first.fEnd.fCounts.fDropped.count({28, 1}) + first.fEnd.fCounts.fDropped.count({28, 2}), 0u);
    // The helms fly their ships by move-in-direction and adjust-speed messages from each
    // ship's own driver, which every peer accepts.
    EXPECT_GE(first.fEnd.fCounts.fFrames.at(23), 2);
    EXPECT_GE(first.fEnd.fCounts.fFrames.at(1), 2);
    for (const int32_t id : {23, 1})
        EXPECT_EQ(first.fEnd.fCounts.fDropped.count({id, 1}) + first.fEnd.fCounts.fDropped.count({id, 2}), 0u) << id;

    const tRun second = RunInProcess();
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fLines, first.fLines);
}

TEST(AIBattle, BattlesimWithTheAIOverTwoProcessesPrintsTheSameAsInProcess)
{
    const auto runProgram = [] {
        nPlatform::tSpawnedProgram program(QV_BATTLESIM, {"--ai", "--peers", "2", "--frames", std::to_string(kFrames)});
        EXPECT_TRUE(program.mStarted());
        program.mCloseInput();
        std::vector<std::string> lines;
        std::string line;
        while (program.mReadLine(line))
            lines.push_back(line);
        EXPECT_TRUE(program.mWait().mExitedWith(0));
        return lines;
    };
    const std::vector<std::string> first = runProgram();
    const tRun inProcess = RunInProcess();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames) + inProcess.fLines.size());
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "frame %d %08X", static_cast<int>(frame),
                      static_cast<unsigned>(inProcess.fHashes[static_cast<std::size_t>(frame)]));
        EXPECT_EQ(first[static_cast<std::size_t>(frame)], expected);
    }
    EXPECT_EQ(MindLines(first), Expected(inProcess.fEnd.fCounts));
    EXPECT_EQ(runProgram(), first);
}

}  // namespace
}  // namespace nAITest
