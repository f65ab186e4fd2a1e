#include "Vantor/UI/App/Application.h"

#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "platform/CrtRand.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/PrivateDisplayTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/WindowEventTestSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An application whose idle passes run a script: step i runs fSteps[i]; past the
// last step idle returns false.
class tScriptApp : public tApplication {
public:
    bool mInit() override
    {
        ++fInits;
        return fInitResult;
    }
    bool mShutdown() override
    {
        ++fShutdowns;
        if (fOnShutdown)
            fOnShutdown();
        return true;
    }
    void mOnUnhandledException() override { ++fUnhandled; }
    void mGetWindowClass(char* buffer) override { std::snprintf(buffer, kTextSize, "%s", fClass.c_str()); }
    void mGetWindowTitle(char* buffer) override { std::snprintf(buffer, kTextSize, "%s", fTitle.c_str()); }
    int32_t mGetWindowWidth() override { return fWidth; }
    int32_t mGetWindowHeight() override { return fHeight; }
    bool mOnPaint() override
    {
        if (fLogPaint)
            fLog.push_back("paint");
        return true;
    }
    bool mUsesRawKeys() override { return fRaw; }
    bool mOnKeyDown(int32_t code) override
    {
        fLog.push_back("down " + std::to_string(code));
        return true;
    }
    bool mOnChar(int32_t code) override
    {
        fLog.push_back("char " + std::to_string(code));
        return true;
    }
    bool mOnKey(int32_t code) override
    {
        fLog.push_back("key " + std::to_string(code));
        return true;
    }
    bool mOnMouse(int32_t x, int32_t y, uint32_t flags, int32_t button) override
    {
        fLog.push_back("mouse " + std::to_string(button) + " " + std::to_string(flags) + " " + std::to_string(x) + "," +
                       std::to_string(y));
        if (fOnMouse)
            fOnMouse();
        return true;
    }
    bool mRunsWhenInactive() override { return fRunsWhenInactive; }
    void mOnActivate(bool active) override
    {
        if (fLogActivation)
            fLog.push_back(active ? "active" : "inactive");
        if (fOnActivate)
            fOnActivate(active);
    }
    bool mIdle() override
    {
        ++fIdles;
        if (fLogIdle)
            fLog.push_back("idle");
        if (fStep >= fSteps.size())
            return false;
        fSteps[fStep++]();
        return true;
    }
    int32_t mGetRunLoopKind() override { return fKind; }

    std::string fClass = "QvTestApp";
    std::string fTitle = "Application test";
    int32_t fWidth = 320;
    int32_t fHeight = 200;
    bool fRaw = true;
    // Other tests' windows on the shared display may take the focus at any time; only the
    // tests of the inactive wait (which set this) may stop running when it goes.
    bool fRunsWhenInactive = true;
    bool fInitResult = true;
    int32_t fKind = 1;
    std::vector<std::function<void()>> fSteps;
    std::function<void()> fOnShutdown;
    std::function<void()> fOnMouse;
    std::function<void(bool)> fOnActivate;
    bool fLogIdle = false;
    // Off by default: other tests' windows on the shared display may move the focus.
    bool fLogActivation = false;
    bool fLogPaint = false;
    size_t fStep = 0;
    int fInits = 0, fShutdowns = 0, fUnhandled = 0, fIdles = 0;
    std::vector<std::string> fLog;
};

tScriptApp* gApp = nullptr;
tApplication* Accessor()
{
    return gApp;
}

// The scripted message box: records every box and answers OK.
class tRecordingBoxes : public nPlatform::tMessageBoxShower {
public:
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        fBoxes.push_back(request);
        return nPlatform::kAnswerOk;
    }
    std::vector<nPlatform::tMessageBoxRequest> fBoxes;
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetApplicationState();
        setenv("XDG_RUNTIME_DIR", fFolder.Path().c_str(), 1);
        gApp = &fApp;
        SetApplicationAccessor(Accessor);
    }
    void TearDown() override
    {
        gApp = nullptr;
        nPlatform::SetMessageBoxShower(nullptr);
        nSurface::SetInstanceSettingsQuery(nullptr);
    }
    uint32_t WindowId() const { return tApplication::GetMainWindow()->Id(); }

    // Runs the app with one step that pushes events and one that ends it.
    std::vector<std::string> RunWithEvents(const std::function<void(uint32_t)>& push)
    {
        fApp.fSteps = {[&] {
                           fApp.fLog.clear();
                           push(WindowId());
                       },
                       [] {}};
        EXPECT_EQ(RunApplication("", 1), 0);
        return fApp.fLog;
    }

    nPlatform::tTestFolder fFolder;
    tScriptApp fApp;
};

struct tLoopCase {
    int32_t fKind;
    bool fGuarded;
};
void PrintTo(const tLoopCase& c, std::ostream* os)
{
    *os << "kind " << c.fKind;
}

class RunLoopKind : public ApplicationTest, public testing::WithParamInterface<tLoopCase> {};

TEST_P(RunLoopKind, SelectsTheLoopThatCatchesEverythingOrOnlyTheQuit)
{
    fApp.fKind = GetParam().fKind;
    fApp.fSteps = {[] { throw std::runtime_error("boom"); }};
    if (GetParam().fGuarded) {
        EXPECT_EQ(RunApplication("", 1), 1);
        EXPECT_EQ(fApp.fUnhandled, 1);
    } else {
        EXPECT_THROW(RunApplication("", 1), std::runtime_error);
        EXPECT_EQ(fApp.fUnhandled, 0);
    }
    EXPECT_EQ(fApp.fShutdowns, GetParam().fGuarded ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunLoopKind,
                         testing::Values(tLoopCase{1, false}, tLoopCase{0, true}, tLoopCase{2, true},
                                         tLoopCase{-1, true}),
                         [](const testing::TestParamInfo<tLoopCase>& info) {
                             return info.param.fKind < 0 ? "Minus" + std::to_string(-info.param.fKind)
                                                         : "Kind" + std::to_string(info.param.fKind);
                         });

TEST_F(ApplicationTest, PlainLoopReturnsTheQuitCodeAndShutsDownOnce)
{
    fApp.fSteps = {[] {
        RunShutdownStep();
        ThrowApplicationQuit(7);
    }};
    EXPECT_EQ(RunApplication("", 1), 7);
    EXPECT_EQ(fApp.fShutdowns, 1);
    EXPECT_EQ(ShutdownCount(), 2u);
}

TEST_F(ApplicationTest, GuardedLoopTreatsTheQuitLikeAnyException)
{
    fApp.fKind = 0;
    fApp.fSteps = {[] { ThrowApplicationQuit(7); }};
    EXPECT_EQ(RunApplication("", 1), 1);
    EXPECT_EQ(fApp.fUnhandled, 1);
    EXPECT_EQ(fApp.fShutdowns, 1);
}

TEST_F(ApplicationTest, QuitThrownFromShutdownIsAbsorbed)
{
    fApp.fOnShutdown = [] { ThrowApplicationQuit(3); };
    EXPECT_EQ(RunApplication("", 1), 0);
    EXPECT_EQ(fApp.fShutdowns, 1);
}

TEST_F(ApplicationTest, NoApplicationOrFailedInitGivesMinusOne)
{
    gApp = nullptr;
    EXPECT_EQ(RunApplication("", 1), -1);
    gApp = &fApp;
    fApp.fInitResult = false;
    EXPECT_EQ(RunApplication("", 1), -1);
    EXPECT_EQ(fApp.fInits, 1);
    EXPECT_EQ(fApp.fIdles, 0);
}

TEST_F(ApplicationTest, WindowHasTheAskedSizeAndOnlyTheProgramResizesIt)
{
    fApp.fWidth = 352;
    fApp.fHeight = 288;
    int32_t width = 0, height = 0;
    bool resizable = true;
    std::vector<bool> results;
    fApp.fSteps = {[&] {
        nPlatform::tWindow* window = tApplication::GetMainWindow();
        ASSERT_NE(window, nullptr);
        window->GetClientSize(width, height);
        resizable = window->IsUserResizable();
        results = {fApp.mSetClientSize(0, 10), fApp.mSetClientSize(10, 0), fApp.mSetClientSize(400, 300)};
    }};
    EXPECT_EQ(RunApplication("", 1), 0);
    EXPECT_EQ(width, 352);
    EXPECT_EQ(height, 288);
    EXPECT_FALSE(resizable);
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(fApp.mGetClientWidth(), 400);
    EXPECT_EQ(fApp.mGetClientHeight(), 300);
}

struct tKeyCase {
    const char* fKey;
    int32_t fCode;
};
void PrintTo(const tKeyCase& c, std::ostream* os)
{
    *os << c.fKey;
}

class RawKey : public ApplicationTest, public testing::WithParamInterface<tKeyCase> {};

TEST_P(RawKey, ArrivesAsItsEngineCode)
{
    int32_t keycode = nTesting::KeycodeOf(GetParam().fKey);
    ASSERT_NE(keycode, 0) << GetParam().fKey;
    auto log = RunWithEvents([&](uint32_t id) {
        nTesting::PushKey(id, keycode, true);
        nTesting::PushKey(id, keycode, false);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"down " + std::to_string(GetParam().fCode)}));
}

INSTANTIATE_TEST_SUITE_P(Keys, RawKey,
                         testing::Values(tKeyCase{"PageUp", 256}, tKeyCase{"Delete", 265}, tKeyCase{"F1", 266},
                                         tKeyCase{"F10", 275}, tKeyCase{"F12", 277}, tKeyCase{"Left Shift", 278},
                                         tKeyCase{"Keypad 0", 284}, tKeyCase{"Keypad /", 299}, tKeyCase{"A", 'A'},
                                         tKeyCase{"5", '5'}),
                         [](const testing::TestParamInfo<tKeyCase>& info) {
                             std::string name;
                             for (const char* p = info.param.fKey; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name + "_" + std::to_string(info.param.fCode);
                         });

TEST_F(ApplicationTest, CookedModeTakesOnlyFunctionAndMovementKeysFromKeyDown)
{
    fApp.fRaw = false;
    auto log = RunWithEvents([](uint32_t id) {
        nTesting::PushKey(id, nTesting::KeycodeOf("F1"), true);
        nTesting::PushKey(id, nTesting::KeycodeOf("Delete"), true);
        nTesting::PushKey(id, nTesting::KeycodeOf("Left Shift"), true);
        nTesting::PushKey(id, nTesting::KeycodeOf("Keypad 0"), true);
        nTesting::PushKey(id, nTesting::KeycodeOf("A"), true);
        nTesting::PushText(id, "a");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"key 266", "key 265", "key 97"}));
}

struct tControlKeyCase {
    const char* fName;
    bool fRaw;
    std::vector<std::string> fLog;
};
void PrintTo(const tControlKeyCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ControlKeys : public ApplicationTest, public testing::WithParamInterface<tControlKeyCase> {};

// Backspace, Tab, Enter and Escape type no text: their character comes with the key.
TEST_P(ControlKeys, AlsoArriveAsTheirCharacter)
{
    fApp.fRaw = GetParam().fRaw;
    auto log = RunWithEvents([](uint32_t id) {
        for (const char* name : {"Backspace", "Tab", "Return", "Escape"})
            nTesting::PushKey(id, nTesting::KeycodeOf(name), true);
    });
    EXPECT_EQ(log, GetParam().fLog);
}

INSTANTIATE_TEST_SUITE_P(Modes, ControlKeys,
                         testing::Values(tControlKeyCase{"Cooked", false, {"key 8", "key 9", "key 13", "key 27"}},
                                         tControlKeyCase{"Raw",
                                                         true,
                                                         {"down 8", "char 8", "down 9", "char 9", "down 13", "char 13",
                                                          "down 27", "char 27"}}),
                         [](const testing::TestParamInfo<tControlKeyCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(ApplicationTest, AltCombinationsOtherThanAltF10NeverArrive)
{
    auto log = RunWithEvents([](uint32_t id) {
        nTesting::PushKey(id, nTesting::KeycodeOf("Left Alt"), true, nPlatform::kHeldAlt);
        nTesting::PushKey(id, nTesting::KeycodeOf("X"), true, nPlatform::kHeldAlt);
        nTesting::PushText(id, "x");
        nTesting::PushKey(id, nTesting::KeycodeOf("F10"), true, nPlatform::kHeldAlt);
        nTesting::PushKey(id, nTesting::KeycodeOf("Left Alt"), false);
        nTesting::PushKey(id, nTesting::KeycodeOf("X"), true);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"down 275", "down 88"}));
}

TEST_F(ApplicationTest, OnceQuittingInputAndPaintNoLongerReachTheApplication)
{
    auto log = RunWithEvents([this](uint32_t id) {
        RunShutdownStep();
        nTesting::PushKey(id, nTesting::KeycodeOf("A"), true);
        nTesting::PushText(id, "a");
        nTesting::PushMouseMove(id, 3, 4);
        nTesting::PushWindowChange(id, nTesting::tWindowChange::kExposed);
        // Idle no longer runs: closing the window ends the loop.
        nTesting::PushWindowChange(id, nTesting::tWindowChange::kClose);
        fApp.fLogPaint = true;
        fApp.fLog.push_back("quitting");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"quitting"}));
    EXPECT_EQ(fApp.fShutdowns, 1);
}

// The window's close ends the loop as a quit does: the shutdown still has the window
// (and so a GL context on it), and the window goes after it.
TEST_F(ApplicationTest, ClosingTheWindowShutsDownBeforeTheWindowGoes)
{
    bool openAtShutdown = false;
    fApp.fOnShutdown = [&] { openAtShutdown = tApplication::GetMainWindow() != nullptr; };
    fApp.fSteps = {[this] { nTesting::PushWindowChange(WindowId(), nTesting::tWindowChange::kClose); }, [] {}};
    EXPECT_EQ(RunApplication("", 1), 0);
    EXPECT_EQ(fApp.fIdles, 1) << "the close did not end the loop";
    EXPECT_EQ(fApp.fShutdowns, 1);
    EXPECT_TRUE(openAtShutdown);
    EXPECT_EQ(tApplication::GetMainWindow(), nullptr);
}

struct tTextCase {
    const char* fName;
    const char* fUtf8;
    int32_t fCode;  // -1: nothing arrives
};
void PrintTo(const tTextCase& c, std::ostream* os)
{
    *os << c.fName;
}

class TextInput : public ApplicationTest, public testing::WithParamInterface<tTextCase> {};

TEST_P(TextInput, ArrivesInWindows1252OrNotAtAll)
{
    auto log = RunWithEvents([](uint32_t id) { nTesting::PushText(id, GetParam().fUtf8); });
    std::vector<std::string> expected;
    if (GetParam().fCode >= 0)
        expected.push_back("char " + std::to_string(GetParam().fCode));
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextInput,
                         testing::Values(tTextCase{"EAcute", "\xC3\xA9", 0xE9}, tTextCase{"Euro", "\xE2\x82\xAC", 0x80},
                                         tTextCase{"Letter", "q", 'q'},
                                         tTextCase{"OutsideCodePage", "\xE4\xB8\xAD", -1},
                                         tTextCase{"InvalidUtf8", "\xC3\x28", -1},
                                         tTextCase{"Overlong", "\xC0\xA9", -1}),
                         [](const testing::TestParamInfo<tTextCase>& info) { return std::string(info.param.fName); });

TEST_F(ApplicationTest, MouseCodesCarryTheHeldButtonsAndModifiers)
{
    fApp.fSteps = {[this] {
                       fApp.fLog.clear();
                       uint32_t id = WindowId();
                       nTesting::PushMouseButton(id, 10, 20, 1, true);
                       nTesting::PushMouseButton(id, 10, 20, 1, false);
                       nTesting::PushMouseButton(id, 10, 20, 1, true, 2);
                       nTesting::PushMouseButton(id, 10, 20, 1, false, 2);
                       nTesting::PushMouseButton(id, 1, 2, 2, true);
                       nTesting::PushMouseButton(id, 1, 2, 2, false);
                       nTesting::PushMouseButton(id, 1, 2, 2, true, 2);
                       nTesting::PushMouseButton(id, 1, 2, 3, true);
                       nTesting::PushMouseButton(id, 1, 2, 3, false);
                       nTesting::PushMouseButton(id, 1, 2, 3, true, 2);
                       nTesting::PushMouseMove(id, -5, -7, nPlatform::kHeldLeft | nPlatform::kHeldRight);
                   },
                   [this] {
                       // Ctrl and Shift held while the next event is handled.
                       nTesting::SetHeldModifiers(nPlatform::kHeldCtrl | nPlatform::kHeldShift);
                       nTesting::PushMouseMove(WindowId(), 8, 9, nPlatform::kHeldMiddle);
                   },
                   [] { nTesting::SetHeldModifiers(0); }};
    EXPECT_EQ(RunApplication("", 1), 0);
    // The second press of a double click is a press: the window takes no double clicks.
    EXPECT_EQ(fApp.fLog,
              (std::vector<std::string>{"mouse 2 1 10,20", "mouse 3 0 10,20", "mouse 2 1 10,20", "mouse 3 0 10,20",
                                        "mouse 5 2 1,2", "mouse 6 0 1,2", "mouse 5 2 1,2", "mouse 8 4 1,2",
                                        "mouse 9 0 1,2", "mouse 8 4 1,2", "mouse 1 5 -5,-7", "mouse 1 26 8,9"}));
}

TEST_F(ApplicationTest, CursorPositionWithoutAWindowIsZeroAndFalse)
{
    int32_t x = 5, y = 6;
    EXPECT_FALSE(GetCursorClientPos(&x, &y, nullptr));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(GetCursorClientPos(nullptr, &y, nullptr));
}

// On a display of its own: on the shared one, another test's window or scripted pointer
// moves the focus, and an activation that nobody pushed cuts the span counted here.
class Inactive : public ApplicationTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        std::string why;
        if (!nTesting::UsePrivateDisplay(&why))
            std::fprintf(stderr, "on the shared display: %s\n", why.c_str());
        ApplicationTest::SetUp();
    }
};

// While inactive, five mouse moves arrive one after the other; after the fifth the window
// is activated again. An application that runs while inactive gets the next move pushed
// from its idle pass, so the moves go on only if idle runs while inactive; one that waits
// gets it pushed from the mouse handler, and no idle pass may come between.
TEST_P(Inactive, IdleIsNotCalledUnlessTheApplicationRunsWhenInactive)
{
    fApp.fRunsWhenInactive = GetParam();
    int moves = 0;
    uint32_t id = 0;
    bool pending = false;
    bool reactivated = false;
    // Idle passes since the activation was pushed; -1 before. Bounds the wait should the
    // activation never be reported (the window already active through another change).
    int sinceActivation = -1;
    auto pushNext = [&] {
        if (moves < 5) {
            nTesting::PushMouseMove(id, moves, 0);
        } else if (sinceActivation < 0) {
            nTesting::PushWindowChange(id, nTesting::tWindowChange::kFocusGained);
            sinceActivation = 0;
        }
    };
    fApp.fOnMouse = [&] {
        ++moves;
        if (GetParam())
            pending = true;
        else
            pushNext();
    };
    // The window system's own focus-in of the new window comes late (SDL holds it back
    // for a moment); the pushed changes start once the window has it, so that it cannot
    // fall between them. Bounded, should it never come.
    const auto settleBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Latched: another test's window may take the focus again afterwards.
    fApp.fOnActivate = [&](bool active) {
        if (active && moves >= 5)
            reactivated = true;
    };
    fApp.fSteps = {[&] {
                       if (!tApplication::GetMainWindow()->IsFocused() && std::chrono::steady_clock::now() < settleBy) {
                           --fApp.fStep;
                           return;
                       }
                       fApp.fLog.clear();
                       fApp.fLogIdle = true;
                       fApp.fLogActivation = true;
                       id = WindowId();
                       nTesting::PushWindowChange(id, nTesting::tWindowChange::kFocusGained);
                       nTesting::PushWindowChange(id, nTesting::tWindowChange::kFocusLost);
                       nTesting::PushMouseMove(id, 0, 0);
                   },
                   // Repeats until the window is active again after the fifth move (or long after).
                   [&] {
                       if (pending) {
                           pending = false;
                           pushNext();
                       }
                       if (!reactivated && (sinceActivation < 0 || ++sinceActivation < 1000))
                           --fApp.fStep;
                   },
                   [] {}};
    EXPECT_EQ(RunApplication("", 1), 0);
    EXPECT_EQ(moves, 5);
    // The span is anchored on the first move: a focus change from another program's
    // window may be logged before the pushed ones.
    const auto& log = fApp.fLog;
    auto firstMove =
        std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("mouse", 0) == 0; });
    ASSERT_NE(firstMove, log.end());
    auto inactive = std::find(std::make_reverse_iterator(firstMove), log.rend(), "inactive").base();
    auto active = std::find(firstMove, log.end(), "active");
    ASSERT_NE(inactive, log.begin());
    ASSERT_NE(active, log.end());
    auto idles = std::count(inactive, active, "idle");
    if (GetParam())
        EXPECT_GE(idles, 4);
    else
        EXPECT_EQ(idles, 0);
    // Idle passes resume after the activation.
    EXPECT_GT(std::count(active, log.end(), "idle"), 0);
}

INSTANTIATE_TEST_SUITE_P(RunsWhenInactive, Inactive, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("Runs") : std::string("Waits");
});

// Set in the copy of the test program that RanInAFreshProgram starts.
constexpr const char* kFreshProgramVariable = "QV_SINGLE_INSTANCE_FRESH";

// Single instance: a first program holds the window until the test lets it go; a
// second one runs in another child with the scripted message box.
class SingleInstance : public ApplicationTest {
protected:
    // The children are forked from a copy of this program started afresh for the test,
    // which runs it and ends: a child forked from a program that has run an application
    // already (as the tests before do) would share that program's connection to the
    // display. True in this program once the copy has run the test; false in the copy.
    bool RanInAFreshProgram()
    {
        if (std::getenv(kFreshProgramVariable) != nullptr)
            return false;
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const nPlatform::tChildEnd end = nPlatform::RunThisProgramAgain(
            {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
            {{kFreshProgramVariable, "1"}});
        EXPECT_TRUE(end.mExitedWith(0)) << end.fExitCode << " signal " << end.fSignal;
        return true;
    }

    // Runs the app in a child: it tells the test once running and ends when told.
    std::unique_ptr<nPlatform::tChildProcess> StartFirst(const std::string& className)
    {
        fApp.fClass = className;
        // The second program's window may take the focus: this one goes on all the same.
        fApp.fRunsWhenInactive = true;
        auto child = std::make_unique<nPlatform::tChildProcess>([this](nPlatform::tChildLink& parent) {
            nPlatform::CrtSrand(static_cast<uint32_t>(::getpid()));
            fApp.fSteps = {[&] {
                parent.mSend('r');
                char byte;
                parent.mReceive(byte);
            }};
            return RunApplication("", 1);
        });
        char byte = 0;
        EXPECT_TRUE(child->mLink().mReceive(byte));
        return child;
    }

    // Exit code of a second program: 10 * (inits) + boxes shown, or 99 for another result than 0.
    nPlatform::tChildEnd RunSecond(const std::string& className)
    {
        fApp.fClass = className;
        // It has no steps, but a focus change on the shared display before its first idle
        // pass must not leave it waiting for an activation that never comes.
        fApp.fRunsWhenInactive = true;
        return nPlatform::RunInChild([this] {
            nPlatform::CrtSrand(static_cast<uint32_t>(::getpid()));
            tRecordingBoxes boxes;
            nPlatform::SetMessageBoxShower(&boxes);
            fApp.fSteps = {};
            if (RunApplication("", 1) != 0)
                return 99;
            for (const auto& box : boxes.fBoxes)
                if (box.fCaption != "Warning" || box.fText != "Application is running already!")
                    return 98;
            return fApp.fInits * 10 + static_cast<int>(boxes.fBoxes.size());
        });
    }
};

bool MultipleInstances()
{
    return false;
}

TEST_F(SingleInstance, ASecondProgramOfTheSameClassAndTitleShowsTheWarningAndReturnsZero)
{
    if (RanInAFreshProgram())
        return;
    auto first = StartFirst("QvSingle");
    EXPECT_TRUE(RunSecond("QvSingle").mExitedWith(1));
    first->mLink().mSend('q');
    EXPECT_TRUE(first->mWait().mExitedWith(0));
}

TEST_F(SingleInstance, WithTheInstanceSwitchOffBothRun)
{
    if (RanInAFreshProgram())
        return;
    nSurface::SetInstanceSettingsQuery(MultipleInstances);
    auto first = StartFirst("QvSingle");
    EXPECT_TRUE(RunSecond("QvSingle").mExitedWith(10));
    first->mLink().mSend('q');
    EXPECT_TRUE(first->mWait().mExitedWith(0));
}

TEST_F(SingleInstance, EmptyClassNamesGetANumberAndDoNotFindEachOther)
{
    if (RanInAFreshProgram())
        return;
    auto first = StartFirst("");
    EXPECT_TRUE(RunSecond("").mExitedWith(10));
    first->mLink().mSend('q');
    EXPECT_TRUE(first->mWait().mExitedWith(0));
    // In this process: the name is "ZPWApp" and a number.
    fApp.fClass = "";
    std::string name;
    fApp.fSteps = {[&] { name = ApplicationClassName(); }};
    EXPECT_EQ(RunApplication("", 1), 0);
    ASSERT_GT(name.size(), 6u);
    EXPECT_EQ(name.substr(0, 6), "ZPWApp");
    EXPECT_NE(name.find_first_of("0123456789", 6), std::string::npos);
}

TEST_F(SingleInstance, ALinkedLockFileIsNotFollowedAndTheProgramRuns)
{
    std::string path = nPlatform::tInstanceLock::PathFor("QvLinked\nApplication test");
    std::string target = fFolder / "target";
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    fApp.fClass = "QvLinked";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunApplication("", 1), 0);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fApp.fInits, 1);
    EXPECT_EQ(::access(target.c_str(), F_OK), -1);
    EXPECT_NE(written.find("symbolic link"), std::string::npos) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
}

}  // namespace
