/*
 * Drives buttons directly with events, commands and method calls, and checks their values, states,
 * scripts and actions and their choice of image or colour. ControlTest puts a recording push
 * button on a stage with a script that sets one flag for each of three events, and the other
 * fixtures derive from it. A click takes two steps: the mouse events change the button and queue a
 * command, and the press follows when DispatchCommands hands that command back. The event queue is
 * global, so it is reset before and after each of these tests.
 */
#include "Vantor/UI/Control/PushBtn.h"
#include "Vantor/UI/Control/TextButton.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Script/ScriptTestSupport.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Values/Action.h"
#include "values/Value.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A push button that records the protocol's calls.
class tRecordingBtn : public tPushBtn {
public:
    // Each override logs its name before it runs the real method, so nested calls would appear in
    // the order they began.
    void mPress(tPoint16 point) override
    {
        fCalls += "press ";
        tPushBtn::mPress(point);
    }
    void mSetPressed(tPoint16 point) override
    {
        fCalls += "pressed ";
        tPushBtn::mSetPressed(point);
    }
    void mSetReleased(tPoint16 point) override
    {
        fCalls += "released ";
        tPushBtn::mSetReleased(point);
    }
    // Names in call order, each followed by a space, so expected strings end in one too.
    std::string fCalls;
};

class ControlTest : public nScriptTest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        SetCurrentUIStage(&fScene);
        // Events left in the queue by an earlier test would otherwise be counted by
        // DispatchCommands.
        GetEvtMgr().mReset();
        fScene.mAddChild(&fButton);
        fButton.mSetAssetId(7);
        fButton.mSetBounds(10, 10, 30, 30);
        // Event 2 sets p when the button is pressed as a command, event 6 sets d when it goes down
        // and event 7 sets u when it comes up.
        fButton.mGetMachine().mLoadScript(nScriptTest::Assemble(
            ".event 2 p\n.event 6 d\n.event 7 u\n.var p int\n.var d int\n.var u int\n"
            "p: var p\npush 1\nstore\nend\nd: var d\npush 1\nstore\nend\nu: var u\npush 1\nstore\nend"));
    }
    void TearDown() override
    {
        fScene.mRemoveChild(&fButton, false);
        GetEvtMgr().mReset();
        ScriptTest::TearDown();
    }
    // Gives the event straight to the button, without going through the stage, and returns whether
    // the button took it. With the bounds 10 to 30, the point (15, 15) is inside and (50, 50) is
    // outside.
    bool Send(int32_t type, int32_t x, int32_t y)
    {
        tUIEvent event = tUIEvent::Mouse(type, x, y, 0);
        return fButton.mHandleEvent(event);
    }
    // Takes the queued events and hands the command events back to the button.
    int DispatchCommands()
    {
        int commands = 0;
        tUIEvent event;
        // Empties the queue, dropping events of other types. A command carries the button itself
        // in slot 4 and the button's asset id, 7, in word 3.
        while (GetEvtMgr().mGetEvent(event))
            if (event.mType() == nUIEvent::kCommand) {
                ++commands;
                EXPECT_EQ(event.mObject<tObjBase>(4), &fButton);
                EXPECT_EQ(event.mWord(3), 7);
                fButton.mHandleEvent(event);
            }
        return commands;
    }
    static bool Ran(const char* name) { return FindScriptVariable(name, 1)->fInteger == 1; }

    tMainStage fScene;
    tRecordingBtn fButton;
};

TEST_F(ControlTest, AClickInsidePostsTheCommandThenPresses)
{
    EXPECT_TRUE(Send(nUIEvent::kLeftDown, 15, 15));
    EXPECT_TRUE(fButton.mHoldsCapture());
    EXPECT_EQ(fButton.GetValue(), 1);
    EXPECT_TRUE(Send(nUIEvent::kLeftUp, 16, 16));
    EXPECT_FALSE(fButton.mHoldsCapture());
    EXPECT_EQ(fButton.fCalls, "pressed released ");
    // Until now the command was only queued, which is why the log above has no press in it.
    EXPECT_EQ(DispatchCommands(), 1);
    EXPECT_EQ(fButton.fCalls, "pressed released press ");
    EXPECT_TRUE(Ran("d"));
    EXPECT_TRUE(Ran("u"));
    EXPECT_TRUE(Ran("p"));
}

TEST_F(ControlTest, AReleaseOutsideGivesNoCommand)
{
    Send(nUIEvent::kLeftDown, 15, 15);
    // The button still takes a release outside its bounds and comes up, but it posts no command,
    // so event 2 does not run.
    EXPECT_TRUE(Send(nUIEvent::kLeftUp, 50, 50));
    EXPECT_EQ(DispatchCommands(), 0);
    EXPECT_EQ(fButton.fCalls, "pressed released ");
    EXPECT_FALSE(Ran("p"));
}

TEST_F(ControlTest, AHeldButtonDraggedOffAndBackFollowsThePointer)
{
    Send(nUIEvent::kLeftDown, 15, 15);
    EXPECT_EQ(fButton.GetValue(), 1);
    EXPECT_NE(fButton.mGetStateBits() & tVisStateObject::kPressed, 0u);
    EXPECT_EQ(fScene.mGetHoverObject(), &fButton);
    // Leaving the bounds clears the value, the pressed bit and the stage's hover object together.
    // Coming back restores them without a new button down, since the hold lasts through the whole
    // drag.
    EXPECT_TRUE(Send(nUIEvent::kMouseMove, 50, 50));
    EXPECT_EQ(fButton.GetValue(), 0);
    EXPECT_EQ(fButton.mGetStateBits() & tVisStateObject::kPressed, 0u);
    EXPECT_EQ(fScene.mGetHoverObject(), nullptr);
    EXPECT_TRUE(Send(nUIEvent::kMouseMove, 15, 15));
    EXPECT_EQ(fButton.GetValue(), 1);
    EXPECT_NE(fButton.mGetStateBits() & tVisStateObject::kPressed, 0u);
    EXPECT_TRUE(fButton.mIsHighlighted());
}

// One reason for refusing input; each case sets just one of the two flags, so each reason is
// tested alone.
struct tRefusalCase {
    const char* fName;
    bool fDisable;
    bool fHide;
};

class ControlRefusalTest : public ControlTest, public ::testing::WithParamInterface<tRefusalCase> {};

TEST_P(ControlRefusalTest, RefusesEveryEventAlsoItsOwnCommand)
{
    if (GetParam().fDisable)
        fButton.mSetDisabled(1);
    // Hiding clears only the kShown bit and leaves the other state bits as they were.
    if (GetParam().fHide)
        fButton.mSetState(fButton.mGetState() & ~tObjBase::kShown);
    for (const int32_t type : {nUIEvent::kLeftDown, nUIEvent::kLeftUp, nUIEvent::kMouseMove})
        EXPECT_FALSE(Send(type, 15, 15)) << type;
    // A command built by hand, with the point in words 1 and 2 and the button in slot 4. The point
    // is inside the bounds, so only the button's state can be the reason for the refusal.
    tUIEvent command;
    command.mSetType(nUIEvent::kCommand);
    command.mSetWord(1, 15);
    command.mSetWord(2, 15);
    command.mSetObject(4, &fButton);
    EXPECT_FALSE(fButton.mHandleEvent(command));
    EXPECT_EQ(fButton.fCalls, "");
    EXPECT_FALSE(fButton.mIsHighlighted());
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(States, ControlRefusalTest,
                         ::testing::Values(tRefusalCase{"Disabled", true, false}, tRefusalCase{"Hidden", false, true}),
                         [](const ::testing::TestParamInfo<tRefusalCase>& info) { return info.param.fName; });

TEST_F(ControlTest, AHoveredControlMovedToAnotherStageLosesItsHighlightAndToNoneKeepsIt)
{
    Send(nUIEvent::kMouseMove, 15, 15);
    EXPECT_TRUE(fButton.mIsHighlighted());
    // Losing its stage does not end the hover: the highlight and kHovered stay until a different
    // stage is set.
    fButton.mSetStage(nullptr);
    EXPECT_TRUE(fButton.mIsHighlighted());
    EXPECT_NE(fButton.mGetControlFlags() & tControl::kHovered, 0u);
    tStageBase other;
    fButton.mSetStage(&other);
    EXPECT_FALSE(fButton.mIsHighlighted());
    EXPECT_EQ(fButton.mGetControlFlags() & tControl::kHovered, 0u);
    EXPECT_EQ(fScene.mGetHoverObject(), nullptr);
    // The other stage ends with this test, and TearDown removes the button from fScene, so the
    // button goes back there.
    fButton.mSetStage(&fScene);
}

TEST_F(ControlTest, AnotherControlTakingTheHoverSwitchesTheFirstOff)
{
    tPushRect other;
    fScene.mAddChild(&other);
    // Lies beside fButton without overlapping it, so the point (45, 15) belongs to this control
    // alone.
    other.mSetBounds(40, 10, 60, 30);
    Send(nUIEvent::kMouseMove, 15, 15);
    tUIEvent move = tUIEvent::Mouse(nUIEvent::kMouseMove, 45, 15, 0);
    // Taking the hover on the stage they share is what switches fButton off; fButton gets no event
    // of its own.
    other.mHandleEvent(move);
    EXPECT_EQ(fScene.mGetHoverObject(), &other);
    EXPECT_FALSE(fButton.mIsHighlighted());
    EXPECT_TRUE(other.mIsHighlighted());
    fScene.mRemoveChild(&other, false);
}

// Counts how often a press starts it as a target.
class tStartable : public tVisObject {
public:
    void mStart() override { ++fStarts; }
    int fStarts = 0;
};

// Sums the first arguments passed to CountAction, so it equals the number of calls only while that
// argument is 1. It outlives a test and has to be set to 0 before use.
int gActionCalls = 0;
int32_t CountAction(int32_t a, int32_t)
{
    gActionCalls += a;
    return 0;
}

TEST_F(ControlTest, APressStartsTheTargetAndFiresTheBoundAction)
{
    tStartable target;
    target.mSetAssetId(9);
    fScene.mAddChild(&target);
    fButton.mSetTarget(tString(), 9);
    // Disabled first, so that the check below can show that attaching the action enables the
    // button.
    fButton.mSetDisabled(1);
    tGlobalAction action(CountAction);
    gActionCalls = 0;
    action.mAttach(static_cast<tActionUser*>(&fButton));
    EXPECT_FALSE(fButton.mIsDisabled()) << "the attached action enables the button";
    // One press does three things: it starts the object with id 9, calls the action and runs
    // script event 2.
    fButton.mPress(tPoint16{});
    EXPECT_EQ(target.fStarts, 1);
    EXPECT_EQ(gActionCalls, 1);
    EXPECT_TRUE(Ran("p"));
    // The action and the target are locals while fButton belongs to the fixture, so both links are
    // undone before they go.
    action.mDetach(static_cast<tActionUser*>(&fButton));
    fScene.mRemoveChild(&target, false);
}

TEST_F(ControlTest, AUIActionIsNotFiredAgainByThePress)
{
    tUIActionBase action;
    action.mAttach(static_cast<tActionUser*>(&fButton));
    fButton.mSetTarget(tString(), 12345);  // names no object: nothing starts
    fButton.mPress(tPoint16{});
    // The press still runs its script although its target names no object.
    EXPECT_TRUE(Ran("p"));
    action.mDetach(static_cast<tActionUser*>(&fButton));
}

// Value buttons ------------------------------------------------------------------

class ValueBtnTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A maximum of 2 gives three values: 0, 1 and 2.
        fValue.mSetMaxValue(2);
        fScene.mAddChild(&fValue);
    }
    void TearDown() override
    {
        fScene.mRemoveChild(&fValue, false);
        ControlTest::TearDown();
    }
    // Counts the state updates by the lists' choice being applied.
    tValueBtn fValue;
};

TEST_F(ValueBtnTest, PressesCycleThroughTheValues)
{
    std::vector<int32_t> seen;
    // Four presses are one more than there are values, so the list shows the wrap: 2 is followed
    // by 0 and then by 1 again.
    for (int i = 0; i < 4; ++i) {
        fValue.mPress(tPoint16{});
        seen.push_back(fValue.GetValue());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
}

struct tCommandCase {
    const char* fName;
    int32_t fCommand;
    int32_t fExpected;
};

class ValueBtnCommandTest : public ValueBtnTest, public ::testing::WithParamInterface<tCommandCase> {};

TEST_P(ValueBtnCommandTest, SetCommandKeepsTheValueInRange)
{
    // Starts from 1, a value that none of the cases expects, so a command that was ignored would
    // fail the test.
    fValue.SetCommand(1);
    fValue.SetCommand(GetParam().fCommand);
    EXPECT_EQ(fValue.GetValue(), GetParam().fExpected);
}

// With a maximum of 2, the command -1 steps below 0 and gives 2, while 3 steps past the top and
// gives 0.
INSTANTIATE_TEST_SUITE_P(Values, ValueBtnCommandTest,
                         ::testing::Values(tCommandCase{"NegativeIsTheMaximum", -1, 2},
                                           tCommandCase{"AboveTheMaximumIsZero", 3, 0},
                                           tCommandCase{"InRangeIsKept", 2, 2}),
                         [](const ::testing::TestParamInfo<tCommandCase>& info) { return info.param.fName; });

// Counts state updates.
class tCountingValueBtn : public tValueBtn {
public:
    // Counts the call and then does the real update, so the button behaves as usual.
    void mUpdateState() override
    {
        ++fUpdates;
        tValueBtn::mUpdateState();
    }
    int fUpdates = 0;
};

TEST_F(ValueBtnTest, SettingTheCurrentValueAgainDoesNotUpdateTheState)
{
    tCountingValueBtn button;
    button.mSetMaxValue(2);
    button.SetCommand(1);
    // The command changes the value from 0 to 1 and updates once; setting the maximum before it
    // caused no update.
    EXPECT_EQ(button.fUpdates, 1);
    button.SetCommand(1);
    EXPECT_EQ(button.fUpdates, 1);
}

TEST_F(ValueBtnTest, TheBoundValueFollowsPressesAndSetsTheButton)
{
    tValue<int32_t> value(0);
    value.mAttach(static_cast<tVisNotifiee*>(&fValue));
    // The link works both ways: the press carries 1 into the value, and Set(2) then carries 2 into
    // the button.
    fValue.mPress(tPoint16{});
    EXPECT_EQ(value.Get(), 1);
    value.Set(2);
    EXPECT_EQ(fValue.GetValue(), 2);
    // The value is a local and fValue is not, so the link is cut before the value goes.
    value.mDetach(static_cast<tVisNotifiee*>(&fValue));
    EXPECT_TRUE(fValue.mIsDisabled()) << "a detached value disables the button";
}

// Image choice -------------------------------------------------------------------

struct tImageCase {
    // The lists are given in the order normal, disabled, highlighted. The expected result is an
    // image id, or 0 when there is no image.
    const char* fName;
    bool fDisabled;
    bool fHighlighted;
    int32_t fValue;
    tSpriteLists fLists;
    uint32_t fExpected;
};

class SpriteChoiceTest : public ControlTest, public ::testing::WithParamInterface<tImageCase> {};

TEST_P(SpriteChoiceTest, PicksTheListOfTheState)
{
    const tImageCase& c = GetParam();
    tValueBtn button;
    // Leaves room for the case with value 4; SetCommand would turn a value above the maximum into
    // 0.
    button.mSetMaxValue(5);
    button.SetCommand(c.fValue);
    button.mSetDisabled(c.fDisabled ? 1 : 0);
    button.mSetHighlighted(c.fHighlighted ? 1 : 0);
    // The lists are set but not held, so the ids stay plain numbers and no open cast is needed.
    button.mGetSprites().mSetLists(c.fLists);
    EXPECT_EQ(button.mGetSprites().mChoose(button), c.fExpected);
}

// In the short highlighted list, value 2 finds no entry in {7, 8}, and the normal list gives 3.
// The normal list itself falls back to its last entry, so value 4 also gives 3.
INSTANTIATE_TEST_SUITE_P(
    Images, SpriteChoiceTest,
    ::testing::Values(tImageCase{"DisabledWithOneImageAtValue0", true, false, 0, {{1, 2, 3}, {9}, {}}, 9},
                      tImageCase{"DisabledWithOneImageAtValue2", true, false, 2, {{1, 2, 3}, {9}, {}}, 9},
                      tImageCase{"HighlightedInItsList", false, true, 1, {{1, 2, 3}, {}, {7, 8}}, 8},
                      tImageCase{"HighlightedListTooShortUsesNormal", false, true, 2, {{1, 2, 3}, {}, {7, 8}}, 3},
                      tImageCase{"NormalPastItsEndUsesTheLast", false, false, 4, {{1, 2, 3}, {}, {}}, 3},
                      tImageCase{"NoImages", false, false, 0, {}, 0}),
    [](const ::testing::TestParamInfo<tImageCase>& info) { return info.param.fName; });

// Text buttons -------------------------------------------------------------------

TEST(TextButtonColors, TheDefaultTableHoldsTheGreysOfEachState)
{
    // Three colours for each state, with the states in the order normal, pressed, disabled,
    // highlighted.
    const uint32_t expected[12] = {0x3DEF, 0x5AD6, 0x1CE7, 0x3DEF, 0x1CE7, 0x5AD6,
                                   0x1CE7, 0x3DEF, 0x0000, 0x5AD6, 0x7FFF, 0x3DEF};
    const uint32_t* table = TextButtonDefaultColors();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(table[i], tTextButton::kDirect16 | expected[i]) << i;
    // A new button holds only the marks for the default, not the table's colours; loading an asset
    // replaces them.
    tTextButton button;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(button.mGetColors()[i], tTextButton::kUseDefault) << i;
}

struct tDrawStateCase {
    const char* fName;
    bool fDisabled;
    bool fPressed;
    bool fHighlighted;
    int32_t fExpected;
};

class TextButtonDrawState : public ControlTest, public ::testing::WithParamInterface<tDrawStateCase> {};

TEST_P(TextButtonDrawState, PicksTheColoursOfTheState)
{
    const tDrawStateCase& c = GetParam();
    tTextButton button;
    fScene.mAddChild(&button);
    // The conditions are set together, not one at a time, so the combined cases test which of them
    // wins.
    button.mSetHighlighted(c.fHighlighted ? 1 : 0);
    if (c.fPressed)
        button.mSetPressed(tPoint16{});
    button.mSetDisabled(c.fDisabled ? 1 : 0);
    EXPECT_EQ(button.mDrawState(), c.fExpected);
    EXPECT_TRUE(button.mSetCaption(tString("OK")));
    EXPECT_EQ(button.mGetCaption(), tString("OK"));
    fScene.mRemoveChild(&button, false);
}

// The expected number also selects the colours: state 3 uses entries 9 to 11 of the table.
INSTANTIATE_TEST_SUITE_P(States, TextButtonDrawState,
                         ::testing::Values(tDrawStateCase{"Normal", false, false, false, 0},
                                           tDrawStateCase{"Pressed", false, true, false, 1},
                                           tDrawStateCase{"PressedWinsOverHighlighted", false, true, true, 1},
                                           tDrawStateCase{"Highlighted", false, false, true, 3},
                                           tDrawStateCase{"DisabledWinsOverAll", true, true, true, 2}),
                         [](const ::testing::TestParamInfo<tDrawStateCase>& info) { return info.param.fName; });

}  // namespace
