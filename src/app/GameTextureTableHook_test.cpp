#include "app/GameTextureTableHook.h"

#include "QvTestPaths.h"
#include "fx/TexMgrBmpTable.h"

#include <gtest/gtest.h>
#include <string>

namespace nGameTextureTableHookTest {

// Before start-up the table has no entries and loads nothing; start-up makes them, so a
// sample texture loads; shutdown empties the table again.
TEST(GameTextureTableHookTest, StartUpLetsTheTableLoadAndShutdownEmptiesIt)
{
    tTexMgrBmpTable& table = tTexMgrBmpTable::GameTable();
    table.mReleaseAll();
    const std::string fx1 = std::string(QV_SAMPLE_DATA_DIR) + "/assets/textures/fx1.bmp";
    EXPECT_EQ(table.mLoad(fx1.c_str()), 0u);
    tGameTextureTableHook hook;
    hook.mClear();
    const uint32_t handle = table.mLoad(fx1.c_str());
    ASSERT_NE(handle, 0u);
    EXPECT_NE(table.mGetTexture(handle), nullptr);
    hook.mRelease();
    EXPECT_FALSE(table.mHasEntries());
    EXPECT_EQ(table.mGetTexture(handle), nullptr);
    EXPECT_EQ(table.mLoad(fx1.c_str()), 0u);
}

}  // namespace nGameTextureTableHookTest
