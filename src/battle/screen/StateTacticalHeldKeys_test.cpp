// The battle screen's frame polls the held keys of the battle key map once the battle has
// started: Page Up held over three frames posts three camera steps, none before the
// start and none once it is let go.
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/input_tests/FakeKeyStateTest.h"
#include "battle/screen/testing/BattleKit.h"

#include <gtest/gtest.h>

namespace nStateTacticalHeldKeysTest {

class StateTacticalHeldKeys : public nBattleKit::tBattleKit {
protected:
    void SetUp() override
    {
        tBattleKit::SetUp();
        ResetBattleKeyMapForTesting(fKeys.mState());
    }
    void TearDown() override
    {
        ResetBattleKeyMapForTesting();
        tBattleKit::TearDown();
    }

    nBattleInputTest::tFakeKeys fKeys;
};

TEST_F(StateTacticalHeldKeys, PageUpHeldPostsOneCameraStepEachFrameOfTheRunningBattle)
{
    fKeys.fDown = {kGameKeyPageUp};
    EnterBattle();
    Frame();
    EXPECT_TRUE(fKeys.fQueued.empty()) << "the countdown polls nothing";
    fServices.fGameRunning = true;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    ASSERT_TRUE(tState_Namespace_Tactical::tState_Tactical::Instance().IsActive());
    ASSERT_EQ(fKeys.fQueued.size(), 3u);
    for (const tGameEvent& event : fKeys.fQueued)
        EXPECT_EQ(event.fType, 0x1000Cu);
    fKeys.fDown.clear();
    Frame();
    EXPECT_EQ(fKeys.fQueued.size(), 3u);
}

}  // namespace nStateTacticalHeldKeysTest
