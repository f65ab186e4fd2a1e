/*
 * Runs the tactical interface against an in-memory stage and checks what it shows, slides, says
 * and sends. The fixture installs the stage as the interface's services and a recording stub as
 * the factory of every panel code; the tests then change the fake's answers, send events, call
 * Tick and compare the logs. Positions come from the stage's rectangle map, which the slider moves
 * by the kit's clock, so time passes for a slide only when a test advances it. The interface has
 * to be destroyed while the services are still installed, because its destructor hides scenes
 * through them.
 */
#include "battle/screen/TacticalInterface.h"

#include "app/KeyBindings.h"
#include "battle/screen/BattleKeyBindings.h"
#include "battle/screen/BattlePanelRegistry.h"
#include "battle/screen/InterfaceServices.h"
#include "battle/screen/testing/BattleKit.h"
#include "ui/VQXAppConnector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nTacticalInterfaceTest {

using namespace tState_Namespace_Tactical;

// A null character pointer becomes an empty string, since building a std::string from null is
// undefined behaviour.
std::string Text(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

class tFakeStage;

// Moves a scene of the fake stage at constant speed on the kit's real-time clock.
class tFakeSlider : public tSceneSlider {
public:
    // Keeps a reference to the stage for its clock and rectangles, so the stage has to outlive the
    // slider.
    explicit tFakeSlider(tFakeStage& stage) : fStage(stage) {}
    bool SlideBy(const tString& scene, float seconds, int32_t dx, int32_t dy) override;
    bool Step() override;

private:
    tFakeStage& fStage;
    std::string fScene;
    // Rectangle at the start of the slide. Each step is computed from it and not from the previous
    // position, so rounding errors don't add up.
    tWindowRect fFrom;
    int32_t fDx = 0, fDy = 0;
    double fStart = 0.0, fSeconds = 0.0;
    bool fMoving = false;
};

// Scenes with rectangles, radio controls, the session's and the ship's answers.
class tFakeStage : public tInterfaceServices {
public:
    // Takes the address of the clock, not its value, so a slider reads the new time as soon as a
    // test advances it.
    explicit tFakeStage(const double* nowMicros) : fNow(nowMicros) {}
    // Logs "show name", then the template if there is one, then "in parent" if there is one; tests
    // match these lines exactly. The line is written before the check for missing scenes, so a
    // failed show is logged as well.
    bool mShowScene(const tString& name, const tString& templateName, const tString& parent) override
    {
        const std::string scene = Text(name);
        fLog.push_back("show " + scene + (templateName.mLength() ? " " + Text(templateName) : "") +
                       (parent.mLength() ? " in " + Text(parent) : ""));
        if (fMissing.count(scene) != 0)
            return false;
        // A scene of the cast is shown at its cast places, each time.
        if (const auto cast = fCastRects.find(scene); cast != fCastRects.end())
            fRects[scene] = cast->second;
        // A scene with no rectangle yet gets a default of 100 by 50. An existing entry is left
        // alone, so a scene the test placed, or the interface moved, keeps its position when shown
        // again, unless it has a cast rectangle.
        fRects.try_emplace(scene, tWindowRect{0, 0, 100, 50});
        return true;
    }
    // The rectangle stays in the map, so tests can still read where a hidden scene stands.
    bool mHideScene(const tString& name) override
    {
        fLog.push_back("hide " + Text(name));
        return true;
    }
    bool mConcealScene(const tString& name) override
    {
        fLog.push_back("conceal " + Text(name));
        return true;
    }
    bool mGetSceneRect(const tString& name, tWindowRect& rect) override
    {
        const auto found = fRects.find(Text(name));
        if (found == fRects.end())
            return false;
        rect = found->second;
        return true;
    }
    bool mMoveScene(const tString& name, int32_t x, int32_t y) override
    {
        const auto found = fRects.find(Text(name));
        if (found == fRects.end())
            return false;
        tWindowRect& r = found->second;
        // Width and height are kept. The braced values are all computed from the old rectangle
        // before the assignment: {10, 500, 110, 550} moved to -90, 500 becomes {-90, 500, 10,
        // 550}.
        r = {x, y, x + r.fRight - r.fLeft, y + r.fBottom - r.fTop};
        return true;
    }
    bool mHasControl(const tString&, const tString&) override { return false; }
    // A control that isn't in fRadios gives false and leaves no log line, so a "radio" line proves
    // that the selection was accepted.
    bool mSelectRadio(const tString& control, int32_t choice) override
    {
        const std::string name = Text(control);
        if (fRadios.count(name) == 0)
            return false;
        fLog.push_back("radio " + name + " " + std::to_string(choice));
        return true;
    }
    std::unique_ptr<tSceneSlider> mMakeSlider() override { return std::make_unique<tFakeSlider>(*this); }
    tString mResolutionName() override { return tString(fResolution.c_str()); }
    tINIMgr* mSettings() override { return nullptr; }
    double mBattleSeconds() override { return fBattleSeconds; }
    double mGameSeconds() override { return fGameSeconds; }
    void mRequestVoiceEvent(int32_t event) override { fLog.push_back("voice " + std::to_string(event)); }
    void mSendChat(const tString& text) override { fChats.push_back(Text(text)); }
    void mSetUpPlayerShip() override { fLog.push_back("session ship"); }
    bool mToggleDeepScan(bool& on) override
    {
        if (!fHasScience)
            return false;
        on = fDeepScan = !fDeepScan;
        return true;
    }
    bool mToggleSelfDestruct() override
    {
        if (!fHasScience)
            return false;
        // A negative countdown means off. Toggling switches between -1 and 0.5, and any value that
        // is not below zero, NaN included, toggles to off.
        fCountdown = fCountdown < 0.0f ? 0.5f : -1.0f;
        return true;
    }
    bool mGetSelfDestructCountdown(float& countdown) override
    {
        // The value is written even when the answer is false, so a caller has to go by the return
        // value.
        countdown = fCountdown;
        return fHasScience;
    }
    bool mIsProbeReady(int32_t& owner) override
    {
        // The owner is filled in even when the probe is not ready; 77 is the number the probe test
        // looks for in the script event.
        owner = 77;
        return fProbeReady;
    }
    bool mGetHETValue(float& value) override
    {
        value = fHET;
        return fHasHET;
    }
    bool mGetTargetTexts(tTargetTexts& texts) override
    {
        // The texts are handed out even without a target, so the caller receives "garbage"
        // together with false and must not display it.
        texts = fTarget;
        return fHasTarget;
    }

    const double* fNow;
    std::map<std::string, tWindowRect> fRects;
    // Positions that a show restores, overriding moves made since. Without an entry here the fake
    // remembers the last place instead.
    std::map<std::string, tWindowRect> fCastRects;
    // Scene names whose show fails, used to force the fallback layout.
    std::set<std::string> fMissing;
    // Radio controls that exist. Just the 800 one is present at first; the test for another width
    // adds its own.
    std::set<std::string> fRadios{"officerbutton800"};
    std::vector<std::string> fLog;
    std::vector<std::string> fChats;
    std::string fResolution = "800x600";
    double fBattleSeconds = 0.0;
    double fGameSeconds = 0.0;
    bool fHasScience = true;
    bool fDeepScan = false;
    float fCountdown = -1.0f;
    bool fProbeReady = true;
    bool fHasHET = true;
    float fHET = 0.0f;
    bool fHasTarget = false;
    tTargetTexts fTarget{"garbage", "garbage", "garbage"};
};

// Records the start rectangle and time; nothing moves until Step is called. An unknown scene gives
// false and starts no motion.
bool tFakeSlider::SlideBy(const tString& scene, float seconds, int32_t dx, int32_t dy)
{
    fScene = Text(scene);
    if (!fStage.mGetSceneRect(scene, fFrom))
        return false;
    fDx = dx;
    fDy = dy;
    fStart = *fStage.fNow;
    fSeconds = seconds;
    fMoving = true;
    return true;
}

bool tFakeSlider::Step()
{
    if (!fMoving)
        return false;
    // Fraction of the slide done, from microseconds to seconds and capped at 1. One second into a
    // two-second slide gives 0.5, so a move of -200 stands at -100. The cap makes the last step
    // land exactly on the target, however late it comes.
    const double t = std::min(1.0, (*fStage.fNow - fStart) / 1e6 / fSeconds);
    fStage.mMoveScene(tString(fScene.c_str()), fFrom.fLeft + static_cast<int32_t>(fDx * t),
                      fFrom.fTop + static_cast<int32_t>(fDy * t));
    // The step that reaches the end still returns true, and the next one returns false. That is
    // why tests tick twice after letting a slide's time run out.
    fMoving = t < 1.0;
    return true;
}

// A panel that records what the interface asks of it.
class tStubPanel : public tBattlePanel {
public:
    // Construction and destruction are logged too, so a test can tell a panel that was deleted and
    // made anew from one that was hidden and shown. The log is held by reference and has to
    // outlive the panel.
    tStubPanel(std::vector<std::string>& log, uint32_t code) : fLog(log), fCode(code) { mNote("make"); }
    ~tStubPanel() override { mNote("delete"); }
    void Update() override {}
    bool HandleEvent(const tGameEvent& event) override
    {
        // The event type is logged in decimal while the panel code is in hexadecimal: event
        // 0x10500 on panel 0x1010B reads "1010B event 66816".
        mNote("event " + std::to_string(event.fType));
        return true;
    }
    void Show() override { mNote("show"); }
    void Hide() override { mNote("hide"); }
    void mNote(const std::string& what)
    {
        // Eight hexadecimal digits and the terminator are the most a 32-bit code needs, so 16
        // characters suffice.
        char code[16];
        std::snprintf(code, sizeof code, "%X", fCode);
        fLog.push_back(std::string(code) + " " + what);
    }
    std::vector<std::string>& fLog;
    uint32_t fCode;
};

class TacticalInterfaceTest : public nBattleKit::tBattleKit {
protected:
    // The registry is reset before the stubs go in, so hooks left by another test can't take part.
    // A test that needs other hooks sets them after this and before it makes the interface.
    void SetUp() override
    {
        tBattleKit::SetUp();
        ResetBattlePanelsForTesting();
        SetInterfaceServices(&fStage);
        tBattlePanelRegistry& panels = BattlePanels();
        // The range includes kLastPanel, and the slot index is the code less kFirstPanel. The code
        // is captured by value, so each factory keeps its own and makes a panel that logs under
        // it.
        for (uint32_t code = tBattlePanelRegistry::kFirstPanel; code <= tBattlePanelRegistry::kLastPanel; ++code)
            panels.fPanels[code - tBattlePanelRegistry::kFirstPanel].fMake = [this, code](tState_Tactical&) {
                return std::make_unique<tStubPanel>(fPanelLog, code);
            };
    }
    void TearDown() override
    {
        // Goes first: the interface's destructor still hides scenes through the services and
        // deletes panels, which write to fPanelLog.
        fInterface.reset();
        SetInterfaceServices(nullptr);
        ResetBattlePanelsForTesting();
        ResetBattleKeyMapForTesting();
        tBattleKit::TearDown();
    }
    // The new interface is built before the assignment destroys the old one, so for a moment both
    // exist, and what the old one hides is logged after the new constructor has run. The returned
    // reference is valid until the next Make or reset.
    tTacticalInterface& Make()
    {
        fInterface = std::make_unique<tTacticalInterface>(&State());
        return *fInterface;
    }
    // Hands the event straight to the interface, without the queue and without a tick. Make must
    // have been called, since fInterface is dereferenced unchecked.
    void Event(uint32_t code, int32_t key = -1, std::array<uint32_t, 3> data = {}, uint32_t modifiers = 0)
    {
        tGameEvent event;
        event.fType = code;
        event.fKey = key;
        for (size_t i = 0; i < 3; ++i)
            event.fData[i] = data[i];
        event.fModifiers = modifiers;
        fInterface->HandleEvent(event);
    }
    bool Logged(const std::string& line) const
    {
        return std::find(fStage.fLog.begin(), fStage.fLog.end(), line) != fStage.fLog.end();
    }

    // The clock belongs to the base class, so its address is already valid here. The stage and
    // panel log are declared before the interface, so they are destroyed after it.
    tFakeStage fStage{&fServices.fNowMicros};
    std::vector<std::string> fPanelLog;
    std::unique_ptr<tTacticalInterface> fInterface;
};

TEST_F(TacticalInterfaceTest, TheLayoutFitsTheResolutionAndFallsBack)
{
    struct tCase {
        std::string fResolution;
        bool fMissing;
        const char* fLayout;
    };
    // The first case finds the scene named after the resolution. In the second, showing
    // "tactical1280x1024" fails and the 800x600 layout is taken instead.
    for (const tCase& c : {tCase{"1024x768", false, "tactical1024x768"}, tCase{"1280x1024", true, "tactical800x600"}}) {
        fStage.fMissing.clear();
        fStage.fRects.clear();
        fStage.fLog.clear();
        fStage.fResolution = c.fResolution;
        if (c.fMissing)
            fStage.fMissing.insert("tactical" + c.fResolution);
        tTacticalInterface& ui = Make();
        ASSERT_TRUE(ui.LoadLayout());
        EXPECT_EQ(Text(ui.GetLayoutName()), c.fLayout);
        EXPECT_TRUE(Logged(std::string("show ") + c.fLayout));
        // Starting states: the panels are in (1), the HET display counts as shown (2) and no
        // self-destruct number is up (-1).
        EXPECT_EQ(ui.GetSlideState(), 1);
        EXPECT_EQ(ui.GetHETState(), 2);
        EXPECT_EQ(ui.GetSelfDestructShown(), -1);
        // Without a settings file both switches are on.
        EXPECT_EQ(fServices.fControls[0x10117], 1);
        EXPECT_EQ(fServices.fControls[0x10118], 1);
        EXPECT_EQ(fServices.fControls[0x1009B], 0);
    }
}

TEST_F(TacticalInterfaceTest, TheElementNamesTakeTheWidthSuffix)
{
    std::vector<std::string> area5;
    BattlePanels().fSchematics.fSetArea5SceneName = [&](const tString& name) { area5.push_back(Text(name)); };
    struct tCase {
        int32_t fWidth;
        const char* fSpeed;
        const char* fArea5;
    };
    // Just two suffixes exist: widths up to 640 take "640" and anything wider takes "800", so 641
    // and 1024 give the same names.
    for (const tCase& c : {tCase{640, "ShipSpeed640", "A5_WEAPONS640"}, tCase{641, "ShipSpeed800", "A5_WEAPONS800"},
                           tCase{1024, "ShipSpeed800", "A5_WEAPONS800"}}) {
        tTacticalInterface& ui = Make();
        ui.ApplyScreenWidthSuffix(c.fWidth);
        EXPECT_EQ(ui.GetElementName(tTacticalInterface::kShipSpeed), c.fSpeed) << c.fWidth;
        // Compares suffixes alone, by cutting 8 characters from the area 7 name and the 9 of
        // "ShipSpeed" from the expected one.
        EXPECT_EQ(ui.GetElementName(tTacticalInterface::kArea7Empty).substr(8), std::string(c.fSpeed).substr(9));
        EXPECT_EQ(area5.back(), c.fArea5);
    }
}

TEST_F(TacticalInterfaceTest, SetUpWaitsForTheShipAndHidesTheHETDisplay)
{
    tTacticalInterface& ui = Make();
    // Ticking without a ship is allowed and must leave the set-up undone, so that the first tick
    // with a ship does it.
    ui.Tick();
    ui.Tick();
    EXPECT_FALSE(ui.IsPlayerShipSetUp());
    fServices.fHasShip = true;
    ui.Tick();
    EXPECT_TRUE(ui.IsPlayerShipSetUp());
    EXPECT_EQ(ui.GetHETState(), 3);
    // Hidden means slid above the window, not closed: the top is at -70 here and at 30 once the
    // display has come down.
    EXPECT_EQ(fStage.fRects["HETBackground"].fTop, -70);
    EXPECT_TRUE(Logged("show HETGauge HETGauge in HETBackground"));
    EXPECT_TRUE(Logged("hide TacticalChat"));
    // Leaving the battle hides what the set-up showed.
    fStage.fLog.clear();
    // The destructor does the hiding, so the log is read after the reset, while the services are
    // still installed.
    fInterface.reset();
    for (const char* scene : {"ShipSpeed800", "Timers800", "HETBackground", "HETGauge", "TacticalChat"})
        EXPECT_TRUE(Logged(std::string("hide ") + scene)) << scene;
}

TEST_F(TacticalInterfaceTest, TheGameTimeAndTheEventTimer)
{
    struct tCase {
        int32_t fWidth;
        double fSeconds;
        const char* fText;
    };
    // Below a width of 800 the hours are dropped: 3725 seconds are 01:02:05, shown as 02:05 at
    // 799. NaN and negative times show zero. The huge value shows 14:07, which fits a cap at the
    // largest int32_t: 2147483647 seconds leave 847 past the last whole hour, that is 14 minutes
    // and 7 seconds.
    for (const tCase& c : {tCase{799, 3725.0, "02:05"}, tCase{800, 3725.0, "01:02:05"}, tCase{800, NAN, "00:00:00"},
                           tCase{640, 1e30, "14:07"}, tCase{640, -5.0, "00:00"}}) {
        fServices.fScreenWidth = c.fWidth;
        fStage.fBattleSeconds = c.fSeconds;
        tTacticalInterface& ui = Make();
        ui.Tick();
        EXPECT_EQ(Text(ui.GameTimeText().mGetText()), c.fText) << c.fWidth << " " << c.fSeconds;
    }
    fServices.fScreenWidth = 800;
    fServices.fReadClockRate = 2.0f;
    fStage.fBattleSeconds = 1.0;
    tTacticalInterface& ui = Make();
    // Sets the timer to 90 game seconds. At a clock rate of 2 the display divides by the rate and
    // reads 45 seconds.
    Event(0x10033, 90, {7, 8, 9});
    ui.Tick();
    EXPECT_EQ(Text(ui.EventTimeText().mGetText()), "00:00:45");
    // The timer runs on game time, so 95 is past its end at 90. Two more ticks follow, yet one
    // script event is expected: it fires once and carries the three data values of the event that
    // set it, padded with zeros.
    fStage.fGameSeconds = 95.0;
    fStage.fBattleSeconds = 2.0;
    ui.Tick();
    fStage.fBattleSeconds = 3.0;
    ui.Tick();
    EXPECT_EQ(Text(ui.EventTimeText().mGetText()), "00:00:00");
    ASSERT_EQ(fServices.fScriptEvents.size(), 1u);
    EXPECT_EQ(fServices.fScriptEvents[0].fEvent, 0x20);
    EXPECT_EQ(fServices.fScriptEvents[0].fValues, (std::array<int32_t, 5>{7, 8, 9, 0, 0}));
    // A negative time gives 0; adding while the timer is off sets it.
    Event(0x10033, -5);
    EXPECT_EQ(ui.GetEventTimer(), 0.0);
    Event(0x10034, 30);
    EXPECT_EQ(ui.GetEventTimer(), 30.0);
    // 30 less 100 would be negative, so the timer stops at 0.
    Event(0x10034, -100);
    EXPECT_EQ(ui.GetEventTimer(), 0.0);
}

// The target element's texts follow the player's target under their names: empty
// without one (whatever the services leave), the target's once chosen, empty again when
// it is gone; the names go with the interface.
TEST_F(TacticalInterfaceTest, TheTargetElementNamesTheTargetItsHullAndRange)
{
    // An object that isn't registered reads "(none)", which keeps it apart from one that is
    // registered with an empty text. The cast also gives null if the name stands for another type.
    const auto shown = [](const char* name) {
        const auto* value = dynamic_cast<const tValueI<tString>*>(AppConnector()->FindNamedObject(name));
        return value != nullptr ? Text(value->mGetText()) : std::string("(none)");
    };
    const auto texts = [&] {
        return std::vector<std::string>{shown(tTargetHudTexts::kNameName), shown(tTargetHudTexts::kClassName),
                                        shown(tTargetHudTexts::kRangeName)};
    };
    ASSERT_NE(AppConnector(), nullptr);
    tTacticalInterface& ui = Make();
    ui.Tick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", ""}));
    fStage.fHasTarget = true;
    fStage.fTarget = {"Riverstone", "Heavy Cruiser", "Range: 35.9"};
    ui.Tick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Riverstone", "Heavy Cruiser", "Range: 35.9"}));
    EXPECT_EQ(ui.TargetTexts(), fStage.fTarget);
    fStage.fHasTarget = false;
    ui.Tick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", ""}));
    fInterface.reset();
    EXPECT_EQ(texts(), (std::vector<std::string>{"(none)", "(none)", "(none)"}));
}

TEST_F(TacticalInterfaceTest, TheGroupsSlideOutAndInAndTheViewFollows)
{
    fServices.fView = {200, 0, 800, 600};
    tTacticalInterface& ui = Make();
    ui.Tick();
    // Placed after the first tick and before the slide, since the slider takes its start rectangle
    // when the slide begins.
    fStage.fRects["ShipSystems800"] = {10, 500, 110, 550};
    Event(0x10031);
    EXPECT_EQ(ui.GetSlideState(), 0);
    EXPECT_EQ(fServices.fControls[0x10031], 1);
    // Half of the slide's two seconds: the layout has gone -100 of its -200 and the ship systems
    // -50 of their -100, from 10 to -40.
    AdvanceMillis(1000.0);
    ui.Tick();
    EXPECT_EQ(fStage.fRects["tactical800x600"].fLeft, -100);
    EXPECT_EQ(fStage.fRects["ShipSystems800"].fLeft, -40);
    // A slide-in asked during the motion is dropped.
    Event(0x10031);
    EXPECT_EQ(ui.GetSlideState(), 0);
    AdvanceMillis(1000.0);
    // The first tick brings the scenes to their end positions; the second finds the sliders
    // finished, after which the view has widened to the left edge.
    ui.Tick();
    ui.Tick();
    EXPECT_FALSE(ui.IsSliding());
    EXPECT_EQ(fStage.fRects["tactical800x600"].fLeft, -200);
    EXPECT_EQ(fStage.fRects["ShipSystems800"].fLeft, -90);
    EXPECT_EQ(ui.GetViewRect().fLeft, 0);
    Event(0x10031);
    EXPECT_EQ(ui.GetSlideState(), 1);
    AdvanceMillis(2000.0);
    ui.Tick();
    ui.Tick();
    EXPECT_EQ(fStage.fRects["tactical800x600"].fLeft, 0);
    EXPECT_EQ(ui.GetViewRect().fLeft, 200);
    // A slide-out asked during the motion is done once it ends; the film lock keeps them out.
    Event(0x10031);
    Event(0x10031);
    ui.LockPanelsOut();
    AdvanceMillis(2000.0);
    ui.Tick();
    ui.Tick();
    EXPECT_EQ(ui.GetSlideState(), 0);
    // The motion is over by now, so the refusal comes from the lock. Without it a slide-in from
    // rest succeeds, as the second toggle above showed.
    ui.SlideIn();
    EXPECT_EQ(ui.GetSlideState(), 0);
}

// From the first frames, before any slide, the view stands right of the panels and ends
// above the speed element at the window's bottom.
TEST_F(TacticalInterfaceTest, TheViewStandsRightOfThePanelsAndAboveTheSpeedElement)
{
    fServices.fView = {0, 0, 800, 600};
    fServices.fHasShip = true;
    fStage.fRects["ShipSpeed800"] = {200, 560, 350, 600};
    tTacticalInterface& ui = Make();
    ui.Tick();
    ui.Tick();
    EXPECT_FALSE(ui.IsSliding());
    const tWindowRect& view = ui.GetViewRect();
    // The bottom, 560, is the top of the speed element placed above, not the window's 600.
    EXPECT_EQ((std::array<int32_t, 4>{view.fLeft, view.fTop, view.fRight, view.fBottom}),
              (std::array<int32_t, 4>{200, 0, 800, 560}));
}

// The status elements keep to the window's edges: the row along the bottom, the alert,
// time and target elements at the right; in a window of their own size they stay where
// their scenes put them. The view ends above the row.
TEST_F(TacticalInterfaceTest, TheStatusElementsStandAtTheWindowsBottomAndRightEdges)
{
    using tRect = std::array<int32_t, 4>;
    struct tCase {
        int32_t fWidth, fHeight;
        const char* fSuffix;
        tRect fSpeed, fCapacitor, fAlert, fTarget, fTimers;
        int32_t fViewBottom;
    };
    const tRect speed800{200, 560, 350, 600}, capacitor800{650, 560, 800, 600}, alert800{500, 40, 650, 80},
        target800{650, 80, 800, 120}, timers800{650, 40, 800, 80};
    // Offsets are the window's size less the layout's own. At 1024x768 that is 224 and 168: the
    // bottom row moves down, from 560 to 728, and keeps its x, while the right-hand elements move
    // right, from 500 to 724, and keep their y. At 640x480 both offsets are 0, so nothing moves,
    // not even the capacitor, whose right edge of 680 lies past the window.
    for (const tCase& c : {tCase{800, 600, "800", speed800, capacitor800, alert800, target800, timers800, 560},
                           tCase{1024,
                                 768,
                                 "800",
                                 {200, 728, 350, 768},
                                 {650, 728, 800, 768},
                                 {724, 40, 874, 80},
                                 {874, 80, 1024, 120},
                                 {874, 40, 1024, 80},
                                 728},
                           tCase{640,
                                 480,
                                 "640",
                                 {200, 448, 320, 480},
                                 {560, 448, 680, 480},
                                 {400, 32, 520, 64},
                                 {520, 64, 640, 96},
                                 {520, 32, 640, 64},
                                 448}}) {
        SCOPED_TRACE(std::to_string(c.fWidth) + "x" + std::to_string(c.fHeight));
        fServices.fScreenWidth = c.fWidth;
        fServices.fScreenHeight = c.fHeight;
        fServices.fView = {0, 0, c.fWidth, c.fHeight};
        fServices.fHasShip = true;
        const std::string suffix = c.fSuffix;
        const bool small = suffix == "640";
        fStage.fRects.clear();
        fStage.fRects["ShipSpeed" + suffix] = small ? tWindowRect{200, 448, 320, 480} : tWindowRect{200, 560, 350, 600};
        fStage.fRects["LumenarCapacitor" + suffix] =
            small ? tWindowRect{560, 448, 680, 480} : tWindowRect{650, 560, 800, 600};
        fStage.fRects["Alert" + suffix] = small ? tWindowRect{400, 32, 520, 64} : tWindowRect{500, 40, 650, 80};
        fStage.fRects["TargetHealth" + suffix] = small ? tWindowRect{520, 64, 640, 96} : tWindowRect{650, 80, 800, 120};
        fStage.fRects["Timers" + suffix] = small ? tWindowRect{520, 32, 640, 64} : tWindowRect{650, 40, 800, 80};
        tTacticalInterface& ui = Make();
        ui.Tick();
        // A second tick must not add the offset again: the alert stays at 724 in the wide case.
        ui.Tick();
        const auto rect = [&](const std::string& name) {
            const tWindowRect& r = fStage.fRects[name + suffix];
            return tRect{r.fLeft, r.fTop, r.fRight, r.fBottom};
        };
        EXPECT_EQ(rect("ShipSpeed"), c.fSpeed);
        EXPECT_EQ(rect("LumenarCapacitor"), c.fCapacitor);
        EXPECT_EQ(rect("Alert"), c.fAlert);
        EXPECT_EQ(rect("TargetHealth"), c.fTarget);
        EXPECT_EQ(rect("Timers"), c.fTimers);
        EXPECT_EQ(ui.GetViewRect().fBottom, c.fViewBottom);
        fInterface.reset();
    }
}

// The fleet panel's command hides the alert element and shows it again, at its cast
// places: in a window wider than 800 it stands at the window's right edge again.
TEST_F(TacticalInterfaceTest, TheAlertElementShownAgainForTheFleetPanelStandsAtTheWindowsEdge)
{
    fServices.fScreenWidth = 1280;
    fServices.fScreenHeight = 800;
    fServices.fView = {0, 0, 1280, 800};
    fServices.fHasShip = true;
    // With a cast rectangle, a show puts the alert back at 500, so the later check holds only if
    // the interface moves it again. Without one the fake would keep the moved position and the
    // check would prove nothing.
    fStage.fCastRects["Alert800"] = tWindowRect{500, 40, 650, 80};
    tTacticalInterface& ui = Make();
    ui.Tick();
    ui.Tick();
    const auto alert = [&] {
        const tWindowRect& r = fStage.fRects["Alert800"];
        return std::array<int32_t, 4>{r.fLeft, r.fTop, r.fRight, r.fBottom};
    };
    // 1280 less 800 gives an offset of 480, so 500 becomes 980 and 650 becomes 1130.
    EXPECT_EQ(alert(), (std::array<int32_t, 4>{980, 40, 1130, 80}));
    Event(0x10114);
    EXPECT_TRUE(Logged("hide Alert800"));
    EXPECT_EQ(alert(), (std::array<int32_t, 4>{980, 40, 1130, 80}));
}

TEST_F(TacticalInterfaceTest, TheHETDisplayShowsAboveTheThreshold)
{
    fServices.fHasShip = true;
    tTacticalInterface& ui = Make();
    ui.Tick();
    ASSERT_EQ(ui.GetHETState(), 3);
    fStage.fHET = 0.5f;
    ui.Tick();
    // The state changes as soon as the slide starts; the position follows once time has passed.
    EXPECT_EQ(ui.GetHETState(), 2);
    AdvanceMillis(2000.0);
    ui.Tick();
    ui.Tick();
    EXPECT_EQ(fStage.fRects["HETBackground"].fTop, 30);
}

TEST_F(TacticalInterfaceTest, PanelCommandsSwitchPanels)
{
    fServices.fHasShip = true;
    tTacticalInterface& ui = Make();
    ui.Tick();
    ui.Tick();
    // Once the ship is set up, the panel of 0x1010B is made without any command.
    EXPECT_EQ(fPanelLog, (std::vector<std::string>{"1010B make"}));
    EXPECT_TRUE(Logged("radio officerbutton800 1"));
    fPanelLog.clear();
    // A kept fleet panel is hidden when another takes over and shown again later, with no second
    // "make". The ordinary panel 0x1010B is deleted and rebuilt each time.
    ui.SetFleetPanelKept(true);
    Event(0x10114);
    Event(0x1010B);
    Event(0x10114);
    EXPECT_EQ(fPanelLog, (std::vector<std::string>{"1010B delete", "10114 make", "10114 hide", "1010B make",
                                                   "1010B delete", "10114 show"}));
    // The radio choice is the command's distance from 0x1010B plus 1: 0x10114 is 9 further on,
    // which gives 10.
    EXPECT_TRUE(Logged("radio officerbutton800 10"));
    EXPECT_TRUE(Logged("hide Alert800"));
    fPanelLog.clear();
    // With the flag off the fleet panel is deleted on leaving. Panel 0x10113 is hidden all the
    // same, so its keeping doesn't depend on this flag.
    ui.SetFleetPanelKept(false);
    Event(0x10113);
    Event(0x1010C);
    EXPECT_EQ(fPanelLog, (std::vector<std::string>{"10114 delete", "10113 make", "10113 hide", "1010C make"}));
    // No switch while the panels are out; other events reach the panel.
    fPanelLog.clear();
    ui.SlideOut();
    // The command is remembered although no panel is made, and the event after it still reaches
    // the old panel, 0x1010C.
    Event(0x1010D);
    EXPECT_EQ(ui.GetLastPanelCommand(), 0x1010Du);
    Event(0x10500);
    EXPECT_EQ(fPanelLog, (std::vector<std::string>{"1010C event 66816"}));
}

TEST_F(TacticalInterfaceTest, SelfDestructDeepScanAndProbe)
{
    fServices.fHasShip = true;
    tTacticalInterface& ui = Make();
    ui.Tick();
    Event(0x1003B);
    EXPECT_EQ(ui.GetSelfDestructShown(), 5);
    // Three ticks give two number texts, 5 and 4: a text is spoken when the number changes, not on
    // every tick.
    for (float countdown : {0.45f, 0.42f, 0.30f}) {
        fStage.fCountdown = countdown;
        ui.Tick();
    }
    std::vector<std::string> expected = {"SelfDestruct#0 default", "ProgDestruct#0:5 default",
                                         "ProgDestruct#0:4 default"};
    EXPECT_EQ(fServices.fTexts, expected);
    EXPECT_TRUE(Logged("voice 7"));
    // The service still answers true here, so the NaN itself has to clear the number.
    fStage.fCountdown = NAN;
    ui.Tick();
    EXPECT_EQ(ui.GetSelfDestructShown(), -1);
    // NaN is not below zero, so the fake's toggle goes to -1, and it takes the second event to
    // start the countdown again.
    Event(0x1003B);  // toggles it off
    Event(0x1003B);
    fStage.fCountdown = 0.5f;
    Event(0x1003A);
    Event(0x1003C);
    fStage.fProbeReady = false;
    Event(0x1003C);
    // Two events from two toggles, one scan and two probe requests: the toggles send none, and
    // neither does the probe that isn't ready.
    ASSERT_EQ(fServices.fScriptEvents.size(), 2u);
    EXPECT_EQ(fServices.fScriptEvents[0].fEvent, 0x100);
    EXPECT_EQ(fServices.fScriptEvents[0].fValues[1], 1);
    EXPECT_EQ(fServices.fScriptEvents[1].fEvent, 0x400);
    EXPECT_EQ(fServices.fScriptEvents[1].fValues[1], 77);
    fServices.fHasShip = false;
    Event(0x1011C);
    EXPECT_TRUE(Logged("session ship"));
}

TEST_F(TacticalInterfaceTest, TheChatLineSendsItsTextOnce)
{
    tTacticalInterface& ui = Make();
    ui.Tick();
    // The key map exists after this poll; the test needs it to toggle the chat flag.
    PollHeldKeyBindings();
    ASSERT_NE(GetBattleKeyMap(), nullptr);
    ui.SetTeamChat(true);
    GetBattleKeyMap()->ToggleFlag();
    ui.Tick();
    EXPECT_TRUE(ui.IsChatShown());
    EXPECT_EQ(Text(ui.ChatText().mGetText()), "/team ");
    // Replaces the whole line, "/team " included. The message arrives as plain "hello", so the
    // prefix is just the opening text and isn't added on sending.
    ui.SetChatText("hello");
    GetBattleKeyMap()->ToggleFlag();
    ui.Tick();
    // A further tick with the line closed must not send the text again.
    ui.Tick();
    GetBattleKeyMap()->ToggleFlag();
    ui.Tick();
    // Closing the line on an empty text sends nothing, which leaves "hello" as the one message.
    ui.SetChatText("");
    GetBattleKeyMap()->ToggleFlag();
    ui.Tick();
    EXPECT_EQ(fStage.fChats, (std::vector<std::string>{"hello"}));
}

TEST_F(TacticalInterfaceTest, EventsGoToArea6ThenTheSchematicsThenThePanel)
{
    std::vector<std::string> offered;
    tBattlePanelRegistry& panels = BattlePanels();
    bool area6Takes = false, schematicsTake = false;
    panels.fArea6.fArea6HandleEvent = [&](const tGameEvent&) {
        offered.push_back("area 6");
        return area6Takes;
    };
    panels.fSchematics.fEvent = [&](const tGameEvent&) {
        offered.push_back("schematics");
        return schematicsTake;
    };
    int32_t multiPanels = 0;
    panels.fArea6.fShowArea6MultiPanel = [&] { ++multiPanels; };
    fServices.fHasShip = true;
    tTacticalInterface& ui = Make();
    ui.Tick();
    ui.Tick();
    fPanelLog.clear();
    Event(0x10500);
    area6Takes = true;
    Event(0x10500);
    area6Takes = false;
    schematicsTake = true;
    Event(0x10500);
    // The first event is refused twice and goes on to the panel, the second stops at area 6 and
    // the third at the schematics. Hence one panel entry for three events.
    EXPECT_EQ(offered, (std::vector<std::string>{"area 6", "schematics", "area 6", "area 6", "schematics"}));
    EXPECT_EQ(fPanelLog, (std::vector<std::string>{"1010B event 66816"}));
    // Without a ship area 6 is not asked.
    offered.clear();
    fServices.fHasShip = false;
    Event(0x10500);
    EXPECT_EQ(offered, (std::vector<std::string>{"schematics"}));
    // A new player ship rebuilds area 6 once.
    fServices.fHasShip = true;
    // A changed ship id marks the new ship. The count covers the whole test, so 1 also shows that
    // the first ship's set-up didn't call this hook and that the second tick didn't repeat it.
    fServices.fShipId = 101;
    ui.Tick();
    ui.Tick();
    EXPECT_EQ(multiPanels, 1);
}

TEST_F(TacticalInterfaceTest, TemplateRowsAndPreloadsAreShownOnceAndHiddenAtTheEnd)
{
    // The second row has no template and ends the showing, so the third is not shown even though
    // it has one.
    BattlePanels().fTemplates.fRows = {
        {"A3_HELM", "A3_TEMPLATE", {"A3_HELM_1", "", ""}}, {"A3_NONE", "", {}}, {"A3_AFTER", "A3_TEMPLATE", {}}};
    std::vector<std::string> owners;
    BattlePanels().fTakeOwners = [&](const tString& scene) { owners.push_back(Text(scene)); };
    fServices.fView = {200, 0, 800, 600};
    tTacticalInterface& ui = Make();
    ui.LoadLayout();
    ui.LoadLayout();
    EXPECT_EQ(std::count(fStage.fLog.begin(), fStage.fLog.end(), "show A3_HELM A3_TEMPLATE in tactical800x600"), 1);
    EXPECT_TRUE(Logged("show A3_HELM_1 A3_TEMPLATE in A3_HELM"));
    EXPECT_FALSE(Logged("show A3_AFTER A3_TEMPLATE in tactical800x600")) << "the table ends at a row without template";
    EXPECT_TRUE(Logged("show A3_SECURITY A3_TEMPLATE in tactical800x600"));
    EXPECT_EQ(owners.size(), 12u);
    // Loaded and concealed for the panels to reveal, never closed while the battle runs.
    for (const char* scene : {"A3_HELM", "A3_WEAPONS", "A3_SECURITY", "A6_SHIELDS", "A3_FIGHTERS"}) {
        EXPECT_TRUE(Logged(std::string("conceal ") + scene)) << scene;
        EXPECT_FALSE(Logged(std::string("hide ") + scene)) << scene;
    }
    fStage.fLog.clear();
    // Cleared so that the list holds just what the destructor sets: the view as it was before the
    // interface was made.
    fServices.fViewportsSet.clear();
    fInterface.reset();
    // Every row of the table is closed at the end, with the other preloaded scenes.
    const std::vector<std::string> closed = {"hide tactical800x600", "hide A3_HELM",
                                             "hide A3_WEAPONS",      "hide A3_ALLWEAPONS",
                                             "hide A3_SECURITY",     "hide A3_SECURITY_CAPTURE",
                                             "hide A6_SHUTTLE",      "hide A6_TRANSPORTER",
                                             "hide A6_SHIELDS",      "hide A3_FLEET",
                                             "hide A3_ENGINEER",     "hide A3_DEFENSE",
                                             "hide A3_FIGHTERS",     "hide A3_ShuttleConversion",
                                             "hide A3_NONE",         "hide A3_AFTER"};
    // The whole log is compared, so the order counts too. The two rows that were never shown are
    // hidden as well, while the child A3_HELM_1 gets no line of its own.
    EXPECT_EQ(fStage.fLog, closed);
    EXPECT_EQ(fServices.fViewportsSet, (std::vector<tWindowRect>{{200, 0, 800, 600}}));
}

TEST_F(TacticalInterfaceTest, TheOfficerButtonOfTheWidthIsSelectedWhenItExists)
{
    fServices.fScreenWidth = 1024;
    fStage.fRadios.insert("officerbutton1024");
    fServices.fHasShip = true;
    Make();
    fInterface->Tick();
    fInterface->Tick();
    Event(0x1010F);
    EXPECT_TRUE(Logged("radio officerbutton1024 1"));
    // 0x1010F is 4 past 0x1010B, which makes it choice 5, sent to the button of the screen's width
    // and not to the 800 one.
    EXPECT_TRUE(Logged("radio officerbutton1024 5"));
    EXPECT_FALSE(Logged("radio officerbutton800 5"));
}

TEST_F(TacticalInterfaceTest, AMissingFactoryShowsNoPanel)
{
    // Removes the stub factories installed by SetUp, so no code can make a panel.
    ResetBattlePanelsForTesting();
    fServices.fHasShip = true;
    tTacticalInterface& ui = Make();
    ui.Tick();
    ui.Tick();
    Event(0x10114);
    // With no current panel the event has nowhere to go and must pass without dereferencing null.
    // The command before it is remembered all the same.
    Event(0x10500);
    EXPECT_EQ(ui.GetCurrentPanel(), nullptr);
    EXPECT_EQ(ui.GetLastPanelCommand(), 0x10114u);
}

TEST_F(TacticalInterfaceTest, TheBattleScreenDrivesItsInterface)
{
    std::vector<std::string> orders;
    BattlePanels().fOrderToPoint = [&](tBattlePanel&, const tVector3& point) {
        orders.push_back(std::to_string(static_cast<int32_t>(point.fX)) + "," +
                         std::to_string(static_cast<int32_t>(point.fY)));
    };
    // Has the battle state build the real interface, which this test then reaches through the
    // queue and whole frames instead of direct calls.
    fServices.fRealInterface = true;
    fServices.fGameRunning = true;
    fServices.fHasShip = true;
    fServices.fView = {0, 0, 800, 600};
    EnterBattle();
    auto* ui = State().mInterface();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(Logged("show tactical800x600")) << "the layout loads on entering";
    Frame();
    Frame();
    Queue(0x10114);
    Frame();
    // Both events go through in one frame: the point reaches the order hook with its coordinates
    // and the panels slide out. The last panel command stays 0x10114, since neither event selects
    // a panel.
    Queue(0x1002B, 0, 400, 300);
    Queue(0x10031);
    Frame();
    EXPECT_EQ(orders, (std::vector<std::string>{"400,300"}));
    EXPECT_EQ(ui->GetSlideState(), 0);
    EXPECT_EQ(ui->GetLastPanelCommand(), 0x10114u);
}

}  // namespace nTacticalInterfaceTest
