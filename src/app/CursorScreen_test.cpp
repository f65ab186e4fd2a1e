// The game's cursor on the screen under the virtual display, on the software view and
// on the GL view's 2D overlay: a frame drawn as the 3D application draws one (the
// scene's 2D pass, the cursor before present, the flip after), read back from the X
// server and kept as a PNG.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"
#include "CORE/vxr3d/view3d/SWView3D.h"
#include "app/VqxMouseMgrEx.h"
#include "app/testing/CursorTestSupport.h"
#include "platform/GLDevice.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nCursorTest::BuildCursor;
using nCursorTest::tCurSpec;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kSide = 16;
constexpr int kHotX = 5;
constexpr int kHotY = 7;
constexpr int kPointerX = 100;
constexpr int kPointerY = 60;
constexpr int kClearColumn = 8;
constexpr uint32_t kScene = 0x0000FF;

// Quarters red, green, white and yellow; column 8 transparent.
tCurSpec QuarterCursor()
{
    tCurSpec spec;
    spec.fWidth = spec.fHeight = kSide;
    spec.fHotX = kHotX;
    spec.fHotY = kHotY;
    spec.fPalette = {0xFF0000, 0x00FF00, 0xFFFFFF, 0xFFFF00};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            spec.fPixels.push_back(static_cast<uint8_t>((y < kSide / 2 ? 0 : 2) + (x < kSide / 2 ? 0 : 1)));
            spec.fMask.push_back(x == kClearColumn ? 1 : 0);
        }
    }
    return spec;
}

enum class tViewKind { kSoftware, kGL };

void FillScene(tGLSurface* surface, void*)
{
    surface->mFillRect(surface->mMapColor(tGLColor::FromARGB(kScene)), nullptr);
}

class CursorScreen : public SurfaceWindowFixture, public testing::WithParamInterface<tViewKind> {
protected:
    void SetUp() override
    {
        tSWView3D::ResetForTesting();
        fFolder.Write("assets/mouse/quarters.cur", BuildCursor(QuarterCursor()));
        fFolder.WriteText("assets/mouse/cursors.txt", "|starrow|assets/mouse/quarters.cur\r\n");
        OpenWindow(kWidth, kHeight);
        if (GetParam() == tViewKind::kGL) {
            auto* view = static_cast<tD3DViewMgr*>(CreateDirect3DView());
            ASSERT_NE(view, nullptr) << "no OpenGL 2.1";
            view->mSetDevice(0);
            fView = view;
        } else {
            fView = CreateSoftwareView3D();
            ASSERT_NE(fView, nullptr);
        }
        ASSERT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, true)) << nPlatform::GLDeviceErrorText();
        fView->mSetEndFrameHook(FillScene, nullptr);
        fMgr = std::make_unique<tVqxMouseMgr_Ex>();
        fMgr->mLoadCursorSets();
        fMgr->mGetCursor().mSetPositionSource(
            [](int32_t& x, int32_t& y) { return x = kPointerX, y = kPointerY, true; });
    }
    void TearDown() override
    {
        fMgr.reset();
        if (fView) {
            fView->mSetEndFrameHook(nullptr, nullptr);
            fView->mRelease();
        }
        tSWView3D::ResetForTesting();
    }
    tGLSurfMgr* Owner() { return fView->mGetSurfaceManager(); }
    // One frame as the 3D application runs it.
    void Frame()
    {
        // The software view's frame calls answer false by design; the GL view's must hold.
        if (GetParam() == tViewKind::kGL) {
            ASSERT_TRUE(fView->mClear(true, true));
            ASSERT_TRUE(fView->mBeginFrame());
            ASSERT_TRUE(fView->mEndFrame());
        } else {
            fView->mBeginFrame();
            fView->mEndFrame();
        }
        fMgr->mDrawToSurface(Owner()->mGetBackSurface());
        ASSERT_TRUE(fView->mPresent());
        fMgr->mSurfaceFlipped(Owner()->mGetFrontSurface());
        nTesting::SettleWindows();
    }
    std::string Name(const char* what) const
    {
        return std::string("cursor_") + what + (GetParam() == tViewKind::kGL ? "_glview" : "_swview");
    }

    nCursorTest::tCursorFolder fFolder;
    tView3D* fView = nullptr;
    std::unique_ptr<tVqxMouseMgr_Ex> fMgr;
};

// 5-bit channels (and the overlay's 6-bit green) widen to 8 bits with their top bits.
bool Near(uint32_t got, uint32_t want)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(want >> shift & 0xFF);
        if (a - b > 8 || b - a > 8)
            return false;
    }
    return true;
}

TEST_P(CursorScreen, TheFrameShowsTheCursorAtThePointerLessItsHotSpotOverTheScene)
{
    ASSERT_TRUE(fMgr->mAttach(&fWindow, nullptr, Owner(), false, true));
    fMgr->mShow(true);
    fMgr->mSelectRaceCursorSet(0);
    ASSERT_NE(fMgr->mGetCurrentSet(), nullptr);
    Frame();
    const nTesting::tScreenshot shot = Shot(Name("over_scene"));
    const int left = kPointerX - kHotX, top = kPointerY - kHotY;
    const struct {
        int fX, fY;
        uint32_t fColour;
    } points[] = {
        {left, top, 0xFF0000},
        {left + 3, top + 6, 0xFF0000},
        {left + kSide - 1, top, 0x00FF00},
        {left + 2, top + kSide - 1, 0xFFFFFF},
        {left + kSide - 1, top + kSide - 1, 0xFFFF00},
        {left + kClearColumn, top + 2, kScene},  // transparent: the scene shows
        {left + kClearColumn, top + 12, kScene},
        {left - 1, top, kScene},  // around it
        {left + kSide, top + kSide, kScene},
        {10, 10, kScene},
    };
    for (const auto& p : points) {
        EXPECT_TRUE(Near(shot.At(p.fX, p.fY), p.fColour))
            << p.fX << "," << p.fY << ": " << std::hex << shot.At(p.fX, p.fY);
    }

    // The next frame shows it once, where the pointer is: nothing left behind.
    Frame();
    const nTesting::tScreenshot next = Shot(Name("next_frame"));
    EXPECT_TRUE(Near(next.At(left, top), 0xFF0000));
    EXPECT_TRUE(Near(next.At(left + kClearColumn, top + 2), kScene));
}

// With async the window system draws the pointer from the cursor's image: no frame
// shows it, and the colour cursor is the one shown.
TEST_P(CursorScreen, AsyncMakesTheImageTheWindowSystemsPointer)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display: SDL's stand-in drivers have no cursors";
    ASSERT_TRUE(fMgr->mAttach(&fWindow, nullptr, Owner(), true, true));
    fMgr->mShow(true);
    fMgr->mSelectRaceCursorSet(8);
    EXPECT_TRUE(fMgr->mGetCursor().mGetColourCursor().IsCurrent()) << nPlatform::CursorErrorText();
    Frame();
    const nTesting::tScreenshot shot = Shot(Name("async"));
    EXPECT_TRUE(Near(shot.At(kPointerX - kHotX, kPointerY - kHotY), kScene));
    fMgr->mDetach();
    EXPECT_FALSE(fMgr->mGetCursor().mGetColourCursor().IsSet());
}

INSTANTIATE_TEST_SUITE_P(Views, CursorScreen, testing::Values(tViewKind::kSoftware, tViewKind::kGL),
                         [](const testing::TestParamInfo<tViewKind>& info) {
                             return std::string(info.param == tViewKind::kGL ? "GLView" : "SoftwareView");
                         });

}  // namespace
