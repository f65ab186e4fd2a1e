/*
 * Tests the image reader against BMP and PCX files generated in a temporary folder. Most tests
 * follow one path: a spec is built into bytes, written and described by mInit, which fills in the
 * header fields only; mLock then loads pixels and palette, which are compared with what the spec
 * put in. Failures are checked by the site they are thrown from. Further tests cover nested locks,
 * what an init does to an image already described, and PCX run decoding, plane order and palette
 * detection.
 */
#include "CORE/vxr3d/common/TexBmp.h"

#include "CORE/vxr3d/common/testing/ImageFileTest.h"
#include "Vantor/Base/File/BasicFileCRT.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace nTexBmpTest {

namespace {

using namespace nImageFixtures;

using TexBmpTest = ImageFileTest;

// Copies the buffer into a vector so that the checks compare contents instead of pointers; size
// must not exceed what the image holds.
tBytes Bytes(const uint8_t* data, size_t size)
{
    return tBytes(data, data + size);
}

// Every BMP depth in both row orders.
struct DepthCase {
    uint16_t fBitsPerPixel;
    bool fTopDown;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// DepthCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DepthCase& c, std::ostream* out)
{
    *out << c.fBitsPerPixel << (c.fTopDown ? " bits, top down" : " bits, bottom up");
}

class TexBmpDepthTest : public TexBmpTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(TexBmpDepthTest, HeaderAndStoredRowsAreRead)
{
    const DepthCase c = GetParam();
    tBmpSpec spec;
    spec.fWidth = 5;
    // A negative height marks a file stored top row first; the image still reports height 3 and
    // tells the order through mIsBottomUp.
    spec.fHeight = c.fTopDown ? -3 : 3;
    spec.fBitsPerPixel = c.fBitsPerPixel;
    // Gives 2, 16 or 256 colours for 1, 4 or 8 bits, and no palette for deeper images.
    const uint32_t colours = c.fBitsPerPixel <= 8 ? 1u << c.fBitsPerPixel : 0;
    spec.fPalette = Ramp(colours);
    tTexBmp image;
    Describe(image, "depth.bmp", BuildBmp(spec));

    // Five pixels take 4 bytes at 1 bit, 8 at 8 bits and 16 at 24 bits, where (120 + 31) / 32 * 4
    // = 16.
    const int32_t pitch = static_cast<int32_t>(StoredPitch(5, c.fBitsPerPixel));
    EXPECT_EQ(image.mGetKind(), tTexBmp::kKindBmp);
    EXPECT_EQ(image.mGetBitsPerPixel(), c.fBitsPerPixel);
    EXPECT_EQ(image.mGetWidth(), 5);
    EXPECT_EQ(image.mGetHeight(), 3);
    EXPECT_EQ(image.mGetPitch(), pitch);
    EXPECT_EQ(image.mGetImageSize(), pitch * 3);
    EXPECT_EQ(image.mIsBottomUp(), !c.fTopDown);
    EXPECT_EQ(image.mGetPlanes(), 0);
    EXPECT_EQ(image.mGetPaletteCount(), colours);
    EXPECT_EQ(image.mGetPaletteOffset(), colours ? 54u : 0u);
    // The 14-byte file header and 40-byte info header make 54; at 8 bits 256 entries of 4 bytes
    // follow, so the data starts at 1078.
    EXPECT_EQ(image.mGetDataOffset(), 54 + colours * 4);
    EXPECT_STREQ(image.mGetName(), "depth.bmp");
    // Describing an image loads no pixels; the buffer exists only while a lock is held.
    EXPECT_EQ(image.mGetPixels(), nullptr);

    ASSERT_TRUE(image.mLock());
    ASSERT_NE(image.mGetPixels(), nullptr);
    // The same pattern is expected for both row orders, because the reader keeps the rows as
    // stored and does not flip them.
    EXPECT_EQ(Bytes(image.mGetPixels(), static_cast<size_t>(pitch * 3)), PatternPixels(spec));
    if (colours) {
        ExpectPalette(image.mGetPaletteBuf(), spec.fPalette);
    } else {
        EXPECT_EQ(image.mGetPaletteBuf(), nullptr);
    }
    EXPECT_TRUE(image.mUnlock());
}

INSTANTIATE_TEST_SUITE_P(Depths, TexBmpDepthTest,
                         ::testing::Values(DepthCase{1, false}, DepthCase{1, true}, DepthCase{4, false},
                                           DepthCase{4, true}, DepthCase{8, false}, DepthCase{8, true},
                                           DepthCase{16, false}, DepthCase{16, true}, DepthCase{24, false},
                                           DepthCase{24, true}, DepthCase{32, false}, DepthCase{32, true}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // text of PrintTo, with its spaces and comma, cannot serve here.
                             return std::to_string(info.param.fBitsPerPixel) +
                                    (info.param.fTopDown ? "BitsTopDown" : "BitsBottomUp");
                         });

TEST_F(TexBmpTest, ThreePixelsAtEightBitsHavePitchFour)
{
    // Three bytes per row round up to four: (24 + 31) / 32 * 4 = 4.
    tBmpSpec spec;
    spec.fWidth = 3;
    spec.fHeight = 1;
    tTexBmp image;
    Describe(image, "three.bmp", BuildBmp(spec));
    EXPECT_EQ(image.mGetPitch(), 4);
}

TEST_F(TexBmpTest, ColoursUsedZeroGivesAFullPaletteOnlyUpToEightBits)
{
    // The default spec leaves the colour count 0, which at 8 bits stands for all 256.
    tBmpSpec eight;
    eight.fPalette = Ramp(256);
    tTexBmp paletted;
    Describe(paletted, "eight.bmp", BuildBmp(eight));
    EXPECT_EQ(paletted.mGetPaletteCount(), 256u);

    tBmpSpec trueColour;
    trueColour.fBitsPerPixel = 24;
    trueColour.fColoursUsed = 5;
    trueColour.fPalette = Ramp(5);
    // With no data offset in the file, the reader must work it out from the headers and the five
    // colours: 54 + 20 = 74.
    trueColour.fZeroOffBits = true;
    tTexBmp direct;
    Describe(direct, "direct.bmp", BuildBmp(trueColour));
    EXPECT_EQ(direct.mGetPaletteCount(), 0u);
    EXPECT_EQ(direct.mGetPaletteOffset(), 0u);
    // The colours are still skipped to find the pixels.
    EXPECT_EQ(direct.mGetDataOffset(), 54u + 5 * 4);
    ASSERT_TRUE(direct.mLock());
    EXPECT_EQ(Bytes(direct.mGetPixels(), static_cast<size_t>(direct.mGetImageSize())), PatternPixels(trueColour));
    EXPECT_EQ(direct.mGetPaletteBuf(), nullptr);
}

TEST_F(TexBmpTest, CoreHeaderWithoutOffsetHasItsDataAfterTheTriples)
{
    tBmpSpec spec;
    spec.fCoreHeader = true;
    spec.fZeroOffBits = true;
    spec.fWidth = 6;
    spec.fHeight = 4;
    spec.fPalette = Ramp(256);
    // A 12-byte header still needs 40 bytes after the file header: the pixels give them.
    tTexBmp image;
    Describe(image, "core.bmp", BuildBmp(spec));
    EXPECT_EQ(image.mGetKind(), tTexBmp::kKindBmpOS2);
    // The palette follows 14 + 12 header bytes, and its 256 entries are triples, hence 768 bytes
    // and data at 794.
    EXPECT_EQ(image.mGetPaletteOffset(), 26u);
    EXPECT_EQ(image.mGetPaletteCount(), 256u);
    EXPECT_EQ(image.mGetDataOffset(), 26u + 768);
    EXPECT_TRUE(image.mIsBottomUp());

    ASSERT_TRUE(image.mLock());
    EXPECT_EQ(Bytes(image.mGetPixels(), static_cast<size_t>(image.mGetImageSize())), PatternPixels(spec));
    // The triples must have been widened to 4-byte entries for this comparison to hold.
    ExpectPalette(image.mGetPaletteBuf(), spec.fPalette);
}

TEST_F(TexBmpTest, LongerInfoHeaderHasItsPaletteAfterTheWholeHeader)
{
    tBmpSpec spec;
    // The palette starts at 14 + 124 = 138. A reader that assumed a 40-byte header would take zero
    // bytes from offset 54 as colours.
    spec.fHeaderSize = 124;
    spec.fColoursUsed = 4;
    spec.fPalette = Ramp(4);
    // Three different values show both a swap of red and blue and a read from the wrong place.
    spec.fPalette[0] = tRGB{0x11, 0x22, 0x33};
    tTexBmp image;
    Describe(image, "v5.bmp", BuildBmp(spec));
    EXPECT_EQ(image.mGetPaletteOffset(), 14u + 124);
    ASSERT_TRUE(image.mLock());
    EXPECT_EQ(image.mGetPaletteBuf()[0], tGLColor::FromRGB(0x11, 0x22, 0x33));
    EXPECT_EQ(Bytes(image.mGetPixels(), static_cast<size_t>(image.mGetImageSize())), PatternPixels(spec));
}

TEST_F(TexBmpTest, OneByteFileFailsAsPcx)
{
    // One byte is too short for the two-letter BMP signature, so the file falls through to the PCX
    // reader, which runs out of bytes.
    Write("one.bmp", tBytes{'B'});
    tTexBmp image;
    const auto error = Caught([&] { image.mInit("one.bmp"); });
    ExpectError(error, nTexBmpError::kPcxByteShort);
    ASSERT_TRUE(error);
    // Spells the location out in full, with the number padded to five places, so that the text
    // itself is checked and not just compared with LocationOf.
    EXPECT_STREQ(error->fLocation, "Line:   370, Module: common\\texBmp\n");
    EXPECT_EQ(image.mGetKind(), tTexBmp::kKindNone);
    EXPECT_FALSE(image.mLock());
}

TEST_F(TexBmpTest, MissingFileFailsInItsFirstRead)
{
    tTexBmp image;
    // An absent file ends at the same site as the one-byte file above, so the error alone does not
    // tell the two apart.
    ExpectError(Caught([&] { image.mInit("absent.bmp"); }), nTexBmpError::kPcxByteShort);
}

TEST_F(TexBmpTest, BmpReaderRefusesAFileWithoutSignature)
{
    Write("plain.bin", tBytes(64, 'X'));
    tBasicFileCRTNamespace::tBasicFileCRT file;
    // The BMP reader is called directly on an opened file to reach its own signature check,
    // without the choice of format in mInit.
    ASSERT_TRUE(file.mOpenRead("plain.bin"));
    tTexBmp image;
    ExpectError(Caught([&] { image.mReadBmpHeader(file); }), nTexBmpError::kNoSignature);
}

TEST_F(TexBmpTest, FailedInitForgetsThePreviousImage)
{
    tTexBmp image;
    Describe(image, "good.bmp", BuildBmp(tBmpSpec{}));
    // The signature gets the file to the BMP reader, but three bytes cannot fill the 14-byte file
    // header.
    Write("bad.bmp", tBytes{'B', 'M', 0});
    ExpectError(Caught([&] { image.mInit("bad.bmp"); }), nTexBmpError::kFileHeaderShort);
    // The earlier image must be gone entirely, or a caller that caught the error could go on using
    // the old size with no valid file behind it.
    EXPECT_EQ(image.mGetKind(), tTexBmp::kKindNone);
    EXPECT_STREQ(image.mGetName(), "");
    EXPECT_EQ(image.mGetWidth(), 0);
}

TEST_F(TexBmpTest, InitWhileLockedChangesNothing)
{
    tTexBmp image;
    Describe(image, "good.bmp", BuildBmp(tBmpSpec{}));
    ASSERT_TRUE(image.mLock());
    const uint8_t* pixels = image.mGetPixels();
    tBmpSpec other;
    other.fWidth = 9;
    Write("other.bmp", BuildBmp(other));
    // A held lock makes mInit return false instead of throwing, and the pixel pointer handed out
    // earlier must stay valid.
    EXPECT_FALSE(image.mInit("other.bmp"));
    EXPECT_EQ(image.mGetWidth(), 3);
    EXPECT_EQ(image.mGetPixels(), pixels);
    EXPECT_STREQ(image.mGetName(), "good.bmp");
    EXPECT_TRUE(image.mUnlock());
    // Once the lock is released, the same call succeeds.
    EXPECT_TRUE(image.mInit("other.bmp"));
    EXPECT_EQ(image.mGetWidth(), 9);
}

TEST_F(TexBmpTest, LongNamesAreCut)
{
    // Thirty pieces of nine characters and the file name make 278, well past the 259 characters
    // that are kept.
    std::string name;
    for (int i = 0; i < 30; ++i)
        name += "folder" + std::to_string(10 + i) + "/";
    name += "deep.bmp";
    ASSERT_GT(name.size(), 259u);
    Write(name, BuildBmp(tBmpSpec{}));
    tTexBmp image;
    // The file exists only under its full name, so success shows that the cut affects the stored
    // name and not this open.
    ASSERT_TRUE(image.mInit(name.c_str()));
    EXPECT_EQ(std::string(image.mGetName()), name.substr(0, 259));
}

TEST_F(TexBmpTest, LocksNestAndTheLastUnlockFreesTheBuffers)
{
    tTexBmp image;
    // Without a described image there is nothing to lock, and an unlock without a lock is refused
    // too.
    EXPECT_FALSE(image.mLock());
    EXPECT_FALSE(image.mUnlock());
    tBmpSpec spec;
    spec.fPalette = Ramp(256);
    Describe(image, "locks.bmp", BuildBmp(spec));
    ASSERT_TRUE(image.mLock());
    ASSERT_TRUE(image.mLock());
    EXPECT_EQ(image.mGetLockCount(), 2);
    // One lock of the two remains, so the buffers must still be there and unchanged.
    EXPECT_TRUE(image.mUnlock());
    ASSERT_NE(image.mGetPixels(), nullptr);
    EXPECT_EQ(Bytes(image.mGetPixels(), static_cast<size_t>(image.mGetImageSize())), PatternPixels(spec));
    EXPECT_NE(image.mGetPaletteBuf(), nullptr);
    EXPECT_TRUE(image.mUnlock());
    EXPECT_EQ(image.mGetPixels(), nullptr);
    EXPECT_EQ(image.mGetPaletteBuf(), nullptr);
    // A surplus unlock fails and leaves the count at 0 instead of taking it below.
    EXPECT_FALSE(image.mUnlock());
    EXPECT_EQ(image.mGetLockCount(), 0);
    EXPECT_TRUE(image.mClose());
    EXPECT_EQ(image.mGetKind(), tTexBmp::kKindNone);
}

// PCX.

tBytes Row(std::initializer_list<uint8_t> values)
{
    // Called with parentheses, this lets a braced list stand inside a test macro, where the commas
    // of bare braces would split the arguments.
    return tBytes(values);
}

TEST_F(TexBmpTest, PcxRunsWriteTheirCountAndEmptyRunsNothing)
{
    tPcxSpec spec;
    spec.fWidth = 5;
    spec.fHeight = 1;
    // 0xC3 0x07 writes three 7s, 0xC0 0x00 writes nothing, 0x05 stands for itself, and 0xC1 0xC8
    // is a run of one, the way to store a value of 0xC0 or above. That makes the five pixels of
    // the row.
    spec.fData = Row({0xC3, 0x07, 0xC0, 0x00, 0x05, 0xC1, 0xC8});
    tTexBmp image;
    Describe(image, "runs.pcx", BuildPcx(spec));
    EXPECT_EQ(image.mGetKind(), tTexBmp::kKindPcx);
    EXPECT_EQ(image.mGetBitsPerPixel(), 8);
    EXPECT_EQ(image.mGetPlanes(), 1);
    // The builder rounds the file's line length up to an even 6, while the image's own pitch is
    // padded to a multiple of 4, here 8.
    EXPECT_EQ(image.mGetBytesPerLine(), 6);
    EXPECT_EQ(image.mGetPitch(), 8);
    EXPECT_EQ(image.mGetDataOffset(), 128u);
    EXPECT_FALSE(image.mIsBottomUp());
    ASSERT_TRUE(image.mLock());
    EXPECT_EQ(Bytes(image.mGetPixels(), 5), Row({7, 7, 7, 5, 0xC8}));
}

TEST_F(TexBmpTest, PcxRunPastTheRowIsDropped)
{
    tPcxSpec spec;
    spec.fWidth = 3;
    spec.fHeight = 2;
    // The first run holds five 1s for a row of three pixels. The surplus must not spill over, so
    // row 1 starts with the 2.
    spec.fData = Row({0xC5, 0x01, 0x02, 0x03, 0x04});
    tTexBmp image;
    Describe(image, "past.pcx", BuildPcx(spec));
    ASSERT_TRUE(image.mLock());
    EXPECT_EQ(Bytes(image.mGetPixels(), 3), Row({1, 1, 1}));
    // Row 1 starts at byte 4, the pitch of three 8-bit pixels.
    EXPECT_EQ(Bytes(image.mGetPixels() + 4, 3), Row({2, 3, 4}));
}

TEST_F(TexBmpTest, PcxPlanesLandInBlueGreenRedOrder)
{
    tPcxSpec spec;
    spec.fWidth = 2;
    spec.fHeight = 2;
    spec.fPlanes = 3;
    spec.fWithPalette = false;
    // Row 0 plane by plane; row 1 with a run from red into green.
    spec.fData = Row({0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0xC3, 0x05, 0x06, 0x07, 0x08});
    tTexBmp image;
    Describe(image, "planes.pcx", BuildPcx(spec));
    EXPECT_EQ(image.mGetBitsPerPixel(), 24);
    EXPECT_EQ(image.mGetPitch(), 8);
    EXPECT_EQ(image.mGetPaletteCount(), 0u);
    ASSERT_TRUE(image.mLock());
    // The file stores red 10 11, green 20 21, blue 30 31; the image holds them pixel by pixel with
    // blue first.
    EXPECT_EQ(Bytes(image.mGetPixels(), 6), Row({0x30, 0x20, 0x10, 0x31, 0x21, 0x11}));
    // The run of three 5s fills both reds and the first green, then 6 is the second green and 7
    // and 8 are the blues. A run may thus cross planes within a row.
    EXPECT_EQ(Bytes(image.mGetPixels() + 8, 6), Row({0x07, 0x05, 0x05, 0x08, 0x06, 0x05}));
    EXPECT_EQ(image.mGetPaletteBuf(), nullptr);
}

TEST_F(TexBmpTest, PcxPaletteFollowsItsMarker)
{
    tPcxSpec spec;
    spec.fData = EncodePcx(tBytes(4, 3));
    // Each row is encoded by itself so that no run crosses a row end. The two 0xC9 become 0xC2
    // 0xC9, as they are too large to stand alone.
    const tBytes second = EncodePcx(tBytes{1, 2, 0xC9, 0xC9});
    spec.fData.insert(spec.fData.end(), second.begin(), second.end());
    spec.fPalette = Ramp(256);
    tTexBmp image;
    const tBytes bytes = BuildPcx(spec);
    Describe(image, "palette.pcx", bytes);
    EXPECT_EQ(image.mGetPaletteCount(), 256u);
    // The file has 128 header bytes, 6 data bytes, the marker at 134 and the palette from 135 to
    // its end at 903.
    EXPECT_EQ(image.mGetPaletteOffset(), bytes.size() - 768);
    ASSERT_TRUE(image.mLock());
    EXPECT_EQ(Bytes(image.mGetPixels(), 4), tBytes(4, 3));
    EXPECT_EQ(Bytes(image.mGetPixels() + 4, 4), Row({1, 2, 0xC9, 0xC9}));
    ExpectPalette(image.mGetPaletteBuf(), spec.fPalette);
}

TEST_F(TexBmpTest, PcxWithoutMarkerHasNoPalette)
{
    tPcxSpec spec;
    spec.fData = EncodePcx(tBytes(4, 3));
    spec.fData.insert(spec.fData.end(), {0xC4, 3});
    // The 768 palette bytes are still there, but any marker value other than 12 means they are not
    // taken as one; the image itself stays usable.
    spec.fPaletteMarker = 11;
    tTexBmp image;
    Describe(image, "nomarker.pcx", BuildPcx(spec));
    EXPECT_EQ(image.mGetPaletteCount(), 0u);
    EXPECT_EQ(image.mGetPaletteOffset(), 0u);
    ASSERT_TRUE(image.mLock());
    EXPECT_EQ(image.mGetPaletteBuf(), nullptr);
}

TEST_F(TexBmpTest, EightBitPcxShorterThanItsPaletteIsRefused)
{
    tPcxSpec spec;
    spec.fData = EncodePcx(tBytes(4, 3));
    spec.fData.insert(spec.fData.end(), {0xC4, 3});
    // The file is only 132 bytes long, too short for a marker and 768 palette bytes. Unlike a
    // wrong marker, this makes mInit throw.
    spec.fWithPalette = false;
    Write("short.pcx", BuildPcx(spec));
    tTexBmp image;
    ExpectError(Caught([&] { image.mInit("short.pcx"); }), nTexBmpError::kPcxPaletteMarker);
}

}  // namespace

}  // namespace nTexBmpTest
