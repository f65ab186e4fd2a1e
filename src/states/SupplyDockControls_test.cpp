// The supply dock's control-id table, and its controls registered when its scene is
// shown at the supply dock's design size.
#include "states/SupplyDockControls.h"

#include "QvTestPaths.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "tools/castc/Castc.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace nSupplyDockControlsTest {

using namespace tState_Namespace_SupplyDock;

// Guards against slips in a hand-written table: a repeated id or name, an id outside 0x11003 to
// 0x11055, or a group that has moved.
TEST(SupplyDockControls, FortySixNamedPairsOfTheirOwnIdsThenTheEndPair)
{
    ASSERT_EQ(kSupplyDockControls.size(), 47u);
    std::set<int32_t> ids;
    std::set<std::string> names;
    // Stops one short of the end pair, whose name is null.
    for (size_t n = 0; n + 1 < kSupplyDockControls.size(); ++n) {
        const tControlTableEntry& pair = kSupplyDockControls[n];
        // Has to be fatal, since a null name must not reach the string set below.
        ASSERT_NE(pair.fName, nullptr) << n;
        EXPECT_GE(pair.fId, 0x11003) << n;
        EXPECT_LE(pair.fId, 0x11055) << n;
        // insert reports false in second when the id is already there, which is how a duplicate
        // shows up.
        EXPECT_TRUE(ids.insert(pair.fId).second) << pair.fName;
        EXPECT_TRUE(names.insert(pair.fName).second) << pair.fName;
    }
    EXPECT_EQ(kSupplyDockControls[46].fId, 0x7FFFFFFF);
    EXPECT_EQ(kSupplyDockControls[46].fName, nullptr);
    // Spot checks of the groups: first, the fighter types before the fighter counts, the
    // missiles' extra three, last.
    EXPECT_STREQ(kSupplyDockControls[0].fName, "SpacedockTotal Cost");
    EXPECT_EQ(kSupplyDockControls[0].fId, 0x11003);
    // The total cost, three ships, three repairs and four "Admin" rows fill indexes 0 to 10, so
    // the fighter types start at 11 and the fighter counts at 15.
    EXPECT_EQ(kSupplyDockControls[11].fId, 0x11023);
    EXPECT_STREQ(kSupplyDockControls[11].fName, "FighterType1");
    EXPECT_EQ(kSupplyDockControls[15].fId, 0x11017);
    EXPECT_STREQ(kSupplyDockControls[31].fName, "Missile_Type");
    EXPECT_EQ(kSupplyDockControls[39].fId, 0x1104D);
    EXPECT_STREQ(kSupplyDockControls[39].fName, "mines_Max");
    EXPECT_EQ(kSupplyDockControls[45].fId, 0x11055);
}

// Shows the real scene with the table. The scene source is compiled in the test, stored as
// "dock.x5" and opened from there, so no prebuilt cast is needed.
class SupplyDockSceneTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        tCastWriter writer;
        nCastc::CompileScenes({std::string(QV_SOURCE_DIR) + "/testdata/ui/MPSpacedock.scene"}, writer);
        Put("dock.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("dock.x5"));
        fConnector = AppConnector();
        ASSERT_NE(fConnector, nullptr);
        // The control map is emptied before and after each test, so the counts below contain only
        // what this test registered.
        fConnector->ClearControlMap();
    }
    void TearDown() override
    {
        UIUnloadScene(kSupplyDockScene);
        // TearDown also runs after a failed assertion in SetUp, when the connector may still be
        // null.
        if (fConnector != nullptr)
            fConnector->ClearControlMap();
        GlueTest::TearDown();
    }
    // Name of the asset behind a control. A missing object, asset or text gives an empty string,
    // so a failed lookup appears as a mismatch and not as a crash.
    static std::string NameOf(const tObjBase* object)
    {
        const tAsset* asset = object ? gCastMgr.mGetCast(static_cast<uint32_t>(object->mGetAssetId())) : nullptr;
        const char* chars = asset ? asset->fName.mGetChars() : nullptr;
        return chars ? chars : "";
    }

    tVQXAppConnector* fConnector = nullptr;
};

TEST_F(SupplyDockSceneTest, ShownAtEightHundredBySixHundredEveryNameIsRegisteredUnderItsOwnId)
{
    // Larger than the design size, so centring gives an offset: (1024 - 800) / 2 = 112 and (768 -
    // 600) / 2 = 84.
    fStage.fWidth = 1024;
    fStage.fHeight = 768;
    ASSERT_TRUE(UIShowSceneAt(kSupplyDockScene, true, kSupplyDockControls.data(), kSupplyDockWidth, kSupplyDockHeight));
    for (size_t n = 0; n + 1 < kSupplyDockControls.size(); ++n) {
        const tControlTableEntry& pair = kSupplyDockControls[n];
        EXPECT_EQ(NameOf(fConnector->FindControl(pair.fId)), pair.fName) << std::hex << pair.fId;
    }
    EXPECT_EQ(fConnector->mControlCount(), 46u) << "the three buttons are not in the table";
    // Subtracting 0x11022 turns the ids 0x11023 to 0x11026 into the suffixes 1 to 4.
    for (int32_t id = 0x11023; id <= 0x11026; ++id)
        EXPECT_EQ(NameOf(fConnector->FindControl(id)), "FighterType" + std::to_string(id - 0x11022));
    // Centred in the larger window by the supply dock's own size.
    const tObjBase* scene = fStage.mFindObject(gCastMgr.mFindByName(tString(kSupplyDockScene)));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->mGetPosition().fX, 112);
    EXPECT_EQ(scene->mGetPosition().fY, 84);
}

TEST_F(SupplyDockSceneTest, NothingAfterTheEndPairIsRead)
{
    std::array<tControlTableEntry, kSupplyDockPairs + 1> longer{};
    std::copy(kSupplyDockControls.begin(), kSupplyDockControls.end(), longer.begin());
    // Sits directly behind the end pair. "Done" is a control of this scene, so it would be
    // registered if reading went past the end.
    longer.back() = {0x12000, "Done"};
    ASSERT_TRUE(UIShowSceneAt(kSupplyDockScene, true, longer.data(), kSupplyDockWidth, kSupplyDockHeight));
    EXPECT_EQ(fConnector->FindControl(0x12000), nullptr);
    EXPECT_EQ(fConnector->mControlCount(), 46u);
}

}  // namespace nSupplyDockControlsTest
