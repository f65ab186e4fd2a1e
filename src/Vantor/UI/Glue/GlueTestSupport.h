#pragma once
// Test support for the glue: the program's blit part (one for each test, registered
// as the program's static one is), a temporary data tree (its "prog" folder is where
// the search paths look), message boxes recorded instead of shown, and a small
// application whose window runs the test's steps from its idle passes, so that the
// glue sees a real client area. A test that reads its window back holds the display lock
// (GlueScreenTest).
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/BltPart.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Glue/ShellNeighbours.h"
#include "Vantor/UI/Glue/X5Glue.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "platform/GLDevice.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace nGlueTest {

// The program's blit part of the running test: GlueAppTest makes it as each test starts,
// so that it registers in that test's own part registry (the fixture's sandbox) as the
// program's static one does in the program; a part made once for the process would be
// in the first test's registry only. The part of the test before is let go then, once
// everything of that test has gone.
inline std::unique_ptr<tVantorX5BltPart>& ProgramBltPartOfTheTest()
{
    static std::unique_ptr<tVantorX5BltPart> part;
    return part;
}

inline tVantorX5BltPart& ProgramBltPart()
{
    return *ProgramBltPartOfTheTest();
}

class tRecordingBoxes : public nPlatform::tMessageBoxShower {
public:
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        fBoxes.push_back(request);
        return fAnswer;
    }
    std::vector<nPlatform::tMessageBoxRequest> fBoxes;
    int32_t fAnswer = nPlatform::kAnswerOk;
};

class tGlueApp : public tApplication {
public:
    bool mInit() override { return true; }
    void mGetWindowClass(char* buffer) override { std::snprintf(buffer, kTextSize, "QvGlueTest"); }
    void mGetWindowTitle(char* buffer) override { std::snprintf(buffer, kTextSize, "Glue test"); }
    int32_t mGetWindowWidth() override { return fWidth; }
    int32_t mGetWindowHeight() override { return fHeight; }
    // Windows that are read back open at the screenshot place (under the display
    // lock); the others in the corner where every other test's windows open.
    int32_t mGetWindowX() override { return fShot ? nTesting::kShotX : 0; }
    int32_t mGetWindowY() override { return fShot ? nTesting::kShotY : 0; }
    bool mRunsWhenInactive() override { return true; }
    bool mOnKey(int32_t code) override { return fOnKey && fOnKey(code); }
    bool mOnMouse(int32_t x, int32_t y, uint32_t flags, int32_t button) override
    {
        return fOnMouse && fOnMouse(x, y, flags, button);
    }
    bool mIdle() override
    {
        if (fStep >= fSteps.size())
            return false;
        fSteps[fStep++]();
        return true;
    }

    int32_t fWidth = 160;
    int32_t fHeight = 120;
    bool fShot = false;
    std::vector<std::function<void()>> fSteps;
    size_t fStep = 0;
    // The window's keys, as the program hands them on.
    std::function<bool(int32_t)> fOnKey;
    // The window's mouse input (client position, held flags, button code).
    std::function<bool(int32_t, int32_t, uint32_t, int32_t)> fOnMouse;
};

// One frame of the view: cleared to black, begun and ended (its end hook draws the
// UI), presented, and the window system settled.
inline void PresentFrame(tD3DViewMgr* view)
{
    ASSERT_TRUE(view->mSetClearColorRGB(0));
    ASSERT_TRUE(view->mClear(true, true));
    ASSERT_TRUE(view->mBeginFrame());
    ASSERT_TRUE(view->mEndFrame());
    ASSERT_TRUE(view->mPresent());
    nTesting::SettleWindows();
}

// Starts the glue in mode 1 for the application's main window and opens a windowed GL
// view over it whose end-of-frame hook runs the glue's blit.
inline void OpenGlueView(tVantorX5Glue& glue, tApplication& app, tD3DViewMgr*& view)
{
    ASSERT_TRUE(glue.mInit(&app, tApplication::GetMainWindow(), 0, 1));
    view = static_cast<tD3DViewMgr*>(CreateDirect3DView());
    ASSERT_NE(view, nullptr) << "no OpenGL 2.1";
    view->mSetDevice(0);
    ASSERT_TRUE(view->mOpenWindowed(tApplication::GetMainWindow(), nullptr, nullptr, true))
        << nPlatform::GLDeviceErrorText();
    view->mSetEndFrameHook([](tGLSurface* overlay, void* g) { static_cast<tVantorX5Glue*>(g)->mBlit(overlay); }, &glue);
}

// Undoes OpenGlueView.
inline void CloseGlueView(tVantorX5Glue& glue, tD3DViewMgr* view)
{
    view->mSetEndFrameHook(nullptr, nullptr);
    view->mRelease();
    glue.mShutdown();
}

// The cast manager's file keeps its path after closing, and a path asks the cookie
// part, which stops with the fixture: a fresh manager, while the part still runs, lets
// the process exit cleanly.
inline void RenewCastMgr()
{
    gCastMgr.~tCastMgr();
    new (&gCastMgr) tCastMgr();
}

inline tGlueApp*& CurrentApp()
{
    static tGlueApp* app = nullptr;
    return app;
}

// Named apart from the game UI's GlueTest (ui/UIGlueTestSupport.h): a test program that
// holds both would otherwise have two classes of one name.
class GlueAppTest : public nFileInterfaceTest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        setenv("XDG_RUNTIME_DIR", At("").c_str(), 1);
        ProgramBltPartOfTheTest() = std::make_unique<tVantorX5BltPart>();
        ResetApplicationState();
        CurrentApp() = &fApp;
        SetApplicationAccessor([]() -> tApplication* { return CurrentApp(); });
        nSurface::SetInstanceSettingsQuery([] { return false; });
        nPlatform::SetMessageBoxShower(&fBoxes);
    }
    void TearDown() override
    {
        SetUIStageSource(nullptr);
        SetDefaultCastPathSource(nullptr);
        nPlatform::SetMessageBoxShower(nullptr);
        nSurface::SetInstanceSettingsQuery(nullptr);
        CurrentApp() = nullptr;
        FileTest::TearDown();
    }

    // Runs the application with these steps in its idle passes; its window is up while
    // they run.
    void RunSteps(std::vector<std::function<void()>> steps)
    {
        fApp.fSteps = std::move(steps);
        fApp.fStep = 0;
        ASSERT_EQ(RunApplication("", 1), 0);
        EXPECT_EQ(fApp.fStep, fApp.fSteps.size());
    }

    tGlueApp fApp;
    tRecordingBoxes fBoxes;
};

class GlueScreenTest : public GlueAppTest {
protected:
    GlueScreenTest() { fApp.fShot = true; }

    nTesting::tDisplayLock fDisplayLock;
};

}  // namespace nGlueTest
