/*
 * Builds groups on the stack, fills them with buttons loaded from a small cast and checks
 * selection, enabling, names and watched values after calls or simulated clicks. Fill and Click
 * are the shared tools: the first sets the child order that the item numbers depend on, the second
 * hands a group the command event a pressed button would cause. The system button tests set a ship
 * system against a record reached through a connector and check which of the two the button ends
 * up watching. Whatever a test registers globally it takes back before its locals go.
 */
#include "ui/ButtonGroups.h"

#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "ui/SystemButtons.h"
#include "ui/Toggles.h"
#include "ui/UIControlHelpers.h"
#include "ui/ValueIntStat.h"
#include "ui/WidgetTestSupport.h"
#include "values/Value.h"

#include <gtest/gtest.h>

namespace {

// A value image button that flashes, as the system buttons do.
class tFlashingImageBtn : public tVarImageBtn, public tFlasher {};

class ButtonGroupsTest : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        tCastWriter writer;
        // The two images take ids 1 and 2, so the button asset added after them is the 3 that Fill
        // and the tests load.
        AddImages(writer, 2);
        auto value = std::make_unique<tValueBtnAsset>(10, 0);
        value->fLargestValue = 1;
        value->fSprites.fNormal = {1, 2};
        writer.mAdd(std::move(value));
        OpenWriter(writer);
    }
    // n value buttons of the kind under the group; the first made ends up last.
    template <class tButtonKind = tValueBtn>
    std::vector<tButtonKind*> Fill(tObjBase& group, int32_t n)
    {
        // Returned in the order of making, which is the reverse of the child order: made[0] is the
        // last child and so radio item 1, while the newest button is the first child.
        std::vector<tButtonKind*> made;
        for (int32_t i = 0; i < n; ++i) {
            auto* button = new tButtonKind;
            button->mLoadFromAsset(3);
            group.mAddChild(button);
            made.push_back(button);
        }
        return made;
    }
    static void Click(tObjBase& group, tObjBase* target)
    {
        // The event goes straight to the group, so the button's own mPress does not run. Object 4
        // is the target that the groups compare with their children.
        tUIEvent command;
        command.mSetType(nUIEvent::kCommand);
        command.mSetObject(4, target);
        command.mSetWord(5, 1);
        group.mHandleEvent(command);
    }
};

TEST_F(ButtonGroupsTest, RadioItemsCountFromTheLastChildWithinTheEnabledCount)
{
    tVQXRadio radio;
    Fill(radio, 5);
    radio.mSelectItem(1);
    EXPECT_EQ(radio.mGetSelected(), radio.mGetLastChild());
    EXPECT_EQ(radio.mGetLastChild()->GetValue(), 1);
    // Of five items the fifth is the first child, the far end of the list from item 1.
    radio.mSelectItem(5);
    EXPECT_EQ(radio.mGetSelected(), radio.mGetFirstChild());
    EXPECT_EQ(radio.mGetLastChild()->GetValue(), 0) << "the old item is cleared";
    // The limit is still 99999 here, so it is the number of children that refuses item 6.
    radio.mSelectItem(6);
    EXPECT_EQ(radio.mGetSelected(), radio.mGetFirstChild());
    radio.SetEnabledCount(2);
    EXPECT_TRUE(radio.mItem(3)->mIsDisabled());
    EXPECT_FALSE(radio.mItem(2)->mIsDisabled());
    radio.mSelectItem(3);
    // The selection is item 5, itself disabled by the count of 2: lowering the count does not drop
    // a selection.
    EXPECT_EQ(radio.mGetSelected(), radio.mGetFirstChild()) << "item 3 is past the enabled count";
    // A count of 0 is ignored, so the limit stays at 2.
    radio.SetEnabledCount(0);
    EXPECT_EQ(radio.mGetEnabledCount(), 2u);
    DeleteChildren(&radio);

    tTallyGroup tally;
    Fill<tTallyButton>(tally, 3);
    tally.SetTally(2);
    // The tally only disables items; a tTallyButton that is disabled hides itself, which is what
    // shows the count.
    EXPECT_FALSE(dynamic_cast<tTallyButton*>(tally.mItem(1))->mIsHidden());
    EXPECT_TRUE(dynamic_cast<tTallyButton*>(tally.mItem(3))->mIsHidden());
    // The tally was 2, so this is a change and all three items are disabled. On a group already at
    // 0 the call would return at once.
    tally.SetTally(0);
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(dynamic_cast<tTallyButton*>(tally.mItem(i))->mIsHidden()) << i;
    DeleteChildren(&tally);
}

TEST_F(ButtonGroupsTest, ClickingTheSelectedFlashingItemOnlyStopsItsFlashing)
{
    tVQXRadio radio;
    auto buttons = Fill<tFlashPToggle>(radio, 2);
    // Nothing is selected yet, so this click takes the ordinary way and selects the button.
    Click(radio, buttons[0]);
    EXPECT_EQ(radio.mGetSelected(), buttons[0]);
    EXPECT_EQ(buttons[0]->GetValue(), 1);
    buttons[0]->mSetFlashing(1);
    // The target is now the selected item, so the radio only stops the flashing; selection and
    // value stay as the first click left them.
    Click(radio, buttons[0]);
    EXPECT_EQ(radio.mGetSelected(), buttons[0]);
    EXPECT_EQ(buttons[0]->GetValue(), 1);
    EXPECT_FALSE(buttons[0]->mIsFlashing());
    // The one event comes from the answered flashing; the first click, made before the flashing,
    // added none.
    EXPECT_EQ(fServices.fEvents.size(), 1u);
    Click(radio, buttons[1]);
    EXPECT_EQ(radio.mGetSelected(), buttons[1]);
    EXPECT_EQ(buttons[0]->GetValue(), 0);
    DeleteChildren(&radio);
}

TEST_F(ButtonGroupsTest, AMarineClickReportsItsIndexPostsTheCommandAndKeepsNothing)
{
    tValue<int32_t> picked(0);
    tMarineGroup marines;
    auto buttons = Fill(marines, 3);
    // The value watches the group and so keeps the reported index even after the group has dropped
    // its selection.
    picked.mAttach(&marines);
    Click(marines, buttons[0]);
    EXPECT_EQ(picked.Get(), 1) << "the first made is the last child: item 1";
    // 65659 is kMarineCommand, 0x1007B, in decimal.
    EXPECT_EQ(nGlueTest::RecordedCommands(), (std::vector<uint32_t>{65659}));
    EXPECT_EQ(marines.mGetSelected(), nullptr);
    EXPECT_EQ(marines.GetValue(), 0);
    EXPECT_EQ(buttons[0]->GetValue(), 0);
    DeleteChildren(&marines);
}

TEST_F(ButtonGroupsTest, PrefixesStackAndTheChildrenReconnect)
{
    tValue<int32_t> plain(0), first(0), second(0);
    // Both prefixed names have a value registered, so the button finds something to connect to
    // after either call.
    UISetNamedObject(&first, "A.x");
    UISetNamedObject(&second, "B.A.x");
    tVarButtonGroup group;
    group.mSetName(tString("grp"));
    auto buttons = Fill<tVarImageBtn>(group, 1);
    buttons[0]->mSetName(tString("x"));
    group.mBindPrefix(tString("A"));
    EXPECT_EQ(nCastTest::Narrow(group.mGetName()), "A.grp");
    EXPECT_EQ(nCastTest::Narrow(buttons[0]->mGetName()), "A.x");
    // The second prefix goes in front of the first, and the names are built from the current ones,
    // not from "grp" and "x".
    group.mBindPrefix(tString("B"));
    EXPECT_EQ(nCastTest::Narrow(group.mGetName()), "B.A.grp");
    EXPECT_EQ(nCastTest::Narrow(buttons[0]->mGetName()), "B.A.x");
    EXPECT_EQ(group.FindButton(tString("B.A.x")), buttons[0]);
    // The lookup takes the full present name; the name from before the prefixes no longer matches.
    EXPECT_EQ(group.FindButton(tString("x")), nullptr);
    (void)plain;
    DeleteChildren(&group);
    // The registered values are locals, so their names are withdrawn before they are destroyed.
    UITakeNamedObject("A.x", false);
    UITakeNamedObject("B.A.x", false);
}

// A system button watching its system keeps watching it when the value under its new
// name is another panel's record (a schematic's int), not a ship system's readings.
TEST_F(ButtonGroupsTest, ASystemButtonKeepsItsSystemWhenAnotherPanelsRecordAnswersItsNewName)
{
    tUIShipSystem own;
    tValue<int32_t> record(0);
    tConnector schematic;
    // With the connector registered as "A", the name "A.x" leads to this record. It is a plain int
    // value and no tValueIntStat, so in no mode does it count as an answer for a system button.
    schematic.SetNamedValue(&record, tString("x"));
    RegisterConnector(&schematic, tString("A"));
    tVarButtonGroup group;
    auto buttons = Fill<tVariableBtn>(group, 1);
    buttons[0]->mSetName(tString("x"));
    buttons[0]->mSetSystem(&own);
    group.mBindPrefix(tString("A"));
    EXPECT_EQ(buttons[0]->mGetNotifier(), &own);
    EXPECT_EQ(buttons[0]->mGetSystem(), &own);
    DeleteChildren(&group);
    UnregisterConnector(tString("A"));
}

// A schematic's own system button (mode 0) shows the schematic's record of its system
// and acts on the system; a repair view's button (mode 1) answered by the same record
// goes on watching its system's readings.
TEST_F(ButtonGroupsTest, ASchematicsSystemButtonShowsItsRecordAndKeepsItsSystem)
{
    tUIShipSystem own;
    // Record and system carry the same type, 73, so the two modes differ only in which of them the
    // button watches.
    own.mSetReadings(tShipSystemReadings{73, 384, 384, false});
    tValueIntStat record;
    record.SetSystemType(73);
    record.SetState(0);
    tConnector schematic;
    schematic.SetNamedValue(&record, tString("Tractor"));
    RegisterConnector(&schematic, tString("PlayerSchem"));
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        tVarButtonGroup group;
        auto buttons = Fill<tVariableBtn>(group, 1);
        buttons[0]->mSetName(tString("Tractor"));
        buttons[0]->mSetMode(mode);
        buttons[0]->mSetSystem(&own);
        // Both buttons are first connected to the record as "PlayerSchem.Tractor". In mode 1 the
        // group then gives the button its system again, which moves it back to the system's
        // readings.
        group.mBindPrefix(tString("PlayerSchem"));
        EXPECT_EQ(buttons[0]->mGetSystem(), &own);
        if (mode == 0) {
            EXPECT_EQ(buttons[0]->mGetNotifier(), &record);
            EXPECT_FALSE(buttons[0]->mIsBlank()) << "the record's state 0 shows it";
            EXPECT_EQ(buttons[0]->mGetState(), 0);
            // The change is made on the record alone; the button can only turn blank because it
            // watches the record.
            record.SetState(13);
            EXPECT_TRUE(buttons[0]->mIsBlank()) << "nothing known of the system";
            record.SetState(0);
            EXPECT_FALSE(buttons[0]->mIsBlank());
        } else {
            EXPECT_EQ(buttons[0]->mGetNotifier(), &own);
            EXPECT_TRUE(buttons[0]->mIsBlank()) << "a whole system is not shown for repair";
        }
        DeleteChildren(&group);
    }
    UnregisterConnector(tString("PlayerSchem"));
}

// A record reset to no system blanks the button; the system's type given again shows it
// at the record's state.
TEST_F(ButtonGroupsTest, ASchematicsSystemButtonShowsAgainWhenItsRecordGetsItsTypeBack)
{
    tValueIntStat record;
    record.SetSystemType(73);
    record.SetState(0);
    tVariableBtn button;
    button.mLoadFromAsset(3);
    // Attached directly, without a group or connector, so only the button's answer to the record's
    // changes is tested.
    record.mAttach(&button);
    EXPECT_FALSE(button.mIsBlank());
    record.SetSystemType(-1);
    EXPECT_TRUE(button.mIsBlank());
    // The state is not set again: the record has kept 0 while it had no type, and that is enough
    // to show the button.
    record.SetSystemType(73);
    EXPECT_FALSE(button.mIsBlank());
    button.Detach();
}

// A repair view's button (mode 1) that a schematic's record comes to answer (the
// panels' connections made again once the player's ship is bound) goes on showing its
// system: a damaged system's button stays shown for its repair.
TEST_F(ButtonGroupsTest, ARepairButtonAttachedToARecordKeepsShowingItsSystem)
{
    tUIShipSystem own;
    own.mSetReadings(tShipSystemReadings{73, 1, 3, false});
    tValueIntStat record;
    record.SetSystemType(73);
    record.SetState(0);
    tVariableBtn button;
    button.mLoadFromAsset(3);
    button.mSetMode(1);
    button.mSetSystem(&own);
    ASSERT_FALSE(button.mIsBlank()) << "a damaged system is shown for repair";
    // Kept from before the record is attached, to prove below that the record does not replace it.
    const int32_t state = button.mGetState();
    record.mAttach(&button);
    // State 13 blanks a mode 0 button, so a mode 1 button that followed the record would fail
    // here.
    record.SetState(13);
    EXPECT_FALSE(button.mIsBlank());
    EXPECT_EQ(button.mGetState(), state);
    button.Detach();
}

TEST_F(ButtonGroupsTest, MultiSelectPositionsCountFromTheFirstChild)
{
    tMultiSelGroup group;
    Fill<tMultiStateSel>(group, 3);
    group.SetItem(1, true);
    EXPECT_TRUE(group.IsItemOn(1));
    // Position 1 is the first child, whereas item 1 of a radio is the last.
    EXPECT_TRUE(dynamic_cast<tMultiStateSel*>(group.mGetFirstChild())->mIsOn());
    EXPECT_FALSE(group.IsItemOn(3));
    // There are three children, so position 4 has no selector and reads as off.
    EXPECT_FALSE(group.IsItemOn(4));
    group.SetAllItems(true);
    EXPECT_TRUE(group.IsItemOn(3));
    DeleteChildren(&group);
}

TEST_F(ButtonGroupsTest, FindFlasherTriesTheGroupsInOrderAndSkipsUnsetOnes)
{
    // The first group is never put into the flash groups and the fourth pointer stays null, so the
    // search has to step over both.
    tVarButtonGroup first, second;
    tVQXRadio radio;
    auto inSecond = Fill<tVarImageBtn>(second, 1);
    inSecond[0]->mSetName(tString("Weapons"));
    auto inRadio = Fill<tFlashingImageBtn>(radio, 1);
    inRadio[0]->mSetName(tString("Orders"));
    EXPECT_EQ(FindFlasher(tString("Orders")), nullptr) << "no group is set";
    FlashGroups().fSecond = &second;
    FlashGroups().fRadio = &radio;
    // The button is found by name in the second group, but the cast to tFlasher fails and no later
    // group has that name.
    EXPECT_EQ(FindFlasher(tString("Weapons")), nullptr) << "a button that is no flasher";
    EXPECT_EQ(FindFlasher(tString("Orders")), static_cast<tFlasher*>(inRadio[0]));
    StartFlashing(tString("Orders"));
    EXPECT_TRUE(inRadio[0]->mIsFlashing());
    StopFlashing(tString("Orders"));
    EXPECT_FALSE(inRadio[0]->mIsFlashing());
    // The flash groups live as long as the program, while these groups are locals. Without the
    // reset the next lookup would follow dead pointers.
    FlashGroups() = tFlashGroups{};
    DeleteChildren(&first);
    DeleteChildren(&second);
    DeleteChildren(&radio);
}

}  // namespace
