// The screens' look-up of the battle's scenes in the open cast, over copies of the sample
// tree's cast: the healthy copy holds every scene the battle's set-up takes from it; in a
// copy whose shield panel scene's name is overwritten that scene is missing and the rest
// stay found.
#include "battle/screen/BattleCastScenes.h"

#include "QvTestPaths.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "states/ScreenUI.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace nBattleCastScenesTest {

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every occurrence of from overwritten by to (of the same length); the number replaced.
int32_t Overwrite(std::vector<uint8_t>& bytes, const std::string& from, const std::string& to)
{
    int32_t count = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end(); ++count)
        at = std::copy(to.begin(), to.end(), at);
    return count;
}

// The program's screens and the process's cast, the copy in the program's folder.
class BattleCastScenes : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        SetScreenUI(nullptr);
    }
    void TearDown() override
    {
        gCastMgr.mClose();
        CastTest::TearDown();
    }

    // The scenes of the battle the program's screens do not find in the cast.
    std::vector<std::string> MissingIn(const std::vector<uint8_t>& cast)
    {
        Put("sprites.x5", cast);
        EXPECT_TRUE(gCastMgr.mOpen("sprites.x5"));
        std::vector<std::string> missing;
        using namespace tState_Namespace_Tactical;
        std::vector<std::string> scenes(kBattleFixedScenes.begin(), kBattleFixedScenes.end());
        for (const tBattlePreload& preload : kBattlePreloads)
            scenes.emplace_back(preload.fScene);
        for (const std::string& scene : scenes)
            if (!ScreenUI().mSceneInCast(scene.c_str()))
                missing.push_back(scene);
        return missing;
    }

    const std::vector<uint8_t> fSample =
        ReadAll(std::filesystem::path(QV_SAMPLE_DATA_DIR) / "assets" / "sprites" / "sprites.x5");
};

TEST_F(BattleCastScenes, TheSampleCastHoldsEveryBattleScene)
{
    ASSERT_FALSE(fSample.empty());
    EXPECT_EQ(MissingIn(fSample), std::vector<std::string>{});
}

TEST_F(BattleCastScenes, ASceneWhoseNameIsOverwrittenIsMissing)
{
    std::vector<uint8_t> damaged = fSample;
    ASSERT_GT(Overwrite(damaged, "A6_SHIELDS", "A6_SHIELDZ"), 0);
    EXPECT_EQ(MissingIn(damaged), std::vector<std::string>{"A6_SHIELDS"});
}

}  // namespace

}  // namespace nBattleCastScenesTest
