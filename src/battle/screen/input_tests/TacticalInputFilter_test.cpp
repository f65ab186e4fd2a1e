/*
 * Drives the filter that turns raw key and mouse events into battle commands by rewriting the
 * event in place. A fake battle supplies the state the filter asks for and logs the cursors it
 * shows, while keys go through the global battle key map fed with fake modifier states. Events
 * pass the same gates first: the battle must run, a sub-state must exist and it must not take the
 * event itself. Mouse events then depend on the mouse mode, the button, the modifiers and the
 * place; mode 1 adds a timed check that picks the cursor and can hold back a click.
 */
#include "battle/screen/TacticalInputFilter.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/input_tests/FakeKeyStateTest.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTacticalInputFilterTest {

using tFilter = tTacticalInputFilter;

// The battle state as a test sets it; cursors shown are logged ("standard" or the name).
class tFakeBattle : public tTacticalInputState {
public:
    bool IsBattleRunning() const override { return fRunning; }
    bool HasCurrentSubState() const override { return fSubState; }
    bool SubStateHandlesKey(tGameEvent&) override
    {
        // Counted so that a test can tell whether the filter got as far as asking the sub-state.
        ++fSubStateKeys;
        return fSubStateTakes;
    }
    bool SubStateHandlesMouse(tGameEvent&) override
    {
        ++fSubStateMice;
        return fSubStateTakes;
    }
    tRect GetViewRect() const override { return fView; }
    std::optional<tVector3> ScreenToBattlePlane(int32_t x, int32_t y) override
    {
        if (!fPlane)
            return std::nullopt;
        // The screen's x and y become x and z on the plane, unscaled. With fPlane off there is no
        // point, so no distance can be asked for.
        return tVector3(static_cast<float>(x), 0.0f, static_cast<float>(y));
    }
    bool HasPlayerShip() const override { return fShip; }
    float SurfaceDistanceToPoint(const tVector3&) const override { return fDistance; }
    bool IsTransporterReady() const override { return fTransporterReady; }
    std::optional<int32_t> WeaponsOfficerItemCount() const override { return fItems; }
    void ShowStandardCursor() override { fCursors.push_back("standard"); }
    void ShowNamedCursor(const char* name) override { fCursors.push_back(name); }
    double NowMicroseconds() const override { return fNow; }

    bool fRunning = true;
    bool fSubState = true;
    bool fSubStateTakes = false;
    int fSubStateKeys = 0;
    int fSubStateMice = 0;
    // Left 10, top 20, right 810, bottom 520. The mouse tests use x 10 as the first column inside
    // and 810 as the first one outside.
    tRect fView{10, 20, 810, 520};
    bool fPlane = true;
    bool fShip = true;
    float fDistance = 10.0f;
    bool fTransporterReady = true;
    std::optional<int32_t> fItems = 3;
    double fNow = 1.0e6;
    std::vector<std::string> fCursors;
};

// The default place of 100, 100 lies inside the fake battle's view, so a test that gives no place
// gets a click in the view.
tGameEvent Event(uint32_t type, uint32_t modifiers = 0, int32_t x = 100, int32_t y = 100)
{
    tGameEvent event;
    event.fType = type;
    event.fModifiers = modifiers;
    event.fX = x;
    event.fY = y;
    return event;
}

class TacticalInputFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        // The callbacks from mState point back to fKeys, so a later change of fShift or fControl
        // is seen without another reset. For the same reason TearDown resets the map while fKeys
        // still exists.
        ResetBattleKeyMapForTesting(fKeys.mState());
    }
    void TearDown() override { ResetBattleKeyMapForTesting(); }

    // The key press after the filter: (type, key).
    std::pair<uint32_t, int32_t> Key(int32_t key)
    {
        tGameEvent event = Event(tGameEvent::kKeyDown);
        event.fKey = key;
        fFilter.mFilterKey(event);
        // Kept apart from the returned pair because plain key events have nothing to compare here;
        // only the commands' parameter is checked.
        fLastData = event.fData[0];
        return {event.fType, event.fKey};
    }

    // The first data word of the last key's event.
    uint32_t fLastData = 0;
    nPlatform::tTestFolder fFolder;
    nBattleInputTest::tFakeKeys fKeys;
    tFakeBattle fBattle;
    tFilter fFilter{fBattle};
};

// Goes through the gates one at a time, then through the key table. The order matters: the key map
// is global and must still be missing after the gates, since the first key that passes them
// creates it.
TEST_F(TacticalInputFilter, KeysBecomeTheKeyMapsCommandsOnceTheBattleRuns)
{
    fBattle.fRunning = false;
    EXPECT_EQ(Key(kGameKeyEscape), std::make_pair(uint32_t{tGameEvent::kKeyDown}, int32_t{kGameKeyEscape}));
    EXPECT_EQ(GetBattleKeyMap(), nullptr) << "nothing is made before the battle runs";
    fBattle.fRunning = true;
    fBattle.fSubState = false;
    EXPECT_EQ(Key(kGameKeyEscape).first, uint32_t{tGameEvent::kKeyDown}) << "no sub-state";
    fBattle.fSubState = true;
    fBattle.fSubStateTakes = true;
    EXPECT_EQ(Key(kGameKeyF1).first, uint32_t{tGameEvent::kKeyDown}) << "the sub-state handled it";
    // Only the third key got this far. The two before it were stopped by the battle not running
    // and by the missing sub-state, without the sub-state being asked.
    EXPECT_EQ(fBattle.fSubStateKeys, 1);
    fBattle.fSubStateTakes = false;
    ASSERT_EQ(GetBattleKeyMap(), nullptr);

    // The command's parameter takes the place of the key in the event: the key two above F1 gives
    // 0x10030 with 2, while F1 itself gives 0. A key without a command, such as Q, keeps both its
    // type and its code.
    const struct {
        int32_t fKey;
        bool fControl;
        bool fShift;
        bool fChat;
        uint32_t fType;
        int32_t fData;
    } cases[] = {
        {kGameKeyEscape, false, false, false, 0x10002, 0},
        {kGameKeyEscape, true, true, false, 0x10002, 0},
        {kGameKeyF1, false, false, false, 0x10030, 0},
        {kGameKeyF1 + 2, false, false, false, 0x10030, 2},
        {kGameKeyF1, false, true, false, 0x1014F, 0},
        {'Q', false, false, false, tGameEvent::kKeyDown, 'Q'},
        {kGameKeyReturn, false, false, true, 0x10004, 0},
        {kGameKeyReturn, true, false, true, 0x10006, 0},
        {kGameKeyEscape, false, false, true, 0x10005, 0},
        {kGameKeyF1, false, false, true, tGameEvent::kKeyDown, kGameKeyF1},
    };
    for (const auto& c : cases) {
        fKeys.fControl = c.fControl;
        fKeys.fShift = c.fShift;
        // ToggleFlag flips the state, so it is called only where the map differs from the row. The
        // map does not exist yet in the first row, which therefore has to be one without chat.
        // From the first chat row on the flag simply stays set.
        if (GetBattleKeyMap() != nullptr && GetBattleKeyMap()->mIsAlternate() != c.fChat)
            GetBattleKeyMap()->ToggleFlag();
        EXPECT_EQ(Key(c.fKey), std::make_pair(c.fType, c.fData))
            << c.fKey << " Ctrl " << c.fControl << " Shift " << c.fShift << " chat " << c.fChat;
        if (c.fType >= tGameEvent::kFirstCommand)
            EXPECT_EQ(fLastData, static_cast<uint32_t>(c.fData)) << c.fKey << ": the handlers' parameter";
        ASSERT_NE(GetBattleKeyMap(), nullptr) << "made by the first key";
    }
}

// Each row gives the mode and the event, then the type, the mode and the cursors expected
// afterwards. In mode 1 a left click at x 100 first passes the check, which shows transOK, then
// becomes 0x10029, and the mode ends with the standard cursor. At x 900 the click is outside the
// view: no check is made, the type stays, and the mode still ends.
TEST_F(TacticalInputFilter, MouseEventsByModeButtonModifiersAndPlace)
{
    constexpr uint32_t kCtrl = tGameEvent::kControl;
    constexpr uint32_t kShift = tGameEvent::kShift;
    const struct {
        int32_t fMode;
        uint32_t fType;
        uint32_t fModifiers;
        int32_t fX;
        uint32_t fBecomes;
        int32_t fModeAfter;
        std::vector<std::string> fCursors;
    } cases[] = {
        {0, tFilter::kLeftDown, 0, 100, 0x10023, 0, {}},
        {0, tFilter::kLeftDown, kShift, 100, 0x10024, 0, {}},
        {0, tFilter::kLeftDown, kCtrl, 100, 0x10025, 0, {}},
        {0, tFilter::kLeftDown, kCtrl | kShift, 100, 0x10025, 0, {}},
        {0, tFilter::kRightDown, 0, 100, 0x10027, 0, {}},
        {0, tFilter::kRightDown, kShift, 100, 0x10027, 0, {}},
        {0, tFilter::kMiddleDown, 0, 100, tFilter::kMiddleDown, 0, {}},
        {0, tFilter::kLeftUp, 0, 100, tFilter::kLeftUp, 0, {}},
        {0, tFilter::kMouseMove, 0, 100, tFilter::kMouseMove, 0, {}},
        {0, tFilter::kLeftDown, 0, 10, 0x10023, 0, {}},              // the left edge is inside
        {0, tFilter::kLeftDown, 0, 810, tFilter::kLeftDown, 0, {}},  // the right edge is not
        {0, tFilter::kLeftDown, 0, 5, tFilter::kLeftDown, 0, {}},
        {2, tFilter::kLeftDown, 0, 100, 0x10028, 0, {"standard"}},
        {3, tFilter::kLeftDown, kShift, 100, 0x1002A, 0, {"standard"}},
        {4, tFilter::kLeftDown, 0, 100, 0x1002B, 0, {"standard"}},
        {3, tFilter::kRightDown, 0, 100, tFilter::kRightDown, 3, {}},
        {4, tFilter::kMiddleDown, 0, 100, tFilter::kMiddleDown, 4, {}},
        {3, tFilter::kLeftDown, 0, 900, tFilter::kLeftDown, 0, {"standard"}},
        {3, tFilter::kRightDown, 0, 900, tFilter::kRightDown, 3, {}},
        {1, tFilter::kLeftDown, 0, 100, 0x10029, 0, {"transOK", "standard"}},
        {1, tFilter::kRightDown, 0, 100, tFilter::kRightDown, 0, {"transOK", "standard"}},
        {1, tFilter::kMiddleDown, 0, 100, tFilter::kMiddleDown, 1, {"transOK"}},
        {1, tFilter::kLeftDown, 0, 900, tFilter::kLeftDown, 0, {"standard"}},
        {7, tFilter::kLeftDown, 0, 100, 0x10023, 7, {}},  // acts as 0
        {-1, tFilter::kRightDown, 0, 100, 0x10027, -1, {}},
    };
    for (const auto& c : cases) {
        // A new battle and filter for each row keep the mode, the cursor log and the time of the
        // next check from carrying over. A new filter's first check is due at once.
        tFakeBattle battle;
        tFilter filter(battle);
        filter.mSetMouseMode(c.fMode);
        tGameEvent event = Event(c.fType, c.fModifiers, c.fX, 100);
        filter.mFilterMouse(event);
        const std::string what = "mode " + std::to_string(c.fMode) + " type " + std::to_string(c.fType) +
                                 " modifiers " + std::to_string(c.fModifiers) + " x " + std::to_string(c.fX);
        EXPECT_EQ(event.fType, c.fBecomes) << what;
        // The filter may change the type only; the place and the modifiers have to come through as
        // they were.
        EXPECT_EQ(event.fX, c.fX) << what;
        EXPECT_EQ(event.fModifiers, c.fModifiers) << what;
        EXPECT_EQ(filter.mGetMouseMode(), c.fModeAfter) << what;
        EXPECT_EQ(battle.fCursors, c.fCursors) << what;
    }
}

TEST_F(TacticalInputFilter, NothingIsRewrittenBeforeTheBattleRunsOrWhatTheSubStateTakes)
{
    // Variant 0 has no running battle, 1 has no sub-state, and in 2 the sub-state takes the event.
    // The x of 900 is outside the view, so the gates are also shown to come before the handling of
    // clicks out there.
    for (int variant = 0; variant < 3; ++variant) {
        tFakeBattle battle;
        battle.fRunning = variant != 0;
        battle.fSubState = variant != 1;
        battle.fSubStateTakes = variant == 2;
        tFilter filter(battle);
        filter.mSetMouseMode(2);
        for (uint32_t type : {tFilter::kLeftDown, tFilter::kRightDown}) {
            for (int32_t x : {100, 900}) {
                tGameEvent event = Event(type, 0, x, 100);
                filter.mFilterMouse(event);
                EXPECT_EQ(event.fType, type) << variant;
            }
        }
        EXPECT_EQ(filter.mGetMouseMode(), 2) << variant;
        EXPECT_TRUE(battle.fCursors.empty()) << variant;
    }
}

// Shift keeps mode 1 for another click when the count is 2 or more; with 1 or 0 the click is still
// the transport's, but ends the mode. An unknown count, when there is no officer to ask, keeps the
// mode too.
TEST_F(TacticalInputFilter, WithShiftTheTransportModeStaysWhileMoreThanOneItemIsLeft)
{
    const struct {
        std::optional<int32_t> fItems;
        int32_t fModeAfter;
    } cases[] = {{3, 1}, {2, 1}, {1, 0}, {0, 0}, {std::nullopt, 1}};
    for (const auto& c : cases) {
        tFakeBattle battle;
        battle.fItems = c.fItems;
        tFilter filter(battle);
        filter.mSetMouseMode(1);
        tGameEvent event = Event(tFilter::kLeftDown, tGameEvent::kShift);
        filter.mFilterMouse(event);
        EXPECT_EQ(event.fType, 0x10029u);
        EXPECT_EQ(filter.mGetMouseMode(), c.fModeAfter) << c.fItems.value_or(-1);
    }
    // Two items: the first Shift click keeps the mode, the next, with one left, ends it.
    tFilter filter(fBattle);
    filter.mSetMouseMode(1);
    // The fake's count does not fall by itself, so the test lowers it between the clicks. The
    // filter goes by the count at the moment of the click.
    fBattle.fItems = 2;
    tGameEvent first = Event(tFilter::kLeftDown, tGameEvent::kShift);
    filter.mFilterMouse(first);
    EXPECT_EQ(filter.mGetMouseMode(), 1);
    fBattle.fItems = 1;
    tGameEvent second = Event(tFilter::kLeftDown, tGameEvent::kShift);
    filter.mFilterMouse(second);
    EXPECT_EQ(second.fType, 0x10029u);
    EXPECT_EQ(filter.mGetMouseMode(), 0);
}

// Times are in microseconds, so 50 ms is 50000. A check at 1000 puts the next one at 51000, and a
// move at exactly 51000 is still too early: the time must be past it.
TEST_F(TacticalInputFilter, TheTransportCursorIsCheckedAtMostOncePer50Milliseconds)
{
    fFilter.mSetMouseMode(1);
    const auto move = [&](double now) {
        fBattle.fNow = now;
        tGameEvent event = Event(tFilter::kMouseMove);
        fFilter.mFilterMouse(event);
        EXPECT_EQ(event.fType, uint32_t{tFilter::kMouseMove});
    };
    move(1000.0);
    EXPECT_EQ(fBattle.fCursors, std::vector<std::string>{"transOK"});
    EXPECT_EQ(fFilter.mGetNextCursorCheck(), 51000.0);
    // Now out of reach, so a check made too early would show up as a second cursor in the log.
    fBattle.fDistance = 50.5f;
    move(1001.0);
    move(51000.0);
    EXPECT_EQ(fBattle.fCursors.size(), 1u) << "within 50 ms of the last check";
    move(51000.5);
    EXPECT_EQ(fBattle.fCursors.back(), "transNA") << "out of reach";

    // The reach of 50 includes 50 itself, and 50.01 is beyond it. The last row has no point on the
    // plane: the cursor is transOK although the distance and the transporter would both refuse.
    const struct {
        bool fPlane;
        float fDistance;
        bool fReady;
        const char* fCursor;
    } cases[] = {{true, 50.0f, true, "transOK"},
                 {true, 0.0f, true, "transOK"},
                 {true, 50.01f, true, "transNA"},
                 {true, 10.0f, false, "transNA"},
                 {false, 90.0f, false, "transOK"}};
    double now = 200000.0;
    for (const auto& c : cases) {
        fBattle.fPlane = c.fPlane;
        fBattle.fDistance = c.fDistance;
        fBattle.fTransporterReady = c.fReady;
        fBattle.fCursors.clear();
        // One more than the interval, so the check is due in every row and each row logs exactly
        // one cursor.
        now += 50001.0;
        move(now);
        EXPECT_EQ(fBattle.fCursors, std::vector<std::string>{c.fCursor})
            << c.fPlane << " " << c.fDistance << " " << c.fReady;
    }
}

// When the check is due and finds no player's ship, the click is passed on unchanged, the mode
// stays and no cursor is shown.
TEST_F(TacticalInputFilter, WithoutAPlayerShipTheCheckLeavesTheClickAsItCame)
{
    fFilter.mSetMouseMode(1);
    fBattle.fShip = false;
    tGameEvent event = Event(tFilter::kLeftDown);
    fFilter.mFilterMouse(event);
    EXPECT_EQ(event.fType, uint32_t{tFilter::kLeftDown});
    EXPECT_EQ(fFilter.mGetMouseMode(), 1);
    EXPECT_TRUE(fBattle.fCursors.empty());
    // Before the next check is due the click is the transport's.
    fBattle.fNow += 10.0;
    // The check that found no ship has still moved the next one on by 50 ms. Only 10 microseconds
    // later none is due, so this click is rewritten and ends the mode although there is still no
    // ship.
    tGameEvent next = Event(tFilter::kLeftDown);
    fFilter.mFilterMouse(next);
    EXPECT_EQ(next.fType, 0x10029u);
    EXPECT_EQ(fFilter.mGetMouseMode(), 0);
}

}  // namespace nTacticalInputFilterTest
