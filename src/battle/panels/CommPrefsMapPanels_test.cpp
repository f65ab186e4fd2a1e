// The communications, preferences and 2D map panels on the kit's ship: the hail state's
// scene, the message filters passed to the officer, the camera radio and lock with their
// messages, QuickTips and the grid saved in the settings, the speed bar's rule and the
// map's clamped zoom.
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "battle/panels/CommunicationsPanel.h"
#include "battle/panels/MapPanel.h"
#include "battle/panels/PrefsPanel.h"
#include "battle/panels/testing/PanelKit.h"
#include "battle/screen/CameraClock.h"
#include "battle/screen/CameraMgrEx.h"
#include "battle/screen/InterfaceServices.h"
#include "fx/hud/ScrollText.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "ui/HelpMgr.h"
#include "ui/MapControl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCommPrefsMapPanelsTest {
namespace {

using tState_Namespace_Tactical::tCameraMgrEx;

// Keeps each integer setting written as one line of text, such as "UI Grid=0", so a test can
// compare the whole sequence of writes, repeats included.
class tRecordingSettings : public tINIMgr {
public:
    bool mSetInt(const char* section, const char* key, int32_t value) override
    {
        fWritten.push_back(std::string(section) + " " + key + "=" + std::to_string(value));
        return true;
    }
    std::vector<std::string> fWritten;
};

// Stands in for the interface's services. The connection type starts at 8, the value with which
// the preferences panel shows its speed bar; a test changes fConnection to get the other case.
class tKitInterfaceServices : public tState_Namespace_Tactical::tInterfaceServices {
public:
    int32_t mGetConnectionType() override { return fConnection; }
    tINIMgr* mSettings() override { return &fSettings; }
    int32_t fConnection = 8;
    tRecordingSettings fSettings;
};

// Collects the lines that would scroll on screen. Clearing does nothing, so fLines holds every
// line since the fixture was made, and a wide line leaves only the mark "(wide)".
class tRecordingScroll : public tScrollText_Base {
public:
    void mClear() override {}
    void mAddLine(const char* text, const uint32_t*) override { fLines.emplace_back(text); }
    void mAddLine(const char16_t*, const uint32_t*) override { fLines.emplace_back("(wide)"); }
    void mDraw(tGLSurface*) override {}
    void mSetRect(int32_t, int32_t, int32_t, int32_t) override {}
    void mSetHoldScale(float) override {}
    void mUpdateHoldTime() override {}
    std::vector<std::string> fLines;
};

// Installs its own members behind global pointers for the length of one test. TearDown must put
// the pointers back before the members are destroyed, or later code would reach freed objects.
class PanelsTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        // The message filters belong to the class and not to a panel, so they would carry over
        // from one test to the next; they are reset on both sides of each test.
        tCommunicationsPanel::ResetFilters();
        tState_Namespace_Tactical::SetInterfaceServices(&fInterface);
        fSavedBottom = gScrollTextBottom;
        gScrollTextBottom = &fBottom;
        fServices.fCameraMgr = &fCameras;
        // The set takes the officer through Add, and fComm is pointed at it so that the panels and
        // the tests reach the same one.
        fSet.fComm = fSet.Add(new tCommunicationsOfficerSystem(&fSet, nullptr, nullptr, 0));
    }
    void TearDown() override
    {
        gScrollTextBottom = fSavedBottom;
        tState_Namespace_Tactical::SetInterfaceServices(nullptr);
        tCommunicationsPanel::ResetFilters();
        tPanelKit::TearDown();
    }
    // An empty log may give a null character pointer, from which a std::string must not be built.
    std::string LogText() const
    {
        const char* chars = fSet.fComm->LogTextValue().mGetText().mGetChars();
        return chars != nullptr ? chars : "";
    }
    static void Press(tArea3Panel& panel, uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    }

    tKitInterfaceServices fInterface;
    tRecordingScroll fBottom;
    tScrollText_Base* fSavedBottom = nullptr;
    // Built from the kit's world, which is a base class member and so already exists when this
    // initializer runs.
    tCameraMgrEx fCameras{fWorld.fManager, tState_Namespace_Tactical::ProcessCameraClock()};
};

}  // namespace

// Only states 1 and 2 have choice scenes; other values, such as 7 or -1, fall back to the plain
// scene.
TEST(CommunicationsScenes, TheHailStatePicksTheScene)
{
    struct tCase {
        int32_t fState;
        const char* fScene;
    };
    for (const tCase& c : {tCase{0, "A3_COMM"}, tCase{1, "A3_COMM_CHOICE1"}, tCase{2, "A3_COMM_CHOICE2"},
                           tCase{7, "A3_COMM"}, tCase{-1, "A3_COMM"}})
        EXPECT_STREQ(tCommunicationsPanel::SceneOfHailState(c.fState), c.fScene) << c.fState;
}

TEST_F(PanelsTest, TheFiltersReachTheOfficerAndOutliveThePanel)
{
    {
        // This panel lives only to the end of the block, so whatever the second panel knows of the
        // filters must have been kept outside it.
        tCommunicationsPanel panel;
        EXPECT_EQ(panel.GetPanelNumber(), 0);
        EXPECT_EQ(panel.GetSceneName(), "A3_COMM");
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(fServices.fControls[tCommunicationsPanel::kFirstFilterToggle + i], 1) << i;
        // The toggle is set before each press because the panel reads the new state from the
        // control, as after a real click. The filters go off one by one, so kind 4 stays hidden
        // for i = 0, 1 and 2 and appears at i = 3.
        for (int32_t i = 0; i < 4; ++i) {
            fServices.fControls[tCommunicationsPanel::kFirstFilterToggle + i] = 0;
            Press(panel, tCommunicationsPanel::kFirstFilter + static_cast<uint32_t>(i));
            EXPECT_FALSE(fSet.fComm->GetMessageFilter(i)) << i;
            EXPECT_EQ(fSet.fComm->GetMessageFilter(4), i == 3) << "kind 4 shows only with all four off";
        }
    }
    // The officer's filters are all turned on behind the panel's back. Without this they would
    // still be off from the first panel, and the checks below would pass even if the new panel
    // handed over nothing.
    fSet.fComm->SetMessageFilter(true, true, true, true);
    tCommunicationsPanel panel;
    EXPECT_FALSE(fSet.fComm->GetMessageFilter(0)) << "the panel passes the kept filters";
    EXPECT_TRUE(fSet.fComm->GetMessageFilter(4));
    EXPECT_EQ(fServices.fControls[tCommunicationsPanel::kFirstFilterToggle], 0);
    // Turning a single filter on again is enough to hide kind 4.
    fServices.fControls[tCommunicationsPanel::kFirstFilterToggle + 2] = 1;
    Press(panel, tCommunicationsPanel::kFirstFilter + 2);
    EXPECT_TRUE(fSet.fComm->GetMessageFilter(2));
    EXPECT_FALSE(fSet.fComm->GetMessageFilter(4));
}

TEST_F(PanelsTest, TheSceneFollowsTheHailsAndTheRepliesAnswerTheirSlots)
{
    constexpr int32_t kHailer = 2000;
    // The hailing ship is given an entry among the other ships the set's services know.
    fSetServices.fOthers[kHailer] = {};
    tCommunicationsPanel panel;
    // The arguments are the slot, the hailing ship, the number that its reply sends back and the
    // text. One hail gives the scene with one choice; a second from the same ship in slot 1 gives
    // the scene with two.
    fSet.fComm->SetHail(0, kHailer, 41, tString("first"));
    fSet.fComm->SelectHailShip(kHailer);
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_EQ(panel.GetSceneName(), "A3_COMM_CHOICE1");
    fSet.fComm->SetHail(1, kHailer, 42, tString("second"));
    fSet.fComm->SelectHailShip(kHailer);
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_EQ(panel.GetSceneName(), "A3_COMM_CHOICE2");
    // The first reply answers slot 0 and sends 41, the second answers slot 1 and sends 42, so each
    // script event shows which slot was used.
    Press(panel, tCommunicationsPanel::kFirstReply);
    Press(panel, tCommunicationsPanel::kFirstReply + 1);
    ASSERT_EQ(fSetServices.fScriptEvents.size(), 2u);
    EXPECT_EQ(fSetServices.fScriptEvents[0].fValues[0], 41);
    EXPECT_EQ(fSetServices.fScriptEvents[1].fValues[0], 42);
    // With the observer flag up the same press must add no event, and the count stays at two.
    fServices.fObserverMode = true;
    Press(panel, tCommunicationsPanel::kFirstReply);
    EXPECT_EQ(fSetServices.fScriptEvents.size(), 2u) << "not driven here";
}

TEST_F(PanelsTest, TheLogHoldsTheNewestEighteenShownMessages)
{
    // Message n gets category n % 5, so m4, m9, m14, m19 and m24 are category 4 and m23 is
    // category 3. With 25 messages, "m4" can't match as the start of a longer name.
    for (int32_t n = 0; n < 25; ++n)
        fSet.fComm->AddMessage(n % 5, tString(("m" + std::to_string(n)).c_str()));
    tCommunicationsPanel panel;
    const std::string all = LogText();
    EXPECT_EQ(all.find("m4"), std::string::npos) << "category 4 hidden while a filter is on";
    EXPECT_NE(all.find("m23"), std::string::npos);
    // With the four filters off the view turns over: the category 4 messages appear, m24 among
    // them, and m23 disappears.
    for (int32_t i = 0; i < 4; ++i) {
        fServices.fControls[tCommunicationsPanel::kFirstFilterToggle + i] = 0;
        Press(panel, tCommunicationsPanel::kFirstFilter + static_cast<uint32_t>(i));
    }
    const std::string fourth = LogText();
    EXPECT_NE(fourth.find("m24"), std::string::npos) << "only category 4 with every filter off";
    EXPECT_EQ(fourth.find("m23"), std::string::npos);
}

TEST_F(PanelsTest, TheCameraRadioSelectsItsCamerasAndLeavesOthersUnmarked)
{
    // Camera indexes for radio positions 1 to 4, so position 3 selects camera 5. A new panel is
    // made after each selection and never updated, so it must show the right position as soon as
    // it exists.
    const int32_t cameras[] = {0, 3, 5, 2};
    for (int32_t position = 1; position <= 4; ++position) {
        tPrefsPanel::SelectCameraOfPosition(position);
        EXPECT_EQ(fCameras.GetCameraIndex(), cameras[position - 1]) << position;
        tPrefsPanel panel;
        EXPECT_EQ(panel.GetShownPosition(), position);
    }
    // Positions outside 1 to 4 select nothing: camera 2, left by the last turn of the loop, stays.
    tPrefsPanel::SelectCameraOfPosition(0);
    tPrefsPanel::SelectCameraOfPosition(5);
    EXPECT_EQ(fCameras.GetCameraIndex(), 2);
    // Cameras 1 and 4 have no radio position, and the panel shows 0 for them.
    for (const int32_t camera : {1, 4}) {
        fCameras.SelectCamera(camera);
        tPrefsPanel panel;
        EXPECT_EQ(panel.GetShownPosition(), 0) << camera;
    }
}

TEST_F(PanelsTest, TheLockTogglesWithItsMessage)
{
    tPrefsPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 10);
    // The camera is unlocked first so that the two presses have a known start. The toggle isn't
    // touched before a press: the panel turns the camera's own lock over and then writes the
    // result to the control.
    fCameras.SetLock(false);
    Press(panel, tPrefsPanel::kCameraTarget);
    EXPECT_TRUE(fCameras.IsLocked());
    EXPECT_EQ(fServices.fControls[tPrefsPanel::kCameraTarget], 1);
    Press(panel, tPrefsPanel::kCameraTarget);
    EXPECT_FALSE(fCameras.IsLocked());
    EXPECT_EQ(fBottom.fLines,
              (std::vector<std::string>{"Camera lock on target enabled", "Camera lock on target disabled"}));
}

TEST_F(PanelsTest, QuickTipsAndTheGridAreSwitchedAndSaved)
{
    tPrefsPanel panel;
    tHelpMgr_Base* help = HelpMgr();
    ASSERT_NE(help, nullptr);
    // Help starts enabled, so the toggle's 0 differs from it and is taken as the wanted state.
    help->mSetEnabled(1);
    // The toggle already shows the new state: it is used as it is.
    fServices.fControls[tPrefsPanel::kQuickTip] = 0;
    Press(panel, tPrefsPanel::kQuickTip);
    EXPECT_FALSE(help->mIsEnabled());
    // Switched elsewhere: the toggle still shows the state, so the press turns it over.
    help->mSetEnabled(1);
    // Here the toggle and the help state are both 1, so the press can't take the toggle as it is:
    // it switches help off and corrects the control to 0.
    fServices.fControls[tPrefsPanel::kQuickTip] = 1;
    Press(panel, tPrefsPanel::kQuickTip);
    EXPECT_FALSE(help->mIsEnabled());
    EXPECT_EQ(fServices.fControls[tPrefsPanel::kQuickTip], 0);

    fServices.fControls[tPrefsPanel::kGridSwitch] = 0;
    Press(panel, tPrefsPanel::kGridSwitch);
    EXPECT_FALSE(tState_Namespace_Tactical::tState_Tactical::IsGridShown());
    fServices.fControls[tPrefsPanel::kGridSwitch] = 1;
    Press(panel, tPrefsPanel::kGridSwitch);
    EXPECT_TRUE(tState_Namespace_Tactical::tState_Tactical::IsGridShown());
    // Each press writes its setting once, even when the value equals the last one saved, which is
    // why QuickTip=0 appears twice. The order is that of the presses.
    EXPECT_EQ(fInterface.fSettings.fWritten,
              (std::vector<std::string>{"UI QuickTip=0", "UI QuickTip=0", "UI Grid=0", "UI Grid=1"}));
    // Only the QuickTips presses announce themselves; the grid is switched without a line.
    EXPECT_EQ(fBottom.fLines, (std::vector<std::string>{"QuickTips disabled", "QuickTips disabled"}));
}

TEST_F(PanelsTest, TheSpeedBarIsHiddenUnlessTheConnectionTypeIsEight)
{
    // Each check makes a new panel, so the connection type is read afresh after fConnection
    // changes.
    EXPECT_FALSE(tPrefsPanel().IsSpeedBarHidden());
    fInterface.fConnection = 1;
    EXPECT_TRUE(tPrefsPanel().IsSpeedBarHidden());
}

TEST_F(PanelsTest, TheMapZoomsWithinItsLevelsAndIgnoresOtherCommands)
{
    // With a helm officer aboard, the steering commands at the end would have something to act on,
    // so their lack of effect comes from the map panel.
    fSet.SetHelmOfficer(fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0)));
    // The panel is never handed this control, yet its presses must change the control's zoom.
    t2DMapControl map;
    map.mSetZoom(1);
    t2DMapPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 7);
    EXPECT_EQ(panel.GetZoom(), 1.0f);
    // Zooming in at level 1 stays at 1. Zooming out goes to 2, and two more presses stop at 3, the
    // last level.
    Press(panel, t2DMapPanel::kZoomIn);
    EXPECT_EQ(map.mGetZoom(), 1);
    Press(panel, t2DMapPanel::kZoomOut);
    EXPECT_EQ(map.mGetZoom(), 2);
    Press(panel, t2DMapPanel::kZoomOut);
    Press(panel, t2DMapPanel::kZoomOut);
    EXPECT_EQ(map.mGetZoom(), 3);
    EXPECT_EQ(panel.GetZoom(), 3.0f);
    // The event queue is shared by the program, so it is emptied first; otherwise an event left
    // from earlier would be taken for one queued by the presses below.
    tGameEvent drained;
    while (tGameStateMgr::GetNextEvent(drained)) {}
    for (const uint32_t code : {tArea3Panel::kGoSteady, tArea3Panel::kMakeUTurn})
        Press(panel, code);
    EXPECT_FALSE(tGameStateMgr::GetNextEvent(drained));
    EXPECT_TRUE(fWorld.fSent.fSent.empty());
}

}  // namespace nCommPrefsMapPanelsTest
