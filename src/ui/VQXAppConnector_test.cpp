/*
 * Exercises the connector against small casts and scenes built for each test. The first fixture
 * covers the control map, posted commands, event actions and typed values; the second covers the
 * table of the current state and searches by name. Both use the one static connector, so whatever
 * a test leaves in it would reach the next test, and the fixtures clear the control map
 * themselves. A separate death test runs a child process to its exit to check who owns the named
 * objects at that point.
 */
#include "ui/VQXAppConnector.h"

#include "Vantor/UI/Values/Action.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "ui/EventAction.h"
#include "ui/UIBindings.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UIProcessState.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"
#include "values/StringValue.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using nGlueTest::RecordedCommands;

// Provides a cast with marked and unmarked names and a panel with a nested group. Objects get
// their names through their cast ids, which count from 1 in the order of the list given to
// OpenCast.
class ConnectorTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        // Ids: 1 scene "Panel", 2 "V#OKButton", 3 "Cancel", 4 group "Inner", 5 "Deep",
        // 6 scene "Other", 7 "Again".
        OpenCast({{"Panel", true},
                  {"V#OKButton", false},
                  {"Cancel", false},
                  {"Inner", true},
                  {"Deep", false},
                  {"Other", true},
                  {"Again", false}});
        fConnector = AppConnector();
        ASSERT_NE(fConnector, nullptr);
        // The connector outlives each test, and controls left in its map would upset the counts
        // checked below.
        fConnector->ClearControlMap();
    }
    // Panel holding OKButton, Cancel and the group Inner with Deep.
    tObjBase* MakePanel()
    {
        tObjBase* panel = Add<tVisGroup>(&fStage, 1);
        fOk = Add(panel, 2);
        fCancel = Add(panel, 3);
        // Deep hangs in the inner group and not in the panel, so it is found only if the walk
        // descends.
        tObjBase* inner = Add<tVisGroup>(panel, 4);
        fDeep = Add(inner, 5);
        return panel;
    }

    tVQXAppConnector* fConnector = nullptr;
    tObjBase* fOk = nullptr;
    tObjBase* fCancel = nullptr;
    tObjBase* fDeep = nullptr;
};

// The names differ in case from the cast on purpose, and "absent" has no object. The null name
// ends the table; the id 0 beside it has no part in that.
const tControlTableEntry kPanelTable[] = {
    {0x11005, "okbutton"}, {2, "CANCEL"}, {3, "deep"}, {4, "absent"}, {0, nullptr}};

}  // namespace

TEST_F(ConnectorTest, IsRegisteredAsQuorvane)
{
    EXPECT_EQ(FindConnector("Quorvane"), fConnector);
}

TEST_F(ConnectorTest, RaceMarkedNamesMatchIgnoringCaseAndBothIdFormsAddressOneEntry)
{
    tObjBase* panel = MakePanel();
    fConnector->RegisterSceneControls(panel, kPanelTable);
    // 0x11005 and 0x1005 share the low 16 bits 0x1005, so the entry made under the first is found
    // under both.
    EXPECT_EQ(fConnector->FindControl(0x1005), fOk) << "V#OKButton matches okbutton";
    EXPECT_EQ(fConnector->FindControl(0x11005), fOk);
    EXPECT_EQ(fConnector->FindControl(2), fCancel);
    EXPECT_EQ(fConnector->FindControl(3), fDeep) << "inside the nested group";
    // The table has four rows, but the one for "absent" matched nothing.
    EXPECT_EQ(fConnector->mControlCount(), 3u);
}

TEST_F(ConnectorTest, AMissedLookupAddsNothing)
{
    fConnector->RegisterSceneControls(MakePanel(), kPanelTable);
    const size_t before = fConnector->mControlCount();
    // Id 4 is in the table without an object and 77 is in no table. Neither lookup may create an
    // empty entry, which the count afterwards would show.
    EXPECT_EQ(fConnector->FindControl(4), nullptr);
    EXPECT_EQ(fConnector->FindControl(77), nullptr);
    EXPECT_EQ(fConnector->mControlCount(), before);
}

TEST_F(ConnectorTest, TheLaterSceneKeepsASharedIdAndHidingRemovesExactlyItsControls)
{
    tObjBase* panel = MakePanel();
    tObjBase* other = Add<tVisGroup>(&fStage, 6);
    tObjBase* again = Add(other, 7);
    // Both rows name the same object. The first gives it id 2, which the panel's Cancel also uses,
    // and the second row is never reached.
    const tControlTableEntry otherTable[] = {{2, "again"}, {9, "again"}, {0, nullptr}};
    fConnector->RegisterSceneControls(panel, kPanelTable);
    fConnector->RegisterSceneControls(other, otherTable);
    EXPECT_EQ(fConnector->FindControl(2), again) << "the later scene's control";
    EXPECT_EQ(fConnector->FindControl(9), nullptr) << "only the first matching row";

    // Three entries exist at this point: 0x1005 and 3 from the panel, and 2, now held by the other
    // scene. Unregistering removes the first two. Cancel no longer has an entry, so its visit
    // removes nothing.
    fConnector->UnregisterSceneControls(panel);
    EXPECT_EQ(fConnector->FindControl(0x1005), nullptr);
    EXPECT_EQ(fConnector->FindControl(3), nullptr) << "nested group included";
    EXPECT_EQ(fConnector->FindControl(2), again) << "another scene's entry stays";
    EXPECT_EQ(fConnector->mControlCount(), 1u);
}

TEST_F(ConnectorTest, OnCommandPostsTheCodeAndEventActionsPostByPhase)
{
    EXPECT_EQ(tVQXAppConnector::OnCommand(0, 0x10007), 0);
    tEventAction* action = fConnector->AddEventAction(0x10010, "Launch", 0x10011);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(fConnector->FindNamedObject("Launch"), action);
    // Phases 0 and 1 post the first code and phases 2 and 3 the second, which gives two of each
    // after the direct OnCommand post. The 5 does not show up in the recorded commands.
    for (int32_t phase : {0, 1, 2, 3})
        action->mDo(5, phase);
    EXPECT_EQ(RecordedCommands(), (std::vector<uint32_t>{0x10007, 0x10010, 0x10010, 0x10011, 0x10011}));
}

TEST_F(ConnectorTest, TwoButtonsOnOneEventActionPostTheSameCodes)
{
    fConnector->AddNamedEventAction(0x10020, "Fire", 0x10021);
    tActionUser first, second;
    fConnector->mConnect(&first, "Fire");
    fConnector->mConnect(&second, "Fire");
    // Checked first because two users without an action would also compare equal in the next line.
    ASSERT_NE(first.mGetAction(), nullptr);
    EXPECT_EQ(first.mGetAction(), second.mGetAction());
    // As a pressed button runs its action.
    first.mGetAction()->mExecute(1, 0);
    second.mGetAction()->mExecute(1, 0);
    EXPECT_EQ(RecordedCommands(), (std::vector<uint32_t>{0x10020, 0x10020}));
    // The users are still attached when the action is deleted, so this also checks that they do
    // not keep a dangling pointer.
    fConnector->DeleteNamedEventAction("Fire");
    EXPECT_EQ(fConnector->FindNamedObject("Fire"), nullptr);
    EXPECT_EQ(first.mGetAction(), nullptr) << "the deleted action let its users go";
}

TEST_F(ConnectorTest, NamedValuesAreWrittenOnlyWhenOfTheRightKind)
{
    tMinMaxFloat speed;
    // The upper bound of 11 is what makes the later write of 20 visible as a clamp.
    speed.mSetRange(1.0f, 11.0f);
    tValueI<tString> title;
    tMinMaxInt count;
    fConnector->SetNamedObject(&speed, "DesireGameSpeed");
    fConnector->SetNamedObject(&title, "Title");
    fConnector->SetNamedObject(&count, "Count");

    EXPECT_TRUE(fConnector->SetNamedFloatValue("DesireGameSpeed", 20.0f));
    EXPECT_EQ(speed.GetFloatValue(), 11.0f) << "clamped to the range";
    // The name exists but holds a text, so the write must be refused just as for the unknown name
    // in the next line.
    EXPECT_FALSE(fConnector->SetNamedFloatValue("Title", 2.0f)) << "another kind is not written";
    EXPECT_FALSE(fConnector->SetNamedFloatValue("Nobody", 2.0f));
    EXPECT_TRUE(fConnector->SetNamedString("Title", "Bridge"));
    EXPECT_EQ(nCastTest::Narrow(title.mGetText()), "Bridge");
    EXPECT_FALSE(fConnector->SetNamedString("DesireGameSpeed", "x"));
    EXPECT_EQ(fConnector->FindNamedIntRange("Count"), &count);
    EXPECT_EQ(fConnector->FindNamedIntRange("Title"), nullptr);
    EXPECT_EQ(fConnector->FindNamedFloatRange("DesireGameSpeed"), &speed);

    // The three values are locals of this test while the connector lives on, so their entries are
    // taken out before they go out of scope.
    for (const char* name : {"DesireGameSpeed", "Title", "Count"})
        EXPECT_NE(fConnector->TakeNamedObject(name), nullptr);
    EXPECT_EQ(fConnector->mNamedCount(), 0u);
    EXPECT_EQ(fConnector->FindNamedFloatRange("DesireGameSpeed"), nullptr);
}

// The reset before each test empties the name map: the connector's own actions are
// deleted (their users let go), a caller's value is only let go and stays the caller's.
TEST_F(ConnectorTest, TheResetDeletesOnlyWhatTheConnectorMade)
{
    // A local object: if the reset deleted it, that would be a delete of stack memory.
    tMinMaxFloat speed;
    speed.mSetRange(1.0f, 11.0f);
    fConnector->SetNamedObject(&speed, "DesireGameSpeed");
    fConnector->AddNamedEventAction(0x10030, "Launch", 0x10031);
    tActionUser user;
    fConnector->mConnect(&user, "Launch");
    ASSERT_NE(user.mGetAction(), nullptr);
    auto* caption = new tUITextBinding;
    caption->mBind("Caption");
    // The float range, the action and the text that the binding put under "Caption" when it was
    // bound.
    EXPECT_EQ(fConnector->mNamedCount(), 3u);

    nGlue::ResetProcessState();
    EXPECT_EQ(fConnector->mNamedCount(), 0u);
    // Checked apart from the name count, because the actions are held in a list of their own.
    EXPECT_EQ(fConnector->mActionCount(), 0u);
    EXPECT_EQ(fConnector->FindNamedObject("DesireGameSpeed"), nullptr);
    EXPECT_EQ(user.mGetAction(), nullptr) << "the deleted action let its user go";
    // Writing after the reset uses the object again, and the clamp from 20 to 11 shows that its
    // range is still intact.
    speed.mSetValue(20.0f);
    EXPECT_EQ(speed.GetFloatValue(), 11.0f) << "the caller's value lives on";
    // The binding's text is the binding's: it goes with the binding, not with the map.
    caption->mSetText("ignored");
    delete caption;
}

// The connector is a static object and goes at exit, after statics made later and after
// what the program lets go in its exit handlers: a value a caller still owns then must
// not be deleted by the connector (the sanitizer build reports such a free; the
// connector's own actions left behind would show as a leak).
TEST(ConnectorExitDeathTest, ACallerOwnedValueOutlivesTheConnectorAtExit)
{
    // In this style the child starts the test program anew, so it constructs its own connector and
    // goes through a whole program exit of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through std::exit because that runs exit handlers and static destructors,
    // which is the sequence under test. std::_Exit skips them, and its code 2 makes a missing
    // connector fail the expectation of 0. The action is left in the connector on purpose, so that
    // its destructor has something of its own to delete.
    EXPECT_EXIT(
        {
            tVQXAppConnector* connector = AppConnector();
            if (connector == nullptr)
                std::_Exit(2);
            // Made after the connector, so destroyed before it.
            static tMinMaxFloat speed;
            connector->SetNamedObject(&speed, "DesireGameSpeed");
            // Deleted by its owner in an exit handler, which runs before the connector goes.
            static tValueI<tString>* title = new tValueI<tString>;
            connector->SetNamedObject(title, "Title");
            std::atexit([] { delete title; });
            connector->AddNamedEventAction(0x10040, "Fire", 0x10041);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

namespace nConnectorStateTableTest {

// Builds two groups whose children match the same table row: "#cAlertStatus" through its bare mark
// and "CALERTSTATUS" through its case. That lets one table be applied to either scene.
class ConnectorStateTable : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        // Ids: 1 scene "Alert", 2 "#cAlertStatus", 3 scene "Loud", 4 "CALERTSTATUS", 5 "Other".
        OpenCast(
            {{"Alert", true}, {"#cAlertStatus", false}, {"Loud", true}, {"CALERTSTATUS", false}, {"Other", false}});
        fConnector = AppConnector();
        ASSERT_NE(fConnector, nullptr);
        fConnector->ClearControlMap();
        fScene = Add<tVisGroup>(&fStage, 1);
        fMarked = Add(fScene, 2);
        fLoud = Add<tVisGroup>(&fStage, 3);
        fUpper = Add(fLoud, 4);
        fOther = Add(fLoud, 5);
    }
    void TearDown() override
    {
        // The state table is a pointer kept in the static connector, so it is reset here;
        // otherwise the next test would start with this test's table.
        fConnector->SetCurrentStateTable(nullptr);
        fConnector->ClearControlMap();
        GlueTest::TearDown();
    }

    tVQXAppConnector* fConnector = nullptr;
    tObjBase* fScene = nullptr;
    tObjBase* fMarked = nullptr;
    tObjBase* fLoud = nullptr;
    tObjBase* fUpper = nullptr;
    tObjBase* fOther = nullptr;
};

// The two tables share neither a name nor an id, so an entry found later shows which of them was
// in force.
const tControlTableEntry kAlertTable[] = {{0x1009B, "cAlertStatus"}, {0, nullptr}};
const tControlTableEntry kOtherTable[] = {{0x10042, "other"}, {0, nullptr}};

TEST_F(ConnectorStateTable, TheCurrentStateTableRegistersAShownScenesControls)
{
    // No state table has been set yet, so the null table makes the registration return at once.
    fConnector->RegisterCurrentStateControls(fScene);
    EXPECT_EQ(fConnector->mControlCount(), 0u) << "no table, nothing";

    fConnector->SetCurrentStateTable(kAlertTable);
    fConnector->RegisterCurrentStateControls(fScene);
    EXPECT_EQ(fConnector->FindControl(0x1009B), fMarked) << "#cAlertStatus without its mark";
    // The second scene matches the same row, so its control replaces the first under the one id
    // and the count stays at 1.
    fConnector->RegisterCurrentStateControls(fLoud);
    EXPECT_EQ(fConnector->FindControl(0x1009B), fUpper) << "CALERTSTATUS ignoring case";
    EXPECT_EQ(fConnector->mControlCount(), 1u);

    // Changing the table does not touch entries already made, so the map is emptied by hand before
    // the new table is tried.
    fConnector->ClearControlMap();
    fConnector->SetCurrentStateTable(kOtherTable);
    fConnector->RegisterCurrentStateControls(fScene);
    fConnector->RegisterCurrentStateControls(fLoud);
    EXPECT_EQ(fConnector->FindControl(0x1009B), nullptr) << "the next state's table rules";
    // The entry comes from the second scene; the first has no object named "other" and adds
    // nothing.
    EXPECT_NE(fConnector->FindControl(0x10042), nullptr);
}

TEST_F(ConnectorStateTable, SceneObjectsAreFoundByName)
{
    EXPECT_EQ(FindSceneObjectByName(fScene, "calertstatus"), fMarked) << "without its mark, ignoring case";
    // The object is a grandchild of the stage, so it is found only by descending into the group.
    EXPECT_EQ(FindSceneObjectByName(&fStage, "other"), fOther) << "inside a group of the stage";
    // The marked object in the other scene matches this name too; starting at fLoud limits the
    // search to what that group holds.
    EXPECT_EQ(FindSceneObjectByName(fLoud, "cAlertStatus"), fUpper);
    EXPECT_EQ(FindSceneObjectByName(&fStage, "absent"), nullptr);
    EXPECT_EQ(FindSceneObjectByName(nullptr, "Other"), nullptr);
}

}  // namespace nConnectorStateTableTest
