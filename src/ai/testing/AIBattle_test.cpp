// The AI drives the headless battle: two peers, the teams at war, each driver hands its
// ship to its own AI, and from the fifth second each captain attacks the other ship till
// it is dead. Each peer has one captain and two admirals (machine-local, unhashed); both
// ships' targets become the other ship on both peers through the select-target message,
// and their helms fly them by move and speed messages; with their offensive officers the
// ships fire, each shot the weapon's creation message from the shooter's driving peer.
// The peers' hashes stay equal and a second run gives the same hashes and lines, in this
// process and as battlesim --ai --peers 2.
#include "QvTestPaths.h"
#include "ai/ProcessState.h"
#include "ai/testing/BattleMinds.h"
#include "entity/testing/Battle.h"
#include "entity/testing/BattleProcessState.h"
#include "platform/testing/ProcessTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nAITest {
namespace {

constexpr int32_t kFrames = 600;

struct tRun {
    nBattle::tBattleEnd fEnd;
    std::vector<uint32_t> fHashes;
    std::vector<std::string> fLines, fLinesB;
};

struct tRunOptions {
    bool fFight = true;
    int32_t fFrames = kFrames;
    std::array<std::string, 2> fClasses{"CA-V", "CL-D"};
    int32_t fShipsPerSide = 1;
};

tRun RunInProcess(const tRunOptions& given = {})
{
    tRun run;
    tAIBattleMinds minds(given.fFight, given.fShipsPerSide > 1);
    nBattle::tBattleOptions options;
    options.fData = QV_SAMPLE_DATA_DIR;
    options.fFrames = given.fFrames;
    options.fClasses = given.fClasses;
    options.fShipsPerSide = given.fShipsPerSide;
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

// The number of the first line that starts with the words (and a space); -1 without one.
int32_t CountOf(const std::vector<std::string>& lines, const std::string& words)
{
    for (const std::string& line : lines)
        if (line.rfind(words + " ", 0) == 0)
            return std::atoi(line.c_str() + words.size() + 1);
    return -1;
}

constexpr const char* kAdmiralsOrders = "minds admirals' orders ";
int32_t AdmiralsOrders(const std::vector<std::string>& lines)
{
    return CountOf(lines, "minds admirals' orders");
}

// The minds' lines but the admirals' orders, whose number the admirals' draws decide.
std::vector<std::string> MindLinesButAdmiralsOrders(const std::vector<std::string>& lines)
{
    std::vector<std::string> found = MindLines(lines);
    std::erase_if(found, [](const std::string& line) { return line.rfind(kAdmiralsOrders, 0) == 0; });
    return found;
}

std::vector<std::string> Expected(const nBattle::tBattleCounts& counts)
{
    const int32_t a = counts.fShips.at(0);
    const int32_t b = counts.fShips.at(1);
    return {"minds captains 1",
            "minds admirals 2",
            "minds orders 1",
            "minds fleet members 0",
            "minds ship " + std::to_string(std::min(a, b)) + " target " + std::to_string(std::max(a, b)),
            "minds ship " + std::to_string(std::max(a, b)) + " target " + std::to_string(std::min(a, b)),
            "minds ship captains 1",
            "minds other captains 0"};
}

// The captains fly without firing, so both ships stand to the end.
TEST(AIBattle, EachDriversCaptainTargetsTheOtherShipOnBothPeersWithEqualHashes)
{
    const tRunOptions flyOnly{false};
    const tRun first = RunInProcess(flyOnly);
    ASSERT_TRUE(first.fEnd.fStarted) << first.fEnd.fError;
    EXPECT_EQ(first.fEnd.fApartAt, -1);
    EXPECT_EQ(first.fEnd.fFrames, kFrames);
    ASSERT_EQ(first.fEnd.fCounts.fShips.size(), 2u);
    EXPECT_EQ(MindLinesButAdmiralsOrders(first.fLines), Expected(first.fEnd.fCounts));
    EXPECT_EQ(MindLinesButAdmiralsOrders(first.fLinesB), Expected(first.fEnd.fCounts));
    EXPECT_GE(AdmiralsOrders(first.fLines), 0);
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

    const tRun second = RunInProcess(flyOnly);
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fLines, first.fLines);
}

std::vector<std::string> RunProgram(const std::vector<std::string>& arguments)
{
    nPlatform::tSpawnedProgram program(QV_BATTLESIM, arguments);
    EXPECT_TRUE(program.mStarted());
    program.mCloseInput();
    std::vector<std::string> lines;
    std::string line;
    while (program.mReadLine(line))
        lines.push_back(line);
    EXPECT_TRUE(program.mWait().mExitedWith(0));
    return lines;
}

// The program's frame lines and then the in-process battle's count lines.
void ExpectSameAsInProcess(const std::vector<std::string>& printed, const tRun& inProcess, int32_t frames)
{
    ASSERT_EQ(printed.size(), static_cast<std::size_t>(frames) + inProcess.fLines.size());
    for (int32_t frame = 0; frame < frames; ++frame) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "frame %d %08X", static_cast<int>(frame),
                      static_cast<unsigned>(inProcess.fHashes[static_cast<std::size_t>(frame)]));
        EXPECT_EQ(printed[static_cast<std::size_t>(frame)], expected);
    }
    EXPECT_EQ(std::vector<std::string>(printed.begin() + frames, printed.end()), inProcess.fLines);
}

// The families each ship carries but does not fire in the headline's fight, by the ship's
// side: the first is destroyed (between frames 900 and 1,200) before it has used its QXL
// or its anti-drone racks; neither raises a QRB sphere against the few seekers of one
// ship.
const std::array<std::set<std::string>, 2> kUnfiredFamilies{std::set<std::string>{"QRB", "QXL", "anti-drone rack"},
                                                            std::set<std::string>{"QRB", "QXL"}};

// Two cruisers with the sample's ten weapon families fight it out for 1500 frames: each
// fires every family it carries but those of kUnfiredFamilies, every shot from the
// shooter's own driver; no frame is dropped on either peer, the peers stay equal every
// frame, a second run repeats the lines, and battlesim over two processes prints the same.
TEST(AIBattle, TheCaptainsOffensiveOfficersFireTheirFamiliesFromTheDrivingPeer)
{
    constexpr int32_t kFightFrames = 1500;
    const tRunOptions fight{true, kFightFrames, {"CA-V", "CA-V"}};
    const tRun first = RunInProcess(fight);
    ASSERT_TRUE(first.fEnd.fStarted) << first.fEnd.fError;
    EXPECT_EQ(first.fEnd.fApartAt, -1);
    ASSERT_EQ(first.fEnd.fCounts.fShips.size(), 2u);
    for (std::size_t side = 0; side < 2; ++side) {
        const int32_t ship = first.fEnd.fCounts.fShips[side];
        std::set<std::string> carried, fired;
        for (const auto& [key, count] : first.fEnd.fCounts.fCarried)
            if (key.first == ship && count > 0)
                carried.insert(key.second);
        for (const auto& [key, count] : first.fEnd.fCounts.fShotsByFamily)
            if (key.first == ship && count > 0)
                fired.insert(key.second);
        EXPECT_EQ(carried.size(), 10u) << ship;
        std::set<std::string> unfired;
        std::ranges::set_difference(carried, fired, std::inserter(unfired, unfired.begin()));
        EXPECT_EQ(unfired, kUnfiredFamilies[side]) << ship;
        // Every shot is counted by the weapon that fired it, or by the bay for its craft.
        EXPECT_EQ(fired.count("no weapon"), 0u) << ship;
    }
    for (const nBattle::tBattleCounts* counts : {&first.fEnd.fCounts, &first.fEnd.fCountsB})
        for (const auto& [key, count] : counts->fDropped)
            ADD_FAILURE() << "dropped id " << key.first << " from " << key.second << ": " << count;
    EXPECT_EQ(first.fEnd.fCounts.fPresetsApplied, 1);

    const tRun second = RunInProcess(fight);
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fLines, first.fLines);
    const std::vector<std::string> printed =
        RunProgram({"--ai", "--classes", "CA-V,CA-V", "--peers", "2", "--frames", std::to_string(kFightFrames)});
    ExpectSameAsInProcess(printed, first, kFightFrames);
}

// Three cruisers a side, each side's made from its own id block: every ship goes to the
// AI of the peer that drives it, each captain is ordered against the ship across from
// it, and every ship fires; the two processes agree every frame with the in-process
// battle, and a second run prints the same.
TEST(AIBattle, AFleetBattleOfThreeASideOverTwoProcessesPrintsTheSameAsInProcess)
{
    constexpr int32_t kFleetFrames = 900;
    const std::vector<std::string> arguments{
        "--ai", "--fleet", "3", "--classes", "CA-V,CA-V", "--peers", "2", "--frames", std::to_string(kFleetFrames)};
    const std::vector<std::string> first = RunProgram(arguments);
    const tRun inProcess = RunInProcess({true, kFleetFrames, {"CA-V", "CA-V"}, 3});
    ASSERT_TRUE(inProcess.fEnd.fStarted) << inProcess.fEnd.fError;
    EXPECT_EQ(inProcess.fEnd.fApartAt, -1);
    EXPECT_EQ(inProcess.fEnd.fCounts.fShips, (std::vector<int32_t>{1024, 1025, 1026, 3584, 3585, 3586}));
    // A captain for each of the side's ships, on its driver alone, and one for each of
    // the side's craft that its bays launched.
    const std::vector<bool>& alive = inProcess.fEnd.fCounts.fAlive;
    ASSERT_EQ(alive.size(), 6u);
    for (std::size_t side = 0; side < 2; ++side) {
        const std::vector<std::string> minds = MindLines(side == 0 ? inProcess.fLines : inProcess.fLinesB);
        ASSERT_GE(minds.size(), 3u);
        const auto standing = std::count(alive.begin() + 3 * static_cast<std::ptrdiff_t>(side),
                                         alive.begin() + 3 * static_cast<std::ptrdiff_t>(side + 1), true);
        EXPECT_GE(CountOf(minds, "minds captains"), standing) << side;
        EXPECT_EQ(CountOf(minds, "minds ship captains"), 3) << side;
        EXPECT_EQ(CountOf(minds, "minds other captains"), 0) << side;
        EXPECT_EQ(minds[1], "minds admirals 2");
        EXPECT_EQ(minds[2], "minds orders 3");
        // The admirals answered their captains.
        EXPECT_GT(AdmiralsOrders(minds), 0) << side;
    }
    for (const int32_t ship : inProcess.fEnd.fCounts.fShips) {
        int32_t shots = 0;
        for (const auto& [key, count] : inProcess.fEnd.fCounts.fShotsByFamily)
            shots += key.first == ship ? count : 0;
        EXPECT_GT(shots, 0) << ship;
        // A ship destroyed in the frame it fired counts its shots by its weapons too.
        EXPECT_EQ(inProcess.fEnd.fCounts.fShotsByFamily.count({ship, "no weapon"}), 0u) << ship;
    }
    ExpectSameAsInProcess(first, inProcess, kFleetFrames);
    EXPECT_EQ(RunProgram(arguments), first);
}

// The fleet battle of the sample's cruisers, battlesim's fleet default, three a side: the
// teams at war, every ship handed to the AI of its driver, where alone it gets a captain;
// each side's ships form its team's fleet, the admirals give orders, both sides fire, and
// the shield, ECM or ECCM, fighter, seeker-defence and repair officers work their ships'
// panels. The hashes stay equal every frame, over two processes as in this one, and a
// second run repeats, in a process of its own and in this one.
TEST(AIBattle, TheFleetHeadlineBattleFormsBothFleetsAndItsDutyOfficersWorkTheirPanels)
{
    constexpr int32_t kHeadlineFrames = 1500;
    const std::vector<std::string> arguments{
        "--ai", "--fleet", "3", "--peers", "2", "--frames", std::to_string(kHeadlineFrames)};
    const tRun inProcess = RunInProcess({true, kHeadlineFrames, {"CA-V", "CA-V"}, 3});
    ASSERT_TRUE(inProcess.fEnd.fStarted) << inProcess.fEnd.fError;
    EXPECT_EQ(inProcess.fEnd.fApartAt, -1);
    EXPECT_EQ(inProcess.fEnd.fFrames, kHeadlineFrames);
    EXPECT_EQ(inProcess.fEnd.fCounts.fShips, (std::vector<int32_t>{1024, 1025, 1026, 3584, 3585, 3586}));
    std::map<std::string, int32_t> operations;
    for (std::size_t side = 0; side < 2; ++side) {
        const std::vector<std::string> minds = MindLines(side == 0 ? inProcess.fLines : inProcess.fLinesB);
        EXPECT_EQ(CountOf(minds, "minds ship captains"), 3) << side;
        EXPECT_EQ(CountOf(minds, "minds other captains"), 0) << side;
        EXPECT_EQ(CountOf(minds, "minds admirals"), 2) << side;
        EXPECT_GT(AdmiralsOrders(minds), 0) << side;
        EXPECT_EQ(CountOf(minds, "minds fleet members"), 3) << side;
        for (const char* officer : {"ECM", "ECCM", "fighter", "seeker defence", "shield reinforcement", "repair"})
            operations[officer] += CountOf(minds, std::string("minds officer ") + officer + " operations");
    }
    EXPECT_GT(operations["ECM"] + operations["ECCM"], 0);
    for (const char* officer : {"fighter", "seeker defence", "shield reinforcement", "repair"})
        EXPECT_GT(operations[officer], 0) << officer;
    // Each cruiser of the first side fires, and the other side; each shot of a ship is counted by the
    // weapon or bay it came from.
    std::array<int32_t, 2> sideShots{};
    for (std::size_t i = 0; i < inProcess.fEnd.fCounts.fShips.size(); ++i) {
        const int32_t ship = inProcess.fEnd.fCounts.fShips[i];
        int32_t shots = 0;
        for (const auto& [key, count] : inProcess.fEnd.fCounts.fShotsByFamily)
            shots += key.first == ship ? count : 0;
        if (i < 3)
            EXPECT_GT(shots, 0) << ship;
        sideShots[i < 3 ? 0 : 1] += shots;
        EXPECT_EQ(inProcess.fEnd.fCounts.fShotsByFamily.count({ship, "no weapon"}), 0u) << ship;
    }
    EXPECT_GT(sideShots[1], 0);
    const std::vector<std::string> first = RunProgram(arguments);
    ExpectSameAsInProcess(first, inProcess, kHeadlineFrames);
    EXPECT_EQ(RunProgram(arguments), first);

    // A second fleet battle in this process, after the libraries' resets as battlesim
    // makes them, is the battle run alone: nothing of the first stays behind.
    nAI::ResetProcessState();
    nEntityTest::ResetBattleProcessState();
    const tRun second = RunInProcess({true, kHeadlineFrames, {"CA-V", "CA-V"}, 3});
    EXPECT_EQ(second.fHashes, inProcess.fHashes);
    EXPECT_EQ(second.fLinesB, inProcess.fLinesB);
    ExpectSameAsInProcess(first, second, kHeadlineFrames);
}

TEST(AIBattle, BattlesimWithTheAIOverTwoProcessesPrintsTheSameAsInProcess)
{
    const std::vector<std::string> arguments{"--ai", "--peers", "2", "--frames", std::to_string(kFrames)};
    const std::vector<std::string> first = RunProgram(arguments);
    const tRun inProcess = RunInProcess();
    ExpectSameAsInProcess(first, inProcess, kFrames);
    EXPECT_EQ(MindLines(first).at(0), "minds captains 1");
    EXPECT_EQ(RunProgram(arguments), first);
}

}  // namespace
}  // namespace nAITest
