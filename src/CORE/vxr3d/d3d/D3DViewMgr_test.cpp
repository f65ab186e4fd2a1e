/*
 * Drives the hardware view against a recording GL device and checks both what the view reports and
 * what reaches the device. The tests set the window's condition in fGL (size, position, minimised,
 * topmost), call the view, then compare the text lines in fGL.fLog, their order or their count.
 * The fixture's OpenWindowed leaves that log empty, so a test that wants to see the opening's own
 * calls opens the view directly after mSetDevice. Depth states, the probe and the settings store
 * are process-wide, so tests that change them put them back.
 */
#include "CORE/vxr3d/d3d/D3DViewMgr.h"

#include "CORE/vxr3d/d3d/testing/GLViewTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes the place of the message box shower from construction to destruction, so a refusal is
// recorded and answered with OK instead of waiting for a user.
class tScriptedBoxes : public nPlatform::tMessageBoxShower {
public:
    tScriptedBoxes() { nPlatform::SetMessageBoxShower(this); }
    ~tScriptedBoxes() override { nPlatform::SetMessageBoxShower(nullptr); }
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        // The request is copied, so its text and buttons can still be checked after the caller's
        // object is gone.
        fBoxes.push_back(request);
        return nPlatform::kAnswerOk;
    }
    std::vector<nPlatform::tMessageBoxRequest> fBoxes;
};

TEST(CreateDirect3DViewTest, ARequirementNotMetShowsTheBoxAndGivesNull)
{
    tScriptedBoxes boxes;
    // The probe is put back straight after the call, before the first ASSERT can leave the test,
    // so a failure here does not make later tests see the requirement as not met.
    SetDirectXProbe(&ProbeNotMet);
    EXPECT_EQ(CreateDirect3DView(), nullptr);
    SetDirectXProbe(nullptr);
    ASSERT_EQ(boxes.fBoxes.size(), 1u);
    EXPECT_EQ(boxes.fBoxes[0].fText, "This program requires OpenGL 2.1 or later.");
    EXPECT_EQ(boxes.fBoxes[0].fCaption, "Error");
    EXPECT_EQ(boxes.fBoxes[0].fIcon, nPlatform::tMessageIcon::kError);
    EXPECT_EQ(boxes.fBoxes[0].fButtons, nPlatform::tMessageButtons::kOk);
    EXPECT_EQ(tD3DViewMgr::Instance(), nullptr);
}

// The fixture already holds one reference, so the extra create gives the same object and a count
// of 2. The first release leaves the view open; the second closes the device and destroys the
// view. mRelease returns 0 both times, so its result does not tell how many references remain.
TEST_F(GLViewTest, TheSingletonIsCountedAndTheLastReleaseDestroysIt)
{
    EXPECT_EQ(CreateDirect3DView(), fView);
    EXPECT_EQ(tD3DViewMgr::ReferenceCount(), 2);
    OpenWindowed();
    EXPECT_EQ(fView->mRelease(), 0);
    EXPECT_EQ(tD3DViewMgr::Instance(), fView);
    EXPECT_EQ(fView->mRelease(), 0);
    EXPECT_EQ(tD3DViewMgr::Instance(), nullptr);
    EXPECT_EQ(fGL.Count("close"), 1);
    EXPECT_FALSE(fGL.fOpen);
    // A release at 0 stays at 0; the next call makes a new one.
    tD3DViewMgr spare;
    // The count is static and shared with this stack object. It is already 0 here, so the release
    // must neither go below 0 nor delete the object.
    spare.mRelease();
    EXPECT_EQ(tD3DViewMgr::ReferenceCount(), 0);
    // fView still pointed at the destroyed singleton; it gets the new one, whose count starts at
    // 1.
    fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
    ASSERT_NE(fView, nullptr);
    EXPECT_EQ(tD3DViewMgr::ReferenceCount(), 1);
}

// The compare function is kept outside the view: setting it to "always" (8), destroying the view
// and creating another must make the new view send 8 at its opening in place of the usual 4.
TEST_F(GLViewTest, TheDepthCachesOutliveTheSingleton)
{
    OpenWindowed(true);
    fView->mSetDepthTest(false);
    fView->mRelease();
    fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
    EXPECT_EQ(tD3DViewMgr::DepthFuncCache(), nPlatform::kCompareAlways);
    OpenWindowed(true);
    // The helper's opening left no log to inspect, so the view is closed and opened again by hand
    // with the log cleared in between.
    fView->mClose();
    fView->mSetDevice(0);
    fGL.ClearLog();
    ASSERT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, true));
    EXPECT_EQ(fGL.Count("state DepthFunc 8"), 1);
    // The cache also outlives this test; without this line a later opening would send DepthFunc 8
    // where 4 is expected.
    fView->mSetDepthTest(true);
}

TEST_F(GLViewTest, FramesNestOnceAndClearsOnlyOutsideAScene)
{
    OpenWindowed();
    EXPECT_FALSE(fView->mEndFrame());
    ASSERT_TRUE(fView->mBeginFrame());
    // A second begin is refused and must not raise the depth, or the single mEndFrame below would
    // leave the scene open and the clear after it would fail.
    EXPECT_FALSE(fView->mBeginFrame());
    EXPECT_EQ(fView->mSceneDepth(), 1);
    fGL.ClearLog();
    EXPECT_FALSE(fView->mClear(true, true));
    EXPECT_EQ(fGL.Count("clear"), 0);
    EXPECT_FALSE(fView->mSetClearColor(1, 2, 3));
    EXPECT_FALSE(fView->mPresent());
    EXPECT_TRUE(fView->mEndFrame());
    EXPECT_TRUE(fView->mSetClearColor(10, 20, 30));
    // The colour is packed as opaque alpha, red, green, blue: 10, 20, 30 are 0A, 14, 1E, giving
    // FF0A141E.
    EXPECT_EQ(fView->mClearColor(), 0xFF0A141Eu);
    EXPECT_TRUE(fView->mClear(true, true));
    EXPECT_EQ(fGL.fLog.back(), "clear 0 0 640 480 1 1 FF0A141E");
    EXPECT_TRUE(fView->mPresent());
    EXPECT_EQ(fGL.fLog.back(), "present");
}

TEST_F(GLViewTest, ADeviceThatRemovesHiddenSurfacesGetsNoDepthBuffer)
{
    // The capability has to be set before the opening, which enumerates the devices and decides on
    // the depth buffer from what it finds.
    fDevices.fDrivers[0].fDevices[0].fDesc.fRasterCaps = tD3DDeviceDesc::kRasterZBufferlessHSR;
    OpenWindowed(true);
    EXPECT_FALSE(fGL.fSpec.fDepth);
    // The mask falls from 3 to 1, leaving the colour bit. A clear that asks for depth as well then
    // reaches the device with its depth flag 0.
    EXPECT_EQ(fView->mClearMask(), 1u);
    EXPECT_TRUE(fView->mClear(true, true));
    EXPECT_EQ(fGL.fLog.back(), "clear 0 0 640 480 1 0 FF000000");
}

TEST_F(GLViewTest, FillModesOutsideTheSetSendNothingAndBlendFactorsNeedOneBit)
{
    OpenWindowed();
    // 7 is not a known mode: the current mode 3 comes back and nothing is sent. 9 is known: it is
    // stored as 9 but goes to the device as 2, and the call returns the previous mode.
    EXPECT_EQ(fView->mSetFillMode(7), 3);
    EXPECT_EQ(fGL.fLog.size(), 0u);
    EXPECT_EQ(fView->mSetFillMode(9), 3);
    EXPECT_EQ(fGL.fLog.back(), "state FillMode 2");
    EXPECT_EQ(fView->mGetFillMode(), 9);
    ASSERT_TRUE(fView->mBeginFrame());
    // Factors are given as single-bit masks and sent as the bit's position plus one. 3 has two
    // bits and is refused; 64 (bit 6) becomes 7 and 1024 (bit 10) becomes 11. The destination
    // stays 128, so the second call sends the source alone.
    EXPECT_FALSE(fView->mSetBlendFactors(3, 2));
    EXPECT_TRUE(fView->mSetBlendFactors(64, 128));
    EXPECT_TRUE(fView->mSetBlendFactors(1024, 128));
    EXPECT_EQ(fGL.Count("state SrcBlend"), 2);
    EXPECT_EQ(fGL.Count("state DestBlend"), 1);
    EXPECT_EQ(fGL.Count("state SrcBlend 11"), 1);
    EXPECT_TRUE(fView->mEndFrame());
}

// mSetAdditive sends blending on with both factors at 2, so the repeated call, mSetBlending(true)
// and mSetBlendFactors(2, 2) find their values cached. The three depth calls ask for what the
// opening already set and add nothing to the log.
TEST_F(GLViewTest, UnchangedStatesAreNotSentAgain)
{
    OpenWindowed();
    ASSERT_TRUE(fView->mBeginFrame());
    fGL.ClearLog();
    fView->mSetAdditive(true);
    fView->mSetAdditive(true);
    fView->mSetBlending(true);
    fView->mSetBlendFactors(2, 2);
    fView->mSetAlphaTest(true);
    fView->mSetAlphaTest(true);
    fView->mSetDepthBuffer(true);
    fView->mSetDepthWrite(true);
    fView->mSetDepthTest(true);
    const std::vector<std::string> expected = {"state BlendEnable 1",     "state SrcBlend 2", "state DestBlend 2",
                                               "state AlphaTestEnable 1", "state AlphaRef 8", "state AlphaFunc 5"};
    EXPECT_EQ(fGL.fLog, expected);
    EXPECT_TRUE(fView->mEndFrame());
}

TEST_F(GLViewTest, TheDeviceSetUpSendsItsStatesInOrder)
{
    fView->mSetDevice(0);
    ASSERT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, true));
    std::vector<std::string> states;
    for (const std::string& line : fGL.fLog)
        if (line.rfind("state ", 0) == 0)
            states.push_back(line);
    const std::vector<std::string> expected = {"state CullMode 1",    "state ShadeMode 2",  "state Perspective 1",
                                               "state DepthEnable 1", "state DepthWrite 1", "state DepthFunc 4",
                                               "state FillMode 3",    "state Dither 1",     "state Specular 0",
                                               "state Antialias 0",   "state FogEnable 0",  "state FogColor 0"};
    EXPECT_EQ(states, expected);
    // Validation always succeeds: both multi-pass bits.
    EXPECT_EQ(fView->mGetMultiPassCaps(), 3u);
    // 63 is the six lowest capability bits set together.
    EXPECT_EQ(fView->mGetCaps(), 63u);
}

TEST_F(GLViewTest, DepthAndCombineSlotsOnAClosedViewOnlyKeepTheirValues)
{
    fView->mSetDepthBuffer(false);
    fView->mSetDepthWrite(true);
    fView->mSetTextureCombine(2);
    EXPECT_EQ(fGL.fLog.size(), 0u);
    EXPECT_FALSE(tD3DViewMgr::DepthEnabledCache());
    EXPECT_TRUE(tD3DViewMgr::DepthWriteCache());
    // The depth switch is held in the static cache, so it is turned on again for the tests that
    // follow.
    fView->mSetDepthBuffer(true);
}

TEST_F(GLViewTest, MinimisingSuspendsUntilRestored)
{
    OpenWindowed();
    fGL.fMinimised = true;
    EXPECT_FALSE(fView->mBeginFrame());
    EXPECT_FALSE(fView->mPresent());
    // Two refused calls while minimised leave the count at 1: the suspension does not stack, so
    // one restore is enough. The next mBeginFrame notices the restored window and resumes by
    // itself.
    EXPECT_EQ(fView->mSuspendCount(), 1);
    fGL.fMinimised = false;
    EXPECT_TRUE(fView->mBeginFrame());
    EXPECT_TRUE(fView->mEndFrame());
    EXPECT_TRUE(fView->mPresent());
    EXPECT_EQ(fView->mSuspendCount(), 0);
}

TEST_F(GLViewTest, AResizedFrameTakesTheDrawablesSizeForOverlayAndViewport)
{
    OpenWindowed();
    // The drawable is changed first because the frame takes its size from the device; the
    // arguments alone do not resize it.
    fGL.fWidth = 1600;
    fGL.fHeight = 900;
    ASSERT_TRUE(fView->mResizeFrame(1600, 900));
    EXPECT_EQ(fView->mFrame()->mRenderWidth(), 1600u);
    EXPECT_EQ(fView->mFrame()->mRenderHeight(), 900u);
    EXPECT_EQ(fView->mOverlay()->mWidth(), 1600);
    EXPECT_EQ(fView->mOverlay()->mHeight(), 900);
    EXPECT_EQ(fGL.fLog.back(), "viewport 0 0 1600 900");
    EXPECT_TRUE(fView->mClear(true, true));
    EXPECT_EQ(fGL.fLog.back(), "clear 0 0 1600 900 1 1 FF000000");
    EXPECT_EQ(fGL.Count("close"), 0) << "the context stays";
}

// Nothing changes where no windowed frame can follow: the overlay keeps its size.
TEST_F(GLViewTest, NoFrameIsResizedClosedFullScreenInsideAFrameOrEmpty)
{
    // The drawable already has the new size, so the refusals below come from the view's condition
    // or the arguments and not from there being nothing to change.
    fGL.fWidth = 1000;
    fGL.fHeight = 700;
    EXPECT_FALSE(fView->mResizeFrame(1000, 700)) << "closed";
    fView->mSetDevice(0);
    ASSERT_TRUE(fView->mOpenFullScreen(&fWindow, nullptr, 800, 600, nullptr, true));
    EXPECT_FALSE(fView->mResizeFrame(1000, 700)) << "full screen";
    EXPECT_EQ(fView->mOverlay()->mWidth(), 800);
    fView->mClose();
    // The drawable goes back to 640 by 480 so that the windowed opening makes an overlay of that
    // size, the one the checks below expect to survive.
    fGL.fWidth = 640;
    fGL.fHeight = 480;
    OpenWindowed();
    fGL.fWidth = 1000;
    fGL.fHeight = 700;
    EXPECT_FALSE(fView->mResizeFrame(0, 700));
    EXPECT_FALSE(fView->mResizeFrame(1000, -1));
    ASSERT_TRUE(fView->mBeginFrame());
    EXPECT_FALSE(fView->mResizeFrame(1000, 700)) << "inside a frame";
    EXPECT_TRUE(fView->mEndFrame());
    EXPECT_EQ(fView->mOverlay()->mWidth(), 640);
    EXPECT_EQ(fView->mOverlay()->mHeight(), 480);
    // The arguments are valid here, but a drawable of width 0 still refuses the resize and keeps
    // the overlay.
    fGL.fWidth = 0;
    EXPECT_FALSE(fView->mResizeFrame(1000, 700)) << "no drawable";
    EXPECT_EQ(fView->mOverlay()->mWidth(), 640);
}

// While open the window keeps its size and the screen stays on; the close gives back
// only what the opening took.
TEST_F(GLViewTest, TheOpenViewHoldsTheWindowSizeAndTheScreenAndGivesThemBack)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "resizable, screen saver allowed" : "fixed, screen saver off");
        fGL.fResizable = before;
        fGL.fScreenSaverAllowed = before;
        OpenWindowed();
        EXPECT_FALSE(fGL.fResizable);
        EXPECT_FALSE(fGL.fScreenSaverAllowed);
        fView->mClose();
        EXPECT_EQ(fGL.fResizable, before);
        EXPECT_EQ(fGL.fScreenSaverAllowed, before);
        // The opening's calls are no longer in the log, so the 1 is the close giving the setting
        // back. When the window was already fixed, or the screen saver already off, there is
        // nothing to give back and the count is 0.
        EXPECT_EQ(fGL.Count("resizable"), before ? 1 : 0);
        EXPECT_EQ(fGL.Count("screensaver"), before ? 1 : 0);
        EXPECT_EQ(fGL.Count("cursor"), 0);  // windowed: the pointer stays
    }
}

TEST_F(GLViewTest, FullScreenHidesThePointerExceptWhileSuspended)
{
    fView->mSetDevice(0);
    ASSERT_TRUE(fView->mOpenFullScreen(&fWindow, nullptr, 800, 600, nullptr, true));
    EXPECT_FALSE(fGL.fCursorVisible);
    fGL.fMinimised = true;
    EXPECT_FALSE(fView->mBeginFrame());
    EXPECT_TRUE(fGL.fCursorVisible);
    fGL.fMinimised = false;
    ASSERT_TRUE(fView->mBeginFrame());
    EXPECT_FALSE(fGL.fCursorVisible);
    ASSERT_TRUE(fView->mEndFrame());
    fView->mClose();
    EXPECT_TRUE(fGL.fCursorVisible);
    // The four changes are hidden at the opening, shown on suspension, hidden on resuming and
    // shown at the close.
    EXPECT_EQ(fGL.Count("cursor"), 4);
}

// Covers the frame's own result codes, without the view. 0x80070057 is the standard
// invalid-argument result; the arguments are checked before the device is opened, which is why no
// "open" is logged after three bad calls.
TEST_F(GLViewTest, FrameInitialisationWithoutADeviceOrWindowIsAnInvalidArgument)
{
    tD3DFrame frame(fGL);
    tD3DDeviceDesc desc = tEmulatedDevices::HardwareDesc();
    EXPECT_EQ(frame.mInitialize(&fWindow, nullptr, nullptr, nullptr, 0, desc), static_cast<tHResult>(0x80070057u));
    EXPECT_EQ(frame.mInitialize(nullptr, nullptr, &kGLHardwareDevice, nullptr, 0, desc),
              static_cast<tHResult>(0x80070057u));
    // The same null arguments pass with flags 0, as the call below shows by getting as far as the
    // open; the full-screen flag makes them invalid.
    EXPECT_EQ(frame.mInitialize(&fWindow, nullptr, &kGLHardwareDevice, nullptr, tD3DFrame::kFlagFullScreen, desc),
              static_cast<tHResult>(0x80070057u));
    EXPECT_EQ(fGL.Count("open"), 0);
    EXPECT_EQ(frame.mPresent(), static_cast<tHResult>(0x8200000Fu));
    fGL.fFailOpen = true;
    EXPECT_EQ(frame.mInitialize(&fWindow, nullptr, &kGLHardwareDevice, nullptr, 0, desc),
              static_cast<tHResult>(0x82000001u));
    fGL.fFailOpen = false;
    // Depth is asked for but the context has no depth bits: the initialisation fails with its own
    // code and leaves no context open.
    fGL.fDepthBits = 0;
    EXPECT_EQ(frame.mInitialize(&fWindow, nullptr, &kGLHardwareDevice, nullptr, tD3DFrame::kFlagDepth, desc),
              static_cast<tHResult>(0x82000005u));
    EXPECT_FALSE(fGL.fOpen);
}

TEST_F(GLViewTest, AWindowedFrameMovedPresentsAtItsNewPosition)
{
    fGL.fWindowX = 10;
    fGL.fWindowY = 20;
    OpenWindowed();
    EXPECT_EQ(fView->mFrame()->mScreenRect(), (tGLRect{10, 20, 650, 500}));
    fGL.fWindowX = 300;
    fGL.fWindowY = 40;
    // Presenting reads the window's position again. The size stays 640 by 480, so the rectangle
    // goes from 10, 20, 650, 500 to 300, 40, 940, 520.
    EXPECT_TRUE(fView->mPresent());
    EXPECT_EQ(fView->mFrame()->mScreenRect(), (tGLRect{300, 40, 940, 520}));
}

// Gives the view a settings store in a test folder, so "notopmost" is read from there and not from
// the user's settings, and selects device 0 for the direct full-screen openings.
class TopmostTest : public GLViewTest {
protected:
    void SetUp() override
    {
        GLViewTest::SetUp();
        fStore = std::make_unique<nPlatform::tSettingsStore>(fFolder / "registry.ini");
        tD3DViewMgr::SetSettingsStore(fStore.get());
        fView->mSetDevice(0);
    }
    void TearDown() override
    {
        // The view's static pointer is cleared while the store still exists; fStore is destroyed
        // later, with the fixture.
        tD3DViewMgr::SetSettingsStore(nullptr);
        GLViewTest::TearDown();
    }
    // Declared before fStore so that it is destroyed after it: the store's file lies in this
    // folder.
    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nPlatform::tSettingsStore> fStore;
};

TEST_F(TopmostTest, FullScreenMakesTheWindowTopmostUntilTheClose)
{
    ASSERT_TRUE(fView->mOpenFullScreen(&fWindow, nullptr, 800, 600, nullptr, true));
    EXPECT_TRUE(fGL.fAlwaysOnTop);
    EXPECT_TRUE(fGL.fSpec.fFullScreen);
    EXPECT_EQ(fGL.fSpec.fMode.fWidth, 800);
    fView->mClose();
    EXPECT_FALSE(fGL.fAlwaysOnTop);
}

TEST_F(TopmostTest, AFullScreenFrameIgnoresMoves)
{
    ASSERT_TRUE(fView->mOpenFullScreen(&fWindow, nullptr, 800, 600, nullptr, true));
    fGL.fWindowX = 300;
    fGL.fWindowY = 40;
    EXPECT_TRUE(fView->mPresent());
    // A full-screen frame covers the mode from 0, 0, whatever position the window reports.
    EXPECT_EQ(fView->mFrame()->mScreenRect(), (tGLRect{0, 0, 800, 600}));
}

TEST_F(TopmostTest, AWindowThatWasTopmostStaysSo)
{
    fGL.fAlwaysOnTop = true;
    ASSERT_TRUE(fView->mOpenFullScreen(&fWindow, nullptr, 800, 600, nullptr, true));
    // The view notes whether it raised the window itself. Here it did not, so the close must not
    // lower it, and no topmost call is made in either direction.
    EXPECT_FALSE(fView->mMadeTopmost());
    fView->mClose();
    EXPECT_TRUE(fGL.fAlwaysOnTop);
    EXPECT_EQ(fGL.Count("topmost"), 0);
}

TEST_F(TopmostTest, NotopmostKeepsTheWindowAsItIs)
{
    // The value has to be in the store before the opening, which is when the window would be made
    // topmost.
    ASSERT_TRUE(fStore->SetDword("SOFTWARE\\Merrowind\\Debug", "notopmost", 1));
    ASSERT_TRUE(fView->mOpenFullScreen(&fWindow, nullptr, 800, 600, nullptr, true));
    EXPECT_FALSE(fGL.fAlwaysOnTop);
    EXPECT_EQ(fGL.Count("topmost"), 0);
}

TEST_F(GLViewTest, TheHooksReceiveTheOverlay)
{
    OpenWindowed();
    // Static so that the lambda can write to it without a capture; the user pointer tells it which
    // slot belongs to the hook. zero and one must live until the frame has ended.
    static tGLSurface* seen[2];
    auto begin = [](tGLSurface* surface, void* user) { seen[*static_cast<int*>(user)] = surface; };
    int zero = 0, one = 1;
    fView->mSetBeginFrameHook(begin, &zero);
    fView->mSetEndFrameHook(begin, &one);
    ASSERT_TRUE(fView->mBeginFrame());
    ASSERT_TRUE(fView->mEndFrame());
    EXPECT_EQ(seen[0], fView->mOverlay());
    EXPECT_EQ(seen[1], fView->mOverlay());
    EXPECT_EQ(fView->mGetSurfaceManager()->mGetBackSurface(), fView->mOverlay());
    EXPECT_EQ(fView->mOverlay()->mWidth(), 640);
}

// The overlay is composited only while it has 2D pixels: its changed rows are sent and
// the rows holding pixels drawn.
TEST_F(GLViewTest, TheOverlayIsCompositedOnlyOverRowsHoldingPixels)
{
    OpenWindowed();
    // An ASSERT inside the lambda leaves the lambda, not the test, so the checks after a failed
    // frame still run.
    auto frame = [this](const tGLRect* fill) {
        ASSERT_TRUE(fView->mBeginFrame());
        if (fill) {
            ASSERT_TRUE(fView->mOverlay()->mFillRect(0xF800, fill));
        }
        ASSERT_TRUE(fView->mEndFrame());
        ASSERT_TRUE(fView->mPresent());
    };
    frame(nullptr);
    EXPECT_EQ(fGL.Count("overlay"), 0);
    // Bottom and right are exclusive: 20 to 22 covers rows 20 and 21, and column 10 is the first
    // one painted. Column 9 must therefore keep coverage 0.
    const tGLRect rows{10, 20, 30, 22};
    frame(&rows);
    ASSERT_EQ(fGL.Count("overlay"), 1);
    EXPECT_EQ(fGL.fOverlaySent, (std::vector<int32_t>{20, 21}));
    EXPECT_EQ(fGL.fOverlayShown, (std::vector<int32_t>{20, 21}));
    EXPECT_EQ(fGL.fOverlay[20 * 640 + 10], 0xF800);
    EXPECT_EQ(fGL.fOverlayCoverage[20 * 640 + 10], 255);
    EXPECT_EQ(fGL.fOverlayCoverage[20 * 640 + 9], 0);
    // The same pixels drawn again: the rows are sent again (the frame cleared them).
    frame(&rows);
    ASSERT_EQ(fGL.Count("overlay"), 2);
    EXPECT_EQ(fGL.fOverlaySent, (std::vector<int32_t>{20, 21}));
    // A frame without 2D pixels draws no overlay, so nothing stale can show.
    frame(nullptr);
    EXPECT_EQ(fGL.Count("overlay"), 2);
}

TEST_F(GLViewTest, TheSurfaceManagerMakesCpuSurfacesAndRefusesTheRest)
{
    OpenWindowed();
    tGLSurfMgr* manager = fView->mGetSurfaceManager();
    const tGLPixFmt format(kPixFmtRGB565);
    EXPECT_EQ(manager->mCreateSurface(&format, 0, 4, true), nullptr);
    EXPECT_EQ(manager->mGetError(), kSurfMgrWidthZero);
    EXPECT_EQ(manager->mCreateSurface(&format, 4, 0, true), nullptr);
    EXPECT_EQ(manager->mGetError(), kSurfMgrHeightZero);
    // A default-constructed format describes no pixels, so valid sizes still give no surface.
    const tGLPixFmt empty;
    EXPECT_EQ(manager->mCreateSurface(&empty, 4, 4, true), nullptr);
    EXPECT_EQ(manager->mGetError(), kSurfMgrCannotCreate);
    tGLSurface* surface = manager->mCreateSurface(&format, 4, 4, true);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(*surface->mGetPixFmt(), format);
    // The caller owns the reference it got from mCreateSurface and has to release it.
    surface->mRelease();
    EXPECT_FALSE(manager->mSwapBuffers(true));
    EXPECT_EQ(manager->mGetError(), kSurfMgrNotSupported);
}

}  // namespace
