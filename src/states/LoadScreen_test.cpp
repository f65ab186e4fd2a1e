/*
 * Drives the load state through the state manager: it must draw its text with size 14 and flags
 * 62, hand over to a recording state after one frame, and stay current when the battle state
 * cannot be found.
 */
#include "states/LoadScreen.h"

#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_LoadSave::tState_Load;

TEST_F(ScreenTest, LoadDrawsLoadingForOneFrameThenSwitchesToTactical)
{
    std::vector<std::string> log;
    // The name is in lower case while the load state asks for "Tactical", so the switch also
    // depends on names matching without case.
    tRecordingState tactical("tactical", &log);
    ASSERT_TRUE(tGameStateMgr::PushStateByName("load"));
    tGameStateMgr::DrawOverlay(nullptr);
    EXPECT_EQ(fUI.fLog, (std::vector<std::string>{"draw text of Loading 14 62"}));
    Key('a');
    Frame();
    EXPECT_STREQ(Current(), "tactical");
    EXPECT_EQ(log, (std::vector<std::string>{"tactical enter"}));
}

// The battle screen out of the state list while it lives: the test program links it
// whenever the battle screen's library is linked for other code.
class tWithoutTheBattleScreen {
public:
    tWithoutTheBattleScreen() : fBattle(tGameStateMgr::FindStateByName("tactical"))
    {
        if (fBattle != nullptr)
            tGameStateMgr::UnlistForTesting(fBattle);
    }
    ~tWithoutTheBattleScreen()
    {
        if (fBattle != nullptr)
            tGameStateMgr::RelistForTesting(fBattle);
    }
    tWithoutTheBattleScreen(const tWithoutTheBattleScreen&) = delete;
    tWithoutTheBattleScreen& operator=(const tWithoutTheBattleScreen&) = delete;

private:
    tGameState* fBattle;
};

TEST_F(ScreenTest, LoadWithoutTheBattleScreenStaysAndEscapeQuits)
{
    // Being a local, it puts the battle screen back even when an ASSERT below leaves the test
    // early.
    const tWithoutTheBattleScreen without;
    ASSERT_EQ(tGameStateMgr::FindStateByName("tactical"), nullptr);
    ASSERT_TRUE(tGameStateMgr::PushStateByName("load"));
    Frame();
    EXPECT_STREQ(Current(), "load");
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

}  // namespace
