/*
 * Drives a radio group of three two-state buttons by clicks and by index, and checks the button
 * values, the indexes, the remembered selection and a bound value. The fixture puts the group on a
 * stage with a script that counts selections, and each test begins with nothing selected.
 */
#include "Vantor/UI/Group/RadioGroup.h"

#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Script/ScriptTestSupport.h"
#include "values/Value.h"

#include <gtest/gtest.h>

namespace {

class RadioGroupTest : public nScriptTest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        fStage.mAddChild(&fGroup);
        for (int i = 0; i < 3; ++i) {
            fButtons[i].mSetAssetId(20 + i);
            fButtons[i].mSetMaxValue(1);
            fButtons[i].mSetDepth(i + 1);  // child order 0, 1, 2
            fGroup.mAddChild(&fButtons[i]);
        }
        // Each script event 2 adds 1 to n, so n tells how many selections were notified.
        fGroup.mGetMachine().mLoadScript(
            nScriptTest::Assemble(".event 2 s\n.var n int\ns: var n\nvar n\nload\npush 1\nadd\nstore\nend"));
    }
    void TearDown() override
    {
        // Buttons and group are members of the fixture, so they leave their parents here, before
        // their destructors run.
        for (tValueBtn& button : fButtons)
            fGroup.mRemoveChild(&button, false);
        fStage.mRemoveChild(&fGroup, false);
        ScriptTest::TearDown();
    }
    // The command a click on the child posts, handed to the group as the stage would.
    bool Click(int child)
    {
        tUIEvent command;
        command.mSetType(nUIEvent::kCommand);
        command.mSetWord(3, fButtons[child].mGetAssetId());
        command.mSetObject(4, &fButtons[child]);
        return fGroup.mHandleEvent(command);
    }
    int32_t Value(int child) { return fButtons[child].GetValue(); }

    tRadioGroup fGroup;
    tValueBtn fButtons[3];
};

TEST_F(RadioGroupTest, IndexesCountFromTheLastChildAndTheSelectedChildSwallowsAClick)
{
    EXPECT_TRUE(fGroup.mHasValue());
    EXPECT_EQ(fGroup.GetValue(), 0);
    Click(0);
    EXPECT_EQ(fGroup.GetValue(), 3);
    EXPECT_EQ(Value(0), 1);
    EXPECT_EQ(Integer("n"), 1);

    Click(2);
    EXPECT_EQ(fGroup.GetValue(), 1);
    EXPECT_EQ(fGroup.mGetPrevIndex(), 3);
    EXPECT_EQ(Value(0), 0);
    EXPECT_EQ(Value(2), 1);
    EXPECT_EQ(fGroup.mGetSelected(), &fButtons[2]);

    EXPECT_TRUE(Click(2));
    EXPECT_EQ(Value(2), 1);  // no second press turned it off
    EXPECT_EQ(Integer("n"), 2);
}

TEST_F(RadioGroupTest, SetCommandSelectsTheButtonCountedFromTheLastChild)
{
    Click(0);
    fGroup.SetCommand(2);
    EXPECT_EQ(Value(0), 0);
    EXPECT_EQ(Value(1), 1);
    EXPECT_EQ(Value(2), 0);
    EXPECT_EQ(fGroup.GetValue(), 2);
    EXPECT_EQ(fGroup.mGetPrevIndex(), 3);
    EXPECT_EQ(fGroup.mGetSelected(), &fButtons[1]);
}

TEST_F(RadioGroupTest, AnIndexOfNoButtonTheCurrentOneOrBelowOneDoesNothing)
{
    fGroup.SetCommand(1);
    ASSERT_EQ(Value(2), 1);
    // 4 is beyond the three buttons, 1 is the current index, and 0 and -1 are below the first.
    for (int32_t index : {4, 1, 0, -1}) {
        fGroup.SetCommand(index);
        EXPECT_EQ(fGroup.GetValue(), 1) << index;
        EXPECT_EQ(Value(2), 1) << index;
        EXPECT_EQ(Value(0) + Value(1), 0) << index;
    }
}

TEST_F(RadioGroupTest, ButtonsBelowOtherChildrenAreCountedDepthFirst)
{
    // The middle button moves into a plain child: counting from the back still meets it
    // second.
    tObjBase holder;
    holder.mSetDepth(2);
    fGroup.mRemoveChild(&fButtons[1], false);
    holder.mAddChild(&fButtons[1]);
    fGroup.mAddChild(&holder);
    ASSERT_EQ(fGroup.mGetFirstChild()->mGetNext(), &holder);
    // Button 2 takes the count from 2 to 1, the holder is no value button, and button 1 inside it
    // takes the count to 0.
    fGroup.SetCommand(2);
    EXPECT_EQ(Value(1), 1);
    // The holder is local, so it must leave the group before the test returns; the button goes
    // back for TearDown.
    holder.mRemoveChild(&fButtons[1], false);
    fGroup.mRemoveChild(&holder, false);
    fGroup.mAddChild(&fButtons[1]);
}

TEST_F(RadioGroupTest, RemovingTheSelectedButtonForgetsIt)
{
    Click(1);
    fGroup.mRemoveChild(&fButtons[1], false);
    EXPECT_EQ(fGroup.mGetSelected(), nullptr);
    // Starting from 0, a stray command would step the button to 1 and show up below.
    fButtons[1].SetCommand(0);
    Click(0);  // sends nothing to the removed button
    EXPECT_EQ(Value(1), 0);
    EXPECT_EQ(fGroup.GetValue(), 2);  // two children now, the first counts 2
    fGroup.mAddChild(&fButtons[1]);
}

TEST_F(RadioGroupTest, ASelectionByClickSetsTheBoundValue)
{
    tValue<int32_t> value;
    value.mAttach(&fGroup);
    Click(1);
    EXPECT_EQ(value.Get(), 2);
    // The value is local and dies before the group, so the binding ends first.
    fGroup.Detach();
}

}  // namespace
