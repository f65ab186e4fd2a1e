// The fixed scene of GoldenScene.h: its memory rendering matches a stored CRC (reviewed
// once against the PNG the test saves), and the same scene shown in a window through the
// window manager is, pixel for pixel, the memory rendering.
#include "CORE/vxr3d/glsurface/DDSurfMgr.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"
#include "CORE/vxr3d/view3d/testing/GoldenScene.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ZipWriter.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using namespace nSWViewTest;

namespace {

constexpr int32_t kSize = 64;
// CRC-32 (zip) of the 64 x 64 5-5-5 pixels, rows top first, each pixel little-endian.
constexpr uint32_t kGoldenCRC = 0xE700B2CDu;

struct tRendering {
    std::vector<uint16_t> fPixels;
    std::vector<uint8_t> mBytes() const
    {
        // Low byte first by shifting, so the CRC does not depend on the machine's byte order:
        // 0x1234 gives 0x34, 0x12.
        std::vector<uint8_t> bytes;
        for (const uint16_t p : fPixels) {
            bytes.push_back(static_cast<uint8_t>(p));
            bytes.push_back(static_cast<uint8_t>(p >> 8));
        }
        return bytes;
    }
    nTesting::tScreenshot mShot() const
    {
        nTesting::tScreenshot shot;
        shot.fWidth = shot.fHeight = kSize;
        // Uses the same 5-5-5 expansion as the window test's comparison, so the saved picture and
        // that check agree on colours.
        for (const uint16_t p : fPixels)
            shot.fPixels.push_back(Expand555(p));
        return shot;
    }
};

tRendering RenderOnMemory()
{
    tRendering rendering;
    tSoftwareViewOnMemory view(kSize, kSize, true);
    EXPECT_TRUE(view.mOpened());
    // ASSERT macros need a function returning void, so a failed open is recorded above and an
    // empty rendering returned. Callers check for 64 * 64 = 4096 pixels before using it.
    if (!view.mOpened())
        return rendering;
    EXPECT_TRUE(DrawGoldenScene(*view));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            rendering.fPixels.push_back(view.mManager().mPixel(x, y));
    return rendering;
}

// Resets the software view's static state on both sides of each test, so that nothing carries over
// to or from other tests.
class SWGoldenSceneTest : public ::testing::Test {
protected:
    void SetUp() override { tSWView3D::ResetForTesting(); }
    void TearDown() override { tSWView3D::ResetForTesting(); }
};

TEST_F(SWGoldenSceneTest, TheMemoryRenderingMatchesItsStoredCRC)
{
    const tRendering rendering = RenderOnMemory();
    ASSERT_EQ(rendering.fPixels.size(), static_cast<size_t>(kSize * kSize));
    // Saved before the CRC is compared, so the picture is there to look at when the check fails.
    nTesting::SaveScreenshot(rendering.mShot(), "sw_golden_scene");
    const std::vector<uint8_t> bytes = rendering.mBytes();
    EXPECT_EQ(nZipWriter::Crc32(bytes.data(), bytes.size()), kGoldenCRC);
    // Rendering again gives the same pixels.
    EXPECT_EQ(RenderOnMemory().fPixels, rendering.fPixels);
}

class SWGoldenSceneWindowTest : public SurfaceWindowFixture {
protected:
    void SetUp() override
    {
        tSWView3D::ResetForTesting();
        // No debug file: the window manager serves.
        SetCRTFileRootForTesting(fFolder.Path());
    }
    void TearDown() override { tSWView3D::ResetForTesting(); }

    // Built with the fixture object, before SetUp runs, so its path is ready to become the file
    // root.
    nPlatform::tTestFolder fFolder;
};

TEST_F(SWGoldenSceneWindowTest, TheWindowShowsTheMemoryRenderingPixelForPixel)
{
    // The reference is drawn and its view destroyed before the window is opened, so the two views
    // never exist together.
    const tRendering expected = RenderOnMemory();
    ASSERT_EQ(expected.fPixels.size(), static_cast<size_t>(kSize * kSize));

    OpenWindow(kSize, kSize);
    tView3D* view = CreateSoftwareView3D();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->mOpenWindowed(&fWindow, nullptr, nullptr, true));
    // Proves that the window manager is the one in use; otherwise the comparison below would not
    // test it.
    EXPECT_NE(dynamic_cast<tDDSurfMgr*>(view->mGetSurfaceManager()), nullptr);
    EXPECT_EQ(view->mGetCaps(), 31u);
    ASSERT_TRUE(DrawGoldenScene(*view));
    EXPECT_TRUE(view->mPresent());
    // The shot has to come after mPresent, and before mClose ends the view's use of the window.
    const nTesting::tScreenshot shot = Shot("sw_golden_scene_window");
    view->mClose();
    // Zero means that no reference is left, so view must not be used from here on.
    EXPECT_EQ(view->mRelease(), 0);
    ASSERT_EQ(shot.fWidth, kSize);
    ASSERT_EQ(shot.fHeight, kSize);
    // Counts the mismatches and checks once, so a wrong picture gives one failure with a total
    // instead of up to 4096 messages.
    int differing = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (shot.At(x, y) != Expand555(expected.fPixels[static_cast<size_t>(y * kSize + x)]))
                ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
