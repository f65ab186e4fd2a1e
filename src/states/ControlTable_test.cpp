// The control-id table as the screens pass it to the scene loader, and the command
// bindings of the program's screen UI.
#include "states/ScreenUI.h"
#include "ui/EventAction.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/VQXAppConnector.h"

#include <gtest/gtest.h>

namespace {

// Builds a small scene tree for the table tests: one scene on the stage with four named children.
// The ids passed to Add are the positions in the cast list, counted from 1, so the order of that
// list matters.
class ControlTableTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        // Ids: 1 scene "Intro640", 2 "#VersionString", 3 "VersionStringShadow", 4 "Skipped",
        // 5 "Late".
        OpenCast({{"Intro640", true},
                  {"#VersionString", false},
                  {"VersionStringShadow", false},
                  {"Skipped", false},
                  {"Late", false}});
        fConnector = AppConnector();
        ASSERT_NE(fConnector, nullptr);
        // The connector belongs to the program and not to the test, so controls left from an
        // earlier test would otherwise spoil the counts below.
        fConnector->ClearControlMap();
        fScene = Add<tVisGroup>(&fStage, 1);
        fVersion = Add(fScene, 2);
        fShadow = Add(fScene, 3);
        fSkipped = Add(fScene, 4);
        fLate = Add(fScene, 5);
    }

    tVQXAppConnector* fConnector = nullptr;
    tObjBase* fScene = nullptr;
    tObjBase* fVersion = nullptr;
    tObjBase* fShadow = nullptr;
    tObjBase* fSkipped = nullptr;
    tObjBase* fLate = nullptr;
};

// Names match without regard to case or a leading '#'. The first and third pairs both name the
// version object, and it registers under the first only. "Skipped" and "Late" have no pair, which
// leaves two controls.
TEST_F(ControlTableTest, HashNamedObjectRegistersUnderItsIdAndTheFirstMatchingPairWins)
{
    const tControlTableEntry table[] = {{0x10003, "VersionString"},
                                        {0x10004, "versionstringshadow"},
                                        {0x10005, "VERSIONSTRING"},
                                        {0x7FFFFFFF, nullptr}};
    fConnector->RegisterSceneControls(fScene, table);
    EXPECT_EQ(fConnector->FindControl(0x10003), fVersion);
    EXPECT_EQ(fConnector->FindControl(0x10004), fShadow);
    EXPECT_EQ(fConnector->FindControl(0x10005), nullptr) << "a later pair of the same name";
    EXPECT_EQ(fConnector->mControlCount(), 2u);
}

// "Skipped" matches the pair with id 0 first, and that match is final: the later pair with 0x10006
// is not tried. The pair for "Late" stands behind the null name and is not read, so one control
// remains.
TEST_F(ControlTableTest, APairWithIdZeroRegistersNothingAndReadingStopsAtThePairWithoutName)
{
    const tControlTableEntry table[] = {
        {0, "Skipped"}, {0x10006, "Skipped"}, {0x10003, "VersionString"}, {0x7FFFFFFF, nullptr}, {0x10007, "Late"}};
    fConnector->RegisterSceneControls(fScene, table);
    EXPECT_EQ(fConnector->FindControl(0), nullptr);
    EXPECT_EQ(fConnector->FindControl(0x10006), nullptr) << "the id-0 pair matched first";
    EXPECT_EQ(fConnector->FindControl(0x10003), fVersion);
    EXPECT_EQ(fConnector->FindControl(0x10007), nullptr) << "after the end marker";
    EXPECT_EQ(fConnector->mControlCount(), 1u);
}

TEST_F(ControlTableTest, ABoundControlPostsItsCodeUntilReleased)
{
    ScreenUI().mBindCommandToControl(0x10002, "Skirmish");
    // The binding made through the screen UI is looked up by name in the connector, which shows
    // that both work on the same set of objects.
    auto* action = dynamic_cast<tEventAction*>(fConnector->FindNamedObject("Skirmish"));
    ASSERT_NE(action, nullptr);
    action->mDo(0, 0);
    // Comparing the whole list also proves that one action posts its code exactly once.
    EXPECT_EQ(nGlueTest::RecordedCommands(), (std::vector<uint32_t>{0x10002}));
    ScreenUI().mReleaseControlByName("Skirmish");
    EXPECT_EQ(fConnector->FindNamedObject("Skirmish"), nullptr);
}

}  // namespace
