/*
 * Checks how pixel formats are classified, built, compared and used to pack colours. A table of
 * mask sets runs through both the static classification and the constructor, which must agree. The
 * other tests cover the fixed codes, the empty and palette formats, and single channels. Expected
 * channels are written as mask, loss, shift.
 */
#include "CORE/vxr3d/glsurface/GLPixFmt.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// One set of masks with the code it must give. fName becomes part of the test's name, so it must
// be unique and hold only letters and digits.
struct tMasksCase {
    const char* fName;
    uint32_t fBits, fRed, fGreen, fBlue, fAlpha;
    int32_t fCode;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const tMasksCase& value, std::ostream* out)
{
    *out << value.fName;
}

class CodeFromMasks : public ::testing::TestWithParam<tMasksCase> {};

TEST_P(CodeFromMasks, GivesTheCode)
{
    const tMasksCase& c = GetParam();
    EXPECT_EQ(tGLPixFmt::mCodeFromMasks(c.fBits, c.fRed, c.fGreen, c.fBlue, c.fAlpha), c.fCode);
    const tGLPixFmt format(c.fBits, c.fRed, c.fGreen, c.fBlue, c.fAlpha);
    EXPECT_EQ(format.mGetCode(), c.fCode);
    // A rejected set of masks must not keep the size it was given.
    EXPECT_EQ(format.mGetBitsPerPixel(), c.fCode == kPixFmtNone ? 0u : c.fBits);
}

// Several cases differ in a single value: 555 and 1555 only in alpha, the 888 masks at 24 and 32
// bits only in size. The 8-bit 3-3-2 case has all three colour masks and so is custom, not a
// palette.
INSTANTIATE_TEST_SUITE_P(
    Masks, CodeFromMasks,
    ::testing::Values(tMasksCase{"Palette8", 8, 0, 0, 0, 0, kPixFmtPal8},
                      tMasksCase{"Rgb555", 16, 0x7C00, 0x3E0, 0x1F, 0, kPixFmtRGB555},
                      tMasksCase{"AlphaDecides1555", 16, 0x7C00, 0x3E0, 0x1F, 0x8000, kPixFmtARGB1555},
                      tMasksCase{"Rgb332IsCustom", 8, 0xE0, 0x1C, 0x03, 0, kPixFmtCustom},
                      tMasksCase{"NoRedIsNone", 16, 0, 0x3E0, 0x1F, 0, kPixFmtNone},
                      tMasksCase{"NoBitsIsNone", 0, 0x7C00, 0x3E0, 0x1F, 0, kPixFmtNone},
                      tMasksCase{"Rgb888", 24, 0xFF0000, 0xFF00, 0xFF, 0, kPixFmtRGB888},
                      tMasksCase{"Argb8888", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixFmtARGB8888},
                      tMasksCase{"Rgb888In32IsXrgb", 32, 0xFF0000, 0xFF00, 0xFF, 0, kPixFmtXRGB8888}),
    [](const ::testing::TestParamInfo<tMasksCase>& info) { return std::string(info.param.fName); });

// The constructor looks up the row by code, then derives the code again from the masks. Two rows
// with equal size and masks would make the later one come back with the earlier code.
TEST(GLPixFmt, EveryFixedCodeBuildsItsRowAndBackToItsCode)
{
    for (const tGLPixFmt::tFixedFormat& row : tGLPixFmt::kFixedFormats) {
        const tGLPixFmt format(row.fCode);
        EXPECT_EQ(format.mGetCode(), row.fCode);
        EXPECT_EQ(format.mGetBitsPerPixel(), row.fBitsPerPixel);
        EXPECT_EQ(format.mRed().fMask, row.fRed);
        EXPECT_EQ(format.mAlpha().fMask, row.fAlpha);
        EXPECT_TRUE(format.mIsValid());
        EXPECT_TRUE(format.mIsRGB());
        EXPECT_FALSE(format.mIsPalettized());
    }
}

TEST(GLPixFmt, Code5HasItsMasksLossesAndShifts)
{
    // Each channel is four bits wide, so each loss is 8 - 4 = 4.
    const tGLPixFmt format(kPixFmtARGB4444);
    EXPECT_EQ(format.mAlpha(), (tGLPixChannel{0xF000, 4, 12}));
    EXPECT_EQ(format.mRed(), (tGLPixChannel{0x0F00, 4, 8}));
    EXPECT_EQ(format.mGreen(), (tGLPixChannel{0x00F0, 4, 4}));
    EXPECT_EQ(format.mBlue(), (tGLPixChannel{0x000F, 4, 0}));
}

TEST(GLPixFmt, Code11AndCode0AreEmptyAndCode1IsThePalette)
{
    // 11 lies just past the last code and -1 below the first; neither has a row.
    for (int32_t code : {0, 11, -1}) {
        const tGLPixFmt format(code);
        EXPECT_EQ(format.mGetCode(), kPixFmtNone) << code;
        EXPECT_EQ(format.mGetBitsPerPixel(), 0u);
        EXPECT_FALSE(format.mIsValid());
        EXPECT_EQ(format.mRed(), (tGLPixChannel{0, 8, 0}));
        EXPECT_EQ(format.mAlpha(), (tGLPixChannel{0, 8, 0}));
    }
    const tGLPixFmt palette(kPixFmtPal8);
    EXPECT_TRUE(palette.mIsPalettized());
    EXPECT_TRUE(palette.mIsValid());
    EXPECT_FALSE(palette.mIsRGB());
    EXPECT_EQ(palette.mGetBitsPerPixel(), 8u);
}

TEST(GLPixFmt, SetFormatToNoneFailsAndClearsEverything)
{
    tGLPixFmt format(kPixFmtRGB565);
    EXPECT_FALSE(format.mSetFormat(16, 0, 0x7E0, 0x1F, 0));
    // Equality looks only at the code here, so the size and a channel are checked separately
    // below.
    EXPECT_EQ(format, tGLPixFmt(kPixFmtNone));
    EXPECT_EQ(format.mGetBitsPerPixel(), 0u);
    EXPECT_EQ(format.mGreen(), (tGLPixChannel{0, 8, 0}));
}

TEST(GLPixFmt, EqualityComparesCodesAndForCustomTheChannelsButNotTheSize)
{
    // Both are custom: at 16 bits the 3-3-2 masks miss the ARGB8332 row because that row has alpha
    // 0xFF00.
    EXPECT_EQ(tGLPixFmt(8, 0xE0, 0x1C, 0x03, 0), tGLPixFmt(16, 0xE0, 0x1C, 0x03, 0));
    EXPECT_NE(tGLPixFmt(16, 0xE0, 0x1C, 0x03, 0), tGLPixFmt(16, 0x1C, 0xE0, 0x03, 0));
    EXPECT_EQ(tGLPixFmt(kPixFmtRGB555), tGLPixFmt(16, 0x7C00, 0x3E0, 0x1F, 0));
    EXPECT_NE(tGLPixFmt(kPixFmtRGB555), tGLPixFmt(kPixFmtARGB1555));
    tGLPixFmt copy(kPixFmtRGB565);
    copy = tGLPixFmt(kPixFmtARGB8332);
    EXPECT_EQ(copy.mGetCode(), kPixFmtARGB8332);
    EXPECT_EQ(copy.mAlpha(), (tGLPixChannel{0xFF00, 0, 8}));
}

TEST(GLPixFmt, PackPixelRGB)
{
    const tGLColor colour = tGLColor::FromRGB(0xFF, 0x80, 0x10, 0xC0);
    // Red 0xFF >> 3 << 11 is 0xF800, green 0x80 >> 2 << 5 is 0x0400 and blue 0x10 >> 3 is 2,
    // together 0xFC02.
    EXPECT_EQ(tGLPixFmt(kPixFmtRGB565).PackPixelRGB(colour), 0xFC02u);
    EXPECT_EQ(tGLPixFmt(kPixFmtRGB555).PackPixelRGB(colour), 0x7E02u);
    // The one alpha bit is the component's top bit: 0xC0 >> 7 << 15 adds 0x8000 to the 5-5-5
    // result.
    EXPECT_EQ(tGLPixFmt(kPixFmtARGB1555).PackPixelRGB(colour), 0xFE02u);
    EXPECT_EQ(tGLPixFmt(kPixFmtARGB4444).PackPixelRGB(colour), 0xCF81u);
    EXPECT_EQ(tGLPixFmt(kPixFmtARGB8888).PackPixelRGB(colour), 0xC0FF8010u);
    EXPECT_EQ(tGLPixFmt(kPixFmtXRGB8888).PackPixelRGB(colour), 0x00FF8010u);
    EXPECT_EQ(tGLPixFmt(kPixFmtPal8).PackPixelRGB(colour), 0u);
}

TEST(GLPixChannel, MaskGivesShiftAndLossAndWideRunsKeepEightBits)
{
    tGLPixChannel channel;
    // A fresh channel has loss 0, unlike one set to mask 0, which has loss 8.
    EXPECT_EQ(channel, (tGLPixChannel{0, 0, 0}));
    channel.mSetMask(0x07E0);
    EXPECT_EQ(channel, (tGLPixChannel{0x07E0, 2, 5}));
    channel.mSetMask(0x3FF00000);  // ten bits
    EXPECT_EQ(channel, (tGLPixChannel{0x3FF00000, 0, 20}));
    channel.mSetMask(0);
    EXPECT_EQ(channel, (tGLPixChannel{0, 8, 0}));
    EXPECT_EQ(channel.mExpand(0xFFFFFFFF), 0xFF);
}

TEST(GLPixChannel, ExpandShiftsUpAndSetsTheLowBits)
{
    tGLPixChannel green;
    green.mSetMask(0x07E0);
    EXPECT_EQ(green.mExpand(0x07E0), 0xFF);
    EXPECT_EQ(green.mExpand(0x0020), 0x07);
    // The freed low bits are set even for value 0, so an empty green reads as 3.
    EXPECT_EQ(green.mExpand(0), 0x03);
    tGLPixChannel alpha;
    alpha.mSetMask(0x8000);
    // One bit of alpha has loss 7, so its two values read as 0x7F and 0xFF.
    EXPECT_EQ(alpha.mExpand(0), 0x7F);
    EXPECT_EQ(alpha.mExpand(0x8000), 0xFF);
}

}  // namespace
