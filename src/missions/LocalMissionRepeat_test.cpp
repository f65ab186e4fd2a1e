// The AI battle benchmark's world: the sample "fleet battle" on one machine of the
// null connection, every ship under the computer. A second battle in the same process,
// after the process-wide state is put back, runs frame for frame as the first, and so
// does one over the program transport's null connection; the two teams of each alliance
// are friends.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/WorldHash.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/BattleProcessState.h"
#include "network/session/testing/MissionMachine.h"
#include "platform/testing/FolderTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrames = 900;
constexpr int32_t kShips = 24;

struct tBattleRun {
    bool fStarted = false;
    int32_t fMostShips = 0;
    std::vector<uint64_t> fHashes;
};

// The process-wide state put back, before a battle's machine is made.
struct tProcessReset {
    tProcessReset()
    {
        nEntityTest::ResetBattleProcessState();
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
        ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    }
};

// The fleet battle started on a fresh machine: a tree of its own holds a copy of the
// plug-in, where the catalogue writes its cache, never into the sample tree that other
// tests copy.
struct tFleetBattleWorld : tProcessReset {
    explicit tFleetBattleWorld(bool overTransport = false) : fMission(fTree.Path(), ShipList(), overTransport)
    {
        fTree.Write("assets/scripts/FleetBattle.scr",
                    nPlatform::ReadFileText(std::string(QV_SAMPLE_DATA_DIR) + "/assets/scripts/FleetBattle.scr"));
        fStarted = fMission.Start("fleet battle", 6, "CA-V");
        // The game clock sped up as the battle screen may, so that the fleets close.
        fMission.Machine().fMultiplier = 10.0f;
    }
    static std::string ShipList() { return std::string(QV_SAMPLE_DATA_DIR) + "/Assets/Specs/ShipList.txt"; }
    nPlatform::tTestFolder fTree;
    nSessionTest::tLocalMission fMission;
    bool fStarted = false;
};

tBattleRun RunFleetBattle(int32_t frames = kFrames, bool overTransport = false)
{
    tFleetBattleWorld world(overTransport);
    tBattleRun run;
    run.fStarted = world.fStarted;
    for (int32_t frame = 0; run.fStarted && frame < frames; ++frame) {
        world.fMission.Frame();
        run.fMostShips = std::max(run.fMostShips, world.fMission.Ships());
        run.fHashes.push_back(WorldStateHash(world.fMission.Machine().World(), kWorldHashState | kWorldHashMotion));
    }
    return run;
}

TEST(LocalMissionRepeat, ASecondFleetBattleInTheProcessRunsAsTheFirst)
{
    const tBattleRun first = RunFleetBattle();
    ASSERT_TRUE(first.fStarted);
    EXPECT_EQ(first.fMostShips, kShips);
    // The battle moves.
    EXPECT_NE(first.fHashes[kFrames / 2], first.fHashes.back());
    const tBattleRun second = RunFleetBattle();
    ASSERT_TRUE(second.fStarted);
    const auto apart = std::mismatch(first.fHashes.begin(), first.fHashes.end(), second.fHashes.begin());
    EXPECT_TRUE(apart.first == first.fHashes.end())
        << "the battles part at frame " << (apart.first - first.fHashes.begin());
}

// The program's transport on its null connection runs the local battle as the in-process
// null connection does, frame for frame.
TEST(LocalMissionRepeat, TheTransportsNullConnectionRunsTheBattleAsTheNullConnection)
{
    constexpr int32_t kCompared = 600;
    const tBattleRun null = RunFleetBattle(kCompared);
    ASSERT_TRUE(null.fStarted);
    const tBattleRun transport = RunFleetBattle(kCompared, true);
    ASSERT_TRUE(transport.fStarted);
    ASSERT_EQ(transport.fHashes.size(), null.fHashes.size());
    EXPECT_NE(null.fHashes[kCompared / 2], null.fHashes.back());
    const auto apart = std::mismatch(null.fHashes.begin(), null.fHashes.end(), transport.fHashes.begin());
    EXPECT_TRUE(apart.first == null.fHashes.end())
        << "the battles part at frame " << (apart.first - null.fHashes.begin());
}

}  // namespace

namespace {

// The script makes the two teams of each alliance friends at its set-up: once the fleets
// stand, the team manager holds the friendly relation both ways within each alliance,
// and war between the alliances.
TEST(LocalMissionRepeat, TheFleetBattlesAlliancesAreFriendsWithinAndAtWarBetween)
{
    tFleetBattleWorld world;
    ASSERT_TRUE(world.fStarted);
    for (int32_t frame = 0; frame < kFrames && world.fMission.Ships() < kShips; ++frame)
        world.fMission.Frame();
    ASSERT_EQ(world.fMission.Ships(), kShips);
    const tTeamMgr* teams = world.fMission.Machine().fSession->Teams();
    ASSERT_NE(teams, nullptr);
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = 0; b < 4; ++b)
            if (a != b)
                EXPECT_EQ(teams->GetRelation(a, b), a / 2 == b / 2 ? 2 : 6) << a << " towards " << b;
}

}  // namespace
