/*
 * Writes small casts in memory, loads buttons from them by global id and checks values, sprites,
 * labels and outgoing calls after presses, ticks and pointer moves. Ids follow the order in which
 * a test lists its assets, so reordering a list changes what is loaded. Flashing and enabling are
 * picked up in mTick, which is why those tests tick before they look. Event and cloak calls are
 * recorded by the fixture's services and add up over a test, so the expected counts include
 * earlier presses.
 */
#include "Vantor/UI/Scene/MainStage.h"
#include "ui/BattleButtons.h"
#include "ui/EventAction.h"
#include "ui/PushButtons.h"
#include "ui/Toggles.h"
#include "ui/WidgetStats.h"
#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Images 1 to 4, then the buttons' assets from global id 5 on.
class ButtonsTest : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Entry "Three" has the labels One, Two and Three, and "Single" has one. A button names
        // its entry through the text of its label.
        LoadStrings(u"|Three|One\n||Two\n||Three\n|Single|Only\n");
    }
    void OpenButtons(std::vector<std::unique_ptr<tAsset>> assets)
    {
        tCastWriter writer;
        AddImages(writer, 4);
        for (auto& asset : assets)
            writer.mAdd(std::move(asset));
        OpenWriter(writer);
    }
    static std::unique_ptr<tAsset> Push(const char* text, std::vector<uint32_t> sprites)
    {
        auto push = std::make_unique<tPushBtnAsset>(8, 0);
        push->fSprites.fNormal = std::move(sprites);
        push->fLabel.fText = tString(text);
        return push;
    }
    static std::unique_ptr<tAsset> Value(const char* text, uint16_t largest, std::vector<uint32_t> sprites,
                                         const char* name = "")
    {
        auto value = std::make_unique<tValueBtnAsset>(10, 0);
        // The largest value bounds the states a button steps through: a largest value of 2 gives
        // the states 0, 1 and 2, with one sprite for each in the toggle tests.
        value->fLargestValue = largest;
        value->fSprites.fNormal = std::move(sprites);
        value->fLabel.fText = tString(text);
        value->fTargetName = tString(name);
        return value;
    }
    template <class T>
    static void Press(T& button)
    {
        button.mPress(tPoint16{0, 0});
    }
};

TEST_F(ButtonsTest, APushButtonTakesAsManyLabelsAsItHasSpritesAndNoneForAMissingEntry)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Push("Three", {1, 2}));
    assets.push_back(Push("Missing", {1, 2}));
    OpenButtons(std::move(assets));
    tVQXPushBtn two;
    two.mLoadFromAsset(5);
    // The entry has three labels, but two sprites mean two states, so the third label is left out.
    ASSERT_EQ(two.mGetLabels().mCount(), 2);
    EXPECT_EQ(nCastTest::Narrow(two.mGetLabels().mLabel(1).mGetText()), "Two");
    EXPECT_EQ(two.mGetFirstChild(), nullptr) << "the button draws its own labels";
    tVQXPushBtn none;
    none.mLoadFromAsset(6);
    // The entry does not exist, yet the button still loads and shows its first sprite.
    EXPECT_EQ(none.mGetLabels().mCount(), 0);
    EXPECT_EQ(none.mGetShownSprite(), 1u);

    const tStateLabelSet& labels = two.mGetLabels();
    // With two labels the index is held within 0 and 1: -1 becomes 0 and 7 becomes 1.
    EXPECT_EQ(labels.mLabelIndex(-1), 0);
    EXPECT_EQ(labels.mLabelIndex(1), 1);
    EXPECT_EQ(labels.mLabelIndex(7), 1);
    // A 10-pixel button with a 20-pixel line starts its label 5 above its top.
    EXPECT_EQ(tStateLabelSet::LabelTop(MakeRect16(0, 100, 40, 110), 20, 0), 95);
    // Of the 10 pixels the line takes 4; half of the 6 left is 3, and with the 2 given the label
    // starts 5 below the top at 100.
    EXPECT_EQ(tStateLabelSet::LabelTop(MakeRect16(0, 100, 40, 110), 4, 2), 105);
}

TEST_F(ButtonsTest, ADisabledMouseOverButtonHoversWithoutBeingPressed)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Push("", {1, 2}));
    OpenButtons(std::move(assets));
    tMainStage stage;
    // The hovered object is kept on the stage, so a stage has to be current before the pointer
    // moves.
    SetCurrentUIStage(&stage);
    auto* button = new tMouseOverBtn;
    button->mLoadFromAsset(5);
    stage.mAddChild(button);
    button->mSetBounds(0, 0, 10, 10);
    button->mSetDisabled(1);
    tUIEvent move;
    move.mSetType(nUIEvent::kMouseMove);
    // Words 1 and 2 are the pointer's x and y; (1, 1) lies inside the button's 10 by 10 bounds.
    move.mSetWord(1, 1);
    move.mSetWord(2, 1);
    EXPECT_TRUE(button->mHandleEvent(move));
    EXPECT_EQ(stage.mGetHoverObject(), button);
    EXPECT_TRUE(button->mIsHovered());
    tUIEvent down = move;
    down.mSetType(nUIEvent::kLeftDown);
    button->mHandleEvent(down);
    EXPECT_FALSE(button->mHoldsCapture()) << "a disabled button cannot be pressed";
    // x = 50 is outside the bounds, so the move is not handled and the stage's hover object is
    // cleared.
    move.mSetWord(1, 50);
    EXPECT_FALSE(button->mHandleEvent(move));
    EXPECT_EQ(stage.mGetHoverObject(), nullptr);
    DeleteChildren(&stage);
    // The stage is a local, so it must stop being the current one before it is destroyed.
    SetCurrentUIStage(nullptr);
}

std::vector<int32_t>& PostedCodes()
{
    // The action takes a plain function, which has no object to record into, so the codes go to a
    // static list. It outlives the test, and the test empties it before use.
    static std::vector<int32_t> codes;
    return codes;
}
int32_t PostCode(int32_t, int32_t code)
{
    PostedCodes().push_back(code);
    return 0;
}

// A help text button runs its bound action's second code each time the pointer enters
// it and the first when it is pressed; an action without a second code posts nothing on
// entry.
TEST_F(ButtonsTest, AHelpTextButtonPostsTheSecondCodeWhenThePointerEnters)
{
    tMainStage stage;
    SetCurrentUIStage(&stage);
    auto* button = new tHelpTextButton;
    stage.mAddChild(button);
    button->mSetBounds(0, 0, 10, 10);
    tEventAction action(PostCode);
    action.mSetCodes(0x10004, 0x1000B);
    action.mAttach(button);
    PostedCodes().clear();
    const auto move = [&](int16_t x) {
        tUIEvent event;
        event.mSetType(nUIEvent::kMouseMove);
        event.mSetWord(1, x);
        event.mSetWord(2, 1);
        button->mHandleEvent(event);
    };
    move(1);
    // The pointer is already inside, so this move is no entry and posts nothing.
    move(2);
    EXPECT_EQ(PostedCodes(), std::vector<int32_t>{0x1000B}) << "once on entry";
    // Leaving posts nothing itself, but it is needed for the next move to count as an entry.
    move(50);
    move(1);
    EXPECT_EQ(PostedCodes(), (std::vector<int32_t>{0x1000B, 0x1000B}));
    button->mPress(tPoint16{1, 1});
    EXPECT_EQ(PostedCodes().back(), 0x10004);
    action.mSetCodes(7, 0);
    move(50);
    move(1);
    // Two entries and one press make three. The entry after the second code became 0 adds nothing.
    EXPECT_EQ(PostedCodes().size(), 3u);
    // The action is a local and the button is about to be deleted, so they are parted first.
    action.mDetach(button);
    DeleteChildren(&stage);
    SetCurrentUIStage(nullptr);
}

TEST_F(ButtonsTest, TogglesStepTheirStatesAndPickTheirSprites)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Value("Three", 2, {1, 2, 3}));
    assets.push_back(Value("", 2, {1, 2, 3}));
    assets.push_back(Value("", 3, {1, 2, 3, 4}));
    OpenButtons(std::move(assets));
    tPushToggle toggle;
    toggle.mLoadFromAsset(5);
    ASSERT_EQ(toggle.mGetLabels().mCount(), 3);
    // With a largest value of 2, three presses go 0, 1, 2 and back to 0.
    Press(toggle);
    EXPECT_EQ(toggle.GetValue(), 1) << "label 2 shows";
    Press(toggle);
    Press(toggle);
    EXPECT_EQ(toggle.GetValue(), 0) << "label 1 again";
    EXPECT_EQ(toggle.mGetShownSprite(), 1u);

    tDisableToggle three;
    three.mLoadFromAsset(6);
    // This toggle does not step on: a press from state 1 and a press from state 2 both lead to 0.
    three.SetCommand(1);
    Press(three);
    EXPECT_EQ(three.GetValue(), 0);
    three.SetCommand(2);
    Press(three);
    EXPECT_EQ(three.GetValue(), 0);
    three.mSetDisabled(1);
    // A fourth sprite serves as the disabled picture. The asset with three has none to spare for
    // it, while the one with four shows sprite 4.
    EXPECT_NE(three.mGetShownSprite(), 4u) << "three sprites: no disabled picture";
    tDisableToggle four;
    four.mLoadFromAsset(7);
    four.mSetDisabled(1);
    EXPECT_EQ(four.mGetShownSprite(), 4u);

    four.mSetOverrideText(tString("Override"));
    EXPECT_TRUE(four.mHasOverride());
    // The override replaces the labels of all states with a single one. Taking it away gives back
    // the asset's own labels, here none because its text is empty.
    EXPECT_EQ(four.mGetLabels().mCount(), 1);
    four.mSetOverrideChars(nullptr);
    EXPECT_FALSE(four.mHasOverride());
    EXPECT_EQ(four.mGetLabels().mCount(), 0);

    tQuickChargeBtn quick;
    quick.mLoadFromAsset(6);
    Press(quick);
    EXPECT_EQ(quick.GetValue(), 0);
}

TEST_F(ButtonsTest, SelectorsAndTheCaptureGaugeFollowTheirValues)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Value("", 5, {1, 2, 3, 4}));
    OpenButtons(std::move(assets));
    tValue<int32_t> level(2);
    tMultiStateSel selector;
    selector.mLoadFromAsset(5);
    level.mAttach(&selector);
    // The selector's value is not the level itself: level 2 arrives as 4, and a press makes it 5,
    // the largest value of this asset.
    EXPECT_EQ(selector.GetValue(), 4);
    Press(selector);
    EXPECT_EQ(selector.GetValue(), 5);

    tValueCaptureStat stat;
    tCaptureGauge capture;
    capture.mLoadFromAsset(5);
    capture.mSetMaxValue(20);
    stat.mAttach(&capture);
    EXPECT_EQ(capture.GetValue(), 0);
    // Before the first Set the gauge stands at 0 and has no bar to draw.
    EXPECT_TRUE(Rect16Empty(capture.mBarRect()));
    stat.Set(tCaptureStat{3, 0, 0.5f});
    EXPECT_EQ(capture.GetValue(), 4);
    capture.mSetBounds(0, 0, 40, 10);
    const tRect16 bar = capture.mBarRect();
    // Half of the 40-pixel width, set against the right edge: from 20 to 40.
    EXPECT_EQ((std::array<int32_t, 2>{bar.fLeft, bar.fRight}), (std::array<int32_t, 2>{20, 40}));
}

TEST_F(ButtonsTest, PressingAFlashingButtonAnswersItOnce)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Push("", {1, 2}));
    OpenButtons(std::move(assets));
    tFlashButton button;
    button.mLoadFromAsset(5);
    button.mSetFlashing(1);
    // The clock is the test's own and is moved by hand, far enough that the next tick changes the
    // phase without any waiting.
    fClock.fTime += 100001.0;
    button.mTick();
    EXPECT_EQ(button.mGetShownSprite(), 1u) << "phase 0: the first sprite";
    fClock.fTime += 100001.0;
    button.mTick();
    EXPECT_EQ(button.mGetShownSprite(), 2u) << "phase 1: the last sprite";
    Press(button);
    EXPECT_FALSE(button.mIsFlashing());
    ASSERT_EQ(fServices.fEvents.size(), 1u);
    EXPECT_EQ(fServices.fEvents[0].first, 32768u);
    // The press ends the flashing, but the picture is checked only after another tick, which puts
    // the state's sprite back.
    button.mTick();
    EXPECT_EQ(button.mGetShownSprite(), 1u) << "the state's sprite is back";
    Press(button);
    // The second press finds no flashing to answer, so the count stays at 1.
    EXPECT_EQ(fServices.fEvents.size(), 1u);
}

TEST_F(ButtonsTest, TheCloakButtonAsksForTheCloakOnlyFromItsFirstTwoStates)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Value("", 2, {1, 2, 3}));
    OpenButtons(std::move(assets));
    tCloakButton cloak;
    cloak.mLoadFromAsset(5);
    CloakFlashing() = 1;
    // The flashing is asked for through a global value, and the button takes it over in its tick.
    cloak.mTick();
    EXPECT_TRUE(cloak.mIsFlashing());
    cloak.SetCommand(2);
    // From state 2 a press only answers the flashing, which also resets the global value; no cloak
    // call is made.
    Press(cloak);
    EXPECT_FALSE(cloak.mIsFlashing());
    EXPECT_EQ(CloakFlashing(), 0);
    EXPECT_EQ(fServices.fEvents.size(), 1u);
    EXPECT_TRUE(fServices.fCloakCalls.empty());
    cloak.SetCommand(0);
    Press(cloak);
    EXPECT_TRUE(fServices.fCloakCalls.empty()) << "no ship with a cloak";
    fServices.fHasCloak = true;
    Press(cloak);
    cloak.SetCommand(1);
    Press(cloak);
    // State 0 asked for the cloak and state 1 asked to drop it. The press made before there was a
    // cloak left no entry.
    EXPECT_EQ(fServices.fCloakCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(cloak.GetValue(), 1) << "the state follows the cloak's value";
}

TEST_F(ButtonsTest, FireAndWeaponPanelButtons)
{
    std::vector<std::unique_ptr<tAsset>> assets;
    assets.push_back(Push("", {1, 2}));
    auto panel = Value("", 1, {3, 4});
    panel->fName = tString("A3_WEAPGROUP2");
    assets.push_back(std::move(panel));
    OpenButtons(std::move(assets));
    tVQXFireButton fire;
    fire.mLoadFromAsset(5);
    SetFireButtonsEnabled(1);
    fire.mTick();
    EXPECT_EQ(fire.GetValue(), 1);
    // From here the button listens to its own setting, which has not been turned on yet, so it
    // goes off although the global one is still 1.
    fire.mSetUseOwn(1);
    fire.mTick();
    EXPECT_EQ(fire.GetValue(), 0) << "its own byte, not the global one";
    fire.mSetOwnEnabled(1);
    fire.mTick();
    EXPECT_EQ(fire.GetValue(), 1);

    struct tOwner : tWeaponPanelOwner {
        void mPanelAction(int32_t index) override { fIndexes.push_back(index); }
        std::vector<int32_t> fIndexes;
    } owner;
    tA3WpPnlBtn missing;
    // Only the panel asset for index 2 is in the cast, so index 1 finds no picture and the button
    // turns blank.
    missing.mSetup(1, &owner);
    EXPECT_TRUE(missing.mIsBlank());
    Press(missing);
    EXPECT_TRUE(owner.fIndexes.empty()) << "a blank button ignores presses";
    tA3WpPnlBtn found;
    found.mSetup(2, &owner);
    EXPECT_FALSE(found.mIsBlank());
    // The panel's sprites are 3 and 4, so the first state shows 3.
    EXPECT_EQ(found.mGetShownSprite(), 3u);
    Press(found);
    EXPECT_EQ(owner.fIndexes, (std::vector<int32_t>{2}));
}

}  // namespace
