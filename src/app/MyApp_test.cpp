/*
 * Checks tMyApp from outside by giving it a fake 3D application that logs the calls it receives
 * and can fail its start in a chosen way. The fixture supplies a folder with its own VQX.INI, a
 * sandbox with one counting part and sinks that collect the trace and error text. Tests then
 * compare the call log, the captured text and the number of part stops. The window tests run the
 * real application loop and do their work inside its frames, one step a frame. The pinning tests
 * use child processes, so the affinity of the test program stays untouched.
 */
#include "app/MyApp.h"

#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "Vantor/Base/Part/Part.h"
#include "app/ShellTrace.h"
#include "app/testing/ShellTestSupport.h"
#include "platform/CpuAffinity.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/Window.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The sinks are plain functions without a context argument, so what they collect has to be global;
// SetUp empties both strings.
std::string gTrace;
std::string gError;
void CaptureTrace(std::string_view text)
{
    gTrace += text;
}
void CaptureError(std::string_view text)
{
    gError += text;
}

// Points at the running test's call log. The fake writes through it without a null check, so it
// must be set before the application reaches the fake.
std::vector<std::string>* gCalls = nullptr;

// What the application object hands to the 3D application.
class tFake3D : public tVqxApp3d {
public:
    // How mInit ends. The thrown kinds each lead to a different handler in tMyApp::mInit, while
    // kFalse makes tMyApp raise its own located error.
    enum class tFailure { kNone, kFalse, kBinding, kStartup, kCString, kStandard, kAllocation, kSystem, kOther };

    explicit tFake3D(tFailure failure = tFailure::kNone) : fFailure(failure) {}

    bool mInit(tApplication*) override
    {
        // Logged before the failure is raised, so "init" appears in the log even when the start
        // throws.
        gCalls->push_back("init");
        switch (fFailure) {
        case tFailure::kNone:
            return true;
        case tFailure::kFalse:
            return false;
        case tFailure::kBinding:
            throw tPart::tPartBindingException();
        case tFailure::kStartup:
            throw tPart::tPartStartupException();
        case tFailure::kCString:
            throw "no cursors";
        case tFailure::kStandard:
            throw std::runtime_error("bad table");
        case tFailure::kAllocation:
            throw std::bad_alloc();
        case tFailure::kSystem:
            throw std::system_error(std::make_error_code(std::errc::permission_denied), "open");
        case tFailure::kOther:
            // An int matches none of the typed handlers and so reaches the catch-all.
            throw 42;
        }
        return true;
    }
    void mShutdown() override { gCalls->push_back("shutdown"); }
    // With frame steps, each frame runs the next one and the frames end after the last.
    bool mFrame() override
    {
        gCalls->push_back("frame");
        if (!fSteps)
            return true;
        // With seven steps, frames one to seven each run a step and answer true; the eighth
        // answers false, which mIdle passes on.
        if (fStep >= fSteps->size())
            return false;
        (*fSteps)[fStep++]();
        return true;
    }
    // The answers here are the opposite of what tMyApp returns for keys, characters and the mouse,
    // so a test can tell that tMyApp gives its own answer and does not pass on the fake's.
    bool mKeyDown(int32_t key) override { return gCalls->push_back("key " + std::to_string(key)), true; }
    bool mKeyUp(int32_t c) override { return gCalls->push_back("char " + std::to_string(c)), true; }
    bool mMouseButton(int32_t, int32_t, uint32_t, int32_t) override { return gCalls->push_back("mouse"), false; }
    bool mCommandLine(const char* text) override { return gCalls->push_back(std::string("line ") + text), true; }

    std::vector<std::function<void()>>* fSteps = nullptr;

private:
    tFailure fFailure;
    size_t fStep = 0;
};

// Replaces the two protected hooks, so a test can set the Control key without a keyboard and make
// the file system step fail on demand.
class tTestApp : public tMyApp {
public:
    using tMyApp::tMyApp;
    bool fControl = false;
    bool fFileSystemFails = false;

protected:
    bool mIsControlHeld() override { return fControl; }
    // When no failure is asked for, the real start runs, so the other tests cover it too.
    bool mInitFileSystem() override { return !fFileSystemFails && tMyApp::mInitFileSystem(); }
};

// Counts the stops of the parts.
int gStops = 0;
// A part whose readiness the test controls: with fReady false it wants to run but can never be
// started.
class tCountingPart : public tPart {
public:
    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return fReady; }
    void mStart() override {}
    void mStop() override { ++gStops; }
    bool fReady = true;
};

// The application starts the engine parts itself: the test's parts live in a sandbox
// of their own, and the current folder is the test's.
class MyAppTest : public testing::Test {
protected:
    // The folder comes first, because a failed ASSERT leaves SetUp at once and the rest relies on
    // being in the test's folder. Pinning is switched off in the settings because mInit would
    // otherwise restrict the whole test process.
    void SetUp() override
    {
        fSavedFolder = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
        nShellTest::ResetShell();
        ResetApplicationState();
        gTrace.clear();
        gError.clear();
        gStops = 0;
        gCalls = &fCalls;
        nShell::SetTraceSinks(CaptureTrace, CaptureError);
        MakeFile("VQX.INI", "[Debug]\r\nPinToFirstCPU=0\r\n");
    }
    void TearDown() override
    {
        // The sinks go before the shell is reset and the parts are stopped, so text written by
        // those steps does not reach the captured strings.
        nShell::SetTraceSinks(nullptr, nullptr);
        gCalls = nullptr;
        nShellTest::ResetShell();
        // The members are destroyed after TearDown, so fPart still exists when it is stopped here.
        tPart::mStopAll();
        EXPECT_TRUE(nPlatform::ChangeFolder(fSavedFolder));
    }

    void MakeFile(const std::string& name, const std::string& text) const { fFolder.Write(name, text); }

    // Declared before fPart, so the sandbox is in place when the part is built and is still there
    // when the part is destroyed.
    tPart::tRegistrySandbox fSandbox;
    tCountingPart fPart;  // a start needs at least one part
    nPlatform::tTestFolder fFolder;
    std::string fSavedFolder;
    std::vector<std::string> fCalls;
};

// One VQX.INI text and the run loop kind it must give.
struct tLoopCase {
    const char* fName;
    const char* fSettings;
    int32_t fKind;
};

// GoogleTest finds this overload by its argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const tLoopCase& c, std::ostream* out)
{
    *out << c.fName;
}

class RunLoopChoiceTest : public MyAppTest, public testing::WithParamInterface<tLoopCase> {};

TEST_P(RunLoopChoiceTest, CatchAllZeroSelectsThePlainLoop)
{
    // Replaces the settings written by SetUp; mGetRunLoopKind opens the file itself, so no mInit
    // is needed.
    MakeFile("VQX.INI", GetParam().fSettings);
    tTestApp app(std::make_unique<tFake3D>());
    EXPECT_EQ(app.mGetRunLoopKind(), GetParam().fKind);
}

// Only a value read as 0 selects kind 1. A missing key falls back to 1, and the malformed "0x"
// must not count as 0 either, so both give kind 0.
const tLoopCase kLoopCases[] = {
    {"Zero", "[Debug]\r\nCatchAll=0\r\n", 1},       {"One", "[Debug]\r\nCatchAll=1\r\n", 0},
    {"Two", "[Debug]\r\nCatchAll=2\r\n", 0},        {"Missing", "[Debug]\r\n", 0},
    {"Malformed", "[Debug]\r\nCatchAll=0x\r\n", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunLoopChoiceTest, testing::ValuesIn(kLoopCases),
                         [](const testing::TestParamInfo<tLoopCase>& info) { return std::string(info.param.fName); });

// One way for the start to fail and the text it must leave in each stream. An empty string is
// found at position 0 of whatever was captured, so it places no demand on that stream.
struct tFailureCase {
    const char* fName;
    tFake3D::tFailure fFailure;
    const char* fTrace;  // contained in the trace
    const char* fError;  // contained in the error stream
};

void PrintTo(const tFailureCase& c, std::ostream* out)
{
    *out << c.fName;
}

class InitFailureTest : public MyAppTest, public testing::WithParamInterface<tFailureCase> {};

TEST_P(InitFailureTest, EachFailureIsReportedAndShutsDown)
{
    tTestApp app(std::make_unique<tFake3D>(GetParam().fFailure));
    tMyApp::Install(&app);
    EXPECT_FALSE(app.mInit());
    EXPECT_NE(gTrace.find(GetParam().fTrace), std::string::npos) << "[" << gTrace << "]";
    EXPECT_NE(gError.find(GetParam().fError), std::string::npos) << gError;
    // A failed start still shuts the 3D application down, exactly once.
    EXPECT_EQ(fCalls, (std::vector<std::string>{"init", "shutdown"}));
    EXPECT_TRUE(app.mIsGone());
    EXPECT_EQ(GetApplication(), nullptr);
    // Takes the accessor away while app still exists.
    tMyApp::Install(nullptr);
}

// Part exceptions, thrown strings and the false answer are reported through the trace; standard
// and unknown exceptions go to the error stream.
const tFailureCase kFailureCases[] = {
    {"Binding", tFake3D::tFailure::kBinding,
     "Vantor bind part exception was thrown\nA needed part was probably not instantiated\n", ""},
    {"Startup", tFake3D::tFailure::kStartup, "Vantor part startup exception was thrown\n", ""},
    {"CString", tFake3D::tFailure::kCString, "Someone threw the following string: no cursors\n", ""},
    {"Standard", tFake3D::tFailure::kStandard, "", "EXCEPTION:  bad table\n"},
    {"Allocation", tFake3D::tFailure::kAllocation, "", "MEMORY ALLOCATION:  "},
    {"System", tFake3D::tFailure::kSystem, "", "SYSTEM EXCEPTION:  open"},
    {"Other", tFake3D::tFailure::kOther, "", "EXCEPTION: (unknown) "},
    {"InitFalse", tFake3D::tFailure::kFalse, "Module: app\\shellApp\n\nfTest3D.mInit() failed\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, InitFailureTest, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<tFailureCase>& info) {
                             return std::string(info.param.fName);
                         });

// The parts start before the file system, so one stop is counted. The 3D application is shut down
// although its mInit was never reached, hence a log without "init".
TEST_F(MyAppTest, AFileSystemFailureIsReportedInTheShellsModuleAndShutsDown)
{
    tTestApp app(std::make_unique<tFake3D>());
    app.fFileSystemFails = true;
    EXPECT_FALSE(app.mInit());
    EXPECT_NE(gTrace.find("Module: app\\shellApp\n\nCould not initialize file system\n"), std::string::npos) << gTrace;
    EXPECT_EQ(fCalls, (std::vector<std::string>{"shutdown"}));
    EXPECT_EQ(gStops, 1);
    EXPECT_TRUE(app.mIsGone());
}

// The second part joins fPart in the sandbox and never becomes ready, so the start fails before
// the 3D application's mInit is called.
TEST_F(MyAppTest, APartThatNeverStartsIsAStartUpFailure)
{
    tCountingPart stuck;
    stuck.fReady = false;
    tTestApp app(std::make_unique<tFake3D>());
    EXPECT_FALSE(app.mInit());
    EXPECT_NE(gTrace.find("Vantor part startup exception was thrown\n"), std::string::npos) << gTrace;
    EXPECT_EQ(fCalls, (std::vector<std::string>{"shutdown"}));
}

// Sends the same events before and after two shutdowns. The log must end at a single "shutdown":
// the second call adds neither an entry nor a part stop, and the later events leave no trace. Keys
// appear as numbers, 'A' as 65 and 'a' as 97.
TEST_F(MyAppTest, AfterShutdownNothingReachesThe3DApplicationAndThePartsStopOnce)
{
    tTestApp app(std::make_unique<tFake3D>());
    tMyApp::Install(&app);
    ASSERT_TRUE(app.mInit());
    EXPECT_EQ(GetApplication(), &app);
    EXPECT_TRUE(app.mIdle());
    EXPECT_FALSE(app.mOnKeyDown('A'));
    EXPECT_FALSE(app.mOnChar('a'));
    EXPECT_TRUE(app.mOnMouse(1, 2, 0, 2));
    EXPECT_TRUE(app.mShutdown());
    EXPECT_TRUE(app.mShutdown());
    EXPECT_EQ(gStops, 1);
    EXPECT_FALSE(app.mOnKeyDown('A'));
    EXPECT_FALSE(app.mOnChar('a'));
    EXPECT_FALSE(app.mOnMouse(1, 2, 0, 2));
    EXPECT_FALSE(app.mIdle());
    EXPECT_EQ(GetApplication(), nullptr);
    EXPECT_EQ(fCalls, (std::vector<std::string>{"init", "frame", "key 65", "char 97", "mouse", "shutdown"}));
    tMyApp::Install(nullptr);
}

// Runs without mInit, since forwarding depends only on fGone, which starts out false. The empty
// text is answered with true but must leave the log empty.
TEST_F(MyAppTest, AnEmptyCommandLineIsAcceptedAndIgnored)
{
    tTestApp app(std::make_unique<tFake3D>());
    EXPECT_TRUE(app.mOnCommandLine(""));
    EXPECT_TRUE(fCalls.empty());
    EXPECT_TRUE(app.mOnCommandLine("-film x"));
    EXPECT_EQ(fCalls, (std::vector<std::string>{"line -film x"}));
}

// Three presses give three log entries, because a press that toggles the frame is forwarded as
// well. The frame state goes from off to on to off, and only with Control held.
TEST_F(MyAppTest, ControlF12TogglesTheFrameAndF12AloneOnlyReachesThe3DApplication)
{
    tTestApp app(std::make_unique<tFake3D>());
    EXPECT_FALSE(app.mIsFramed());
    app.mOnKeyDown(kKeyF12);
    EXPECT_FALSE(app.mIsFramed());
    app.fControl = true;
    app.mOnKeyDown(kKeyF12);
    EXPECT_TRUE(app.mIsFramed());
    app.mOnKeyDown(kKeyF12);
    EXPECT_FALSE(app.mIsFramed());
    EXPECT_EQ(fCalls, (std::vector<std::string>{"key 277", "key 277", "key 277"}));
}

// The application in a real window under the display: the test's steps run in its
// frames. The single-instance test is left out (other programs of the run may hold it).
class MyAppWindowTest : public MyAppTest {
protected:
    // The display is checked before the base SetUp, so a skipped test has changed no folder, sink
    // or log pointer. TearDown relies on this and returns early when the test was skipped.
    void SetUp() override
    {
        if (!nPlatform::WindowSystemAvailable())
            GTEST_SKIP() << "no display";
        MyAppTest::SetUp();
        // CatchAll=0 selects run loop kind 1 for these tests.
        MakeFile("VQX.INI", "[Debug]\r\nPinToFirstCPU=0\r\nCatchAll=0\r\n");
        nSurface::SetInstanceSettingsQuery([] { return false; });
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        nSurface::SetInstanceSettingsQuery(nullptr);
        // The accessor is withdrawn before fApp is destroyed along with the other members.
        tMyApp::Install(nullptr);
        MyAppTest::TearDown();
    }

    // Runs the application until its steps are done; the run's result.
    int32_t Run(std::vector<std::function<void()>> steps)
    {
        // The steps stay in the fixture because the fake keeps only a pointer to them and uses it
        // throughout the run. The application is kept in fApp as well, so steps can reach it
        // through the fixture.
        fSteps = std::move(steps);
        auto test3D = std::make_unique<tFake3D>();
        test3D->fSteps = &fSteps;
        fApp = std::make_unique<tTestApp>(std::move(test3D));
        tMyApp::Install(fApp.get());
        return RunApplication("", 0);
    }

    // The client size as the display has it.
    static std::pair<int32_t, int32_t> ServerSize()
    {
        nTesting::tScreenshot shot;
        const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
        // A window that is not found or cannot be captured counts as size 0 by 0, so the
        // comparison with 800 by 600 fails cleanly.
        if (window == 0 || !nTesting::TakeForeignScreenshot(window, shot))
            return {0, 0};
        return {shot.fWidth, shot.fHeight};
    }

    const nTesting::tDisplayLock fLock;
    std::vector<std::function<void()>> fSteps;
    std::unique_ptr<tTestApp> fApp;
};

// Four looks alternate with three key presses, each in a frame of its own. They see the window at
// the start, after F12 alone, after the first Control F12 and after the second.
TEST_F(MyAppWindowTest, ControlF12TogglesTheWindowsFrameAndKeepsItsClientSize)
{
    struct tSeen {
        bool fBordered;
        std::pair<int32_t, int32_t> fSize;
    };
    std::vector<tSeen> seen;
    auto look = [&] {
        nPlatform::tWindow* window = tApplication::GetMainWindow();
        // A missing main window is recorded as borderless, so the third look, which expects a
        // border, also proves that the window exists.
        seen.push_back({window && window->IsBordered(), ServerSize()});
    };
    auto press = [&](bool control) {
        // control is copied because the returned step runs after press has returned, when its
        // parameter no longer exists.
        return [&, control] {
            fApp->fControl = control;
            fApp->mOnKeyDown(kKeyF12);
        };
    };
    EXPECT_EQ(Run({look, press(false), look, press(true), look, press(true), look}), 0);
    // An ASSERT, because the checks below index four entries and must not run with fewer.
    ASSERT_EQ(seen.size(), 4u);
    const std::pair<int32_t, int32_t> size{800, 600};
    // Borderless from the start; F12 alone changes nothing.
    EXPECT_FALSE(seen[0].fBordered);
    EXPECT_FALSE(seen[1].fBordered);
    EXPECT_TRUE(seen[2].fBordered);
    EXPECT_FALSE(seen[3].fBordered);
    for (const tSeen& each : seen)
        EXPECT_EQ(each.fSize, size);
    EXPECT_EQ(std::count(fCalls.begin(), fCalls.end(), "key 277"), 3);
}

// The title is searched in the frame before the detach and in the frame after it, so the change
// can be tied to that call. The fake does not override mDetachView, which means tVqxApp3d's own
// version runs.
TEST_F(MyAppWindowTest, DetachingTheViewRetitlesTheWindow)
{
    uint64_t before = 0, after = 0;
    EXPECT_EQ(Run({[&] { before = nTesting::FindWindowByTitle("Veridane: Quorvane Command"); },
                   [&] { fApp->mGetTest3D()->mDetachView(nullptr); },
                   [&] { after = nTesting::FindWindowByTitle("Veridane: Quorvane Command"); }}),
              0);
    EXPECT_EQ(before, 0u);
    EXPECT_NE(after, 0u);
    EXPECT_EQ(tGameStateMgr::GetLastViewArgument(), nullptr);
}

// Needs neither mInit nor a window. The buffer is reused with the longer text second, and each
// call writes its own terminator.
TEST_F(MyAppTest, TheWindowIsNamedAndSized)
{
    tTestApp app(std::make_unique<tFake3D>());
    char buffer[tApplication::kTextSize] = {};
    app.mGetWindowClass(buffer);
    EXPECT_STREQ(buffer, "VQX");
    app.mGetWindowTitle(buffer);
    EXPECT_STREQ(buffer, "Quorvane Command");
    EXPECT_EQ(app.mGetWindowWidth(), 800);
    EXPECT_EQ(app.mGetWindowHeight(), 600);
    EXPECT_TRUE(app.mUsesRawKeys());
}

// Pinning changes the whole process: each case runs in a child.
int PinInChild(const std::string& settings, int32_t& before)
{
    nPlatform::tTestFolder folder;
    folder.Write("VQX.INI", settings);
    if (!nPlatform::ChangeFolder(folder.Path()))
        return 10;
    std::vector<std::string> calls;
    gCalls = &calls;
    // Counted before mInit, which is where pinning takes place, so the caller can compare both
    // sides of it.
    before = nPlatform::AllowedCpuCount();
    // As in the fixture, the sandbox must exist before the part and outlast it.
    tPart::tRegistrySandbox sandbox;
    tCountingPart part;
    tTestApp app(std::make_unique<tFake3D>());
    if (!app.mInit())
        return 11;
    const int32_t after = nPlatform::AllowedCpuCount();
    app.mShutdown();
    GetINIMgr()->mClose();
    return after;
}

// The count must match the parent's both before and after the start; with 4 allowed processors, 4
// must remain.
TEST(MyAppPinning, WithPinningOffTheAffinityIsLeftAsItWas)
{
    const int32_t count = nPlatform::AllowedCpuCount();
    nPlatform::tChildProcess child([count](nPlatform::tChildLink&) {
        int32_t before = 0;
        const int after = PinInChild("[Debug]\r\nPinToFirstCPU=0\r\n", before);
        return after == count && before == count ? 0 : 1;
    });
    EXPECT_TRUE(child.mWait().mExitedWith(0));
}

TEST(MyAppPinning, WithPinningOnSeveralProcessorsBecomeTheFirstAlone)
{
    const int32_t count = nPlatform::AllowedCpuCount();
    // Read in the parent, before the child pins itself, so the child has an independent value to
    // check against.
    const int32_t first = nPlatform::FirstAllowedCpu();
    nPlatform::tChildProcess child([count, first](nPlatform::tChildLink&) {
        int32_t before = 0;
        const int after = PinInChild("[Debug]\r\nPinToFirstCPU=1\r\n", before);
        // With a single allowed processor, pinning has nothing to narrow, so only an unchanged
        // count is asked for. With 8, the count must drop to 1 and that one must be the first.
        if (count <= 1)
            return after == count ? 0 : 1;
        return after == 1 && nPlatform::IsCpuAllowed(first) ? 0 : 2;
    });
    EXPECT_TRUE(child.mWait().mExitedWith(0));
}

}  // namespace
