// Damaged BMP and PCX files: each is refused with its located error (at description or at
// the first lock) or cleanly by the bitmap surface, without reading outside a buffer or
// allocating for sizes the file cannot hold, and a surface showing an image before the
// failed load still shows it.
#include "CORE/vxr3d/common/BmpSurf.h"
#include "CORE/vxr3d/common/TexBmp.h"
#include "CORE/vxr3d/common/testing/ImageFileTest.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace nImageFixtures;
namespace nErr = nTexBmpError;

// Where a damaged file must be stopped: by a throw from mInit, by a throw from the lock that mLoad
// takes, or by mLoad returning false without a throw.
enum class eStage { kInit, kLock, kSurface };

// One damaged file and the refusal expected of it; fName also becomes the test's name.
struct DamageCase {
    std::string fName;
    tBytes fBytes;
    eStage fStage;
    nErr::tSite fSite;  // for kInit and kLock
};

// GoogleTest finds this by argument-dependent lookup and prints it for a parameter, in place of a
// dump of the object's bytes.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.fName << " (" << c.fBytes.size() << " bytes)";
}

// 8-bit, 16 × 4, 256 colours: the palette at 54, the pixels at 1078.
tBytes GoodBmp()
{
    tBmpSpec spec;
    spec.fWidth = 16;
    spec.fHeight = 4;
    return BuildBmp(spec);
}

// The same in the OS/2 form: triples at 26, pixels at 794.
tBytes GoodCoreBmp()
{
    tBmpSpec spec;
    spec.fCoreHeader = true;
    spec.fWidth = 16;
    spec.fHeight = 4;
    return BuildBmp(spec);
}

// An 8 × 4 image of one plane, each row encoded on its own so that no run crosses a row end, with
// a 256-colour palette. It is returned as a spec so that PcxSized can change the planes before
// building.
tPcxSpec GoodPcxSpec()
{
    tPcxSpec spec;
    spec.fWidth = 8;
    spec.fHeight = 4;
    for (int row = 0; row < 4; ++row) {
        const tBytes encoded = EncodePcx(tBytes(8, static_cast<uint8_t>(row + 1)));
        spec.fData.insert(spec.fData.end(), encoded.begin(), encoded.end());
    }
    spec.fPalette = Ramp(256);
    return spec;
}

tBytes Cut(tBytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Like the other helpers here, takes the file by value, so the good files shared by the cases stay
// as they were built.
tBytes With32(tBytes bytes, uint32_t at, uint32_t value)
{
    Put32(bytes, at, value);
    return bytes;
}

tBytes With16(tBytes bytes, uint32_t at, uint16_t value)
{
    Put16(bytes, at, value);
    return bytes;
}

tBytes With8(tBytes bytes, uint32_t at, uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

// With both minimums at 0 the image is xMax + 1 by yMax + 1, while the pixel data stays that of
// the small good file.
tBytes PcxSized(int32_t xMax, int32_t yMax, uint8_t planes)
{
    tPcxSpec spec = GoodPcxSpec();
    spec.fPlanes = planes;
    tBytes bytes = BuildPcx(spec);
    Put16(bytes, nPcx::kXMin, 0);
    Put16(bytes, nPcx::kYMin, 0);
    Put16(bytes, nPcx::kXMax, static_cast<uint16_t>(xMax));
    Put16(bytes, nPcx::kYMax, static_cast<uint16_t>(yMax));
    return bytes;
}

// The site of a PCX header read cut at size bytes.
nErr::tSite PcxCutSite(size_t size)
{
    // Follows the reader's order: 16 bytes of small fields, the 48-byte palette, 6 bytes of small
    // fields, then the filler. A cut at 63 bytes therefore fails in the palette, one at 64 in the
    // byte after it.
    if (size < nPcx::kEgaPalette)
        return nErr::kPcxByteShort;
    if (size < nPcx::kReserved)
        return nErr::kPcxPaletteShort;
    if (size < nPcx::kFiller)
        return nErr::kPcxByteShort;
    return nErr::kPcxFillerShort;
}

// Builds the whole table. Each case alters a good file in one respect where it can, so that the
// expected site is the first check to fail.
std::vector<DamageCase> Cases()
{
    std::vector<DamageCase> cases;
    // The site may be left out for kSurface cases, where nothing is thrown and it is not looked
    // at.
    auto add = [&](std::string name, tBytes bytes, eStage stage, nErr::tSite site = {}) {
        cases.push_back({std::move(name), std::move(bytes), stage, site});
    };
    const tBytes bmp = GoodBmp();
    const tBytes core = GoodCoreBmp();
    const tBytes pcx = BuildPcx(GoodPcxSpec());

    // Cut inside every header field: fewer than two bytes is not a BMP at all.
    for (size_t size = 0; size < nBmp::kInfoEnd; ++size) {
        // With under two bytes the signature cannot match, so the PCX reader gets the file and its
        // first missing byte is the error.
        const nErr::tSite site = size < 2                   ? nErr::kPcxByteShort
                                 : size < nBmp::kHeaderSize ? nErr::kFileHeaderShort
                                                            : nErr::kInfoHeaderShort;
        add("BmpCutAt" + std::to_string(size), Cut(bmp, size), eStage::kInit, site);
    }
    // The whole palette must lie in the file: 54 leaves none of it, 1077 is one byte short of its
    // end.
    for (size_t size : {54u, 55u, 600u, 1077u})
        add("BmpPaletteCutAt" + std::to_string(size), Cut(bmp, size), eStage::kLock, nErr::kBmpQuadsShort);
    // The pixels are 16 * 4 = 64 bytes from 1078, so the full file has 1142 bytes and 1141 lacks
    // just the last.
    for (size_t size : {1078u, 1100u, 1141u})
        add("BmpPixelsCutAt" + std::to_string(size), Cut(bmp, size), eStage::kLock, nErr::kBmpBitsShort);
    // The core header itself ends at 26, yet the reader takes 40 bytes after the file header, so
    // anything below 54 is refused.
    for (size_t size : {26u, 53u})
        add("CoreCutAt" + std::to_string(size), Cut(core, size), eStage::kInit, nErr::kInfoHeaderShort);
    // From 54 bytes on the header reads, and the lock finds the 768 bytes of triples from 26 to
    // 794 incomplete.
    for (size_t size : {54u, 500u, 793u})
        add("CorePaletteCutAt" + std::to_string(size), Cut(core, size), eStage::kLock, nErr::kBmpTriplesShort);
    for (size_t size : {794u, 857u})
        add("CorePixelsCutAt" + std::to_string(size), Cut(core, size), eStage::kLock, nErr::kBmpBitsShort);

    // Without "BM" the file goes to the PCX reader, which finds 'B' where it wants the
    // manufacturer value 10.
    add("BmpBadSignature", With8(bmp, 1, 'X'), eStage::kInit, nErr::kPcxManufacturer);
    add("BmpCompressionRle8", With32(bmp, nBmp::kCompression, 1), eStage::kInit, nErr::kCompressed);
    add("BmpCompressionBitfields", With32(bmp, nBmp::kCompression, 3), eStage::kInit, nErr::kCompressed);
    add("BmpColoursUsed257", With32(bmp, nBmp::kColoursUsed, 257), eStage::kInit, nErr::kBadColourCount);
    add("BmpColoursUsedMax", With32(bmp, nBmp::kColoursUsed, 0xFFFFFFFF), eStage::kInit, nErr::kBadColourCount);
    {
        tBmpSpec spec;
        spec.fBitsPerPixel = 24;
        spec.fZeroOffBits = true;
        // The colour limit covers indexed images only. Here the zero offset makes the reader work
        // one out from the count, 54 + 4 * 0xFFFFFFFF, which is beyond INT32_MAX.
        add("BmpTrueColourColoursUsedMax", With32(BuildBmp(spec), nBmp::kColoursUsed, 0xFFFFFFFF), eStage::kInit,
            nErr::kBadBmpSize);
    }
    add("BmpWidthZero", With32(bmp, nBmp::kWidth, 0), eStage::kInit, nErr::kBadBmpSize);
    add("BmpWidthNegative", With32(bmp, nBmp::kWidth, static_cast<uint32_t>(-5)), eStage::kInit, nErr::kBadBmpSize);
    // At 8 bits the padded pitch comes to 2147483648, one more than INT32_MAX.
    add("BmpWidthHuge", With32(bmp, nBmp::kWidth, 0x7FFFFFFF), eStage::kInit, nErr::kBadBmpSize);
    add("BmpHeightZero", With32(bmp, nBmp::kHeight, 0), eStage::kInit, nErr::kBadBmpSize);
    add("BmpHeightMostNegative", With32(bmp, nBmp::kHeight, 0x80000000), eStage::kInit, nErr::kBadBmpSize);
    // A depth of 0 counts as indexed and gets one colour, so it is the size check that refuses it.
    add("BmpBitsPerPixelZero", With16(bmp, nBmp::kBitsPerPixel, 0), eStage::kInit, nErr::kBadBmpSize);
    // 131072 * 65535 bits exceed 32 bits, though the pitch of 1073725440 bytes fits; four rows of
    // it do not.
    add("BmpBitsPerPixelHuge", With32(With16(bmp, nBmp::kBitsPerPixel, 0xFFFF), nBmp::kWidth, 0x20000), eStage::kInit,
        nErr::kBadBmpSize);
    add("BmpEveryFieldHuge",
        With16(With32(With32(bmp, nBmp::kWidth, 0x7FFFFFFF), nBmp::kHeight, 0x7FFFFFFF), nBmp::kBitsPerPixel, 0xFFFF),
        eStage::kInit, nErr::kBadBmpSize);
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32-bit arithmetic and look like an empty
    // image.
    add("BmpFourGigaPixels", With32(With32(bmp, nBmp::kWidth, 0x10000), nBmp::kHeight, 0x10000), eStage::kInit,
        nErr::kBadBmpSize);
    // Fits the 32-bit fields but not the file: refused before the pixels are allocated.
    add("BmpLargerThanItsFile", With32(With32(bmp, nBmp::kWidth, 40000), nBmp::kHeight, 40000), eStage::kLock,
        nErr::kBmpBitsShort);
    // Above INT32_MAX, so refused with the header; the next offset is just below it and is refused
    // only when the lock compares it with the file's size.
    add("BmpOffsetBeyondSeek", With32(bmp, nBmp::kOffBits, 0xFFFFFFF0), eStage::kInit, nErr::kBadBmpSize);
    add("BmpOffsetPastEnd", With32(bmp, nBmp::kOffBits, 0x7FFFFFF0), eStage::kLock, nErr::kBmpBitsShort);
    // In 32 bits 14 + 0xFFFFFFFF would wrap to 13 and seem to fit the file.
    add("BmpHeaderSizeHuge", With32(bmp, nBmp::kHeaderSize, 0xFFFFFFFF), eStage::kInit, nErr::kInfoHeaderShort);
    add("BmpHeaderSizePastEnd", With32(bmp, nBmp::kHeaderSize, 5000), eStage::kInit, nErr::kInfoHeaderShort);
    {
        // A sound file that tTexBmp can describe and lock; the surface is what turns its depth
        // down.
        tBmpSpec spec;
        spec.fBitsPerPixel = 4;
        add("BmpFourBits", BuildBmp(spec), eStage::kSurface);
    }

    for (size_t size = 0; size < nPcx::kHeaderEnd; ++size)
        add("PcxCutAt" + std::to_string(size), Cut(pcx, size), eStage::kInit, PcxCutSite(size));
    // Takes off the marker and all 768 palette bytes, leaving a file too short to hold such a
    // tail.
    add("PcxPaletteGone", Cut(pcx, pcx.size() - 769), eStage::kInit, nErr::kPcxPaletteMarker);
    // The marker is sought 769 bytes before the new end, where another byte now lies. The image is
    // described without a palette, and the surface refuses it.
    add("PcxPaletteCutShort", Cut(pcx, pcx.size() - 100), eStage::kSurface);
    add("PcxManufacturer", With8(pcx, nPcx::kManufacturer, 9), eStage::kInit, nErr::kPcxManufacturer);
    add("PcxVersion", With8(pcx, nPcx::kVersion, 3), eStage::kInit, nErr::kPcxVersion);
    add("PcxEncoding", With8(pcx, nPcx::kEncoding, 0), eStage::kInit, nErr::kPcxEncoding);
    add("PcxBitsPerPixel", With8(pcx, nPcx::kBitsPerPixel, 4), eStage::kInit, nErr::kPcxBitsPerPixel);
    add("PcxTwoPlanes", With8(pcx, nPcx::kPlanes, 2), eStage::kInit, nErr::kPcxPlanes);
    add("PcxFourPlanes", With8(pcx, nPcx::kPlanes, 4), eStage::kInit, nErr::kPcxPlanes);
    add("PcxXMaxBelowXMin", With16(pcx, nPcx::kXMax, 5), eStage::kInit, nErr::kPcxWidth);
    add("PcxYMaxBelowYMin", With16(pcx, nPcx::kYMax, 5), eStage::kInit, nErr::kPcxHeight);
    // 65536 * 3 bytes a row over 65536 rows is far past the 32-bit image size; one plane alone
    // already gives 2^32.
    add("PcxHugeThreePlanes", PcxSized(65535, 65535, 3), eStage::kInit, nErr::kPcxSize);
    add("PcxHugeOnePlane", PcxSized(65535, 65535, 1), eStage::kInit, nErr::kPcxSize);
    // 40000 * 40000 bytes fit the fields, but even the longest runs need 635 bytes a row, 25400000
    // in all.
    add("PcxLargerThanItsFile", PcxSized(39999, 39999, 1), eStage::kLock, nErr::kPcxBitsShort);
    {
        tPcxSpec spec;
        spec.fWidth = 8;
        spec.fHeight = 4;
        spec.fPlanes = 3;
        spec.fWithPalette = false;
        spec.fData = EncodePcx(tBytes(8 * 3 * 4, 7));
        // Four rows need at least one byte each, so two bytes of data fail the length check before
        // any decoding.
        add("PcxPlanesCutShort", Cut(BuildPcx(spec), nPcx::kHeaderEnd + 2), eStage::kLock, nErr::kPcxBitsShort);
        // Runs of nothing: the reader runs out of bytes rather than looping.
        tBytes empty = BuildPcx(spec);
        empty.resize(nPcx::kHeaderEnd);
        // 0xC0 is a run of length 0 whose value is the next byte. The 600 bytes pass the length
        // check but make 300 runs that write nothing, so only the end of the file stops the
        // decoder.
        empty.insert(empty.end(), 600, 0xC0);
        add("PcxEmptyRunsOnly", empty, eStage::kLock, nErr::kPcxBitsShort);
    }
    return cases;
}

class TexBmpDamageTest : public ImageFileTest, public ::testing::WithParamInterface<DamageCase> {};

// Shows a good image, tries to load the damaged one over it, then checks that the surface is
// unchanged. The good image is declared before the surface, which points to it, and so outlives
// it.
TEST_P(TexBmpDamageTest, IsRefusedAndTheShownImageStays)
{
    const DamageCase& c = GetParam();
    Write("damaged.img", c.fBytes);
    tTexBmp good;
    Describe(good, "good.bmp", GoodBmp());
    tBmpSurf surface(&good);
    ASSERT_TRUE(surface.mLock());
    // Kept to compare after the failed load: the same address shows that the good image's buffer
    // was not freed and read again.
    const uint8_t* bits = surface.mGetBits();
    const tGLRect bounds = *surface.mGetBounds();
    surface.mUnlock();

    tTexBmp damaged;
    const auto initError = Caught([&] { damaged.mInit("damaged.img"); });
    if (c.fStage == eStage::kInit) {
        ExpectError(initError, c.fSite);
        EXPECT_EQ(damaged.mGetKind(), tTexBmp::kKindNone);
        // An undescribed image must be turned down by return value, as its mLock returns false
        // instead of throwing.
        EXPECT_FALSE(surface.mLoad(&damaged));
    } else {
        ASSERT_FALSE(initError) << initError->fLocation << initError->fMessage;
        const auto loadError = Caught([&] { EXPECT_FALSE(surface.mLoad(&damaged)); });
        if (c.fStage == eStage::kLock)
            ExpectError(loadError, c.fSite);
        else
            EXPECT_FALSE(loadError) << loadError->fLocation << loadError->fMessage;
        // The refused image must be left unlocked and without buffers, whether its lock threw or
        // the surface gave it back.
        EXPECT_EQ(damaged.mGetLockCount(), 0);
        EXPECT_EQ(damaged.mGetPixels(), nullptr);
        EXPECT_EQ(damaged.mGetPaletteBuf(), nullptr);
    }

    EXPECT_EQ(surface.mGetImage(), &good);
    // The surface keeps its image locked for as long as it shows it, so one lock must remain.
    EXPECT_EQ(good.mGetLockCount(), 1);
    ASSERT_TRUE(surface.mLock());
    EXPECT_EQ(surface.mGetBits(), bits);
    EXPECT_EQ(*surface.mGetBounds(), bounds);
    EXPECT_EQ(surface.mGetPixFmt()->mGetCode(), kPixFmtPal8);
    surface.mUnlock();
}

// GoogleTest wants unique names of letters and digits, which is why the cases are named without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Files, TexBmpDamageTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.fName; });

}  // namespace
