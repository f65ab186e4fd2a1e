// The headless battle: battlesim prints the same bytes on two runs of one seed and the
// same frames when peer B plays in a child process, and ends with both ships' records;
// the script run on the in-process harness fires every weapon family the two classes
// carry, beams marines and a raid, engages a hold, launches a shuttle and a squadron and
// takes one back, puts the cruiser's Red Alert preset in force, runs the host's script
// orders where each ship is driven with the answers at the host, and a system order that
// peer B sends as if it were the host is dropped on both peers.
#include "QvTestPaths.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/Battle.h"
#include "entity/testing/BattleProcessState.h"
#include "platform/testing/ProcessTestSupport.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kFrames = 2000;
constexpr int32_t kWarshipPlayer = 2;
constexpr int32_t kDamageSystemOrder = 82;
constexpr std::size_t kShips = 2;
constexpr std::size_t kDamageBodyBytes = 100;

struct tProgramRun {
    std::vector<std::string> fLines;
    nPlatform::tChildEnd fEnd;
};

tProgramRun RunBattleSim(const std::vector<std::string>& arguments)
{
    tProgramRun run;
    nPlatform::tSpawnedProgram program(QV_BATTLESIM, arguments);
    EXPECT_TRUE(program.mStarted());
    program.mCloseInput();
    std::string line;
    while (program.mReadLine(line))
        run.fLines.push_back(line);
    run.fEnd = program.mWait();
    return run;
}

// The lines that begin with prefix.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

TEST(BattleSimProgram, TwoRunsOfOneSeedPrintTheSameBytes)
{
    const std::vector<std::string> arguments{"--frames", std::to_string(kFrames), "--seed", "7"};
    const tProgramRun first = RunBattleSim(arguments);
    const tProgramRun second = RunBattleSim(arguments);
    EXPECT_TRUE(first.fEnd.mExitedWith(0));
    EXPECT_TRUE(second.fEnd.mExitedWith(0));
    EXPECT_EQ(LinesOf(first.fLines, "frame ").size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(first.fLines, second.fLines);
    // The output ends with each ship's three records in hex, in the order of the ships.
    const std::vector<std::string> ships = LinesOf(first.fLines, "ship ");
    ASSERT_EQ(ships.size(), kShips);
    ASSERT_GE(first.fLines.size(), 3 * kShips);
    auto line = first.fLines.end() - static_cast<std::ptrdiff_t>(3 * kShips);
    for (const std::string& ship : ships) {
        const std::string id = ship.substr(5, ship.find(' ', 5) - 5);
        for (const std::string kind : {"damage", "stores", "officers"}) {
            const std::string prefix = "records " + id + " " + kind + " ";
            ASSERT_EQ(line->rfind(prefix, 0), 0u) << *line;
            const std::string hex = line->substr(prefix.size());
            EXPECT_FALSE(hex.empty()) << *line;
            EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << *line;
            if (kind == "damage") {
                EXPECT_EQ(hex.size(), 2 * kDamageBodyBytes);
            }
            ++line;
        }
    }
}

// The peers trade their frames and hashes every frame and agree to the end; A prints
// the frames the in-process harness prints.
TEST(BattleSimProgram, TwoPeerProcessesKeepEqualHashesToTheEnd)
{
    const tProgramRun split = RunBattleSim({"--peers", "2", "--frames", std::to_string(kFrames)});
    EXPECT_TRUE(split.fEnd.mExitedWith(0)) << (split.fLines.empty() ? "" : split.fLines.back());
    const tProgramRun together = RunBattleSim({"--frames", std::to_string(kFrames)});
    EXPECT_EQ(LinesOf(split.fLines, "frame "), LinesOf(together.fLines, "frame "));
}

TEST(BattleSimProgram, HelpListsTheOptionsAndABadOneIsRefused)
{
    const tProgramRun help = RunBattleSim({"--help"});
    EXPECT_TRUE(help.fEnd.mExitedWith(0));
    std::string text;
    for (const std::string& line : help.fLines)
        text += line + "\n";
    for (const char* option : {"--data", "--frames", "--seed", "--peers", "--fleet"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    EXPECT_TRUE(RunBattleSim({"--frames", "0"}).fEnd.mExitedWith(2));
    for (const char* ships : {"0", "7", "3x", ""})
        EXPECT_TRUE(RunBattleSim({"--fleet", ships}).fEnd.mExitedWith(2)) << ships;
    EXPECT_TRUE(RunBattleSim({"--peers", "3"}).fEnd.mExitedWith(2));
    EXPECT_TRUE(RunBattleSim({"--data", "/nonexistent-tree"}).fEnd.mExitedWith(2));
}

// Three ships a side: each side makes its own from its id block, the first the one the
// script drives; the peers agree on every frame and each captures all six at the end. A
// side of no ships or of more than six is refused.
TEST(BattleSimFleet, EachSideMakesItsShipsFromItsOwnBlockAndThePeersAgree)
{
    nBattle::tBattleOptions options;
    options.fData = QV_SAMPLE_DATA_DIR;
    options.fFrames = 300;
    options.fShipsPerSide = 3;
    nBattle::tBattleEnd end;
    {
        nBattle::tBattle battle(options);
        ASSERT_TRUE(battle.Ready()) << battle.Error();
        end = battle.RunInProcess({});
    }
    ASSERT_TRUE(end.fStarted) << end.fError;
    EXPECT_EQ(end.fApartAt, -1);
    const std::vector<int32_t> ships{1024, 1025, 1026, 3584, 3585, 3586};
    for (const nBattle::tBattleCounts* counts : {&end.fCounts, &end.fCountsB}) {
        EXPECT_EQ(counts->fShips, ships);
        EXPECT_EQ(counts->fAlive, std::vector<bool>(ships.size(), true));
        ASSERT_EQ(counts->fRecords.size(), ships.size());
        for (std::size_t i = 0; i < ships.size(); ++i) {
            EXPECT_EQ(counts->fRecords[i].fShip, ships[i]);
            EXPECT_FALSE(counts->fRecords[i].fDamage.empty()) << ships[i];
        }
        // Every ship's weapons, each side's of its own class.
        std::set<int32_t> armed;
        for (const auto& [key, count] : counts->fCarried)
            armed.insert(key.first);
        EXPECT_EQ(armed, std::set<int32_t>(ships.begin(), ships.end()));
    }
    EXPECT_EQ(end.fCounts.fRecords.back().fDamage, end.fCountsB.fRecords.back().fDamage);

    for (const int32_t wrong : {0, 7}) {
        options.fShipsPerSide = wrong;
        nBattle::tBattle battle(options);
        EXPECT_FALSE(battle.Ready()) << wrong;
        EXPECT_NE(battle.Error().find("ships per side"), std::string::npos) << battle.Error();
    }
}

class BattleSimScript : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        nBattle::tBattleOptions options;
        options.fData = QV_SAMPLE_DATA_DIR;
        options.fFrames = kFrames;
        options.fSeed = 7;
        nBattle::tBattle battle(options);
        ASSERT_TRUE(battle.Ready()) << battle.Error();
        fEnd = new nBattle::tBattleEnd(battle.RunInProcess({}));
    }
    static void TearDownTestSuite()
    {
        delete fEnd;
        fEnd = nullptr;
    }
    static nBattle::tBattleEnd* fEnd;
};

nBattle::tBattleEnd* BattleSimScript::fEnd = nullptr;

TEST_F(BattleSimScript, ThePeersAgreeOnEveryFrame)
{
    ASSERT_NE(fEnd, nullptr);
    EXPECT_TRUE(fEnd->fStarted) << fEnd->fError;
    EXPECT_EQ(fEnd->fApartAt, -1);
    EXPECT_EQ(fEnd->fFrames, kFrames);
}

TEST_F(BattleSimScript, EveryWeaponFamilyTheClassesCarryFired)
{
    ASSERT_NE(fEnd, nullptr);
    const nBattle::tBattleCounts& counts = fEnd->fCounts;
    std::set<std::string> families;
    for (const auto& [key, count] : counts.fCarried) {
        families.insert(key.second);
        const auto shots = counts.fShotsByFamily.find(key);
        EXPECT_TRUE(shots != counts.fShotsByFamily.end() && shots->second > 0) << key.first << " " << key.second;
    }
    EXPECT_EQ(families.size(), 10u);
}

TEST_F(BattleSimScript, MarinesAndARaidAreBeamedAndAHoldEngaged)
{
    ASSERT_NE(fEnd, nullptr);
    EXPECT_GT(fEnd->fCounts.fMarines, 0);
    EXPECT_GT(fEnd->fCounts.fRaids, 0);
    EXPECT_GT(fEnd->fCounts.fHoldsEngaged, 0);
    EXPECT_GT(fEnd->fCounts.fProbes, 0);
    EXPECT_GT(fEnd->fCounts.fBombs, 0);
}

// The craft are made on both peers; the cruiser's bay, on the host that drives it, takes
// both back aboard when recalled, and both peers see them end quietly.
TEST_F(BattleSimScript, TheBayLaunchesAShuttleAndASquadronAndTakesBothBack)
{
    ASSERT_NE(fEnd, nullptr);
    for (const nBattle::tBattleCounts* counts : {&fEnd->fCounts, &fEnd->fCountsB}) {
        EXPECT_EQ(counts->fShuttlesLaunched, 1);
        EXPECT_EQ(counts->fSquadronsLaunched, 1);
        EXPECT_EQ(counts->fCraftRecovered, 2);
    }
}

// Only the cruiser's class has a section in the preset file, and only its driver runs it.
TEST_F(BattleSimScript, TheRedAlertPresetIsAppliedWhereItsShipIsDriven)
{
    ASSERT_NE(fEnd, nullptr);
    EXPECT_EQ(fEnd->fCounts.fPresetsApplied, 1);
    EXPECT_EQ(fEnd->fCountsB.fPresetsApplied, 0);
    EXPECT_EQ(fEnd->fCounts.fSteps.at("red alert"), 1);
    EXPECT_EQ(fEnd->fCountsB.fSteps.at("red alert"), 1);
}

// The host sends each ship's orders to its driver: the cruiser's run on A, the warship's
// on B, once each (two at-mark orders of each kind); every answer comes to the host, none
// for the cleared triggers.
TEST_F(BattleSimScript, TheHostsScriptOrdersRunWhereEachShipIsDrivenAndAnswerTheHost)
{
    ASSERT_NE(fEnd, nullptr);
    const std::map<int32_t, int32_t> orders{{82, 1}, {83, 1}, {84, 1}, {85, 1}, {86, 1}, {87, 1}, {88, 2}, {90, 1},
                                            {94, 1}, {95, 1}, {96, 1}, {97, 1}, {98, 1}, {99, 2}, {100, 1}};
    EXPECT_EQ(fEnd->fCounts.fOrdersRun, orders);
    EXPECT_EQ(fEnd->fCountsB.fOrdersRun, orders);
    const std::map<int32_t, int32_t> answers{{91, 1}, {92, 1}, {93, 1}, {102, 2}, {103, 1}};
    std::map<std::pair<int32_t, int32_t>, int32_t> expected;
    for (const int32_t ship : fEnd->fCounts.fShips)
        for (const auto& [id, count] : answers)
            expected[{id, ship}] = count;
    EXPECT_EQ(fEnd->fCounts.fAnswers, expected);
    EXPECT_TRUE(fEnd->fCountsB.fAnswers.empty());
}

TEST_F(BattleSimScript, ASystemOrderFromPeerBAsIfHostIsDroppedOnBothPeers)
{
    ASSERT_NE(fEnd, nullptr);
    const std::pair<int32_t, int32_t> forged{kDamageSystemOrder, kWarshipPlayer};
    for (const nBattle::tBattleCounts* counts : {&fEnd->fCounts, &fEnd->fCountsB}) {
        const auto dropped = counts->fDropped.find(forged);
        ASSERT_NE(dropped, counts->fDropped.end());
        EXPECT_EQ(dropped->second, 1);
        // Only the host's own order for the ship driven there ran.
        EXPECT_EQ(counts->fFrames.at(kDamageSystemOrder), 1);
        EXPECT_EQ(counts->fOrdersRun.at(kDamageSystemOrder), 1);
    }
}

// Each peer captures both ships at the end: a damage record of its fixed size and stores
// and officers for each.
TEST_F(BattleSimScript, BothShipsAreCapturedAtTheEnd)
{
    ASSERT_NE(fEnd, nullptr);
    for (const nBattle::tBattleCounts* counts : {&fEnd->fCounts, &fEnd->fCountsB}) {
        ASSERT_EQ(counts->fRecords.size(), kShips);
        for (std::size_t i = 0; i < kShips; ++i) {
            const nBattle::tShipRecords& records = counts->fRecords[i];
            EXPECT_EQ(records.fShip, counts->fShips[i]);
            EXPECT_EQ(records.fDamage.size(), kDamageBodyBytes);
            EXPECT_FALSE(records.fStores.empty());
            EXPECT_FALSE(records.fOfficers.empty());
        }
    }
}

// Three battles of other class pairs and seeds and a campaign step in one process, in
// one order and then in another, with the libraries' resets between them as the test
// programs and battlesim make them: each battle prints the bytes battlesim prints for
// it run alone in a process of its own.
struct tBattleCase {
    std::array<std::string, 2> fClasses;
    uint32_t fSeed;
};

constexpr int32_t kShortFrames = kFrames;

std::vector<std::string> ClassArguments(const tBattleCase& battle)
{
    return {"--frames",  std::to_string(kShortFrames),
            "--seed",    std::to_string(battle.fSeed),
            "--classes", battle.fClasses[0] + "," + battle.fClasses[1]};
}

// The lines battlesim prints for the battle, from a battle run in this process.
std::vector<std::string> BattleLines(const tBattleCase& battle)
{
    nEntityTest::ResetBattleProcessState();
    nBattle::tBattleOptions options;
    options.fData = QV_SAMPLE_DATA_DIR;
    options.fFrames = kShortFrames;
    options.fSeed = battle.fSeed;
    options.fClasses = battle.fClasses;
    nBattle::tBattle run(options);
    std::vector<std::string> lines;
    if (!run.Ready()) {
        ADD_FAILURE() << run.Error();
        return lines;
    }
    const nBattle::tBattleEnd end = run.RunInProcess([&lines](int32_t frame, uint32_t hash) {
        char line[32];
        std::snprintf(line, sizeof line, "frame %d %08" PRIX32, static_cast<int>(frame), hash);
        lines.emplace_back(line);
    });
    EXPECT_TRUE(end.fStarted) << end.fError;
    EXPECT_EQ(end.fApartAt, -1);
    for (const std::string& line : nBattle::tBattle::CountLines(end.fCounts))
        lines.push_back(line);
    return lines;
}

// A campaign's step between battles: the standard record of a class, made from the
// sample table on the process's manager and ship table.
void CampaignStep()
{
    nEntityTest::ResetBattleProcessState();
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    tShipSystemMask record;
    record.CaptureClassDefaults("CA-V", "Valiant");
    EXPECT_TRUE(record.IsValid());
    EXPECT_EQ(record.GetClassName(), "CA-V");
}

TEST(BattleSimProgram, ThreeBattlesInOneProcessPrintWhatEachPrintsAlone)
{
    const std::vector<tBattleCase> battles{{{"CA-V", "CL-D"}, 7}, {{"CA-V", "DD-D"}, 8}, {{"PF-V", "CL-D"}, 9}};
    std::vector<std::vector<std::string>> alone;
    for (const tBattleCase& battle : battles) {
        const tProgramRun run = RunBattleSim(ClassArguments(battle));
        EXPECT_TRUE(run.fEnd.mExitedWith(0));
        EXPECT_EQ(LinesOf(run.fLines, "frame ").size(), static_cast<std::size_t>(kShortFrames));
        alone.push_back(run.fLines);
    }
    // Different pairs and seeds fight different battles.
    EXPECT_NE(alone[0], alone[1]);
    EXPECT_NE(alone[1], alone[2]);
    for (const std::vector<std::size_t>& order :
         {std::vector<std::size_t>{0, 1, 2}, std::vector<std::size_t>{2, 1, 0}}) {
        for (const std::size_t index : order) {
            EXPECT_EQ(BattleLines(battles[index]), alone[index]) << "battle " << index;
            CampaignStep();
        }
    }
}

}  // namespace
