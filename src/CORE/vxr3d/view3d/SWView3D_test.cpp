/*
 * Checks the software view from creation to presenting: shared instance and its count, opening and
 * closing, clearing, textures, enumeration and frames. Tests on SWViewFixture drive fView over
 * fManager, whose reference count, failure switch and present count they read back, and look at
 * single pixels and depth values. The windowed tests open a real window and check the size of the
 * frame, one of them also from a screenshot. A parameterised suite runs one refused texture
 * creation per table row. The singleton and its count are static, so they outlive a view object
 * and have to be reset between tests.
 */
#include "CORE/vxr3d/view3d/SWView3D.h"

#include "CORE/vxr3d/common/TexInfo.h"
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"
#include "CORE/vxr3d/view3d/testing/SWViewTestSupport.h"

#include <gtest/gtest.h>

using namespace nSWViewTest;

namespace {

class SWView3DTest : public SWViewFixture {};

TEST_F(SWView3DTest, OneSingletonThatTheLastReleaseDestroysAndALaterCreationRenews)
{
    tView3D* first = CreateSoftwareView3D();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tSWView3D::ReferenceCount(), 1);
    tView3D* second = CreateSoftwareView3D();
    EXPECT_EQ(first, second);
    EXPECT_EQ(tSWView3D::ReferenceCount(), 2);
    EXPECT_STREQ(first->mGetName(), "Software View3D");

    // The result is 0 although a reference remains, so it does not tell a caller whether the view
    // still exists. The count goes 2, 1, 0, and the singleton pointer becomes null only at the
    // last step.
    EXPECT_EQ(first->mRelease(), 0);
    EXPECT_EQ(tSWView3D::Singleton(), first);
    EXPECT_EQ(second->mRelease(), 0);
    // From here first and second must not be used; only static functions are asked.
    EXPECT_EQ(tSWView3D::Singleton(), nullptr);
    EXPECT_EQ(tSWView3D::ReferenceCount(), 0);

    // A release at 0 (through a view made outside the singleton) returns 0, count -1.
    {
        tSWView3D loose;
        // loose lives on the stack, so a release at count 0 must not delete it.
        EXPECT_EQ(loose.mRelease(), 0);
        EXPECT_EQ(tSWView3D::ReferenceCount(), -1);
    }

    tView3D* renewed = CreateSoftwareView3D();
    ASSERT_NE(renewed, nullptr);
    // The count stood at -1 after the release above; 1 shows that a new singleton does not inherit
    // that value.
    EXPECT_EQ(tSWView3D::ReferenceCount(), 1);
    EXPECT_EQ(tSWView3D::Singleton(), renewed);
    EXPECT_EQ(renewed->mRelease(), 0);
    EXPECT_EQ(tSWView3D::Singleton(), nullptr);
}

TEST_F(SWView3DTest, CapsSayWhetherADepthBufferExists)
{
    Open(true);
    // 31 is binary 11111 and 14 is 01110, so having a depth buffer accounts for bits 0 and 4
    // together. A closed view answers like one without depth.
    EXPECT_EQ(fView.mGetCaps(), 31u);
    EXPECT_EQ(fView.mGetDepthWidth(), kSize);
    fView.mClose();
    EXPECT_EQ(fView.mGetCaps(), 14u);
    Open(false);
    EXPECT_EQ(fView.mGetCaps(), 14u);
    // Two openings and one close leave one reference, so the close gave its own back.
    EXPECT_EQ(fManager.mRefCount(), 1);
}

TEST_F(SWView3DTest, OpeningAnOpenViewClosesItFirst)
{
    Open(true);
    tPalImage image(4, 4);
    ASSERT_TRUE(fView.mLoadTexture(2, image.mGet(), false, false));
    Open(false);
    // A count of 2 would mean that the first opening's reference had leaked. The texture and the
    // depth buffer go with the old opening too.
    EXPECT_EQ(fManager.mRefCount(), 1);
    EXPECT_EQ(fView.mGetTexture(2), nullptr);
    EXPECT_EQ(fView.mGetCaps(), 14u);
}

TEST_F(SWView3DTest, FillModeIsAlwaysSolid)
{
    Open(false);
    // Asking for lines (9) or points (8) gives back 10: the result is the mode in force, not the
    // one requested.
    EXPECT_EQ(fView.mSetFillMode(9), 10);
    EXPECT_EQ(fView.mGetFillMode(), 10);
    EXPECT_EQ(fView.mSetFillMode(8), 10);
}

TEST_F(SWView3DTest, OpeningSetsTheViewportFormatAndStates)
{
    // Both states are set to the opposite of what is expected below, so the checks prove that
    // opening resets them.
    fView.mSetAlphaTest(true);
    fView.mSetDepthBuffer(false);
    const tGLRect rect{8, 4, 40, 36};
    // mOpenFullScreen takes no manager argument, so the override must be in place before the call.
    SetSurfaceManagerOverrideForTesting(&fManager);
    ASSERT_TRUE(fView.mOpenFullScreen(nullptr, nullptr, kSize, kSize, &rect, true));
    EXPECT_EQ(fView.mGetClipRect(), rect);
    EXPECT_EQ(fView.mGetPixFmt().mGetCode(), kPixFmtRGB555);
    EXPECT_FALSE(fView.mGetAlphaTest());
    EXPECT_TRUE(fView.mGetDepthWrite());
    EXPECT_TRUE(fView.mGetDepthTest());
    EXPECT_EQ(fView.mGetSurfaceManager(), &fManager);
    EXPECT_TRUE(fView.mClose());
    EXPECT_EQ(fView.mGetSurfaceManager(), nullptr);
    EXPECT_EQ(fManager.mRefCount(), 0);
}

TEST_F(SWView3DTest, AFailedOpeningLeavesTheViewClosed)
{
    SetSurfaceManagerOverrideForTesting(&fManager);
    fManager.fFailOpen = true;
    EXPECT_FALSE(fView.mOpenFullScreen(nullptr, nullptr, kSize, kSize, nullptr, true));
    EXPECT_EQ(fView.mGetSurfaceManager(), nullptr);
    EXPECT_EQ(fManager.mRefCount(), 0);
    // The first fault is switched off before the second is staged, so the second refusal comes
    // from the depth allocation alone. Either way no manager reference may remain.
    fManager.fFailOpen = false;
    tSWView3D::FailNextDepthAllocations(1);
    EXPECT_FALSE(fView.mOpenFullScreen(nullptr, nullptr, kSize, kSize, nullptr, true));
    EXPECT_EQ(fView.mGetSurfaceManager(), nullptr);
    EXPECT_EQ(fView.mGetDepth(), nullptr);
    EXPECT_EQ(fManager.mRefCount(), 0);
}

TEST_F(SWView3DTest, ClearingARectangleClearsOnlyItsOverlapWithTheViewport)
{
    SetSurfaceManagerOverrideForTesting(&fManager);
    const tGLRect viewport{10, 10, 30, 30};
    ASSERT_TRUE(fView.mOpenFullScreen(nullptr, nullptr, kSize, kSize, &viewport, true));
    fView.mSetClearColorRGB(0xFF0000);
    // Each channel keeps its upper five bits: 0xFF becomes 31, and 31 shifted left by 10 is
    // 0x7C00.
    EXPECT_EQ(fView.mGetClearColor(), 0x7C00);
    // Depth and pixels start as something other than the clear values.
    std::fill_n(const_cast<uint16_t*>(fView.mGetDepth()), kSize * kSize, 0x1234);
    // Viewport-relative (15, 15)-(40, 40): on the surface (25, 25)-(30, 30).
    EXPECT_TRUE(fView.mClearRect(15, 15, 40, 40, true, true));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The viewport's origin (10, 10) moves the rectangle to (25, 25)-(50, 50), and its
            // right and bottom edges cut that to 30. Right and bottom are exclusive, so 5 x 5
            // pixels change.
            const bool inside = x >= 25 && x < 30 && y >= 25 && y < 30;
            EXPECT_EQ(Pixel(x, y), inside ? 0x7C00 : 0) << x << "," << y;
            EXPECT_EQ(Depth(x, y), inside ? 0 : 0x1234) << x << "," << y;
        }
    // Left 25 becomes surface column 35, past the viewport's right edge at 30, so there is no
    // overlap and the call is refused. The next rectangle ends at 0, before the left edge at 10.
    EXPECT_FALSE(fView.mClearRect(25, 0, 40, 10, true, true));
    EXPECT_FALSE(fView.mClearRect(-20, -20, -10, -10, true, true));
    // Still the 25 pixels of the first clear, so the two refused calls wrote nothing.
    EXPECT_EQ(CountNot(0), 25);
}

// A windowed view over the window system's surfaces, in a real window.
class SWViewWindowTest : public SurfaceWindowFixture {
protected:
    void SetUp() override
    {
        tSWView3D::ResetForTesting();
        OpenWindow(64, 48);
        ASSERT_TRUE(fView.mOpenWindowed(&fWindow, nullptr, nullptr, true));
    }
    void TearDown() override
    {
        // The view is closed before the static state is reset, the reverse of the order in SetUp.
        fView.mClose();
        tSWView3D::ResetForTesting();
    }
    // Follows the manager pointer, which is null once the view is closed, so call this only while
    // fView is open.
    const tGLRect& Bounds() { return *fView.mGetSurfaceManager()->mGetBackSurface()->mGetBounds(); }
    tSWView3D fView;
};

TEST_F(SWViewWindowTest, AGrownWindowIsDrawnWholeByAFrameOfItsSizeThatKeepsTheTextures)
{
    tPalImage image(4, 4);
    ASSERT_TRUE(fView.mLoadTexture(2, image.mGet(), false, false));
    ASSERT_TRUE(fWindow.SetClientSize(128, 96));
    ASSERT_TRUE(fView.mResizeFrame(128, 96));
    EXPECT_EQ(Bounds(), (tGLRect{0, 0, 128, 96}));
    EXPECT_EQ(fView.mGetDepthWidth(), 128);
    EXPECT_EQ(fView.mGetDepthHeight(), 96);
    EXPECT_EQ(fView.mGetClipRect(), (tGLRect{0, 0, 128, 96}));
    // Reopening would have emptied the texture table; resizing in place must keep it.
    EXPECT_NE(fView.mGetTexture(2), nullptr);
    fView.mSetClearColorRGB(0x0000FF);
    fView.mBeginFrame();
    EXPECT_TRUE(fView.mClear(true, true));
    EXPECT_TRUE(fView.mEndFrame());
    ASSERT_TRUE(fView.mPresent());
    nTesting::SettleWindows();
    const nTesting::tScreenshot shot = Shot("swview_grown");
    ASSERT_EQ(shot.fWidth, 128);
    // Three of the four points, all but (2, 2), lie outside the old 64 x 48 frame, so a frame that
    // had stayed small or been drawn only in part would show here.
    for (const auto& [x, y] : {std::pair{2, 2}, {125, 2}, {2, 93}, {125, 93}})
        EXPECT_EQ(shot.At(x, y), shot.At(2, 2)) << x << "," << y;
    // Blue needs only to exceed 0xF0, which allows for a surface with fewer bits per channel,
    // while red and green must be exactly 0.
    EXPECT_GT(shot.At(125, 93) & 0xFF, 0xF0u) << std::hex << shot.At(125, 93);
    EXPECT_EQ(shot.At(125, 93) & 0xFFFF00, 0u) << std::hex << shot.At(125, 93);
}

// A size that cannot be had, or a frame being drawn, leaves the frame as it was.
TEST_F(SWViewWindowTest, NoFrameIsMadeEmptyTooLargeOrWhileDrawn)
{
    EXPECT_FALSE(fView.mResizeFrame(0, 96));
    EXPECT_FALSE(fView.mResizeFrame(128, -1));
    // 70000 x 70000 is 4,900,000,000 depth values, more than a 32-bit number can count.
    EXPECT_FALSE(fView.mResizeFrame(70000, 70000)) << "no depth buffer of that size";
    fView.mBeginFrame();
    // The same size is accepted in the test above, so it is the frame in progress that causes the
    // refusal.
    EXPECT_FALSE(fView.mResizeFrame(128, 96));
    EXPECT_TRUE(fView.mEndFrame());
    EXPECT_EQ(Bounds(), (tGLRect{0, 0, 64, 48}));
    EXPECT_EQ(fView.mGetDepthWidth(), 64);
    fView.mClose();
    EXPECT_FALSE(fView.mResizeFrame(128, 96)) << "closed";
}

TEST_F(SWView3DTest, AFullScreenFrameIsNotResized)
{
    Open(true);
    // The view is open and the size is a usable one, so only the full-screen mode can be the
    // reason for the refusal.
    EXPECT_FALSE(fView.mResizeFrame(128, 96));
    EXPECT_EQ(fView.mGetDepthWidth(), kSize);
}

// One creation call that must be refused. fName also becomes part of the googletest name, so it
// has to be unique and free of spaces and punctuation; fPalette false passes a null palette.
struct tTextureRefusal {
    const char* fName;
    uint32_t fHandle;
    int32_t fFormat;
    int32_t fWidth;
    int32_t fHeight;
    bool fPalette;
};

// googletest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const tTextureRefusal& c, std::ostream* os)
{
    *os << c.fName;
}

class SWTextureRefusalTest : public SWViewFixture, public ::testing::WithParamInterface<tTextureRefusal> {};

TEST_P(SWTextureRefusalTest, ReturnsNullAndLeavesTheTableAlone)
{
    const tTextureRefusal& c = GetParam();
    Open(false);
    tPalImage image(8, 8);
    // Handle 7 is the witness: it proves that the 8 x 8 format and palette are acceptable, and it
    // must be the only entry left after the refusal.
    ASSERT_NE(fView.mCreateTexture(7, image.mGet()->mGetPixFmt(), 8, 8, image.mPalette()), nullptr);
    const tGLPixFmt format(c.fFormat);
    EXPECT_EQ(fView.mCreateTexture(c.fHandle, &format, c.fWidth, c.fHeight, c.fPalette ? image.mPalette() : nullptr),
              nullptr);
    for (uint32_t h = 1; h <= tView3DExt::kMaxTextureHandle; ++h)
        EXPECT_EQ(fView.mGetTexture(h) != nullptr, h == 7) << h;
    // Handles on either side of the range give null instead of reaching outside the table.
    EXPECT_EQ(fView.mGetTexture(0), nullptr);
    EXPECT_EQ(fView.mGetTexture(4097), nullptr);
}

// Each row has one bad value and is otherwise valid. 48 is not a power of two; 8192 is one, so
// that row tests the size limit.
INSTANTIATE_TEST_SUITE_P(Refusals, SWTextureRefusalTest,
                         ::testing::Values(tTextureRefusal{"Width48", 5, kPixFmtPal8, 48, 8, true},
                                           tTextureRefusal{"HeightZero", 5, kPixFmtPal8, 8, 0, true},
                                           tTextureRefusal{"SixteenBit", 5, kPixFmtRGB555, 8, 8, true},
                                           tTextureRefusal{"Handle0", 0, kPixFmtPal8, 8, 8, true},
                                           tTextureRefusal{"Handle4097", 4097, kPixFmtPal8, 8, 8, true},
                                           tTextureRefusal{"NoPalette", 5, kPixFmtPal8, 8, 8, false},
                                           tTextureRefusal{"Width8192", 5, kPixFmtPal8, 8192, 8, true}),
                         [](const ::testing::TestParamInfo<tTextureRefusal>& info) { return info.param.fName; });

TEST_F(SWView3DTest, ALoadedTextureIsUpsideDownAndKeepsItsKeyFlags)
{
    Open(false);
    tPalImage image(4, 8, 9);
    image.mRow(0, 1);  // red top row
    image.mSet(2, 7, 3);
    // 4096 is the highest handle accepted; 4097 is refused below.
    ASSERT_TRUE(fView.mLoadTexture(4096, image.mGet(), true, true));
    tTexInfo* texture = fView.mGetTexInfo(4096);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(fView.mGetTexture(4096), texture);
    EXPECT_EQ(texture->mGetTexWidth(), 4);
    EXPECT_EQ(texture->mGetTexHeight(), 8);
    EXPECT_EQ(texture->mGetWidthLog2(), 2);
    const uint8_t* texels = texture->mGetTexels();
    for (int x = 0; x < 4; ++x) {
        // Texel rows run bottom to top: image row 0 lands in texel row 7, at offsets 28 to 31, and
        // the image's pixel (2, 7) lands at offset 2.
        EXPECT_EQ(texels[7 * 4 + x], 1) << x;
        EXPECT_EQ(texels[0 * 4 + x], x == 2 ? 3 : 9) << x;
    }
    EXPECT_EQ(texture->mGetFlagA(), 1);
    EXPECT_EQ(texture->mGetFlagB(), 1);
    // The source must be unlocked again once its pixels have been read.
    EXPECT_EQ(image.mGet()->mGetLockCount(), 0);

    // A 16-bit source, a handle out of range or no source: refused.
    nSurfaceTest::tMemorySurface wide(tGLPixFmt(kPixFmtRGB555), 4, 4);
    EXPECT_FALSE(fView.mLoadTexture(5, wide.mGet(), false, false));
    EXPECT_FALSE(fView.mLoadTexture(4097, image.mGet(), false, false));
    EXPECT_FALSE(fView.mLoadTexture(5, nullptr, false, false));
    EXPECT_EQ(fView.mGetTexture(5), nullptr);
}

TEST_F(SWView3DTest, TextureFormatsAreOnePalettisedFormat)
{
    int calls = 0;
    int32_t code = -1;
    struct tSeen {
        int* fCalls;
        int32_t* fCode;
    } seen{&calls, &code};
    EXPECT_TRUE(fView.mEnumTextureFormats(
        [](const tGLPixFmt* format, void* user) {
            // A lambda without captures converts to the plain callback pointer, so results can
            // travel only through user.
            auto* s = static_cast<tSeen*>(user);
            ++*s->fCalls;
            *s->fCode = format->mGetCode();
            // False from the callback does not make the enumeration itself report failure.
            return false;
        },
        &seen));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, kPixFmtPal8);
}

TEST_F(SWView3DTest, DisplayModesPassOnlySixteenBitOnesThroughATemporaryManager)
{
    SetSurfaceManagerOverrideForTesting(&fManager);
    std::vector<std::pair<int, int>> modes;
    EXPECT_TRUE(fView.mEnumDisplayModes(
        [](int32_t w, int32_t h, void* user) {
            static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(w, h);
            return true;
        },
        &modes));
    EXPECT_EQ(modes, (std::vector<std::pair<int, int>>{{640, 480}, {800, 600}}));
    // The view was never opened, so the manager taken for the enumeration must be given back
    // before the call returns.
    EXPECT_EQ(fManager.mRefCount(), 0);
}

TEST_F(SWView3DTest, FramesHookLockDrawAndPresent)
{
    Open(true);
    struct tHooks {
        std::vector<std::string> fLog;
    } hooks;
    fView.mSetBeginFrameHook(
        [](tGLSurface* s, void* user) {
            static_cast<tHooks*>(user)->fLog.push_back("begin " + std::to_string(s->mGetLockCount()));
        },
        &hooks);
    fView.mSetEndFrameHook(
        [](tGLSurface* s, void* user) {
            static_cast<tHooks*>(user)->fLog.push_back("end " + std::to_string(s->mGetLockCount()));
        },
        &hooks);
    fView.mSetClearColor(0, 0, 255);
    Frame([&] { Draw(4, {{4, 4, 0, 0, 1, 0, 0}, {4, 20, 0, 0, 1, 0, 0}, {20, 4, 0, 0, 1, 0, 0}}); });
    // The begin hook runs before the back surface is locked, the end hook while it is still
    // locked.
    EXPECT_EQ(hooks.fLog, (std::vector<std::string>{"begin 0", "end 1"}));
    EXPECT_EQ(fManager.mGetBackSurface()->mGetLockCount(), 0);
    EXPECT_TRUE(fView.mPresent());
    EXPECT_EQ(fManager.mPresents(), 1);
    // (6, 6) lies inside the red triangle, since 6 + 6 is less than 24, the sum along its long
    // edge. (30, 30) lies outside and keeps the clear colour, 31 in the blue bits.
    EXPECT_EQ(Pixel(6, 6), 0x7C00);
    EXPECT_EQ(Pixel(30, 30), 0x001F);
    // Outside a frame nothing is drawn.
    EXPECT_FALSE(fView.mDrawClippedPolygon(3, 0, 0, false));
}

}  // namespace
