// The AI battle benchmark's world: the sample "fleet battle" on one machine of the
// null connection, every ship under the computer. A second battle in the same process,
// after the process-wide state is put back, runs frame for frame as the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/WorldHash.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/BattleProcessState.h"
#include "network/session/testing/MissionMachine.h"
#include "platform/testing/FolderTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

namespace {

constexpr int32_t kFrames = 900;
constexpr int32_t kShips = 24;

struct tBattleRun {
    bool fStarted = false;
    int32_t fMostShips = 0;
    std::vector<uint64_t> fHashes;
};

tBattleRun RunFleetBattle()
{
    nEntityTest::ResetBattleProcessState();
    AnchorFactoryWeaponMaker();
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    // A tree of its own holding a copy of the plug-in: the catalogue writes its cache
    // there, never into the sample tree that other tests copy.
    const nPlatform::tTestFolder tree;
    tree.Write("assets/scripts/FleetBattle.scr",
               nPlatform::ReadFileText(std::string(QV_SAMPLE_DATA_DIR) + "/assets/scripts/FleetBattle.scr"));
    nSessionTest::tLocalMission mission(tree.Path(), std::string(QV_SAMPLE_DATA_DIR) + "/Assets/Specs/ShipList.txt");
    tBattleRun run;
    run.fStarted = mission.Start("fleet battle", 6, "CA-V");
    // The game clock sped up as the battle screen may, so that the fleets close.
    mission.Machine().fMultiplier = 10.0f;
    for (int32_t frame = 0; run.fStarted && frame < kFrames; ++frame) {
        mission.Frame();
        run.fMostShips = std::max(run.fMostShips, mission.Ships());
        run.fHashes.push_back(WorldStateHash(mission.Machine().World(), kWorldHashState | kWorldHashMotion));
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

}  // namespace
