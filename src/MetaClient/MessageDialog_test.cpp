/*
 * Runs the message dialog against a recording UI and the panel manager fixture, then checks the
 * stored texts, the texts written to the controls, the selected tab and the topmost list. EnterAs
 * makes the manager active, which ShowMessage needs. Several tests clear the UI's log just before
 * the step under test, so that the counts cover that step alone.
 */
#include "MetaClient/MessageDialog.h"

#include "MetaClient/MetaClientBriefing.h"
#include "MetaClient/testing/FakePanels.h"

#include <gtest/gtest.h>

namespace nMessageDialogTest {

using namespace nMetaClientTest;

class MessageDialogTest : public PanelMgrFixture {
protected:
    void TearDown() override
    {
        // The dialog is deleted before the fixture's own teardown, and the next test starts with a
        // new one and empty texts.
        tMessageDialogGlobal::ResetInstance();
        PanelMgrFixture::TearDown();
    }
    // The tab the navigator was last told to select (1-based radio value less one).
    int32_t NavigatorTab()
    {
        // A radio value of 3 means tab 2.
        return fUI.fValues[tRecordingClientUI::Key(tPanelMgr::kFrameScene, tPanelMgr::kNavigatorRadio)] - 1;
    }
};

TEST_F(MessageDialogTest, ShowMessageLeavesTheTitleEmptyAndAFollowingSetTitleFillsIt)
{
    EnterAs(4);
    tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
    // Gives ShowMessage an old title to clear; without it the empty title below would prove
    // nothing.
    dialog.SetTitle("Old");
    dialog.ShowMessage("A notice", 1, false);
    EXPECT_EQ(dialog.GetTitle(), "");
    EXPECT_EQ(fUI.fTexts["ErrorTitle"], "");
    EXPECT_EQ(fUI.fTexts["ErrorMessage"], "A notice");
    EXPECT_EQ(fUI.mCount("enable General_Error/ErrorOk"), 1u);
    dialog.SetTitle("Title");
    EXPECT_EQ(fUI.fTexts["ErrorTitle"], "Title");
    dialog.Close();
}

// EnterAs is not called here, so ShowMessage returns before it stores the message or registers the
// dialog.
TEST_F(MessageDialogTest, ShowMessageDoesNothingWhileTheManagerIsNotActive)
{
    tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
    dialog.ShowMessage("A notice", 1, false);
    EXPECT_EQ(dialog.GetMessage(), "");
    EXPECT_FALSE(tTopmostWindowList::Instance().Contains(&dialog));
}

// One case: the restore flag given to ShowMessage and the tab that must be selected once the
// dialog has closed.
struct tRestoreCase {
    bool fRestore;
    int32_t fTabAfterClose;
};

class MessageDialogRestore : public MessageDialogTest, public testing::WithParamInterface<tRestoreCase> {};

// The message asks for tab 5 while tab 2 is current. With restore, tab 2 is saved and selected
// again; without it, the navigator stays on 5 after Close.
TEST_P(MessageDialogRestore, CloseSelectsThePreviousTabOnlyWithRestore)
{
    EnterAs(4);
    ChooseTab(2);
    ASSERT_EQ(tPanelMgr::Instance().GetCurrentTab(), 2);
    tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
    dialog.ShowMessage("Shown", 5, GetParam().fRestore);
    // With restore, Show's own Close step already selects the saved tab again.
    EXPECT_EQ(NavigatorTab(), GetParam().fRestore ? 2 : 5);
    dialog.Close();
    EXPECT_EQ(NavigatorTab(), GetParam().fTabAfterClose);
    EXPECT_FALSE(tTopmostWindowList::Instance().Contains(&dialog));
    EXPECT_FALSE(fUI.mIsShown("General_Error"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageDialogRestore, testing::Values(tRestoreCase{true, 2}, tRestoreCase{false, 5}));

// The second Show goes through Close, which removes the first registration before adding the
// dialog again, so the list holds it once and each KeepAllOnTop raises the scene once.
TEST_F(MessageDialogTest, TwoShowsRegisterOnceAndKeepOnTopRaisesTheSceneEachFrame)
{
    EnterAs(4);
    tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
    dialog.ShowMessage("One", 0, false);
    dialog.ShowMessage("Two", 0, false);
    EXPECT_EQ(tTopmostWindowList::Instance().Count(&dialog), 1u);
    EXPECT_EQ(fUI.fTexts["ErrorMessage"], "Two");
    fUI.fLog.clear();
    tTopmostWindowList::Instance().KeepAllOnTop();
    tTopmostWindowList::Instance().KeepAllOnTop();
    EXPECT_EQ(fUI.mCount("raise General_Error"), 2u);
    dialog.Close();
    // Cleared again so that the two earlier raises do not hide whether a closed dialog is still
    // being raised.
    fUI.fLog.clear();
    tTopmostWindowList::Instance().KeepAllOnTop();
    EXPECT_EQ(fUI.mCount("raise General_Error"), 0u);
}

// Posting kLeave and updating the manager brings up the quit confirmation. The setters and Show
// must then return early, leaving the texts empty and the dialog out of the list.
TEST_F(MessageDialogTest, NothingHappensUnderTheExitConfirmation)
{
    tPanelMgr& manager = EnterAs(4);
    Post(tPanelMgr::kLeave);
    manager.Update();
    ASSERT_TRUE(manager.IsQuitConfirmationShown());
    tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
    fUI.fLog.clear();
    dialog.ShowMessage("Hidden", 3, true);
    dialog.SetTitle("T");
    dialog.Show(3, false);
    EXPECT_EQ(dialog.GetMessage(), "");
    EXPECT_EQ(dialog.GetTitle(), "");
    EXPECT_FALSE(tTopmostWindowList::Instance().Contains(&dialog));
    EXPECT_EQ(fUI.mCount("showloaded General_Error"), 0u);
}

TEST_F(MessageDialogTest, AMissingTextControlLoadsTheSceneAgainAndTheTextIsKept)
{
    EnterAs(4);
    tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
    // The control is reported missing both before and after the reload, so SetTitle loads the
    // scene once, writes nothing to the control and still keeps the text.
    fUI.fMissing.insert(tRecordingClientUI::Key("General_Error", "ErrorTitle"));
    // Making the dialog may already have loaded the scene; clearing the log leaves the reload as
    // the single entry counted.
    fUI.fLog.clear();
    dialog.SetTitle("Kept");
    EXPECT_EQ(dialog.GetTitle(), "Kept");
    EXPECT_EQ(fUI.mCount("show General_Error 1 640x480"), 1u);
    EXPECT_EQ(fUI.fTexts.count("ErrorTitle"), 0u);
}

// The scene names come from static functions, so this test needs no panel manager fixture.
TEST(MetaClientBriefing, NamesTheScenesOfBothCampaignKinds)
{
    EXPECT_STREQ(tMetaClientBriefing::GetSinglePlayerBriefingScene(), "BriefingSP");
    EXPECT_STREQ(tMetaClientBriefing::GetSinglePlayerDebriefingScene(), "DebriefingSP");
    EXPECT_STREQ(tMetaClientBriefing::GetOnlineBriefingScene(), "BriefingMultiMeta");
    EXPECT_STREQ(tMetaClientBriefing::GetOnlineDebriefingScene(), "DebriefingMP");
}

}  // namespace nMessageDialogTest
