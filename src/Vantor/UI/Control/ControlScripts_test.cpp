// Controls' file targets, focus scripts and timed scripts.
#include "Vantor/UI/Control/PushBtn.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Script/Media.h"
#include "Vantor/UI/Script/ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts its starts and ignores the rest of the player interface, so the tests need no real media.
class tCountingPlayer : public tMediaPlayer {
public:
    void mStart(const tMediaTriple&, const tMediaTriple&) override { ++fStarts; }
    void mPause() override {}
    void mContinue() override {}
    void mRegisterCompletion(int32_t, int32_t, int32_t, uint32_t, uint32_t, tMediaCallBack) override {}
    int fStarts = 0;
};

// Remembers the file last asked for and owns the player it hands out as a raw pointer. A second
// create would destroy the first player, so a test keeps one file open at a time.
class tCountingMedia : public tMediaPart {
public:
    tMediaPlayer* mCreatePlayer(const tString& file, const tRect16&) override
    {
        fFile = file;
        fPlayer = std::make_unique<tCountingPlayer>();
        return fPlayer.get();
    }
    void mDestroyPlayer(tMediaPlayer* player) override
    {
        // Tests read a null fPlayer as proof that the file was closed.
        if (player == fPlayer.get())
            fPlayer.reset();
    }
    tString fFile;
    std::unique_ptr<tCountingPlayer> fPlayer;
};

class ControlScriptsTest : public nScriptTest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        SetCurrentUIStage(&fScene);
        SetMediaPart(&fMedia);
    }
    void TearDown() override
    {
        // The global media part points at a member of this fixture, so it is cleared before the
        // fixture goes.
        SetMediaPart(nullptr);
        ScriptTest::TearDown();
    }
    // The name must be a variable declared by a loaded script, since the lookup's result is
    // dereferenced at once.
    static bool Ran(const char* name) { return FindScriptVariable(name, 1)->fInteger == 1; }
    // Builds a script whose routine a sets variable a to 1 and whose routine b does the same for
    // b. The events text binds them and must end in a newline, because the .var lines follow it
    // directly.
    static tScriptCode Flags(const char* events)
    {
        return nScriptTest::Assemble(std::string(events) +
                                     ".var a int\n.var b int\n"
                                     "a: var a\npush 1\nstore\nend\nb: var b\npush 1\nstore\nend");
    }

    tMainStage fScene;
    tCountingMedia fMedia;
};

TEST_F(ControlScriptsTest, APushButtonWithAFileTargetOpensItAndStartsNoObject)
{
    tPushBtn button;
    fScene.mAddChild(&button);
    button.mSetTarget(tString("intro.mpg"), 0);
    button.mPress(tPoint16{});
    ASSERT_NE(fMedia.fPlayer, nullptr);
    EXPECT_EQ(fMedia.fFile, tString("intro.mpg"));
    EXPECT_EQ(fMedia.fPlayer->fStarts, 1);
    // The button is on the stack, so it leaves the stage before it goes out of scope.
    fScene.mRemoveChild(&button, false);
    CloseFileByName(nullptr, tString("intro.mpg"));
}

TEST_F(ControlScriptsTest, AValueButtonOpensItsFileAtOneAndClosesItAtZero)
{
    tValueBtn button;
    fScene.mAddChild(&button);
    // A maximum of 1 leaves the values 0 and 1, so the first press opens the file and the second
    // wraps to 0 and closes it.
    button.mSetMaxValue(1);
    button.mSetTarget(tString("music.mpa"), 0);
    button.mPress(tPoint16{});
    EXPECT_EQ(button.GetValue(), 1);
    ASSERT_NE(fMedia.fPlayer, nullptr);
    EXPECT_EQ(fMedia.fFile, tString("music.mpa"));
    button.mPress(tPoint16{});
    EXPECT_EQ(button.GetValue(), 0);
    EXPECT_EQ(fMedia.fPlayer, nullptr);
    fScene.mRemoveChild(&button, false);
}

TEST_F(ControlScriptsTest, GainingAndLosingTheFocusRunEventsElevenAndTwelve)
{
    tPushBtn first, second;
    fScene.mAddChild(&first);
    fScene.mAddChild(&second);
    first.mGetMachine().mLoadScript(Flags(".event 11 a\n.event 12 b\n"));
    EXPECT_TRUE(first.mAcceptsFocus());
    ASSERT_TRUE(first.mSetFocus(&first));
    first.mOnFocusGained();
    EXPECT_TRUE(Ran("a"));
    EXPECT_FALSE(Ran("b"));
    ASSERT_TRUE(second.mSetFocus(&second));  // takes it from the first
    EXPECT_TRUE(Ran("b"));

    first.mSetDisabled(1);
    EXPECT_FALSE(first.mAcceptsFocus());
    // Enabled again, so that only the hiding can explain the next refusal.
    first.mSetDisabled(0);
    first.mHide();
    EXPECT_FALSE(first.mAcceptsFocus());
    fScene.mRemoveChild(&first, false);
    fScene.mRemoveChild(&second, false);
}

// Event 2 starts a sleep of 250; variable a is set only once something resumes the script.
constexpr const char* kSleeper = ".event 2 s\n.var a int\ns: push 250\nsleep\nvar a\npush 1\nstore\nend";

TEST_F(ControlScriptsTest, AControlsTickResumesItsSleepingScriptWhenDue)
{
    tPushBtn button;
    fScene.mAddChild(&button);
    button.mGetMachine().mLoadScript(nScriptTest::Assemble(kSleeper));
    button.mRunScriptEvent(2, 0);
    EXPECT_FALSE(Ran("a"));
    // One short of the due time; at exactly 250 the script counts as due.
    nScriptTest::FakeNow() = 249;
    button.mTick();
    EXPECT_FALSE(Ran("a"));
    nScriptTest::FakeNow() = 250;
    button.mTick();
    EXPECT_TRUE(Ran("a"));
    fScene.mRemoveChild(&button, false);
}

TEST_F(ControlScriptsTest, AGroupsTickLeavesItsSleepingScriptAsleep)
{
    tVisGroup group;
    fScene.mAddChild(&group);
    group.mGetMachine().mLoadScript(nScriptTest::Assemble(kSleeper));
    group.mRunScriptEvent(2, 0);
    // Far past the 250 the script sleeps for, so being too early cannot be why it stays asleep.
    nScriptTest::FakeNow() = 1000;
    group.mTick();
    EXPECT_FALSE(Ran("a"));
    fScene.mRemoveChild(&group, false);
}

}  // namespace
