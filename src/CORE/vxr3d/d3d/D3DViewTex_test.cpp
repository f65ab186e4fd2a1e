/*
 * Exercises the texture slots of the view against a counting GL device that logs calls and keeps
 * uploaded pixels. The fixture opens a windowed view, the tests create or load textures through
 * it, and the checks read back the surface, the GL log or the uploaded bytes. The list of reported
 * formats is global state, so the fixture resets it after each test, and a test that changes it
 * has to reopen the view.
 */
#include "CORE/vxr3d/d3d/testing/GLViewTestSupport.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

class GLTextureTest : public GLViewTest {
protected:
    void SetUp() override
    {
        GLViewTest::SetUp();
        OpenWindowed();
    }
    void TearDown() override
    {
        // The global pointer would outlive fFormats, which dies with the fixture, so it is cleared
        // before the next test.
        tD3DViewMgr::SetReportedTextureFormats(nullptr);
        GLViewTest::TearDown();
    }
    // Reopens with another list of reported formats.
    void ReportFormats(const std::vector<tGLPixFmt>& formats)
    {
        // Copied into the fixture because SetReportedTextureFormats keeps just the address, and
        // the argument may be a temporary.
        fFormats = formats;
        tD3DViewMgr::SetReportedTextureFormats(&fFormats);
        fView->mClose();
        OpenWindowed();
    }
    // A 16-bit source whose row y holds the value base + y in every pixel.
    static void FillRows16(tGLSurface& surface, uint16_t base)
    {
        ASSERT_TRUE(surface.mLock());
        for (int y = 0; y < surface.mGetBounds()->fBottom; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(surface.mGetBits() + y * surface.mGetPitch());
            for (int x = 0; x < surface.mGetBounds()->fRight; ++x)
                row[x] = static_cast<uint16_t>(base + y);
        }
        surface.mUnlock();
    }
    // Finds the device's copy by the surface's GL name; at() throws if the device does not know
    // that name.
    const nTesting::tCountingGLDevice::tTexture& Uploaded(uint32_t handle)
    {
        auto* surface = static_cast<tD3DTexSurf*>(fView->mGetTexture(handle));
        return fGL.fTextures.at(surface->fGLTexture);
    }
    static uint16_t At16(const nTesting::tCountingGLDevice::tTexture& t, int x, int y)
    {
        uint16_t value = 0;
        // Rows are taken as packed, two bytes a pixel: in a texture 4 wide, the pixel at x 3, y 2
        // starts at byte 22.
        std::memcpy(&value, &t.fPixels[static_cast<size_t>(y * t.fWidth + x) * 2], 2);
        return value;
    }

    std::vector<tGLPixFmt> fFormats;
};

TEST_F(GLTextureTest, HandlesOutsideTheTableFail)
{
    tGLPixFmt format(kPixFmtRGB565);
    tGLSurfMgrSurf source(format, 4, 4);
    // Both ends: 0 lies below the one-based range and 4097 past its end.
    for (uint32_t handle : {0u, 4097u}) {
        EXPECT_EQ(fView->mCreateTexture(handle, &format, 4, 4, nullptr), nullptr) << handle;
        EXPECT_EQ(fView->mGetTexture(handle), nullptr) << handle;
        EXPECT_FALSE(fView->mLoadTexture(handle, &source, false, false)) << handle;
    }
    EXPECT_EQ(fGL.Count("create texture"), 0);
}

TEST_F(GLTextureTest, TheSameSizeAndFormatReusesTheSurfaceAndOnlyUpdatesThePalette)
{
    tGLPixFmt palette;
    palette.mSetPalettized8();
    tGLColor first[kGLPaletteSize] = {}, second[kGLPaletteSize] = {};
    // Entry 7 is what tells the two palettes apart once the surface has been reused.
    second[7] = tGLColor::FromRGB(1, 2, 3);
    tGLSurface* surface = fView->mCreateTexture(5, &palette, 16, 8, first);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(fView->mCreateTexture(5, &palette, 16, 8, second), surface);
    EXPECT_EQ(fGL.Count("create texture"), 1);
    EXPECT_EQ(surface->mGetPalette()[7].fRed, 1);
    // Another size: the old texture goes first.
    fGL.ClearLog();
    EXPECT_EQ(fView->mCreateTexture(5, &palette, 32, 8, first), surface);
    // Two entries also show that creating a texture uploads nothing.
    ASSERT_EQ(fGL.fLog.size(), 2u);
    EXPECT_EQ(fGL.fLog[0].rfind("delete texture", 0), 0u);
    EXPECT_EQ(fGL.fLog[1], "create texture 32 8");
    EXPECT_EQ(surface->mGetBounds()->fRight, 32);
}

TEST_F(GLTextureTest, SizesOutsideTheGLLimitGiveNullAndAnEmptyRecord)
{
    tGLPixFmt format(kPixFmtRGB565);
    for (int32_t width : {0, fGL.fMaxTextureSize + 1}) {
        // Puts a good texture under the handle first, so the failing call has something to empty.
        ASSERT_NE(fView->mCreateTexture(6, &format, 8, 8, nullptr), nullptr);
        fGL.ClearLog();
        EXPECT_EQ(fView->mCreateTexture(6, &format, width, 16, nullptr), nullptr) << width;
        EXPECT_EQ(fGL.Count("create texture"), 0) << width;
        ASSERT_NE(fView->mGetTexture(6), nullptr);
        EXPECT_EQ(fView->mGetTexture(6)->mGetBounds()->fRight, 0);
        EXPECT_NE(fView->mLastReport().find("D3DERR_TEXTURE_CREATE_FAILED"), std::string::npos);
        EXPECT_NE(fView->mLastReport().find("line 541"), std::string::npos);
    }
}

TEST_F(GLTextureTest, AFailedUploadEmptiesTheRecord)
{
    tGLPixFmt format(kPixFmtRGB565);
    tGLSurfMgrSurf source(format, 4, 4);
    fGL.fFailUploads = true;
    EXPECT_FALSE(fView->mLoadTexture(2, &source, false, false));
    EXPECT_EQ(fView->mGetTexture(2)->mGetBounds()->fRight, 0);
}

TEST_F(GLTextureTest, RowZeroOfALoadedTextureHoldsTheSourcesLastRow)
{
    tGLPixFmt format(kPixFmtRGB565);
    tGLSurfMgrSurf source(format, 4, 3);
    // The three rows hold 0x1000, 0x1001 and 0x1002, so row 0 of the texture should read 0x1002
    // and row 2 should read 0x1000.
    FillRows16(source, 0x1000);
    ASSERT_TRUE(fView->mLoadTexture(1, &source, false, false));
    EXPECT_EQ(*fView->mGetTexture(1)->mGetPixFmt(), format);
    const auto& texture = Uploaded(1);
    EXPECT_EQ(texture.fLayout, nPlatform::tGLTexLayout::kRgb565);
    EXPECT_EQ(At16(texture, 0, 0), 0x1002);
    EXPECT_EQ(At16(texture, 3, 2), 0x1000);
}

TEST_F(GLTextureTest, AKeyedPaletteSourceWithoutAlphaPalettesLandsInA16BitAlphaFormat)
{
    tGLPixFmt palette;
    palette.mSetPalettized8();
    tGLSurfMgrSurf source(palette, 2, 1);
    tGLColor colours[kGLPaletteSize] = {};
    colours[0] = tGLColor::FromRGB(255, 255, 255);
    colours[1] = tGLColor::FromRGB(255, 0, 0);
    ASSERT_TRUE(source.mSetPaletteEntries(0, kGLPaletteSize, colours));
    ASSERT_TRUE(source.mLock());
    source.mGetBits()[0] = 0;  // the key
    source.mGetBits()[1] = 1;
    source.mUnlock();
    // The false key means palette index 0. Without alpha palettes, mChooseFormat passes over the
    // 8-bit format and picks among the 16-bit formats with alpha.
    ASSERT_TRUE(fView->mLoadTexture(1, &source, true, false));
    EXPECT_EQ(fView->mGetTexture(1)->mGetPixFmt()->mGetCode(), kPixFmtARGB1555);
    const auto& texture = Uploaded(1);
    EXPECT_EQ(At16(texture, 0, 0) & 0x8000, 0);  // keyed: transparent
    // 0x8000 is the alpha bit and 0x7C00 a full five-bit red.
    EXPECT_EQ(At16(texture, 1, 0), 0xFC00);      // opaque red
}

TEST_F(GLTextureTest, AKeyedRgb565SourceTakesTheBest16BitAlphaFormat)
{
    tGLPixFmt format(kPixFmtRGB565);
    tGLSurfMgrSurf source(format, 2, 2);
    FillRows16(source, 0);
    ASSERT_TRUE(fView->mLoadTextureKeyed(1, &source, true, 1));
    // ARGB1555 wins over ARGB4444, which comes later in the list and loses more in each colour.
    EXPECT_EQ(fView->mGetTexture(1)->mGetPixFmt()->mGetCode(), kPixFmtARGB1555);
    const auto& texture = Uploaded(1);
    EXPECT_EQ(At16(texture, 0, 0) & 0x8000, 0);  // source row 1 held the key
    EXPECT_EQ(At16(texture, 0, 1) & 0x8000, 0x8000);
}

TEST_F(GLTextureTest, WithoutA16BitFormatOrOneOfTheSourcesDepthUnkeyedLoadsFail)
{
    tGLPixFmt palette;
    palette.mSetPalettized8();
    ReportFormats({palette, tGLPixFmt(kPixFmtARGB8888)});
    // No listed format has 24 bits, and the fallback for unkeyed sources takes 16-bit formats
    // alone, so ARGB8888 is not used.
    tGLSurfMgrSurf source(tGLPixFmt(kPixFmtRGB888), 2, 2);
    EXPECT_FALSE(fView->mLoadTexture(1, &source, false, false));
    tGLSurfMgrSurf wide(tGLPixFmt(kPixFmtARGB8888), 2, 2);
    EXPECT_TRUE(fView->mLoadTexture(1, &wide, false, false));
}

TEST_F(GLTextureTest, TheFormatListKeepsTheReverseOfTheReportedOrder)
{
    std::vector<int32_t> codes;
    fView->mEnumTextureFormats(
        [](const tGLPixFmt* format, void* user) {
            static_cast<std::vector<int32_t>*>(user)->push_back(format->mGetCode());
            return true;
        },
        &codes);
    EXPECT_EQ(codes,
              (std::vector<int32_t>{kPixFmtRGB565, kPixFmtARGB1555, kPixFmtARGB4444, kPixFmtARGB8888, kPixFmtPal8}));
}

}  // namespace
