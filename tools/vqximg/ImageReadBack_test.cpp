/*
 * Checks that what the image tool writes is what the engine reads. A recipe is drawn twice: once
 * through nVqxImg::Run into a file that is then read back, and once in memory by DrawRecipe, which
 * serves as the reference. Comparing the two covers the writer and the engine's reader together.
 * The round-trip tests also start the built program with --dump and compare its output with
 * DumpReadBack. The last two tests cover refused files and a one-pixel image.
 */
#include "tools/vqximg/ImageReadBack.h"

#include <gtest/gtest.h>

#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolTestSupport.h"
#include "tools/vqximg/ImageWriter.h"

namespace {

// One case of the round trip: the format word and depth go into the recipe, and fKind is the kind
// the loader must then report.
struct tRoundTrip {
    const char* fName;
    const char* fFormat;
    int fDepth;
    int fKind;
};

// GoogleTest finds this overload by its argument type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const tRoundTrip& c, std::ostream* out)
{
    *out << c.fName;
}

class ImageRoundTrip : public ::testing::TestWithParam<tRoundTrip> {};

// Odd sizes, so that rows need padding and PCX runs end at the row's end.
std::string Recipe(const tRoundTrip& c)
{
    // At 37 pixels a BMP row takes 5, 19, 37 or 111 bytes for depths 1, 4, 8 and 24, none of them
    // a multiple of four, so padding is needed at each depth.
    std::string recipe = std::string("format ") + c.fFormat + "\nsize 37 11\ndepth " + std::to_string(c.fDepth) + "\n";
    if (c.fDepth == 24)
        return recipe + "gradient 0 0 37 11 h #000000 #FF8040\nnoise 3 5 2 20 6 #102030 #F0E0D0\n"
                        "grid 3 2 #FFFFFF #00FF00\nlabel 1 5 #0000FF \"OK 42\"\n";
    // The highest palette index, 1, 15 or 255, lets one recipe text serve the three palette
    // depths. Making that entry red matters because grey entries have equal channels and would not
    // show swapped red and blue.
    const int top = (1 << c.fDepth) - 1;
    return recipe + "palette gray\npalette " + std::to_string(top) + " #FF0000\ngradient 0 0 37 11 v 0 " +
           std::to_string(top) + "\nnoise 9 4 1 30 4 0 " + std::to_string(top) + "\ngrid 4 2 " +
           std::to_string(top) + " 1\nlabel 20 6 0 \"Z9\"\n";
}

// The engine's loader reads the recipe's pixels and palette back.
TEST_P(ImageRoundTrip, TheEnginesLoaderReadsTheRecipesPixels)
{
    const tRoundTrip& c = GetParam();
    nPlatform::tTestFolder temp;
    temp.Write("r.txt", Recipe(c));
    const std::string out = temp / "image.out";
    std::ostringstream dump;
    ASSERT_EQ(nVqxImg::Run({temp / "r.txt", out}, dump), 0);
    // The reference comes straight from the painter and passes through neither the writer nor the
    // loader.
    const nVqxImg::tImage drawn = nVqxImg::DrawRecipe(Recipe(c), "r.txt");
    const nVqxImg::tReadBack read = nVqxImg::ReadThroughEngine(out);
    EXPECT_EQ(read.fKind, c.fKind);
    EXPECT_EQ(read.fWidth, 37);
    EXPECT_EQ(read.fHeight, 11);
    EXPECT_EQ(read.fDepth, c.fDepth);
    EXPECT_EQ(read.fPalette, drawn.fPalette);
    // This has to stop the test on a mismatch, because the loops below index read.fPixels by
    // position.
    ASSERT_EQ(read.fPixels.size(), drawn.fPixels.size());
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 37; ++x)
            ASSERT_EQ(read.fPixels[static_cast<size_t>(y * 37 + x)], drawn.mAt(x, y)) << x << "," << y;
    // The program's dump reads through the same loader.
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_VQXIMG, {"--dump", out});
    EXPECT_EQ(run.fExitCode, 0);
    // Equal text means that the separate process saw the same kind, size, depth and checksums as
    // the call above.
    EXPECT_EQ(run.fOutput, nVqxImg::DumpReadBack(read));
}

// PCX appears only at 8 and 24 bits because the recipe parser refuses it at other depths. The
// names must be unique and made of letters, digits or underscores, as GoogleTest builds the test
// names from them.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageRoundTrip,
    ::testing::Values(tRoundTrip{"Bmp1", "bmp", 1, 1}, tRoundTrip{"Bmp4", "bmp", 4, 1}, tRoundTrip{"Bmp8", "bmp", 8, 1},
                      tRoundTrip{"Bmp24", "bmp", 24, 1}, tRoundTrip{"Os2Bmp1", "os2", 1, 2},
                      tRoundTrip{"Os2Bmp4", "os2", 4, 2}, tRoundTrip{"Os2Bmp8", "os2", 8, 2},
                      tRoundTrip{"Os2Bmp24", "os2", 24, 2}, tRoundTrip{"Pcx8", "pcx", 8, 3},
                      tRoundTrip{"Pcx24", "pcx", 24, 3}),
    [](const ::testing::TestParamInfo<tRoundTrip>& info) { return std::string(info.param.fName); });

// A cursor written by the tool reads back through the game's cursor reader: pixels
// (transparent ones written as 0), mask, palette and hot spot.
TEST(ImageReadBackTest, ACursorRoundTripsThroughTheGamesReader)
{
    // Width and height differ, as do the hot spot's x and y, so swapped coordinates would show.
    // The second mask area, 3 x 4 at 10,5, ends exactly at the right and bottom edges, 13 and 9.
    const std::string recipe = "format cur\nsize 13 9\ndepth 8\npalette gray\npalette 255 #FF0000\n"
                               "gradient 0 0 13 9 h 0 255\nnoise 5 2 1 8 6 10 200\nhotspot 4 7\n"
                               "mask 0 0 3 2\nmask 10 5 3 4\n";
    nPlatform::tTestFolder temp;
    temp.Write("r.txt", recipe);
    const std::string out = temp / "c.cur";
    std::ostringstream dump;
    ASSERT_EQ(nVqxImg::Run({temp / "r.txt", out}, dump), 0);
    const nVqxImg::tImage drawn = nVqxImg::DrawRecipe(recipe, "r.txt");
    const nVqxImg::tReadBack read = nVqxImg::ReadCursorThroughEngine(out);
    EXPECT_EQ(read.fKind, 4);
    EXPECT_EQ(read.fWidth, 13);
    EXPECT_EQ(read.fHeight, 9);
    EXPECT_EQ(read.fHotX, 4);
    EXPECT_EQ(read.fHotY, 7);
    EXPECT_EQ(read.fPalette, drawn.fPalette);
    ASSERT_EQ(read.fPixels.size(), drawn.fPixels.size());
    EXPECT_EQ(read.fMask, drawn.fMask);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 13; ++x) {
            const size_t at = static_cast<size_t>(y * 13 + x);
            // The mask command leaves the painted value in the drawn image, so the expected 0
            // under the mask has to be chosen here.
            ASSERT_EQ(read.fPixels[at], drawn.fMask[at] ? 0u : drawn.mAt(x, y)) << x << "," << y;
        }
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_VQXIMG, {"--dump", out});
    EXPECT_EQ(run.fExitCode, 0);
    EXPECT_EQ(run.fOutput, nVqxImg::DumpReadBack(read));
}

// A cursor the game cannot show is refused with the reader's report.
TEST(ImageReadBackTest, AFourBitCursorIsRefusedByTheGamesReader)
{
    nPlatform::tTestFolder temp;
    // Drawing and writing accept a 4-bit cursor, so the refusal comes from the reading step.
    nTools::WriteOutput(temp / "c.cur", nVqxImg::WriteImage(nVqxImg::DrawRecipe(
                                            "format cur\nsize 4 4\ndepth 4\nfill 0 0 4 4 3\n", "r")));
    // Only part of the message is searched for, since the path and the tool's own words stand in
    // front of it.
    EXPECT_NE(nToolTest::ErrorOf([&] { nVqxImg::ReadCursorThroughEngine(temp / "c.cur"); })
                  .find("Cursor image is too big."),
              std::string::npos);
}

// A tiny OS/2 image is padded so the loader's 40-byte header read succeeds.
TEST(ImageReadBackTest, ATinyOs2ImageReadsBack)
{
    nPlatform::tTestFolder temp;
    nTools::WriteOutput(temp / "t.bmp",
                        nVqxImg::WriteImage(nVqxImg::DrawRecipe("format os2\nsize 1 1\ndepth 1\nfill 0 0 1 1 1\n", "r")));
    const nVqxImg::tReadBack read = nVqxImg::ReadThroughEngine(temp / "t.bmp");
    // The single pixel is 1, not 0, so a pixel that was lost or read from the wrong bit would be
    // noticed.
    EXPECT_EQ(read.fPixels, std::vector<uint32_t>{1});
    // The file has the BMP signature but ends after four bytes. The text searched for occurs in
    // both of ReadThroughEngine's refusal messages, so either way of failing passes.
    temp.Write("junk.bmp", "BMxx");
    EXPECT_NE(nToolTest::ErrorOf([&] { nVqxImg::ReadThroughEngine(temp / "junk.bmp"); }).find("loader refused"),
              std::string::npos);
}

}  // namespace
