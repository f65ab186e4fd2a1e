// The widgets' commands on the game-state manager's ring, and the UI glue the program
// links (app_tests links the program's libraries as the program does).
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "app/GameStateMgr.h"
#include "app/testing/ShellTestSupport.h"
#include "ui/EventAction.h"
#include "ui/UICommands.h"
#include "ui/VQXAppConnector.h"
#include "ui/WidgetFactory.h"

#include <gtest/gtest.h>

namespace {

class UICommandSinkTest : public nShellTest::ShellTest {};

}  // namespace

TEST_F(UICommandSinkTest, ACommandIsAnEventOfItsCodeAndIsLostOnAFullRing)
{
    tGameEvent event;
    EXPECT_EQ(tVQXAppConnector::OnCommand(0, 0x10042), 0);
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, 0x10042u);
    EXPECT_EQ(event.fKey, -1) << "other fields at their initial values";
    EXPECT_EQ(event.fX, -1);

    // Codes 0x10000 to 0x1001E, 31 in all, fill the ring; the event read above has already left
    // it.
    for (uint32_t i = 0; i < 31; ++i)
        tVQXAppConnector::OnCommand(0, static_cast<int32_t>(0x10000 + i));
    ASSERT_EQ(tGameStateMgr::QueuedEventCount(), 31);
    tEventAction* action = AppConnector()->AddEventAction(0x10099, "Lost", 0x10098);
    // The action posts its command to the full ring, so the count must stay at 31.
    action->mDo(1, 1);
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 31);
    // Reading back in posting order shows that the lost command neither replaced an older one nor
    // moved the others.
    for (uint32_t i = 0; i < 31; ++i) {
        ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
        EXPECT_EQ(event.fType, 0x10000 + i) << "the 32nd command was lost";
    }
    EXPECT_FALSE(tGameStateMgr::GetNextEvent(event));
    // The named action is taken off the connector again, which the last test here uses as well.
    AppConnector()->DeleteNamedEventAction("Lost");
}

TEST_F(UICommandSinkTest, ACommandsDataWordsAreTheEventsData)
{
    // Three different words, so that a swapped or repeated index in the copy to fData would show.
    ASSERT_TRUE(PostUICommand(514, 33, 2, 4));
    tGameEvent event;
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, 514u);
    EXPECT_EQ(event.fData[0], 33u);
    EXPECT_EQ(event.fData[1], 2u);
    EXPECT_EQ(event.fData[2], 4u);
    // The event object still holds 33 from the read before, so the 0 expected below also shows
    // that a read overwrites old data.
    ASSERT_TRUE(PostUICommand(0x1011F));
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fData[0], 0u) << "a command without data";
}

TEST(ProgramUIGlue, TheProgramHoldsTheConnectorAndEveryWidgetClass)
{
    ASSERT_NE(AppConnector(), nullptr);
    // The lookup by name must give the very object that AppConnector returns, not a second
    // connector.
    EXPECT_EQ(FindConnector("Quorvane"), AppConnector());
    // Each class in the widget table needs a creator under its own name; the failure message names
    // the class that has none.
    for (const tWidgetClass& entry : WidgetClasses())
        EXPECT_NE(FindCreator(entry.fName), nullptr) << entry.fName;
}
