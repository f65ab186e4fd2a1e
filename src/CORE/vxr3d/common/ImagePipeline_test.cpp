// The whole path of a 2D image without a window: a BMP from a stored zip or a PCX from a
// plain folder is shown as a surface, converted into the UI's 5-5-5, encoded as a keyed
// screen sprite for a 5-6-5 screen and drawn clipped onto it.
#include "CORE/vxr3d/common/BmpSurf.h"
#include "CORE/vxr3d/common/TexBmpZip.h"
#include "CORE/vxr3d/common/testing/ImageFileTest.h"
#include "CORE/vxr3d/glsurface/GLSprite.h"
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace nImageFixtures;
using nSurfaceTest::tMemorySurface;

// A 4 × 2 picture: top row red, green, key (black), blue; bottom row all white.
const tRGB kPicture[2][4] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 0}, {0, 0, 255}},
                             {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}}};

// 24-bit BMP stored bottom row first (positive height), rows padded to 4 bytes.
tBytes PictureBmp()
{
    tBmpSpec spec;
    spec.fWidth = 4;
    spec.fHeight = 2;
    spec.fBitsPerPixel = 24;
    for (int row = 1; row >= 0; --row) {
        for (const tRGB& c : kPicture[row]) {
            spec.fPixels.push_back(c.fBlue);
            spec.fPixels.push_back(c.fGreen);
            spec.fPixels.push_back(c.fRed);
        }
    }
    return BuildBmp(spec);
}

// 8-bit PCX whose palette holds the picture's colours: 0 black, 1 red, 2 green, 3 blue, 4 white.
tBytes PicturePcx()
{
    tPcxSpec spec;
    spec.fWidth = 4;
    spec.fHeight = 2;
    spec.fData = {1, 2, 0, 3, 0xC4, 4};
    spec.fPalette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    return BuildPcx(spec);
}

struct tPipelineCase {
    const char* fName;
    bool fFromZip;
};

void PrintTo(const tPipelineCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ImagePipelineTest : public ImageFileTest, public ::testing::WithParamInterface<tPipelineCase> {};

TEST_P(ImagePipelineTest, LoadsConvertsEncodesAndDrawsClipped)
{
    tZipArchive archive;
    std::unique_ptr<tTexBmp> image;
    if (GetParam().fFromZip) {
        Write("art.zip", nTestFiles::BuildZip({{"Art\\Picture.bmp", PictureBmp(), 0, -1}}));
        ASSERT_TRUE(archive.mOpen("art.zip"));
        image = std::make_unique<tTexBmpZip>(&archive);
        ASSERT_TRUE(image->mInit("art/picture.bmp"));
    } else {
        Write("Picture.pcx", PicturePcx());
        image = std::make_unique<tTexBmp>();
        ASSERT_TRUE(image->mInit("picture.pcx"));
    }

    tBmpSurf shown(image.get());
    ASSERT_TRUE(shown.mOwnsLock());

    const tGLPixFmt rgb555(kPixFmtRGB555);
    const tGLPixFmt rgb565(kPixFmtRGB565);
    tMemorySurface converted(rgb555, 4, 2);
    ASSERT_TRUE(converted.mCreated());
    const tGLRect whole{0, 0, 4, 2};
    ASSERT_TRUE(converted->mCopyRect(&whole, &shown, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const tRGB& c = kPicture[y][x];
            EXPECT_EQ(converted.mPixel(x, y), rgb555.PackPixelRGB(tGLColor::FromRGB(c.fRed, c.fGreen, c.fBlue)))
                << x << "," << y;
        }
    // The screen's pixels of the picture, by the surfaces' own 5-5-5 to 5-6-5 copy.
    tMemorySurface reference(rgb565, 4, 2);
    ASSERT_TRUE(reference.mCreated());
    ASSERT_TRUE(reference->mCopyRect(&whole, converted.mGet(), 0, 0));

    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&rgb565, converted.mGet(), true, 0));

    // Drawn one pixel left of a 3 × 3 destination: the first column falls outside, and
    // the key pixel leaves the destination's own colour.
    const uint32_t grey = rgb565.PackPixelRGB(tGLColor::FromRGB(128, 128, 128));
    tMemorySurface screen(rgb565, 3, 3);
    ASSERT_TRUE(screen.mCreated());
    ASSERT_TRUE(screen->mFillRect(grey, nullptr));
    const tGLRect clip{0, 0, 3, 3};
    ASSERT_TRUE(sprite.mDraw(screen.mGet(), &clip, -1, 0));
    EXPECT_EQ(screen->mGetLockCount(), 0);

    const uint32_t expected[3][3] = {{reference.mPixel(1, 0), grey, reference.mPixel(3, 0)},
                                     {reference.mPixel(1, 1), reference.mPixel(2, 1), reference.mPixel(3, 1)},
                                     {grey, grey, grey}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(screen.mPixel(x, y), expected[y][x]) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sources, ImagePipelineTest,
                         ::testing::Values(tPipelineCase{"BmpFromStoredZip", true},
                                           tPipelineCase{"PcxFromPlainFolder", false}),
                         [](const ::testing::TestParamInfo<tPipelineCase>& info) { return info.param.fName; });

}  // namespace
