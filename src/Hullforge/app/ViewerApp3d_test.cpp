/*
 * These tests drive the viewer application and its shell, mostly through the calls the window
 * system would make: commands, keys, typed characters, mouse events and resizes. Most run without
 * a view made by mInit; the resize test lends the application a recording view instead. Files
 * written by a test go to its own folder, while the sample tests read real models from the source
 * data. Tests that install a chooser or an application by pointer must install null again before
 * that object goes out of scope.
 */
#include "Hullforge/app/ViewerApp3d.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "Hullforge/app/ViewerShell.h"
#include "Vantor/Base/FileSys/FileDialogs.h"
#include "Vantor/UI/App/Application.h"

namespace {

// Gives each test an empty folder and an application with its start settings applied, so the menu
// marks agree with the settings. mInit is not called.
class ViewerApp3d : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests of this fixture do not share files.
        fFolder = std::filesystem::path(QV_BINARY_DIR) / "hullscope_test" /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left, so "missing.mod" really is missing; a folder that does
        // not exist yet is no error here.
        std::filesystem::remove_all(fFolder);
        std::filesystem::create_directories(fFolder);
        fApp.mCommands().mApplyStartSettings();
    }
    std::string Write(const char* name, const std::string& bytes)
    {
        const std::filesystem::path path = fFolder / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps the bytes from newline translation.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path fFolder;
    nHullscope::tTestApp3d fApp;
};

// The viewer over a view the test owns.
class tViewerOverView : public nHullscope::tTestApp3d {
public:
    explicit tViewerOverView(tView3D* view) { fView = view; }
    // Runs before the base destructors, which therefore find no view; the test still holds it and
    // releases it itself.
    ~tViewerOverView() override { fView = nullptr; }
};

TEST(ViewerApp3dResize, AResizeStoresTheTrackballSizeSetsThePerspectiveAndReloadsTheCursors)
{
    auto* view = new tRecordingView3D;
    // This opens the frame at 640 by 480, the bound the viewport is checked against below.
    view->mOpen(640, 480);
    {
        // The inner scope ends the application before the view it borrows is released.
        tViewerOverView app(view);
        EXPECT_TRUE(app.mCursorReloadPending()) << "the first frame loads the cursors";
        tGLSurfMgrSurf surface(tGLPixFmt(kPixFmtRGB565), 64, 64);
        app.mOverlayBegin(&surface);
        EXPECT_FALSE(app.mCursorReloadPending());
        // Smaller than the frame on both sides, so the viewport takes the client size unchanged.
        app.mResize(400, 300);
        EXPECT_EQ(app.mCommands().mTrackball().mWidth(), 400.0f);
        EXPECT_EQ(app.mCommands().mTrackball().mHeight(), 300.0f);
        EXPECT_TRUE(app.mCursorReloadPending());
        int32_t width = 0, height = 0;
        view->mGetViewport(&width, &height, nullptr, nullptr);
        EXPECT_EQ(width, 400);
        EXPECT_EQ(height, 300);
        // Larger than the view's frame: the view stops at its frame.
        app.mResize(1000, 700);
        // The trackball keeps the full client width of 1000, though the viewport is held to 640 by
        // 480.
        EXPECT_EQ(app.mCommands().mTrackball().mWidth(), 1000.0f);
        view->mGetViewport(&width, &height, nullptr, nullptr);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        tMatrix4 expected;
        // The same view builds the expected matrix after the resize, so both matrices come from
        // the same viewport.
        view->mBuildPerspective(&expected, 30.0f, 1.0f, 30000.0f);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_FLOAT_EQ(view->mGetProjectionMatrix()->mGetElement(row, column), expected.mGetElement(row, column))
                    << row << "," << column;
        app.mOverlayBegin(&surface);
        EXPECT_FALSE(app.mCursorReloadPending());
        // A size the window system cannot give is taken as 0: the trackball ignores the mouse.
        app.mResize(-5, 300);
        EXPECT_EQ(app.mCommands().mTrackball().mWidth(), 0.0f);
        EXPECT_FALSE(app.mCommands().mTrackball().mMouseEvent(10, 10, 1, 2));
    }
    view->mRelease();
}

TEST_F(ViewerApp3d, UnreadableAndDamagedModelsLeaveNoModel)
{
    // One path with no file, then an empty file, a file of one repeated byte and one of only eight
    // bytes. The length 8 is passed because the literal holds zero bytes: without it the string
    // would end after its first byte.
    const std::string paths[] = {
        (fFolder / "missing.mod").string(),
        Write("empty.mod", ""),
        Write("garbage.mod", std::string(64, '\x7f')),
        Write("short.mod", std::string("\x01\x00\x00\x00\xff\xff\xff\x7f", 8)),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(fApp.mLoadModelFile(path));
        EXPECT_FALSE(fApp.mHasModel());
        EXPECT_EQ(fApp.mGetDistance(), 0.0f);
        // Without a model the level count is taken as 0, below the 2 that mUpdateLODMenu needs to
        // enable an item.
        for (int32_t id = 101; id <= 105; ++id)
            EXPECT_TRUE(fApp.mCommands().mMenu().mIsGreyed(id));
        fApp.mUpdateTitle(0.0);
        EXPECT_EQ(fApp.mTitle(), "Hullforge");
    }
}

TEST_F(ViewerApp3d, WithoutAModelRefreshAndLevelKeysChangeNothing)
{
    fApp.mRefreshModel();
    EXPECT_FALSE(fApp.mHasModel());
    // The key counts as handled even though mForceLOD returns early without a model; true does not
    // mean that something changed.
    EXPECT_TRUE(fApp.mKeyDown('3'));
    EXPECT_TRUE(fApp.mCommands().fAutoLOD);
    EXPECT_EQ(fApp.mCommands().fForcedLOD, 0);
}

TEST_F(ViewerApp3d, MouseGoesToZoomThenTrackball)
{
    fApp.mResize(400, 300);
    EXPECT_EQ(fApp.mCommands().mTrackball().mWidth(), 400.0f);
    EXPECT_TRUE(fApp.mMouseEvent(10, 100, 4, 8));
    // Moving from y 100 to y 200 with the same button value takes the zoom to 2.
    EXPECT_TRUE(fApp.mMouseEvent(10, 200, 4, 1));
    EXPECT_FLOAT_EQ(fApp.mCommands().mZoom().mZoom(), 2.0f);
    // The drag starts at the centre of the 400 by 300 client area and goes 60 to the right, a
    // purely horizontal move that must show in the rotation's fY.
    EXPECT_TRUE(fApp.mMouseEvent(200, 150, 1, 2));
    EXPECT_TRUE(fApp.mMouseEvent(260, 150, 1, 1));
    EXPECT_NE(fApp.mCommands().mTrackball().mRotation().fY, 0.0f);
    fApp.mResize(-3, 300);
    EXPECT_EQ(fApp.mCommands().mTrackball().mWidth(), 0.0f);
}

TEST(ViewerShell, NeverRefusesASecondCopyAndQuitsOnAnUnhandledExit)
{
    EXPECT_FALSE(nHullscope::NeverRefuseSecondInstance());
    nHullscope::tMyApp app;
    EXPECT_EQ(app.mGetWindowWidth(), 1366);
    EXPECT_EQ(app.mGetWindowHeight(), 768);
    // The shell passes the id on to the viewer's commands, where it flips fZBuffer from its
    // initial true.
    EXPECT_TRUE(app.mOnCommand(40023));
    EXPECT_FALSE(app.mTest3D().mCommands().fZBuffer);
    // The viewer's commands answer false for 40001, and the shell then leaves by throwing. Key 27
    // ends the same way when no chooser is open.
    EXPECT_THROW(app.mOnCommand(40001), tApplication_QuitException);
    EXPECT_THROW(app.mOnKeyDown(27), tApplication_QuitException);
    EXPECT_FALSE(app.mOnCommand(12));
}

}  // namespace

namespace {

const std::string kSampleModels = std::string(QV_SAMPLE_DATA_DIR) + "/assets/models/";

TEST(ViewerApp3dSamples, ASampleModelLoadsWithItsLevelsTitleAndDistance)
{
    nHullscope::tTestApp3d app;
    app.mCommands().mApplyStartSettings();
    // An ASSERT, because the checks after it need a loaded model.
    ASSERT_TRUE(app.mLoadModelFile(kSampleModels + "ship/ship.mod"));
    ASSERT_TRUE(app.mHasModel());
    const int32_t levels = app.mLODCount();
    EXPECT_GE(levels, 1);
    // The same rule as in mUpdateLODMenu: with 3 levels, 104 and 105 are greyed; with 1 level, all
    // five are.
    for (int32_t id = 101; id <= 105; ++id)
        EXPECT_EQ(app.mCommands().mMenu().mIsGreyed(id), levels < 2 || id > 100 + levels) << id;
    EXPECT_LT(app.mGetDistance(), 0.0f);
    // Backslashes are taken as folder separators.
    std::string windowsPath = kSampleModels + "ship\\ship.mod";
    ASSERT_TRUE(app.mLoadModelFile(windowsPath));
    EXPECT_NE(app.mVisual(), nullptr);
    app.mUpdateTitle(0.0);
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the title open.
    EXPECT_EQ(app.mTitle().rfind("[AutoLOD] LOD count = ", 0), 0u) << app.mTitle();
    // With a zoom of 0 the distance is 0 even though a model is loaded.
    app.mCommands().mZoom().mSetZoom(0.0f);
    EXPECT_EQ(app.mGetDistance(), 0.0f);
}

}  // namespace

namespace {

// "&Load Model" asks the installed dialogs: the chooser opens, OK on a sample model
// loads it, Cancel leaves the model as it was.
TEST(ViewerApp3dChooser, LoadModelOpensTheInstalledChooserAndOKLoadsWhileCancelChangesNothing)
{
    nHullscope::tTestApp3d app;
    app.mCommands().mApplyStartSettings();
    // The installed pointer leads to a member of the local application, so it is taken out again
    // at the end of the test.
    tFileDialogs::Install(&app.mChooser());
    EXPECT_TRUE(app.mOnCommand(40018));
    ASSERT_TRUE(app.mChooser().mIsOpen());
    EXPECT_EQ(app.mChooser().mFilterCaption(), "Model Files (*.mod)");
    app.mChooser().mSetTyped(kSampleModels + "ship/ship.mod");
    EXPECT_TRUE(app.mOverlayKeyDown(13));
    EXPECT_FALSE(app.mChooser().mIsOpen());
    ASSERT_TRUE(app.mHasModel());
    // Kept to show later that a failed choice and Cancel leave this very model in place.
    t3DVisual_Model* loaded = app.mVisual();
    EXPECT_TRUE(app.mKeyDown('L'));
    ASSERT_TRUE(app.mChooser().mIsOpen());
    app.mChooser().mSetTyped(kSampleModels + "ship/nothing.mod");
    // True means that the chooser took the key, not that a file was opened: it stays open and
    // shows the message.
    EXPECT_TRUE(app.mOverlayKeyDown(13));
    EXPECT_EQ(app.mChooser().mMessage(), "File not found: " + kSampleModels + "ship/nothing.mod");
    EXPECT_TRUE(app.mOverlayKeyDown(27));
    EXPECT_FALSE(app.mChooser().mIsOpen());
    EXPECT_EQ(app.mVisual(), loaded);
    // While the chooser is open the mouse goes nowhere else.
    app.mResize(400, 300);
    app.mOnCommand(40018);
    EXPECT_TRUE(app.mMouseEvent(200, 150, 1, 2));
    EXPECT_FALSE(app.mCommands().mTrackball().mIsDragging());
    tFileDialogs::Install(nullptr);
}

TEST(ViewerShellKeys, KeysArriveTranslatedAndEscClosesTheChooserBeforeTheProgram)
{
    nHullscope::tMyApp app;
    EXPECT_TRUE(app.mUsesRawKeys());
    tFileDialogs::Install(&app.mTest3D().mChooser());
    app.mOnCommand(40018);
    ASSERT_TRUE(app.mTest3D().mChooser().mIsOpen());
    EXPECT_TRUE(app.mOnChar('x'));
    EXPECT_EQ(app.mTest3D().mChooser().mTyped(), "x");
    // The same key throws when nothing is open; here the chooser takes it first and closes.
    EXPECT_NO_THROW(app.mOnKeyDown(27));
    EXPECT_FALSE(app.mTest3D().mChooser().mIsOpen());
    // The menu's Exit reaches the application, which quits on it.
    nHullscope::tMyApp::Install(&app);
    tMenuBar& bar = app.mTest3D().mMenuBar();
    bar.mOpen(0);
    // The rectangle is asked for after the menu is opened, and the click lands 5 inside its left
    // and top edges.
    const tGLRect exit = bar.mItemRect(40001);
    EXPECT_THROW(app.mOnMouse(exit.fLeft + 5, exit.fTop + 5, 0, 3), tApplication_QuitException);
    // EXPECT_THROW has caught the exception, so these two lines still run and no pointer to the
    // local application stays installed.
    nHullscope::tMyApp::Install(nullptr);
    tFileDialogs::Install(nullptr);
}

}  // namespace
