/*
 * Drives the 3D application through start-up, driver choice, frames, screenshots and shutdown
 * against fakes, and then checks the pause clock and the please-wait drawing. The application
 * tests share one text log: the recording hooks, the recording state and the fake view append to
 * it, and a test compares the whole log or searches it for an entry. Settings reach the
 * application through a VQX.INI that has to be written before mInit runs. The shell, the thread
 * pool and the font archive outlive a single test, so the fixtures reset them. Time comes from
 * globals that a test moves by hand, which keeps the expected numbers exact.
 */
#include "app/VqxApp3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "app/MathTables.h"
#include "app/ShellArchives.h"
#include "app/testing/FakeView.h"
#include "app/testing/RecordingHooks.h"
#include "app/testing/ShellTestSupport.h"
#include "common/Thread/Callback.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/Clock.h"
#include "common/Timer/HeartbeatTimer.h"
#include "fx/CurrentView3D.h"

namespace {

using nShellTest::tFakeView;
using nShellTest::tOpening;
using nShellTest::tRecordingHooks;
using nShellTest::tRecordingState;

// Fixture of the application tests. It supplies the settings file, the string table, the shared
// log and a view factory whose fake view accepts only the openings listed in fAccepted. A test
// changes fAccepted or the settings before mInit, because both are consulted while the view is
// opened.
class App3dTest : public nFileInterfaceTest::FileTest {
protected:
    // gTest has to be set before a test calls mInit, since MakeView writes through it. The default
    // settings ask for a window and the default fAccepted takes one without a depth buffer, so a
    // plain test opens its view at "windowed 0".
    void SetUp() override
    {
        FileTest::SetUp();
        nShellTest::ResetShell();
        ResetApplicationState();
        SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
        ResetFontsArchiveForTesting();
        gTest = this;
        SetViewFactory(MakeView);
        WriteSettings("[3D]\r\nwindowed=1\r\n");
    }

    // The thread pool is a singleton, so a queued item or a thread limit would carry over into the
    // next test if the instance stayed. The base fixture is taken down last, after everything set
    // up on top of it.
    void TearDown() override
    {
        nShellTest::ResetShell();
        tThreadPool::ResetInstance();
        ResetFontsArchiveForTesting();
        gTest = nullptr;
        FileTest::TearDown();
    }

    // Replaces the whole settings file and opens it again; the manager is closed first because
    // SetUp has already opened an earlier text. A failed ASSERT in here leaves only this helper,
    // so the calling test would still run on.
    void WriteSettings(const std::string& text)
    {
        GetINIMgr()->mClose();
        MakeFile("work/VQX.INI", text);
        ASSERT_TRUE(OpenVqxIni());
    }

    // The view factory is a plain function without a context argument, so it reaches the running
    // fixture through gTest.
    static tView3D* MakeView(bool software)
    {
        // The entry also records what was ready when the view was requested. "factory gl tables
        // strings" therefore proves that the square root table and the string table came before
        // the view; if either were late, its word would be absent and the log comparison would
        // fail.
        gTest->fLog.push_back(std::string("factory ") + (software ? "software" : "gl") +
                              (IsSqrtTableBuilt() ? " tables" : "") +
                              (tStrManagerPart::Instance()->mGetIndex("ok") >= 0 ? " strings" : ""));
        gTest->fView = new tFakeView(&gTest->fLog, gTest->fAccepted);
        return gTest->fView;
    }

    // The log from the first entry that is what.
    std::vector<std::string> LogFrom(const std::string& what) const
    {
        auto at = std::find(fLog.begin(), fLog.end(), what);
        return std::vector<std::string>(at, fLog.end());
    }

    // Points to the fixture of the running test; it is set in SetUp and null between tests.
    static inline App3dTest* gTest = nullptr;
    tgStrManager fStrings;   // registered in the fixture's part sandbox
    std::vector<std::string> fLog;
    // The openings the fake view accepts, each as windowed and depth buffer. An empty list makes
    // every opening fail.
    std::vector<tOpening> fAccepted{{true, false}};
    tFakeView* fView = nullptr;
};

// Compares the complete log, so an added, dropped or moved start-up step fails here. The hooks and
// the state are declared before the application, and mShutdown is called while they are still in
// scope because it reports to them too.
TEST_F(App3dTest, StartUpRunsItsStepsInOrder)
{
    tRecordingHooks hooks(&fLog);
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    ASSERT_TRUE(app.mInit(nullptr));
    EXPECT_EQ(fLog, (std::vector<std::string>{
                        "threadstate", "factory gl tables strings", "device 0", "windowed 0", "present",
                        "loadcursors", "attachmouse 11", "showcursor", "cursorset Orvel", "cleartextures",
                        "startup enter", "fxinit", "sessioninit", "soundstart"}));
    EXPECT_EQ(tThreadPool::Instance()->GetMaxThreadCount(), 1u);
    EXPECT_TRUE(tStrManagerPart::Instance()->mGetString("ok") == "OK");
    EXPECT_FALSE(GetFileSearchPaths().empty());
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &startup);
    EXPECT_EQ(app.mGetView(), fView);
    EXPECT_EQ(tGameStateMgr::GetLastViewArgument(), fView);
    app.mShutdown();
}

TEST_F(App3dTest, TheOpenViewIsTheVisualsCurrentViewUntilShutdown)
{
    tRecordingHooks hooks(&fLog);
    tRecordingState startup("startup", &fLog);
    EXPECT_EQ(GetCurrentView3D(), nullptr);
    tVqxApp3d app;
    ASSERT_TRUE(app.mInit(nullptr));
    ASSERT_NE(fView, nullptr);
    EXPECT_EQ(GetCurrentView3D(), fView);
    app.mShutdown();
    EXPECT_EQ(GetCurrentView3D(), nullptr);
}

// The settings ask for VQBMode=1 and PlanetCollisions=0, yet both flags must still have their
// defaults afterwards. That pins the order: the rule flags are taken over only once the session
// has started. mShutdown has to cope with this half-finished start-up.
TEST_F(App3dTest, WhenTheSessionFailsStartUpFailsWithoutSound)
{
    WriteSettings("[3D]\r\nwindowed=1\r\n[UI]\r\nVQBMode=1\r\nPlanetCollisions=0\r\n");
    tRecordingHooks hooks(&fLog);
    hooks.fSession.fInitAnswer = false;
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    EXPECT_FALSE(app.mInit(nullptr));
    EXPECT_EQ(fLog.back(), "sessioninit");
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "soundstart"), 0);
    EXPECT_FALSE(IsVQBMode());
    EXPECT_TRUE(ArePlanetCollisionsOn());
    app.mShutdown();
}

TEST_F(App3dTest, TheRuleFlagsComeFromTheSettings)
{
    WriteSettings("[3D]\r\nwindowed=1\r\n[UI]\r\nVQBMode=1\r\nPlanetCollisions=0\r\n");
    tRecordingHooks hooks(&fLog);
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    ASSERT_TRUE(app.mInit(nullptr));
    EXPECT_TRUE(IsVQBMode());
    EXPECT_FALSE(ArePlanetCollisionsOn());
    app.mShutdown();
}

// With no opening accepted, mInit itself must release the view it got from the factory, so
// "released" is the last entry and the cursors are not loaded.
TEST_F(App3dTest, WithoutAViewStartUpFails)
{
    tRecordingHooks hooks(&fLog);
    fAccepted.clear();
    tVqxApp3d app;
    EXPECT_FALSE(app.mInit(nullptr));
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "loadcursors"), 0);
    EXPECT_EQ(fLog.back(), "released");
}

// One lowres setting and the log entry it must lead to, written as "fullscreen", the size, and 1
// or 0 for the depth buffer.
struct tLowResCase {
    const char* fName;
    const char* fSettings;
    const char* fOpening;
};

// GoogleTest finds this by overload and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const tLowResCase& c, std::ostream* out) { *out << c.fName; }

class LowResTest : public App3dTest, public testing::WithParamInterface<tLowResCase> {};

TEST_P(LowResTest, TheFullScreenSizeFollowsLowRes)
{
    WriteSettings(GetParam().fSettings);
    // Only full screen without a depth buffer is accepted, so start-up has to arrive at a
    // full-screen opening whose size can be read from the log. The result of mInit is not checked,
    // as no start-up state is registered here.
    fAccepted = {{false, false}};
    tRecordingHooks hooks(&fLog);
    tVqxApp3d app;
    app.mInit(nullptr);
    EXPECT_NE(std::find(fLog.begin(), fLog.end(), GetParam().fOpening), fLog.end()) << testing::PrintToString(fLog);
    app.mShutdown();
}

// Values outside 0 to 6 do not all fall back alike: 9 gives 640x480 as 1 does, while -1 gives
// 800x600 as 0 and a missing key do.
const tLowResCase kLowResCases[] = {
    {"Missing", "", "fullscreen 800x600 0"},
    {"Zero", "[3D]\r\nlowres=0\r\n", "fullscreen 800x600 0"},
    {"One", "[3D]\r\nlowres=1\r\n", "fullscreen 640x480 0"},
    {"Two", "[3D]\r\nlowres=2\r\n", "fullscreen 1280x800 0"},
    {"Three", "[3D]\r\nlowres=3\r\n", "fullscreen 1366x768 0"},
    {"Four", "[3D]\r\nlowres=4\r\n", "fullscreen 1440x900 0"},
    {"Five", "[3D]\r\nlowres=5\r\n", "fullscreen 1600x900 0"},
    {"Six", "[3D]\r\nlowres=6\r\n", "fullscreen 1920x1080 0"},
    {"Nine", "[3D]\r\nlowres=9\r\n", "fullscreen 640x480 0"},
    {"MinusOne", "[3D]\r\nlowres=-1\r\n", "fullscreen 800x600 0"},
};

// The lambda makes the case name part of the test name, so names must be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LowResTest, testing::ValuesIn(kLowResCases),
                         [](const testing::TestParamInfo<tLowResCase>& info) { return std::string(info.param.fName); });

// Text that is no number converts to 0. "nan" needs its own check because NaN compares false with
// both limits, so a clamp made of two plain comparisons would let it through.
TEST(VqxApp3d, AmbientLightIsClampedToHalf)
{
    EXPECT_FLOAT_EQ(AmbientLightOf("0.9"), 0.5f);
    EXPECT_FLOAT_EQ(AmbientLightOf("-1"), 0.0f);
    EXPECT_FLOAT_EQ(AmbientLightOf("0.30"), 0.30f);
    EXPECT_FLOAT_EQ(AmbientLightOf("nan"), 0.0f);
    EXPECT_FLOAT_EQ(AmbientLightOf("junk"), 0.0f);
}

// The settings leave out ambientlighting but change two other values, which shows that the 0.30 is
// the default of a section that was really read.
TEST_F(App3dTest, TheAmbientLightDefaultsToThirtyHundredths)
{
    WriteSettings("[3D]\r\nwindowed=1\r\nbackdrop=0\r\nspacedust=3\r\n");
    tRecordingHooks hooks(&fLog);
    tVqxApp3d app;
    app.mInit(nullptr);
    EXPECT_FLOAT_EQ(GetVisualSettings().fAmbientLight, 0.30f);
    EXPECT_FALSE(GetVisualSettings().fBackdrop);
    EXPECT_EQ(GetVisualSettings().fSpaceDust, 3);
    app.mShutdown();
}

// One run of mSelectDriver. As the cases show, fWindowMode 0 tries full screen only, 1 a window
// and then full screen, 2 a window only; fDepth 0 asks for no depth buffer, 1 tries with one and
// then without, 2 insists on one.
struct tDriverCase {
    const char* fName;
    int32_t fWindowMode;
    int32_t fDepth;
    std::vector<tOpening> fAccepted;
    bool fResult;
    std::vector<std::string> fOpenings;
};

void PrintTo(const tDriverCase& c, std::ostream* out) { *out << c.fName; }

class DriverTest : public App3dTest, public testing::WithParamInterface<tDriverCase> {};

TEST_P(DriverTest, TheModesAreTriedInTheirOrder)
{
    const tDriverCase& c = GetParam();
    // The view is made here and not by the factory, so the test owns it and releases it at the
    // end. The log is compared before that, while it holds only the entries of mSelectDriver.
    tFakeView* view = new tFakeView(&fLog, c.fAccepted);
    tApp3dViewDesc desc;
    desc.fWindowMode = c.fWindowMode;
    desc.fWindowedDepth = desc.fFullScreenDepth = c.fDepth;
    desc.fViewport = tGLRect{0, 0, 800, 600};
    tVqxApp3d app;
    EXPECT_EQ(app.mSelectDriver(view, nullptr, nullptr, desc), c.fResult);
    std::vector<std::string> expected = {"device 0"};
    expected.insert(expected.end(), c.fOpenings.begin(), c.fOpenings.end());
    EXPECT_EQ(fLog, expected);
    view->mRelease();
}

// In the first case only full screen without depth is accepted, so all four combinations are
// tried: window with and without depth, then full screen with and without. In the fourth case the
// accepted openings lack the required depth buffer, so each mode is tried once and the call fails.
const tDriverCase kDriverCases[] = {
    {"WindowedWithDepthFallsBackWithoutThenToFullScreen", 1, 1, {{false, false}}, true,
     {"windowed 1", "windowed 0", "fullscreen 800x600 1", "fullscreen 800x600 0"}},
    {"WindowedWithoutDepth", 1, 1, {{true, false}}, true, {"windowed 1", "windowed 0"}},
    {"WindowedOnlyNeverTriesFullScreen", 2, 1, {{false, false}}, false, {"windowed 1", "windowed 0"}},
    {"ARequiredDepthBufferIsNotRetried", 1, 2, {{true, false}, {false, false}}, false,
     {"windowed 1", "fullscreen 800x600 1"}},
    {"FullScreenOnly", 0, 0, {{false, false}}, true, {"fullscreen 800x600 0"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DriverTest, testing::ValuesIn(kDriverCases),
                         [](const testing::TestParamInfo<tDriverCase>& info) { return std::string(info.param.fName); });

// The log for the two callbacks below, which are plain functions and cannot capture the fixture.
// It must be set before either can run, as they use it unchecked.
std::vector<std::string>* gPumpLog = nullptr;

void PoolItem(int32_t)
{
    gPumpLog->push_back("pool");
}

void HeartbeatItem(tTimer*, uint32_t)
{
    gPumpLog->push_back("heartbeat");
}

// The heartbeat clock, moved by the test.
uint32_t gHeartbeatMs = 0;
// Reports the same moved time in milliseconds and in seconds, so 10 reads as 0.01 seconds.
class tFakeClock : public tClock {
public:
    uint32_t GetTime() override { return gHeartbeatMs; }
    double GetSeconds() override { return gHeartbeatMs / 1000.0; }
};

// Besides the hooks, the test puts one item into the thread pool and one due heartbeat into the
// frame, so the log also shows where mFrame serves those two.
TEST_F(App3dTest, AFrameRunsItsStepsAndHooksInOrder)
{
    tRecordingHooks hooks(&fLog);
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    ASSERT_TRUE(app.mInit(nullptr));
    fLog.clear();
    gPumpLog = &fLog;
    tFunctionCallback<int32_t> item(PoolItem);
    tThreadPool::Instance()->Queue(&item, 0);
    gHeartbeatMs = 0;
    // The fake clock goes in before the timer starts, so the timer starts at 0 and moving the time
    // to 10 makes it due in the next frame. The real clock is kept to be put back.
    std::unique_ptr<tClock> realClock = tHeartbeatData::Instance()->ReplaceClock(std::make_unique<tFakeClock>());
    tHeartbeatTimer timer;
    timer.StartFunction(0, 0, HeartbeatItem, 0);
    gHeartbeatMs = 10;
    EXPECT_TRUE(app.mFrame());
    // The timer is stopped before the real clock returns and before gPumpLog becomes null; a
    // heartbeat after that point would write through a null pointer.
    timer.Stop();
    tHeartbeatData::Instance()->ReplaceClock(std::move(realClock));
    gPumpLog = nullptr;
    // The mouse is locked twice, once around the view-changed and overlay-begin notices and once
    // around the overlay drawing. The cursor is drawn after the second unlock and before the
    // present, so it lies on top of the finished picture.
    EXPECT_EQ(fLog, (std::vector<std::string>{
                        "session", "campaign", "pool", "heartbeat", "fxclock", "startup update", "startup prerender",
                        "begin", "startup render3d", "end", "mouselock", "startup viewchanged",
                        "startup overlaybegin", "mouseunlock", "mouselock", "startup drawoverlay", "mouseunlock",
                        "drawcursor", "present", "flipped", "sound", "ai"}));
    EXPECT_EQ(app.mGetFrameCount(), 1u);
    // The view-changed notice goes once.
    fLog.clear();
    app.mFrame();
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "startup viewchanged"), 0);
    app.mShutdown();
}

TEST_F(App3dTest, WithGraphicsDisabledTheStateRunsAndTheSceneIsMadeButNothingIsPresented)
{
    WriteSettings("[3D]\r\nwindowed=1\r\ndisablegraphics=1\r\n");
    // With disablegraphics=1 in the file this query returns false. It runs after WriteSettings so
    // that it sees the new text.
    EXPECT_FALSE(tApp3dBase::QueryInstanceSettings());
    tRecordingHooks hooks(&fLog);
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    ASSERT_TRUE(app.mInit(nullptr));
    fLog.clear();
    EXPECT_TRUE(app.mFrame());
    for (const char* step : {"startup update", "begin", "end", "startup drawoverlay"})
        EXPECT_EQ(std::count(fLog.begin(), fLog.end(), step), 1) << step;
    for (const char* step : {"present", "drawcursor", "flipped"})
        EXPECT_EQ(std::count(fLog.begin(), fLog.end(), step), 0) << step;
    app.mShutdown();
}

TEST_F(App3dTest, AQuitEndsTheFrames)
{
    tRecordingHooks hooks(&fLog);
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    ASSERT_TRUE(app.mInit(nullptr));
    // Set after mInit, so the quit comes from the update inside the frame; mFrame then answers
    // false, which tells the caller to stop.
    startup.fQuitInUpdate = true;
    EXPECT_FALSE(app.mFrame());
    app.mShutdown();
}

uint32_t gTicks = 0;
uint32_t FakeTicks()
{
    return gTicks;
}

// The clock starts at 100000, where the first key is accepted. At 104999 only 4999 ms have passed,
// so the second is refused with the message and passed on as an ordinary key. At 110000 the
// interval is over and a second copy is made. The key only places the request; the copy is made in
// mFrame.
TEST_F(App3dTest, OneScreenshotInFiveSecondsDuringASession)
{
    tRecordingHooks hooks(&fLog);
    hooks.fSession.fActive = true;
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    app.mSetTickSource(FakeTicks);
    ASSERT_TRUE(app.mInit(nullptr));
    gTicks = 100000;
    EXPECT_TRUE(app.mKeyDown(kKeyF12));
    EXPECT_TRUE(app.mScreenshotRequested());
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 0);   // the key went no further
    gTicks += 4999;
    app.mKeyDown(kKeyF12);
    app.mFrame();
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "screenshot"), 1);
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "hud Only one screenshot is allowed every five seconds."), 1);
    ASSERT_EQ(hooks.fShots.fCopies.size(), 1u);
    EXPECT_EQ(hooks.fShots.fCopies[0].fWidth, 800);
    // 800 pixels of 3 bytes are 2400 bytes, already a multiple of 4, so no padding is added.
    EXPECT_EQ(hooks.fShots.fCopies[0].fPitch, 2400);
    // A key in the refused time goes on as a key.
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 1);
    gTicks += 5001;
    app.mKeyDown(kKeyF12);
    app.mFrame();
    EXPECT_EQ(hooks.fShots.fCopies.size(), 2u);
    app.mShutdown();
}

// A width of 641 is chosen because it needs padding: 641 * 3 = 1923 bytes, rounded up to 1924.
TEST(VqxApp3d, TheScreenshotCopyIs24BitWithRowsPaddedToFourBytes)
{
    nSurfaceTest::tMemorySurface source(tGLPixFmt(kPixFmtRGB565), 641, 3, 0);
    source.mSetPixel(640, 2, 0xFFFF);
    tScreenshotCopy copy;
    ASSERT_TRUE(tVqxApp3d::CopySurface(source.mGet(), copy));
    EXPECT_EQ(copy.fWidth, 641);
    EXPECT_EQ(copy.fHeight, 3);
    EXPECT_EQ(copy.fPitch, 1924);
    ASSERT_EQ(copy.fPixels.size(), 1924u * 3);
    // The offset of pixel (640, 2), the only white one: 2 * 1924 + 640 * 3 = 5768. A wrong pitch
    // would shift it, while pixel 0 must stay dark.
    const size_t last = 2 * 1924 + 640 * 3;
    EXPECT_EQ(copy.fPixels[last], 0xFF);
    EXPECT_EQ(copy.fPixels[last + 2], 0xFF);
    EXPECT_LT(copy.fPixels[0], 0x10);
}

// The network step comes first and throws, yet the ten entries after it must still appear in
// order. The file written in SetUp holds no volumes, so finding them afterwards proves that they
// were saved during this run.
TEST_F(App3dTest, AFailingShutdownStepStillLetsTheSettingsBeSavedAndTheViewGo)
{
    tRecordingHooks hooks(&fLog);
    hooks.fSession.fNetworkThrows = true;
    tRecordingState startup("startup", &fLog);
    tVqxApp3d app;
    ASSERT_TRUE(app.mInit(nullptr));
    fLog.clear();
    app.mShutdown();
    EXPECT_EQ(fLog, (std::vector<std::string>{"networkshutdown", "soundshutdown", "soundlayershutdown",
                                              "sessionshutdown", "fxfirstshutdown", "releasetextures",
                                              "startup exit", "clearcursors", "fxshutdown", "released",
                                              "scriptshutdown"}));
    EXPECT_EQ(app.mGetView(), nullptr);
    const std::string text = ReadFile("work/VQX.INI");
    EXPECT_NE(text.find("GlobalVolume=70"), std::string::npos) << text;
    EXPECT_NE(text.find("MusicVolume=60"), std::string::npos) << text;
    EXPECT_NE(text.find("VoiceVolume=50"), std::string::npos) << text;
}

// The application clock over a timer the test moves.
int64_t gMicros = 0;
int64_t FakeMicros()
{
    return gMicros;
}

// Time is in microseconds. The clock stops at 2000 when the timer reads 3000 and runs again from
// 20000, so a reading of 20500 gives 2500. The surplus resume at the end must leave the depth at
// 0; a negative depth would swallow the next pause.
TEST(PauseClock, ThePausedSpanIsLeftOutAndTwoPausesNeedTwoResumes)
{
    gMicros = 1000;
    tPauseClock clock(FakeMicros);
    EXPECT_EQ(clock.Now(), 0.0);
    gMicros = 3000;
    EXPECT_EQ(clock.Now(), 2000.0);
    clock.SetPaused(true);
    clock.SetPaused(true);
    gMicros = 10000;
    EXPECT_EQ(clock.Now(), 2000.0);
    clock.SetPaused(false);
    EXPECT_TRUE(clock.IsPaused());
    gMicros = 20000;
    EXPECT_EQ(clock.Now(), 2000.0);
    clock.SetPaused(false);
    EXPECT_FALSE(clock.IsPaused());
    gMicros = 20500;
    EXPECT_EQ(clock.Now(), 2500.0);
    clock.SetPaused(false);
    EXPECT_EQ(clock.PauseDepth(), 0);
}

// Ten steps of 20000 microseconds make 0.2 seconds, hence 50 frames per second. The first Tick
// also counts as a frame, giving 11, and a Tick during a pause adds none.
TEST(PauseClock, TheFrameRateIsAveragedOverTenFrames)
{
    gMicros = 1;
    tPauseClock clock(FakeMicros);
    clock.Tick();   // the first reading starts the clock
    for (int i = 0; i < 10; ++i) {
        gMicros += 20000;
        clock.Tick();
    }
    EXPECT_NEAR(clock.FramesPerSecond(), 50.0f, 0.01f);
    EXPECT_EQ(clock.FrameCount(), 11u);
    clock.SetPaused(true);
    gMicros += 20000;
    clock.Tick();
    EXPECT_EQ(clock.FrameCount(), 11u);
}

class PleaseWaitTest : public testing::Test {
protected:
    void SetUp() override
    {
        UseShellFontSource();
        SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
        ResetFontsArchiveForTesting();
    }
    void TearDown() override { ResetFontsArchiveForTesting(); }

    // Counts of black and white pixels, above and below the line 10 pixels under the
    // centre.
    struct tInk {
        int fBlack = 0, fWhite = 0, fWhiteBelow = 0;
    };
    // Black is 0 and white is 0xFFFF in the 16-bit format; other colours are ignored. fWhiteBelow
    // is a part of fWhite, and with a height of 200 it counts rows from 110 down.
    static tInk Ink(const nSurfaceTest::tMemorySurface& surface, int width, int height)
    {
        tInk ink;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t pixel = surface.mPixel(x, y);
                ink.fBlack += pixel == 0;
                ink.fWhite += pixel == 0xFFFF;
                ink.fWhiteBelow += pixel == 0xFFFF && y >= height / 2 + 10;
            }
        return ink;
    }
};

// Passes count from 0, so the eighth is pass 7. It draws black only, pass 8 adds white and pass 9
// has none again, which is the blink. All passes draw on the same surface, so the missing white in
// pass 9 also shows that the earlier white was painted over.
TEST_F(PleaseWaitTest, NothingBeforeTheEighthPassThenBlinkingAndTheLostConnectionLineFromThe22nd)
{
    nSurfaceTest::tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), 640, 200, 0x55);
    for (int pass = 0; pass < 7; ++pass) {
        DrawPleaseWaitPass(surface.mGet(), pass);
        const tInk ink = Ink(surface, 640, 200);
        ASSERT_EQ(ink.fBlack + ink.fWhite, 0) << pass;
    }
    DrawPleaseWaitPass(surface.mGet(), 7);
    tInk ink = Ink(surface, 640, 200);
    EXPECT_GT(ink.fBlack, 0);
    EXPECT_EQ(ink.fWhite, 0);
    DrawPleaseWaitPass(surface.mGet(), 8);
    ink = Ink(surface, 640, 200);
    EXPECT_GT(ink.fWhite, 0);
    EXPECT_EQ(ink.fWhiteBelow, 0);
    DrawPleaseWaitPass(surface.mGet(), 9);
    EXPECT_EQ(Ink(surface, 640, 200).fWhite, 0);
    DrawPleaseWaitPass(surface.mGet(), 21);
    EXPECT_GT(Ink(surface, 640, 200).fWhiteBelow, 0);
}

// A pass needs both a remembered view and a started painter; with either missing it answers false
// and presents nothing. The eight passes give eight presents, although the first seven draw no
// text yet.
TEST_F(PleaseWaitTest, ThePainterDrawsOnlyBetweenStartAndStop)
{
    ResetApp3dBaseForTesting();
    std::vector<std::string> log;
    tFakeView* view = new tFakeView(&log, {});
    EXPECT_FALSE(RunPleaseWaitPass());
    RememberPleaseWaitView(view);
    EXPECT_FALSE(RunPleaseWaitPass());
    StartPleaseWaitPainter();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(RunPleaseWaitPass());
    StopPleaseWaitPainter();
    EXPECT_FALSE(RunPleaseWaitPass());
    EXPECT_EQ(std::count(log.begin(), log.end(), "present"), 8);
    ResetApp3dBaseForTesting();
    view->mRelease();
}

}  // namespace
