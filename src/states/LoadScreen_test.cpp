#include "states/LoadScreen.h"

#include <gtest/gtest.h>

#include "states/testing/ScreenTestSupport.h"

namespace {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_LoadSave::tState_Load;

TEST_F(ScreenTest, LoadDrawsLoadingForOneFrameThenSwitchesToTactical)
{
    std::vector<std::string> log;
    tRecordingState tactical("tactical", &log);
    ASSERT_TRUE(tGameStateMgr::PushStateByName("load"));
    tGameStateMgr::DrawOverlay(nullptr);
    EXPECT_EQ(fUI.fLog, (std::vector<std::string>{"draw text of Loading 14 62"}));
    Key('a');
    Frame();
    EXPECT_STREQ(Current(), "tactical");
    EXPECT_EQ(log, (std::vector<std::string>{"tactical enter"}));
}

TEST_F(ScreenTest, LoadWithoutTheBattleScreenStaysAndEscapeQuits)
{
    ASSERT_TRUE(tGameStateMgr::PushStateByName("load"));
    Frame();
    EXPECT_STREQ(Current(), "load");
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

}  // namespace
