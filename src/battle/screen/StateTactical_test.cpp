#include "battle/screen/StateTactical.h"

#include "Vantor/UI/Text/FontFiles.h"
#include "app/GameStateMgr.h"
#include "app/ShellHooks.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/BattleCommandTables.h"
#include "battle/screen/TacticalRaceTables.h"
#include "battle/screen/testing/BattleKit.h"
#include "sound/VoiceManager.h"
#include "ui/EventAction.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nStateTacticalTest {

using namespace tState_Namespace_Tactical;
using nBattleKit::tBattleKit;

// Records what the dispatch sees.
class tSeen : public tDispatchObserver {
public:
    // Adds one entry to both lists for an event, so the same index names the same event in each.
    void mDispatched(const tGameEvent& event, int32_t pauseDepth) override
    {
        fCodes.push_back(event.fType);
        fDepths.push_back(pauseDepth);
    }
    std::vector<uint32_t> fCodes;
    std::vector<int32_t> fDepths;
};

// Fixture that adds a quick start of a running battle and a search of the recorded scene calls to
// the kit.
class StateTactical : public tBattleKit {
protected:
    // The character set is program-wide: an assertion that ends the German case early would leave
    // it at 1 and give the next test the G_ scenes.
    void TearDown() override
    {
        SetASCIICharacterSet(0);
        tBattleKit::TearDown();
    }
    // Enters and runs the frames of the countdown with the game running.
    void StartRunningBattle()
    {
        // Set before the entry, so that a single frame makes the screen active instead of the
        // two-frame countdown.
        fServices.fGameRunning = true;
        EnterBattle();
        Frame();
        // A failed assertion here returns from this helper only; the calling test still runs on.
        ASSERT_TRUE(State().IsActive());
    }
    // Compares whole entries such as "show ViewportScene_800", so a "hide" of the same scene does
    // not match. The list holds what was recorded since it was last cleared.
    bool Shown(const std::string& entry) const
    {
        return std::find(fServices.fScenes.begin(), fServices.fScenes.end(), entry) != fServices.fScenes.end();
    }
};

TEST_F(StateTactical, EnterShowsTheViewportSceneOfTheWidthAndCutsTheViewport)
{
    struct tCase {
        int32_t fWidth;
        uint8_t fGerman;
        bool fObject;
        const char* fScene;
        tWindowRect fViewport;
    };
    // The viewport is the scene's viewport object cut to the view. For width 640 the object {-5,
    // -5, 700, 400} in the view {0, 0, 640, 600} leaves {0, 0, 640, 400}; the 800 object lies
    // inside its view and stands as it is; without an object the whole view remains.
    const tCase cases[] = {
        {800, 0, true, "show ViewportScene_800", {10, 20, 790, 500}},
        {800, 1, true, "show G_ViewportScene_800", {10, 20, 790, 500}},
        {640, 0, true, "show ViewportScene_640", {0, 0, 640, 400}},
        {800, 0, false, "show ViewportScene_800", {0, 0, 800, 600}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fScene);
        fServices.fScenes.clear();
        fServices.fScreenWidth = c.fWidth;
        fServices.fView = {0, 0, c.fWidth, 600};
        fServices.fSceneObjects.clear();
        if (c.fObject) {
            fServices.fSceneObjects["t%viewport800"] = {10, 20, 790, 500};
            fServices.fSceneObjects["t%viewport640"] = {-5, -5, 700, 400};
        }
        SetASCIICharacterSet(c.fGerman);
        EnterBattle();
        EXPECT_TRUE(Shown(c.fScene));
        EXPECT_EQ(State().GetViewport(), c.fViewport);
        EXPECT_EQ(State().GetNextState(), "SelectGame");
        EXPECT_STREQ(State().GetName(), "tactical");
        // Leaves the battle again, so that the next case makes a full entry with its own width and
        // character set.
        ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    }
    // Four cases make four entries, with one camera reset to 2 for each.
    EXPECT_EQ(fServices.fCamera.fResets, (std::vector<int32_t>{2, 2, 2, 2}));
}

TEST_F(StateTactical, EnterResetsTheFilterOnceAndSelectsTheStandardSubState)
{
    // Clears the sub-state first, so that the standard one found below must have been selected by
    // Enter and is not left from an earlier battle.
    State().mSubStates().SetCurrent(nullptr);
    EnterBattle();
    EXPECT_EQ(State().GetFilterResetCount(), 1);
    EXPECT_EQ(State().mSubStates().GetCurrent(), &tStandardTacticalSubState::Instance());
    EXPECT_EQ(fServices.fInterfacesMade, 1);
    EXPECT_EQ(fServices.fFonts, std::vector<int32_t>{0});
}

// With no view to measure, the viewport keeps its empty default, and leaving has no rectangle to
// give back.
TEST_F(StateTactical, WithoutAViewTheViewportStays)
{
    fServices.fHasView = false;
    EnterBattle();
    EXPECT_EQ(State().GetViewport(), (tWindowRect{}));
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    EXPECT_TRUE(fServices.fViewportsSet.empty()) << "Exit restores no view";
}

TEST_F(StateTactical, RaceTablesGiveColoursMusicAndCursors)
{
    EXPECT_EQ(HudColourBytes(RaceRow(3).fHudA), (std::array<uint8_t, 4>{0, 58, 186, 255}));
    struct tCase {
        int32_t fRace;
        uint16_t fMusic;
        const char* fCursor;
    };
    // The races 200 and -1 show that an index far outside the usual range is accepted and gets the
    // same music and cursor as 9, 12 and 13. Race 8 shares both with race 0.
    const tCase cases[] = {{0, 251, "starrow"}, {1, 252, "vorkesh"}, {3, 255, "pardaxi"}, {4, 254, "vessori"},
                           {8, 251, "starrow"}, {9, 251, "arrow"},   {12, 251, "arrow"},  {13, 251, "arrow"},
                           {200, 251, "arrow"}, {-1, 251, "arrow"}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fRace);
        fServices.fRace = c.fRace;
        fServices.fCursors.clear();
        fSound->fMusic.clear();
        EnterBattle();
        // Takes the first music call since the list was cleared, which is the one made by
        // entering.
        EXPECT_EQ(fSound->fMusic.front(), "play " + std::to_string(c.fMusic));
        ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
        ASSERT_FALSE(fServices.fCursors.empty());
        // The last cursor is read after the battle was left, so it is the race's cursor that
        // remains set for the following screen.
        EXPECT_EQ(fServices.fCursors.back(), c.fCursor);
    }
    fServices.fRace = 0;
    EnterBattle();
    EXPECT_EQ(tState_Tactical::GetHudColourB(), (std::array<uint8_t, 4>{25, 255, 0, 255}));
    // Row 13 has no values of its own in these two fields: its layout parameter equals that of row
    // 12 and its grid colour that of row 8.
    EXPECT_EQ(RaceRow(13).fLayoutParameter, RaceRow(12).fLayoutParameter);
    EXPECT_EQ(RaceRow(13).fGrid, RaceRow(8).fGrid);
}

// The countdown lasts two frames. The first makes the 11 models while the cover still shows, the
// second hides the cover and makes the screen active without a running game, because there is no
// local player to wait for.
TEST_F(StateTactical, CountdownPreloadsThenHidesTheCover)
{
    EnterBattle();
    Frame();
    ASSERT_EQ(fServices.fModelsMade.size(), 11u);
    EXPECT_EQ(fServices.fModelsMade.front(), "assets/models/xmn/xmn.mod");
    EXPECT_EQ(fServices.fModelsMade.back(), "assets/models/zft/zft.mod");
    EXPECT_FALSE(Shown("hide ViewportScene_800"));
    Frame();
    EXPECT_TRUE(Shown("hide ViewportScene_800"));
    EXPECT_TRUE(State().IsActive()) << "no local player";
    // Still 11: the second frame makes no model again.
    EXPECT_EQ(fServices.fModelsMade.size(), 11u);
}

// The battle screen left before its start-up hid the cover (a film's start enters it
// twice in a row) hides it on leaving; left after, it hides nothing more.
TEST_F(StateTactical, LeavingBeforeTheStartUpHidesTheCover)
{
    // After 0 or 1 frames the cover still shows and Exit has to hide it; after 2 or 3 the second
    // frame has done so already. The count must be exactly 1 in each case, so a second hide fails
    // as well as a missing one.
    for (const int32_t frames : {0, 1, 2, 3}) {
        SCOPED_TRACE(frames);
        fServices.fScenes.clear();
        EnterBattle();
        for (int32_t n = 0; n < frames; ++n)
            Frame();
        State().Exit();
        EXPECT_EQ(std::count(fServices.fScenes.begin(), fServices.fScenes.end(), "hide ViewportScene_800"), 1);
    }
}

// The countdown ends with the second frame, but a local player in a network game must wait until
// the game runs. The notice appears when the countdown ends, in opaque red (FFFF0000).
TEST_F(StateTactical, ANetworkPlayerWaitsWithTheJoinNotice)
{
    fServices.fLocalPlayer = 2;
    fServices.fNetworkGame = true;
    EnterBattle();
    Frame();
    Frame();
    EXPECT_FALSE(State().IsActive());
    EXPECT_EQ(fServices.fTexts, std::vector<std::string>{"JoinStatus#5 FFFF0000"});
    Frame();
    EXPECT_FALSE(State().IsActive());
    // Another frame of waiting must not repeat the notice; the list would grow to 2 if it were
    // posted each frame.
    EXPECT_EQ(fServices.fTexts.size(), 1u);
    fServices.fGameRunning = true;
    Frame();
    EXPECT_TRUE(State().IsActive());
}

// A game that already runs skips the countdown: the first frame hides the cover, makes no models
// and still goes on to tick the interface.
TEST_F(StateTactical, ARunningGameMakesTheScreenActiveAtOnce)
{
    fServices.fGameRunning = true;
    EnterBattle();
    Frame();
    EXPECT_TRUE(State().IsActive());
    EXPECT_TRUE(Shown("hide ViewportScene_800"));
    EXPECT_TRUE(fServices.fModelsMade.empty());
    EXPECT_EQ(fServices.fInterfaceTicks, 1) << "the rest of the frame ran";
}

// While the quit menu is armed a frame takes one event from the queue and stops. The first two are
// dropped unseen, leaving 2 and then 1 queued; 0x10101 is let through to the dispatch and disarms
// the menu.
TEST_F(StateTactical, ArmedQuitMenuDropsOneEventAFrame)
{
    StartRunningBattle();
    tSeen seen;
    State().SetDispatchObserver(&seen);
    State().SetQuitMenuArmed(true);
    Queue(0x10013);
    Queue(0x10014);
    Queue(0x10101);
    Frame();
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 2);
    EXPECT_TRUE(State().IsQuitMenuArmed());
    Frame();
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 1);
    EXPECT_TRUE(State().IsQuitMenuArmed());
    EXPECT_TRUE(seen.fCodes.empty());
    Frame();
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);
    EXPECT_FALSE(State().IsQuitMenuArmed());
    EXPECT_EQ(seen.fCodes, std::vector<uint32_t>{0x10101});
}

// The filter rewrites the event before the dispatch: 0x10002 goes in, the observer sees 0x10104,
// and the menu is no longer armed.
TEST_F(StateTactical, EscapeOnAnArmedMenuPassesAsCancel)
{
    StartRunningBattle();
    tSeen seen;
    State().SetDispatchObserver(&seen);
    State().SetQuitMenuArmed(true);
    Queue(0x10002);
    Frame();
    EXPECT_EQ(seen.fCodes, std::vector<uint32_t>{0x10104});
    EXPECT_FALSE(State().IsQuitMenuArmed());
}

// Of the seven codes 0x10025 and 0x10026 are taken by the screen itself. The other five reach the
// interface in the order they were queued.
TEST_F(StateTactical, DispatchTakesSomeCodesAndPassesTheRest)
{
    StartRunningBattle();
    for (uint32_t code : {0x10025u, 0x10026u, 0x103u, 0x104u, 0x10031u, 0x1015Du, 0x10121u})
        Queue(code);
    Frame();
    EXPECT_EQ(fServices.fInterfaceEvents, (std::vector<uint32_t>{0x103, 0x104, 0x10031, 0x1015D, 0x10121}));
}

TEST_F(StateTactical, PauseTogglesAndIsRefusedInANetworkGame)
{
    StartRunningBattle();
    Queue(0x106);
    Frame();
    // The depth is read after a second frame, so this test does not fix which of the two frames
    // applies the toggle.
    Frame();
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 1);
    Queue(0x106);
    Frame();
    Frame();
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 0);

    // A session hook that refuses pausing, as a network game does; the same command must then
    // leave the depth at 0.
    class tRefusing : public tSessionHook {
        bool mPauseRefused() override { return true; }
    } refusing;
    SetHook<tSessionHook>(&refusing);
    Queue(0x106);
    Frame();
    Frame();
    EXPECT_EQ(tGameStateMgr::PauseDepth(), 0);
    // The hook is a local object, so the registered pointer has to be cleared before it goes out
    // of scope. The check above is an EXPECT, which lets this line run even when it fails.
    SetHook<tSessionHook>(nullptr);
}

// 0x10031 is handled, 0x105 starts the leave and ends the drain, and 0x10033 stays as the one
// queued event. The next frame leaves it there too, since the leave stages run in place of the
// drain.
TEST_F(StateTactical, LeavingEndsTheUpdateAndTheEventsBehindWait)
{
    StartRunningBattle();
    Queue(0x10031);
    Queue(0x105);
    Queue(0x10033);
    Frame();
    EXPECT_EQ(fServices.fInterfaceEvents, std::vector<uint32_t>{0x10031});
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 1);
    EXPECT_EQ(State().GetLeaveStage(), tState_Tactical::tLeave::kWaitBeforeFade);
    Frame();
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 1) << "nothing drained while leaving";
}

// (game type, film, the screen that pushed the battle) and the screen the leave ends on.
TEST_F(StateTactical, TheLeaveReturnsToTheScreenThatPushedAFilmAndEndsASkirmishInItsDebriefing)
{
    struct tCase {
        int32_t fGameType;
        int32_t fFilmState;
        const char* fPusher;
        const char* fNext;
        size_t fDepthAfter;
    };
    nBattleKit::tKitNextState filmRoom("FilmRoom");
    nBattleKit::tKitNextState skirmish("skirmish");
    nBattleKit::tKitNextState debriefing("EndSkirmish");
    // The film rows go back to the screen that pushed the battle, which comes off the stack, so
    // the depth is 0. The rows without a film go on to the debriefing while "skirmish" stays
    // stacked below, so the depth is 1. The second row checks that a film started from the
    // debriefing returns to it without stacking it again.
    const tCase cases[] = {
        {0, 2, "FilmRoom", "FilmRoom", 0},
        {1, 2, "EndSkirmish", "EndSkirmish", 0},
        {1, 0, "skirmish", "EndSkirmish", 1},
        {3, 0, "skirmish", "EndSkirmish", 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(c.fPusher) + " " + std::to_string(c.fGameType));
        // Removes the screen that a case without a film leaves on the stack, since the expected
        // depths count from an empty one.
        tGameStateMgr::ClearStateStack();
        ASSERT_TRUE(tGameStateMgr::SwitchState(tGameStateMgr::FindStateByName(c.fPusher)));
        fServices.fGameRunning = true;
        fServices.fGameType = c.fGameType;
        fServices.fFilmState = c.fFilmState;
        ASSERT_TRUE(tGameStateMgr::PushState(&State()));
        Frame();
        Queue(0x105);
        Frame();
        // The leave needs two waits of 5000 ms, and 5001 passes each of them. The limit of four
        // steps keeps a leave that does not finish from looping forever; the name check below then
        // fails.
        for (int32_t step = 0; step < 4 && tGameStateMgr::GetCurrentState() == &State(); ++step) {
            AdvanceMillis(5001.0);
            Frame();
        }
        ASSERT_NE(tGameStateMgr::GetCurrentState(), nullptr);
        EXPECT_STREQ(tGameStateMgr::GetCurrentState()->GetName(), c.fNext);
        EXPECT_EQ(tGameStateMgr::GetStackDepth(), c.fDepthAfter) << "no screen is stacked twice";
    }
    // The three screens above are locals of this test. Emptying the stack and switching to the
    // kit's first state keeps the state manager from holding a pointer to them after they are
    // gone.
    tGameStateMgr::ClearStateStack();
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
}

TEST_F(StateTactical, TheRedAlertKeyAndTheRadioEndInOneHandler)
{
    StartRunningBattle();
    fServices.fHasShip = true;
    Queue(0x10010);
    Frame();
    EXPECT_EQ(fServices.fAlertCalls, std::vector<int32_t>{2});
    // Puts the ship back to level 0 so that the radio control, now at 2, differs from it. The
    // first frame applies the level and the second finds ship and control equal.
    fServices.fAlertLevel = 0;
    fServices.fAlertCalls.clear();
    fServices.fControls[0x1009B] = 2;
    Frame();
    Frame();
    EXPECT_EQ(fServices.fAlertCalls, std::vector<int32_t>{2}) << "once: the ship is at 2 then";
    // 7 is not an alert level, so the control's value is ignored and no call is made.
    fServices.fControls[0x1009B] = 7;
    fServices.fAlertCalls.clear();
    Frame();
    EXPECT_TRUE(fServices.fAlertCalls.empty());
    fServices.fHasShip = false;
    fServices.fControls[0x1009B] = 1;
    Frame();
    EXPECT_TRUE(fServices.fAlertCalls.empty()) << "no ship, nothing";
}

// The limit lies between 12 and 13: at 12 the target stays, at 13 the notice appears. The
// de-select is queued before the drain, so the observer sees 0x10019 within the same frame.
TEST_F(StateTactical, AHiddenTargetIsDeselected)
{
    StartRunningBattle();
    tSeen seen;
    State().SetDispatchObserver(&seen);
    fServices.fHasShip = true;
    fServices.fTargetVisibility = 12;
    Frame();
    EXPECT_TRUE(fServices.fTexts.empty());
    EXPECT_TRUE(seen.fCodes.empty());
    fServices.fTargetVisibility = 13;
    Frame();
    EXPECT_EQ(fServices.fTexts, std::vector<std::string>{"key TargetRange FFFF0000 -1.0"});
    EXPECT_EQ(seen.fCodes, std::vector<uint32_t>{0x10019});
}

// The state remembers the target for which it queued a de-select, so five frames at 13 give one
// command and one notice. One frame with the target visible clears that memory, and hiding it
// again gives the second command.
TEST_F(StateTactical, AHiddenTargetIsDeselectedOnceUntilItsOrderRuns)
{
    StartRunningBattle();
    tSeen seen;
    State().SetDispatchObserver(&seen);
    fServices.fHasShip = true;
    fServices.fTargetVisibility = 13;
    for (int32_t frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(seen.fCodes, std::vector<uint32_t>{0x10019}) << "the de-select order takes its delay to run";
    EXPECT_EQ(fServices.fTexts.size(), 1u);
    fServices.fTargetVisibility = 0;
    Frame();
    fServices.fTargetVisibility = 13;
    Frame();
    EXPECT_EQ(seen.fCodes, (std::vector<uint32_t>{0x10019, 0x10019})) << "a target hidden again";
}

// With the mouse at 50, 50 the hover point is (50, 50, 0). Entity 2 is about 2.2 away and entity 1
// is 20 away, so 2 wins. The player's ship and entity 3 are at distance 0 and must be passed over,
// the NaN position of 4 must not win the comparison, and the rectangle of 5 does not hold the
// mouse.
TEST_F(StateTactical, HoverTakesTheNearerEntityAndTheFirstMarker)
{
    StartRunningBattle();
    fServices.fHasShip = true;
    fServices.fEntities[100] = {{50.0f, 50.0f, 0.0f}, true};  // the player's ship
    fServices.fEntities[1] = {{70.0f, 50.0f, 0.0f}, true};
    fServices.fEntities[2] = {{52.0f, 51.0f, 0.0f}, true};
    fServices.fEntities[3] = {{50.0f, 50.0f, 0.0f}, false};  // no property 2
    fServices.fEntities[4] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, true};
    State().mEntityRects() = {{0, 0, 100, 100, 50, 50, 100}, {40, 40, 80, 80, 70, 50, 1},
                              {45, 45, 60, 60, 52, 51, 2},   {0, 0, 100, 100, 50, 50, 3},
                              {0, 0, 100, 100, 0, 0, 4},     {200, 200, 300, 300, 0, 0, 5}};
    // Markers go by list order and not by distance: the rectangle of 9 misses the mouse, 7 is the
    // first to hold it, and 8 holds it too but comes later.
    State().mMarkerRects() = {{0, 0, 10, 10, 5, 5, 9}, {40, 40, 60, 60, 50, 50, 7}, {0, 0, 100, 100, 0, 0, 8}};
    fServices.fMouseX = 50;
    fServices.fMouseY = 50;
    Frame();
    ASSERT_TRUE(State().IsHoverValid());
    ASSERT_NE(State().GetHoveredEntityRecord(), nullptr);
    EXPECT_EQ(State().GetHoveredEntityRecord()->fEntityId, 2);
    ASSERT_NE(State().GetHoveredMarkerRecord(), nullptr);
    EXPECT_EQ(State().GetHoveredMarkerRecord()->fEntityId, 7);

    fServices.fMouseX = 900;  // outside the view: no hover point, the markers still count
    State().mMarkerRects() = {{850, 0, 1000, 100, 0, 0, 6}};
    Frame();
    EXPECT_FALSE(State().IsHoverValid());
    EXPECT_EQ(State().GetHoveredEntityRecord(), nullptr);
    ASSERT_NE(State().GetHoveredMarkerRecord(), nullptr);
    EXPECT_EQ(State().GetHoveredMarkerRecord()->fEntityId, 6);
}

TEST_F(StateTactical, ScreenToBattlePlaneRefusesWhatMeetsNoPoint)
{
    StartRunningBattle();
    // Starts away from the expected answer, so a call that reports success without writing the
    // point is noticed.
    tVector3 point(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(State().ScreenToBattlePlane(10, 20, point));
    EXPECT_EQ(point, tVector3(10.0f, 20.0f, 0.0f));
    // The right and bottom edges do not belong to the viewport: in a view 800 by 600 the largest
    // valid position is 799, 599.
    EXPECT_FALSE(State().ScreenToBattlePlane(800, 20, point)) << "right edge is outside";
    EXPECT_FALSE(State().ScreenToBattlePlane(-1, 20, point));
    EXPECT_FALSE(State().ScreenToBattlePlane(10, 600, point));
    // A look point above the plane: the picking plane runs through it, the answer on z = 0.
    fServices.fCamera.fLook = tVector3(0.0f, 0.0f, 50.0f);
    ASSERT_TRUE(State().ScreenToBattlePlane(400, 300, point));
    EXPECT_EQ(point, tVector3(400.0f, 300.0f, 0.0f)) << "the point under the eye";
    // The eye stands at height 51 over x 400. Going down 1 to the picking plane at z 50 the line
    // moves 10 sideways, so going down 51 to z 0 it moves 510, and 400 + 510 is 910.
    ASSERT_TRUE(State().ScreenToBattlePlane(410, 300, point));
    EXPECT_EQ(point, tVector3(910.0f, 300.0f, 0.0f)) << "51 above the eye 10 px span 510";
    fServices.fCamera.fLook = tVector3(0.0f, 0.0f, 0.0f);

    // Cameras whose line of sight never meets the plane: looking along it through the
    // viewport's centre row, a camera of NaN and one of infinities.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float along[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, -50, 0, 0, 0, 1};
    const float notANumber[16] = {nan, 0, 0, 0, 0, nan, 0, 0, 0, 0, nan, 0, 0, 0, 0, 1};
    const float infinite[16] = {inf, 0, 0, 0, 0, inf, 0, 0, 0, 0, inf, -100, 0, 0, 0, 1};
    for (const auto* camera : {&along, &notANumber, &infinite}) {
        State().mRender().fFrame.fView = tMatrix4(*camera);
        // Set again for each camera, so that a refused call which had already written part of its
        // result would show.
        point = tVector3(7.0f, 7.0f, 7.0f);
        EXPECT_FALSE(State().ScreenToBattlePlane(400, 300, point)) << (*camera)[0];
        EXPECT_EQ(point, tVector3(7.0f, 7.0f, 7.0f)) << "a refusal leaves the point";
    }
    // Brings the usual camera back. With the infinite matrix still in place the next refusals
    // would prove nothing about the look point.
    AimCameraAtViewport();
    fServices.fCamera.fLook = tVector3(nan, 0.0f, 0.0f);
    EXPECT_FALSE(State().ScreenToBattlePlane(10, 20, point)) << "a look point of NaN";
    // Makes the look point finite again, so that the missing look point alone causes the last
    // refusal.
    fServices.fCamera.fLook = tVector3(0.0f, 0.0f, 0.0f);
    fServices.fCamera.fHasLook = false;
    EXPECT_FALSE(State().ScreenToBattlePlane(10, 20, point));
}

TEST_F(StateTactical, NoticesOfPlayersHostsAndTheConnection)
{
    StartRunningBattle();
    fServices.fHostChanged = true;
    // The event of kind 1 for player 5 gives no notice. Kind 2 for player 3 names the player as
    // gone and destroys fleet 3.
    fServices.fSessionEvents = {{1, 5}, {2, 3}};
    fServices.fPlayerNames[3] = "Kara";
    fServices.fHostEvents = {1, 3};
    fServices.fHostPlayer = 4;
    fServices.fLocalPlayer = 6;
    fServices.fPlayerValues[4] = 77;
    Frame();
    EXPECT_EQ(fServices.fTexts, std::vector<std::string>{"JoinStatus#4 playerName=Kara default"});
    EXPECT_EQ(fServices.fDestroyedFleets, std::vector<int32_t>{3});
    ASSERT_EQ(fServices.fMessages.size(), 1u);
    // Two host events lead to one message of type 54, carrying the host 4, the local player 6 and
    // the value 77 stored for player 4.
    EXPECT_EQ(fServices.fMessages[0], (tBattleNetMessage{54, -1, -1.0, {4, 6, 77}}));

    fServices.fTexts.clear();
    // The same kind of event as before, but the test does not raise the changed flag again, so it
    // must bring no notice.
    fServices.fSessionEvents = {{2, 3}};
    Frame();
    EXPECT_TRUE(fServices.fTexts.empty()) << "session events only with the changed flag";

    // Both connection notices are in opaque yellow (FFFFFF00). The loss of the connection also
    // changes the following screen and closes the session through a message to the local queue.
    fServices.fConnectionEvents = {4, 5};
    Frame();
    EXPECT_EQ(fServices.fTexts, (std::vector<std::string>{"ModemStatus#5 FFFFFF00", "CloseSession#0 FFFFFF00"}));
    EXPECT_EQ(State().GetNextState(), "ContinueCampaign");
    EXPECT_EQ(fServices.fMessages.back(), (tBattleNetMessage{17, -1, 0.0, {}, tBattleNetMessage::kLocalQueue}))
        << "the battle session closes";
}

TEST_F(StateTactical, LeavingRunsItsSoundStepsOnTheClockThenSwitches)
{
    StartRunningBattle();
    // Drops the calls made on entering, so that the list below holds the leave alone.
    fSound->fCalls.clear();
    // The clock counts microseconds while the recorded calls carry whole milliseconds.
    const int64_t t = static_cast<int64_t>(fServices.fNowMicros / 1000.0);
    Queue(0x105);
    Frame();
    EXPECT_EQ(fSound->fCalls, std::vector<std::string>{std::to_string(t) + " fademusic 0 now"});
    // One millisecond short of the 5000 ms wait nothing may follow the first call; the next
    // millisecond starts the fade.
    AdvanceMillis(4999.0);
    Frame();
    EXPECT_EQ(fSound->fCalls.size(), 1u);
    AdvanceMillis(1.0);
    Frame();
    EXPECT_EQ(fSound->fCalls, (std::vector<std::string>{std::to_string(t) + " fademusic 0 now",
                                                        std::to_string(t + 5000) + " fademusic 5120",
                                                        std::to_string(t + 5000) + " fadeall 100"}))
        << "the director's stop fades its music";
    // The fade is still reported as running, so its own limit of 5000 ms decides: at t + 9999 the
    // battle is still current, at t + 10000 the sample plays and the switch follows.
    AdvanceMillis(4999.0);
    Frame();
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &State()) << "still fading";
    AdvanceMillis(1.0);
    Frame();
    EXPECT_EQ(fSound->fCalls.back(), std::to_string(t + 10000) + " sample 28");
    // Exit has the same sound steps for a switch started elsewhere. After a full leave it must
    // skip them, or the list would hold more than these four calls.
    EXPECT_EQ(fSound->fCalls.size(), 4u) << "Exit made no second round";
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), fSelectGame.get());
    EXPECT_EQ(fSelectGame->fEnters, 1);
}

// The fade stage ends at the end of the fade or at its limit, whichever comes first. Here the fade
// is over at t + 5300, so the sample and the switch do not wait for t + 10000.
TEST_F(StateTactical, TheFadeEndingEarlyPlaysTheSampleThen)
{
    StartRunningBattle();
    fSound->fCalls.clear();
    const int64_t t = static_cast<int64_t>(fServices.fNowMicros / 1000.0);
    Queue(0x105);
    Frame();
    AdvanceMillis(5000.0);
    Frame();
    AdvanceMillis(300.0);
    fSound->fFading = false;
    Frame();
    EXPECT_EQ(fSound->fCalls.back(), std::to_string(t + 5300) + " sample 28");
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), fSelectGame.get());
}

TEST_F(StateTactical, ExitRestoresAndRemovesAndASecondBattleRunsAsTheFirst)
{
    for (int32_t battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE(battle);
        const size_t named = AppConnector()->mNamedCount();
        // The models of the first battle may be released on leaving, those of the second may not.
        // That gives 11 + 11 = 22 made and 11 alive at the end.
        fServices.fModelsReleasable = battle == 0;
        fServices.fSceneObjects["t%viewport800"] = {10, 20, 790, 500};
        EnterBattle();
        // Entering adds 182 + 38 + 5 = 225 named objects. The count taken before the entry must be
        // reached again after the leave, in both rounds.
        EXPECT_EQ(AppConnector()->mNamedCount(), named + 182 + 38 + 5);
        Frame();
        Frame();
        Queue(0x105);
        Frame();
        AdvanceMillis(5000.0);
        Frame();
        AdvanceMillis(5000.0);
        Frame();
        ASSERT_EQ(tGameStateMgr::GetCurrentState(), fSelectGame.get());
        EXPECT_EQ(AppConnector()->mNamedCount(), named);
        ASSERT_FALSE(fServices.fViewportsSet.empty());
        // The rectangle set on leaving is the cut viewport of the scene object, not the full view.
        EXPECT_EQ(fServices.fViewportsSet.back(), (tWindowRect{10, 20, 790, 500}));
        EXPECT_EQ(fServices.fCursors.back(), "starrow");
        ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    }
    EXPECT_EQ(fServices.fModelsMade.size(), 22u) << "the second battle made the released ones again";
    EXPECT_EQ(fServices.fModelsAlive, 11) << "the kept ones stay";
    // Asking for the kept models after the battle returns the existing ones; the unchanged count
    // of 22 below shows that none was made anew.
    for (int32_t i = 0; i < tState_Tactical::kModelCount; ++i)
        EXPECT_NE(tState_Tactical::GetModel(i), nullptr);
    EXPECT_EQ(fServices.fModelsMade.size(), 22u);
}

TEST_F(StateTactical, ExitDropsTheQueuedVoiceLines)
{
    VoiceMgr()->Start(3);
    EnterBattle();
    VoiceMgr()->SayRaw(tVoiceManager::kFirstSentId);
    // Confirms that the line is waiting before the switch, so the empty queue afterwards is due to
    // leaving the battle.
    ASSERT_EQ(VoiceMgr()->mGetQueue().size(), 1u);
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    EXPECT_TRUE(VoiceMgr()->mGetQueue().empty());
}

// A direct switch bypasses the staged leave, so Exit makes the four sound calls itself. No frame
// passes between them and they share one time, where the staged leave spreads them over 10000 ms.
TEST_F(StateTactical, ASwitchStartedElsewhereMakesTheSoundCallsWithoutWaiting)
{
    StartRunningBattle();
    fSound->fCalls.clear();
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    const std::string t = std::to_string(static_cast<int64_t>(fServices.fNowMicros / 1000.0));
    EXPECT_EQ(fSound->fCalls, (std::vector<std::string>{t + " fademusic 0 now", t + " fademusic 5120",
                                                        t + " fadeall 100", t + " sample 28"}));
}

TEST_F(StateTactical, EnteringTwiceRegistersEachValueOnce)
{
    const size_t named = AppConnector()->mNamedCount();
    EnterBattle();
    // Calls Enter directly, with no Exit in between. The second entry must not register the names
    // again, and the single switch below has to remove them all.
    ASSERT_TRUE(State().Enter());
    EXPECT_EQ(AppConnector()->mNamedCount(), named + 182 + 38 + 5);
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    EXPECT_EQ(AppConnector()->mNamedCount(), named);
    EXPECT_FALSE(BattleBindingsRegistered());
}

TEST_F(StateTactical, TheSwapNamesAllPostTheSwapCommand)
{
    EnterBattle();
    for (const char* name : {"SwapArea5AndArea7", "SwapArea5AndArea7Target", "SwapArea5AndArea7Empty"}) {
        // The cast gives null for an unknown name and also for an object of another type, so the
        // assertion guards the calls below in both cases.
        auto* action = dynamic_cast<tEventAction*>(AppConnector()->FindNamedObject(tString(name)));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->mGetFirstCode(), 0x100DE) << name;
        EXPECT_EQ(action->mGetSecondCode(), 0) << name;
    }
    EXPECT_NE(AppConnector()->FindNamedObject(tString("AMDReloads")), nullptr);
    EXPECT_NE(AppConnector()->FindNamedObject(tString("DesireScrollSpeed")), nullptr);
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    // The names have to be gone once the battle is left, so a lookup by name finds nothing of the
    // former screen.
    EXPECT_EQ(AppConnector()->FindNamedObject(tString("SwapArea5AndArea7")), nullptr);
    EXPECT_EQ(AppConnector()->FindNamedObject(tString("DesireScrollSpeed")), nullptr);
}

TEST_F(StateTactical, TheSwitchHandsTheStateTableToTheConnector)
{
    EnterBattle();
    EXPECT_EQ(AppConnector()->GetCurrentStateTable(), ControlCommandTable());
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    // After the switch the connector must no longer hold the battle's command table.
    EXPECT_EQ(AppConnector()->GetCurrentStateTable(), nullptr);
}

TEST_F(StateTactical, FiltersPassEverythingWithoutASubState)
{
    StartRunningBattle();
    // A name that matches no sub-state leaves none current, which the next line confirms before
    // the filters are tried.
    State().mSubStates().ForceSubState("x");
    ASSERT_EQ(State().mSubStates().GetCurrent(), nullptr);
    tGameEvent key;
    key.fType = tGameEvent::kKeyDown;
    key.fKey = 259;
    // The filters change the event in place, so a copy is kept to compare with.
    tGameEvent before = key;
    State().FilterKeyDown(key);
    EXPECT_EQ(key.fType, before.fType);
    EXPECT_EQ(key.fKey, before.fKey);
    tGameEvent mouse;
    mouse.fType = 1;
    mouse.fX = 10;
    mouse.fY = 20;
    State().FilterMouse(mouse);
    EXPECT_EQ(mouse.fType, 1u);
    EXPECT_EQ(mouse.fX, 10);
}

}  // namespace nStateTacticalTest
