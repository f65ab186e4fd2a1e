/*
 * Checks the surface manager in two ways. The first group runs it on a fake display, which records
 * mode changes and paused paints, so that buffer limits, 8-bit palettes, fill sizes and error
 * codes can be tried without a screen. The second group uses the system display with a real
 * window, and compares screenshots after swapping, pausing and resuming. Both reach the manager
 * through the process-wide Get, so each test has to let go of it at the end or the next would
 * inherit its state and display.
 */
#include "CORE/vxr3d/glsurface/DDSurfMgr.h"

#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "CORE/vxr3d/glsurface/SystemPalette.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"
#include "platform/testing/FontFileTestSupport.h"
#include "platform/testing/WindowEventTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The platform as a fake: any handle is a window, modes from a list, at most one back
// buffer unless said otherwise, an 8-bit display on demand.
class tFakeDDDisplay : public tDDDisplay {
public:
    // Only null fails, so the tests can pass any address as a window handle.
    bool mIsWindow(tGLWindowHandle window) override { return window != nullptr; }
    // The size is the same whatever was opened, so a smaller back buffer is presented stretched.
    bool mClientSize(tGLWindowHandle, int32_t& width, int32_t& height) override
    {
        width = 640;
        height = 480;
        return true;
    }
    bool mDesktopMode(tDDMode& mode) override
    {
        mode = fDesktop;
        return true;
    }
    bool mListModes(std::vector<tDDMode>& modes) override
    {
        modes = fModes;
        return true;
    }
    // Remembers the mode so that a test can see from fCurrent whether the display was switched and
    // later restored.
    bool mSetMode(tGLWindowHandle, const tDDMode& mode) override
    {
        fCurrent = mode;
        return true;
    }
    bool mRestoreMode(tGLWindowHandle) override
    {
        fCurrent = fDesktop;
        return true;
    }
    int mMaxBackBuffers() override { return fMaxBackBuffers; }
    bool mFrontIsPalettized() override { return fPalettized; }
    // Takes every present as done without looking at the surface, so these tests show whether the
    // manager presents, not what appears.
    bool mPresent(tGLWindowHandle, tGLSurface*, const tGLRect&, const tGLRect&) override
    {
        ++fPresents;
        return true;
    }
    bool mPaintPaused(tGLWindowHandle) override
    {
        ++fPausedPaints;
        return true;
    }
    // No events are routed here; the tests call mOnWindowEvent themselves.
    void mWatch(tGLWindowHandle, tDDSurfMgr*) override {}
    void mSetCursorVisible(bool) override {}

    // Unlike every mode the tests open exclusively, so such an opening really does go through
    // mSetMode.
    tDDMode fDesktop{1280, 1024, 24, false, true};
    tDDMode fCurrent{1280, 1024, 24, false, true};
    std::vector<tDDMode> fModes;
    int fMaxBackBuffers = 1;
    bool fPalettized = false;
    int fPresents = 0;
    int fPausedPaints = 0;
};

class DDSurfMgrFakeTest : public testing::Test {
protected:
    // The fake is taken up only if no manager exists yet, which is why TearDown must let go of the
    // previous one.
    void SetUp() override { fManager = tDDSurfMgr::Get(&fDisplay); }
    void TearDown() override { fManager->mReleaseToNull(); }
    // The manager holds a reference to this object and must not outlive the fixture.
    tFakeDDDisplay fDisplay;
    tDDSurfMgr* fManager = nullptr;
    int fWindowToken = 0;
    tGLWindowHandle Window() { return &fWindowToken; }
};

// Two buffers are refused and one is accepted, so the opening succeeds with less than was asked.
// The switch from 24 to 16 bits and back shows that mClose restores the desktop.
TEST_F(DDSurfMgrFakeTest, FullScreenAskingTwoBackBuffersWhereOneIsAllowedGetsOne)
{
    ASSERT_TRUE(fManager->mOpenFullScreen(16, 640, 480, Window(), nullptr, 2));
    EXPECT_EQ(fManager->mBackBufferCount(), 1);
    EXPECT_TRUE(fManager->mModeChanged());
    EXPECT_EQ(fDisplay.fCurrent.fBitsPerPixel, 16);
    EXPECT_TRUE(fManager->mSwapBuffers(true));
    fManager->mClose();
    EXPECT_EQ(fDisplay.fCurrent.fBitsPerPixel, 24);
}

// With the limit raised to three, the first count tried is accepted and nothing is cut down.
TEST_F(DDSurfMgrFakeTest, ThreeBackBuffersWhereThreeAreAllowed)
{
    fDisplay.fMaxBackBuffers = 3;
    ASSERT_TRUE(fManager->mOpenFullScreen(16, 640, 480, Window(), nullptr, 3));
    EXPECT_EQ(fManager->mBackBufferCount(), 3);
}

// A surface made with platformMemory false has no native surface and is refused before the display
// is asked. One made with true returns itself as its native surface and is presented. Both belong
// to the test, which releases them.
TEST_F(DDSurfMgrFakeTest, CopyingASurfaceWithoutAPlatformSurfaceIsError13)
{
    ASSERT_TRUE(fManager->mOpenWindowed(16, 64, 48, Window(), nullptr));
    tGLPixFmt format(kPixFmtRGB555);
    tGLSurface* plain = fManager->mCreateSurface(&format, 8, 8, false);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->mGetNativeSurface(), nullptr);
    tGLRect rect{0, 0, 8, 8};
    EXPECT_FALSE(fManager->mCopyToFront(&rect, &rect, plain, 0));
    EXPECT_EQ(fManager->mGetError(), kSurfMgrNoPlatformObject);
    plain->mRelease();
    tGLSurface* platform = fManager->mCreateSurface(&format, 8, 8, true);
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(fManager->mCopyToFront(&rect, &rect, platform, 0));
    platform->mRelease();
}

TEST_F(DDSurfMgrFakeTest, AFillUnderOneThirtySecondGoesThroughTheSoftwareFill)
{
    // The surface has 64 * 32 = 2048 pixels, and a 32nd of that is the threshold of 64.
    ASSERT_TRUE(fManager->mOpenWindowed(16, 64, 32, Window(), nullptr));
    auto* back = static_cast<tDDSurface*>(fManager->mGetBackSurface());
    EXPECT_EQ(back->mFillThreshold(), 64);
    tGLRect small{0, 0, 9, 7};  // 63 pixels
    ASSERT_TRUE(back->mFillRect(0x7C00, &small));
    EXPECT_EQ(back->mPlatformFills(), 0);
    // Exactly the threshold, which is enough for the platform fill because only smaller areas are
    // turned away.
    tGLRect large{0, 8, 8, 16};  // 64 pixels
    ASSERT_TRUE(back->mFillRect(0x001F, &large));
    EXPECT_EQ(back->mPlatformFills(), 1);
    ASSERT_TRUE(back->mLock());
    // Reads a 16-bit pixel by row pitch, so it may be used only between mLock and mUnlock.
    auto at = [&](int x, int y) { return reinterpret_cast<uint16_t*>(back->mGetBits() + y * back->mGetPitch())[x]; };
    // The right and bottom edges are exclusive: (8, 6) is the last pixel of the 9x7 fill and (9,
    // 6), just beside it, is still 0. Likewise (7, 15) is the last pixel of the larger fill.
    EXPECT_EQ(at(8, 6), 0x7C00);
    EXPECT_EQ(at(9, 6), 0);
    EXPECT_EQ(at(7, 15), 0x001F);
    back->mUnlock();
}

// Of the six modes, the two 4-bit ones and the 16-bit one that is neither palettized nor RGB are
// dropped. The 8-bit one passes for its palette, the other two as RGB.
TEST_F(DDSurfMgrFakeTest, TheModeListOffersOnlyPalettizedAndRgbModesOfAtLeastEightBits)
{
    fDisplay.fModes = {{640, 480, 4, false, false}, {320, 200, 4, false, true},   {640, 480, 8, true, false},
                       {800, 600, 16, false, true}, {1024, 768, 32, false, true}, {640, 480, 16, false, false}};
    std::vector<int> depths;
    // The lambda captures nothing; the list of depths travels through the user pointer. Returning
    // true keeps the listing going to the end.
    ASSERT_TRUE(fManager->mEnumDispModes(
        [](int, int, int bits, void* user) {
            static_cast<std::vector<int>*>(user)->push_back(bits);
            return true;
        },
        &depths));
    EXPECT_EQ(depths, (std::vector<int>{8, 16, 32}));
}

TEST_F(DDSurfMgrFakeTest, AnExclusiveEightBitOpeningKeepsOnlyTheEndsOfThePaletteFixed)
{
    fDisplay.fPalettized = true;
    // mOpenModeWindow is exclusive, which is what leaves only entries 0 and 255 read-only.
    ASSERT_TRUE(fManager->mOpenModeWindow(8, 640, 480, 640, 480, Window(), nullptr));
    const auto& flags = fManager->mDisplayPaletteFlags();
    ASSERT_EQ(flags.size(), 256u);
    EXPECT_EQ(flags[0], kPaletteReadOnly);
    EXPECT_EQ(flags[255], kPaletteReadOnly);
    for (int i = 1; i < 255; ++i)
        EXPECT_EQ(flags[i], kPaletteReserved) << i;
    // The colours themselves come unchanged from the system palette; only the flags depend on the
    // kind of opening.
    EXPECT_EQ(fManager->mDisplayPalette()[100], SystemPalette()[100]);
}

TEST_F(DDSurfMgrFakeTest, AWindowedEightBitOpeningKeepsTheTwentyStaticColours)
{
    fDisplay.fPalettized = true;
    ASSERT_TRUE(fManager->mOpenWindowed(8, 64, 48, Window(), nullptr));
    const auto& flags = fManager->mDisplayPaletteFlags();
    ASSERT_EQ(flags.size(), 256u);
    // Entries 9 and 10, and 245 and 246, sit on either side of the two borders between fixed and
    // free colours.
    EXPECT_EQ(flags[9], kPaletteReadOnly);
    EXPECT_EQ(flags[10], kPaletteReserved);
    EXPECT_EQ(flags[245], kPaletteReserved);
    EXPECT_EQ(flags[246], kPaletteReadOnly);
}

// Follows the pause count through one round: 0 after opening, 1 after deactivation, 0 after
// activation. Deactivation paints the first time, and a paint event while paused paints again and
// is reported as handled.
TEST_F(DDSurfMgrFakeTest, PausingStopsPresentingAndPaintsPausedOnce)
{
    ASSERT_TRUE(fManager->mOpenWindowed(16, 64, 48, Window(), nullptr));
    EXPECT_FALSE(fManager->mIsPaused());
    nPlatform::tWindowEvent deactivate;
    deactivate.fKind = nPlatform::tWindowEventKind::kActivate;
    deactivate.fActive = false;
    fManager->mOnWindowEvent(deactivate);
    EXPECT_TRUE(fManager->mIsPaused());
    EXPECT_EQ(fDisplay.fPausedPaints, 1);
    EXPECT_FALSE(fManager->mSwapBuffers(true));
    nPlatform::tWindowEvent paint;
    paint.fKind = nPlatform::tWindowEventKind::kPaint;
    EXPECT_TRUE(fManager->mOnWindowEvent(paint));
    EXPECT_EQ(fDisplay.fPausedPaints, 2);
    nPlatform::tWindowEvent activate = deactivate;
    activate.fActive = true;
    fManager->mOnWindowEvent(activate);
    EXPECT_FALSE(fManager->mIsPaused());
    EXPECT_TRUE(fManager->mSwapBuffers(true));
    // Nothing is paused any more, so this extra resume is refused and the count stays at 0.
    EXPECT_FALSE(fManager->mPause(false));
}

// Answers for an application that does not allow pausing.
bool NoPausing()
{
    return false;
}

TEST_F(DDSurfMgrFakeTest, WithoutTheInstanceSwitchDeactivationDoesNotPause)
{
    nSurface::SetInstanceSettingsQuery(NoPausing);
    ASSERT_TRUE(fManager->mOpenWindowed(16, 64, 48, Window(), nullptr));
    nPlatform::tWindowEvent deactivate;
    deactivate.fKind = nPlatform::tWindowEventKind::kActivate;
    fManager->mOnWindowEvent(deactivate);
    // The query is shared by the whole process, so it is taken out again for the tests that
    // follow.
    nSurface::SetInstanceSettingsQuery(nullptr);
    EXPECT_FALSE(fManager->mIsPaused());
}

// The 2000 characters are cut to 511 because the 512th place holds the terminator. The location
// pads its number to five columns, hence the extra spaces before 535. A result of 0 counts as
// success and returns true.
TEST_F(DDSurfMgrFakeTest, ErrorRecordsAreCutAt511Characters)
{
    std::string longText(2000, 'x');
    EXPECT_FALSE(fManager->mRecordError(nDDErr::kSurfaceLost, 535, "%s", longText.c_str()));
    EXPECT_EQ(std::strlen(fManager->mErrMessage()), 511u);
    EXPECT_STREQ(fManager->mErrLocation(), "Line:   535, Module: glsurface\\tDDSurfMgr");
    EXPECT_STREQ(fManager->mErrName(), "DDERR_SURFACELOST");
    EXPECT_TRUE(fManager->mRecordError(0, 1, "nothing"));
}

// The fake treats null as no window, so the opening stops before anything is created.
// mCreateSurface needs no opening, so its size checks can be tried straight after the refusal, one
// side at a time.
TEST_F(DDSurfMgrFakeTest, NotAWindowIsError12AndNoSizeIsRefused)
{
    EXPECT_FALSE(fManager->mOpenWindowed(16, 64, 48, nullptr, nullptr));
    EXPECT_EQ(fManager->mGetError(), kSurfMgrInvalidArgument);
    tGLPixFmt format(kPixFmtRGB555);
    EXPECT_EQ(fManager->mCreateSurface(&format, 0, 4, true), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrWidthZero);
    EXPECT_EQ(fManager->mCreateSurface(&format, 4, 0, true), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrHeightZero);
}

// Gives the same font whatever is asked for, so the paused text does not depend on the machine's
// font settings.
std::string TestFontLookup(const std::string&, const std::string&)
{
    return nTesting::InstalledFontFile("DejaVuSans.ttf");
}

// Runs the manager on the system's display. The font lookup is in place before a test can pause,
// and is removed afterwards because it is shared too.
class DDSurfMgrWindowTest : public SurfaceWindowFixture {
protected:
    void SetUp() override
    {
        nSurface::SetFontFileLookup(TestFontLookup);
        fManager = GetDDSurfMgr();
    }
    void TearDown() override
    {
        fManager->mReleaseToNull();
        nSurface::SetFontFileLookup(nullptr);
    }
    // Polling is what delivers window events to the manager, so the loop needs no body; it just
    // runs until the queue is empty.
    void Pump()
    {
        nTesting::SettleWindows();
        nPlatform::tWindowEvent event;
        while (nPlatform::PollWindowEvent(event)) {}
    }
    tDDSurfMgr* fManager = nullptr;
};

TEST_F(DDSurfMgrWindowTest, AWindowedOpeningShowsA555BackSurfaceAndKeepsTheDesktopMode)
{
    OpenWindow(160, 120);
    nPlatform::tDisplayMode before;
    ASSERT_TRUE(nPlatform::DesktopDisplayMode(before));
    ASSERT_TRUE(fManager->mOpenWindowed(16, 160, 120, &fWindow, nullptr)) << fManager->mErrMessage();
    EXPECT_FALSE(fManager->mModeChanged());
    // In 5-5-5 pixels 0x7C00 has all five red bits set (31 << 10), which has to show as full red,
    // 0xFF0000.
    Fill16(fManager->mGetBackSurface(), 0x7C00, 0x7C00, 160);
    ASSERT_TRUE(fManager->mSwapBuffers(true));
    nTesting::tScreenshot shot = Shot("dd_windowed_red");
    EXPECT_EQ(shot.At(0, 0), 0xFF0000u);
    EXPECT_EQ(shot.At(80, 60), 0xFF0000u);
    // The far corner, with the near one and the middle, shows that the picture covers the whole
    // client area.
    EXPECT_EQ(shot.At(159, 119), 0xFF0000u);
    nPlatform::tDisplayMode after;
    ASSERT_TRUE(nPlatform::DesktopDisplayMode(after));
    EXPECT_EQ(after.fBitsPerPixel, before.fBitsPerPixel);
    EXPECT_EQ(after.fWidth, before.fWidth);
    // The desktop is 24-bit while the back buffer is 16-bit, so the red above was converted while
    // presenting. The test needs such a desktop.
    EXPECT_EQ(before.fBitsPerPixel, 24);
}

TEST_F(DDSurfMgrWindowTest, DeactivationShowsPausedWhiteOnBlackAndActivationResumes)
{
    OpenWindow(200, 100);
    ASSERT_TRUE(fManager->mOpenWindowed(16, 200, 100, &fWindow, nullptr));
    Fill16(fManager->mGetBackSurface(), 0x7C00, 0x7C00, 200);
    ASSERT_TRUE(fManager->mSwapBuffers(true));
    Pump();  // what the window system sent at opening goes first
    // Gaining focus while not paused is a resume too many and leaves the count at 0; the loss that
    // follows then pauses with a count of 1.
    nTesting::PushWindowChange(fWindow.Id(), nTesting::tWindowChange::kFocusGained);
    nTesting::PushWindowChange(fWindow.Id(), nTesting::tWindowChange::kFocusLost);
    Pump();
    ASSERT_TRUE(fManager->mIsPaused());
    EXPECT_FALSE(fManager->mSwapBuffers(true));
    nTesting::tScreenshot shot = Shot("dd_paused");
    // Black corners; white only inside the centred box of the text.
    EXPECT_EQ(shot.At(0, 0), 0u);
    EXPECT_EQ(shot.At(199, 0), 0u);
    EXPECT_EQ(shot.At(0, 99), 0u);
    EXPECT_EQ(shot.At(199, 99), 0u);
    int white = 0;
    int outside = 0;
    for (int y = 0; y < shot.fHeight; ++y) {
        for (int x = 0; x < shot.fWidth; ++x) {
            uint32_t pixel = shot.At(x, y);
            // A box of 80 by 30 pixels around the middle of the 200x100 window. Inside it grey
            // edge pixels are allowed; outside it everything must be black.
            bool inBox = x >= 60 && x < 140 && y >= 35 && y < 65;
            if (pixel == 0xFFFFFF)
                ++white;
            if (!inBox && pixel != 0)
                ++outside;
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_EQ(outside, 0);
    nTesting::PushWindowChange(fWindow.Id(), nTesting::tWindowChange::kFocusGained);
    Pump();
    EXPECT_FALSE(fManager->mIsPaused());
    EXPECT_TRUE(fManager->mSwapBuffers(true));
    // The back surface was not filled again: pausing leaves its pixels alone, so the next swap
    // brings the red back.
    EXPECT_EQ(Shot("dd_resumed").At(100, 50), 0xFF0000u);
}

}  // namespace
