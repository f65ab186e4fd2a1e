/*
 * Pins the image files byte for byte and checks the drawing commands and their error messages.
 * Most tests draw a tiny recipe in memory through Write and compare slices of the result with
 * bytes worked out by hand. The recipe tests look at single pixels of the drawn image instead. The
 * bad-line tests are driven by a table and run each recipe twice, once in the process and once
 * through the built program.
 */
#include "tools/vqximg/ImageWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolTestSupport.h"

namespace {

using nToolTest::ErrorOf;
using tBytes = std::vector<uint8_t>;

// The name "r.txt" is only a label handed to DrawRecipe; no such file is read here.
tBytes Write(const std::string& recipe)
{
    return nVqxImg::WriteImage(nVqxImg::DrawRecipe(recipe, "r.txt"));
}

// Does no range check, so the tests assert the total size before they slice.
tBytes Slice(const tBytes& bytes, size_t at, size_t count)
{
    return tBytes(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + count));
}

TEST(ImageWriterTest, Bmp8BitHeadersPaletteAndBottomUpRows)
{
    // The top row is all 1 and the lower row ends in 255, so swapped rows would show. The size is
    // 14 + 40 + 1024 + 2 rows of 4 = 1086.
    const tBytes bmp = Write("format bmp\nsize 3 2\ndepth 8\npalette 1 #102030\nfill 0 0 3 1 1\nfill 2 1 1 1 255\n");
    ASSERT_EQ(bmp.size(), 1086u);
    const tBytes headers{'B', 'M', 0x3E, 0x04, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0,  // size 1086, data at 1078
                         40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
                         8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Slice(bmp, 0, 54), headers);
    EXPECT_EQ(Slice(bmp, 54, 8), (tBytes{0, 0, 0, 0, 0x30, 0x20, 0x10, 0}));
    // The lower row comes first, and each row of three bytes gets one byte of padding.
    EXPECT_EQ(Slice(bmp, 1078, 8), (tBytes{0, 0, 255, 0, 1, 1, 1, 0}));
}

TEST(ImageWriterTest, Bmp24BitRowsAreBlueGreenRedPaddedToFour)
{
    // Four different colours tell both the row order and the byte order apart. Two pixels take 6
    // bytes, padded to 8, so the file has 54 + 16 = 70.
    const tBytes bmp = Write(
        "format bmp\nsize 2 2\ndepth 24\nfill 0 0 1 1 #FF0000\nfill 1 0 1 1 #00ff00\nfill 0 1 1 1 #0000FF\n"
        "fill 1 1 1 1 #FFFFFF\n");
    ASSERT_EQ(bmp.size(), 70u);
    EXPECT_EQ(Slice(bmp, 10, 4), (tBytes{54, 0, 0, 0}));
    EXPECT_EQ(Slice(bmp, 28, 2), (tBytes{24, 0}));
    EXPECT_EQ(Slice(bmp, 46, 4), (tBytes{0, 0, 0, 0}));  // no palette
    EXPECT_EQ(Slice(bmp, 54, 16),
              (tBytes{0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));
}

TEST(ImageWriterTest, Os2OneBitWithTriplesPaddedToTheReadersHeader)
{
    // The real content is 14 + 12 + 6 + 8 = 40 bytes, followed by 14 zeros. Pixel 2 of the bottom
    // row gives 0x20 and pixel 0 of the top row 0x80.
    const tBytes bmp = Write("format os2\nsize 3 2\ndepth 1\npalette gray\nfill 0 0 1 1 1\nfill 2 1 1 1 1\n");
    const tBytes expected{'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0,  // data right after the palette
                          12, 0, 0, 0, 3, 0, 2, 0, 1, 0, 1, 0,                // core header
                          0, 0, 0, 0xFF, 0xFF, 0xFF,                          // black, white
                          0x20, 0, 0, 0, 0x80, 0, 0, 0,                       // bottom row, top row
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bmp, expected);
}

TEST(ImageWriterTest, Pcx8BitRunsAndTheTrailingPalette)
{
    // Covers the three cases of the run coder: a repeated value, a single value of 0xC0 or more,
    // and a single small value.
    const tBytes pcx = Write(
        "format pcx\nsize 4 2\ndepth 8\npalette 5 #010203\nfill 0 0 3 1 5\nfill 3 0 1 1 200\nfill 0 1 1 1 7\n"
        "fill 1 1 3 1 8\n");
    ASSERT_EQ(pcx.size(), 128u + 7 + 769);
    EXPECT_EQ(Slice(pcx, 0, 16), (tBytes{10, 5, 1, 8, 0, 0, 0, 0, 3, 0, 1, 0, 72, 0, 72, 0}));
    EXPECT_EQ(Slice(pcx, 64, 6), (tBytes{0, 1, 4, 0, 1, 0}));  // planes, bytes per line, palette type
    // The first row is 5 5 5 200 and the second 7 8 8 8. 200 needs a run of one, while 7 is
    // written plainly.
    EXPECT_EQ(Slice(pcx, 128, 7), (tBytes{0xC3, 5, 0xC1, 200, 7, 0xC3, 8}));
    EXPECT_EQ(pcx[135], 12);
    // Entry 5 starts 5 x 3 = 15 bytes after the marker and is stored red first.
    EXPECT_EQ(Slice(pcx, 136 + 15, 3), (tBytes{1, 2, 3}));
}

TEST(ImageWriterTest, Pcx24BitCodesRedGreenBluePlanesPerRow)
{
    // The pixels differ only in blue, so the red and green planes are runs of two and the blue
    // plane is two plain bytes.
    const tBytes pcx = Write("format pcx\nsize 2 1\ndepth 24\nfill 0 0 2 1 #112233\nfill 1 0 1 1 #112244\n");
    ASSERT_EQ(pcx.size(), 134u);
    EXPECT_EQ(pcx[65], 3);
    EXPECT_EQ(Slice(pcx, 128, 6), (tBytes{0xC2, 0x11, 0xC2, 0x22, 0x33, 0x44}));
}

// The cursor layout, byte for byte: directory, entry with the hot spot, info header of
// twice the height, palette, colour rows and mask rows bottom first.
TEST(ImageWriterTest, CursorLayoutIsPinned)
{
    // Pixel (1, 1) is drawn as 1 and then masked, which shows that its colour is cleared in the
    // file. As it lies in the bottom row, its mask bit 0x40 comes first.
    const tBytes cur = Write(
        "format cur\nsize 2 2\ndepth 1\npalette 1 #ffffff\nfill 0 0 1 1 1\nfill 1 1 1 1 1\nmask 1 1 1 1\n"
        "hotspot 1 0\n");
    const tBytes expected{
        0, 0, 2, 0, 1, 0,                                   // directory: cursor, one image
        2, 2, 2, 0, 1, 0, 0, 0, 64, 0, 0, 0, 22, 0, 0, 0,   // entry: 2x2, 2 colours, hot spot 1,0
        40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 16, 0, 0, 0,
        0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0,                    // palette
        0, 0, 0, 0, 0x80, 0, 0, 0,                          // colour rows: the masked pixel is 0
        0x40, 0, 0, 0, 0, 0, 0, 0};                         // mask rows
    EXPECT_EQ(cur, expected);
    EXPECT_EQ(nVqxImg::DumpImage(cur), "CUR 2x2 depth 1 hot spot 1,0\n");
}

TEST(ImageRecipeTest, GradientsNoiseGridAndLabelsDrawTheirPixels)
{
    // A gradient from 0 to 255 over 256 pixels must give each column its own number, which also
    // proves that both ends are reached.
    nVqxImg::tImage image = nVqxImg::DrawRecipe(
        "format bmp\nsize 256 2\ndepth 8\npalette gray\ngradient 0 0 256 1 h 0 255\nnoise 7 0 1 256 1 0 255\n",
        "r.txt");
    for (int32_t x = 0; x < 256; ++x)
        ASSERT_EQ(image.mAt(x, 0), static_cast<uint32_t>(x));
    EXPECT_EQ(image.fPalette[128], 0x808080u);
    // Leaves out the gradient and palette, so equal noise also shows that earlier drawing does not
    // influence it.
    const nVqxImg::tImage again = nVqxImg::DrawRecipe(
        "format bmp\nsize 256 2\ndepth 8\nnoise 7 0 1 256 1 0 255\n", "r.txt");
    const nVqxImg::tImage other = nVqxImg::DrawRecipe(
        "format bmp\nsize 256 2\ndepth 8\nnoise 8 0 1 256 1 0 255\n", "r.txt");
    // One differing pixel is enough for the other seed, but the same seed must match in each
    // column.
    bool same = true, differs = false;
    for (int32_t x = 0; x < 256; ++x) {
        same = same && again.mAt(x, 1) == image.mAt(x, 1);
        differs = differs || other.mAt(x, 1) != image.mAt(x, 1);
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);

    // Two cells of 8 × 8: lines on their left and top edges, numbers 1 and 2 at (2, 2).
    const nVqxImg::tImage grid =
        nVqxImg::DrawRecipe("format pcx\nsize 16 8\ndepth 8\ngrid 2 1 9 3\nlabel 5 1 4 \"a\"\n", "r.txt");
    EXPECT_EQ(grid.mAt(5, 0), 9u);
    EXPECT_EQ(grid.mAt(0, 7), 9u);
    EXPECT_EQ(grid.mAt(8, 7), 9u);
    // The cell has no line at its right or bottom edge, so its last corner stays background.
    EXPECT_EQ(grid.mAt(7, 7), 0u);
    // '1' is 010/110/010/010/111, '2' is 111/001/111/100/111.
    EXPECT_EQ(grid.mAt(3, 2), 3u);
    // A blank pixel of a digit leaves what was there before.
    EXPECT_EQ(grid.mAt(2, 2), 0u);
    // The last of the five rows of '1' is at y = 2 + 4 = 6 and is fully set.
    EXPECT_EQ(grid.mAt(2, 6), 3u);
    EXPECT_EQ(grid.mAt(10, 2), 3u);
    EXPECT_EQ(grid.mAt(10, 3), 0u);
    // The label 'A' (010/101/111/101/101) at (5, 1).
    EXPECT_EQ(grid.mAt(6, 1), 4u);
    EXPECT_EQ(grid.mAt(5, 1), 0u);
    EXPECT_EQ(grid.mAt(5, 2), 4u);
}

// One faulty recipe with the line and message expected for it. fName becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct tBadImage {
    const char* fName;
    const char* fRecipe;
    int fLine;
    const char* fError;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const tBadImage& c, std::ostream* out)
{
    *out << c.fName;
}

class ImageBadLine : public ::testing::TestWithParam<tBadImage> {};

TEST_P(ImageBadLine, IsLocatedAndLeavesNoOutput)
{
    nPlatform::tTestFolder temp;
    temp.Write("r.txt", GetParam().fRecipe);
    const std::string recipe = temp / "r.txt";
    // The message has the form file:line: text, with the path just as it was passed in.
    EXPECT_EQ(ErrorOf([&] { nVqxImg::DrawRecipe(nPlatform::ReadFileText(recipe), recipe); }),
              recipe + ":" + std::to_string(GetParam().fLine) + ": " + GetParam().fError);
    // The program itself must fail with exit code 1 and must not leave an output file behind.
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_VQXIMG, {recipe, temp / "out.bmp"});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(temp / "out.bmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ImageBadLine,
    ::testing::Values(
        tBadImage{"ZeroWidth", "format bmp\nsize 0 4\n", 2, "width 0 is outside 1 to 4096"},
        tBadImage{"BadDepth", "# c\ndepth 16\n", 2, "depth is 1, 4, 8 or 24"},
        tBadImage{"IndexTooBig", "format bmp\nsize 2 2\ndepth 4\nfill 0 0 1 1 16\n", 4,
                  "palette index 16 is outside 0 to 15"},
        tBadImage{"NotAColour", "format bmp\nsize 2 2\ndepth 24\nfill 0 0 1 1 #12345\n", 4,
                  "colour \"#12345\" is not #rrggbb"},
        tBadImage{"DrawBeforeHeader", "format bmp\nfill 0 0 1 1 0\n", 2, "format, size and depth come first"},
        tBadImage{"HotSpotOnBmp", "format bmp\nsize 2 2\ndepth 1\nhotspot 0 0\n", 4, "hotspot is for a cursor only"},
        tBadImage{"PcxDepth", "format pcx\nsize 2 2\ndepth 4\n", 3, "a PCX image is 8 or 24 bits deep"},
        tBadImage{"LabelCharacter", "format bmp\nsize 8 8\ndepth 8\nlabel 0 0 1 \"a!\"\n", 4,
                  "the label font has no '!'"},
        tBadImage{"GradientWay", "format bmp\nsize 8 8\ndepth 8\ngradient 0 0 2 2 d 0 1\n", 4,
                  "a gradient runs h or v"},
        tBadImage{"UnknownLine", "format bmp\nsize 8 8\ndepth 8\nblur 3\n", 4, "unknown line \"blur\""}),
    [](const ::testing::TestParamInfo<tBadImage>& info) { return std::string(info.param.fName); });

}  // namespace
