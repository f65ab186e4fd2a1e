/*
 * Checks EncodeSpriteRows, SpriteSourceValue and ReadSpriteRow against hand-written pixels, runs
 * and bytes. Source bytes, written out or built by RowBytes, go through Encode, which calls the
 * encoder once to measure and once to write. The image is then read back with ReadSpriteRow and
 * compared as runs, or compared byte by byte where the stored layout itself matters. Reading back
 * goes through tSpriteRunFormat, so the byte comparisons are what tie flags and byte order to
 * fixed numbers. Three case tables drive the parameterised tests; the single tests cover the row
 * table, pitch, key, palettes and damaged images.
 */
#include "CORE/vxr3d/glsurface/SpriteEncoder.h"

#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace nSpriteEncoderTest {

namespace {

using tRuns = std::vector<tSpriteRun>;

// Pointers to the static makers of tSpriteRun, so that the tables can write Repeat(63, 5) without
// the type's name. A using-declaration cannot bring a class's static function into a namespace.
constexpr auto Repeat = &tSpriteRun::Repeat;
constexpr auto Literal = &tSpriteRun::Literal;
constexpr auto Transparent = &tSpriteRun::Transparent;

std::vector<uint32_t> Same(size_t count, uint32_t value)
{
    return std::vector<uint32_t>(count, value);
}
// Values rising by one have no equal neighbours, so a row of them gives a repeat nothing to start
// from. Counting(3, 7) is 7, 8, 9.
std::vector<uint32_t> Counting(size_t count, uint32_t first)
{
    std::vector<uint32_t> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = first + static_cast<uint32_t>(i);
    return values;
}
// Appends the parts in order: Joined({Counting(63, 0), {62}}) gives 0 to 62 and then 62 again, 64
// values of which the last two are equal.
std::vector<uint32_t> Joined(std::vector<std::vector<uint32_t>> parts)
{
    std::vector<uint32_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One source row of values stored at sourceBits per pixel (24-bit values low byte first).
std::vector<uint8_t> RowBytes(const std::vector<uint32_t>& values, uint32_t sourceBits)
{
    const uint32_t bytes = sourceBits / 8;
    // No padding is added, so the row's size also serves as its pitch: 40 values at 32 bits make
    // 160 bytes.
    std::vector<uint8_t> row(values.size() * bytes);
    for (size_t i = 0; i < values.size(); ++i)
        WritePixelValue(&row[i * bytes], bytes, values[i]);
    return row;
}

// The pack the tests use: the colour's low bits as the pixel, so a pixel shows the
// source value it came from.
tSpritePixelMap LowBitsMap(uint32_t depth)
{
    // Depth 32 is set apart because shifting a 32-bit value by 32 is undefined. Depth 8 gives (1
    // << 8) - 1 = 0xFF.
    const uint32_t mask = depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    return {depth, [mask](uint32_t colour) { return colour & mask; }};
}

// The measured size and the image written for it. When the encoder refuses the source, fMeasured
// is 0 and fImage is empty, so a test must rule that out before it indexes into fImage.
struct tEncoded {
    size_t fMeasured = 0;
    std::vector<uint8_t> fImage;
};

// A null destination makes the encoder return the size without writing; a buffer of that size then
// receives the image, and both calls must return the same number. The checks are EXPECT because
// ASSERT only works in functions returning void, so after a mismatch the test still gets its
// image.
tEncoded Encode(const tSpriteSourceRows& source, const tSpritePixelMap& map, bool keyed, uint32_t key)
{
    tEncoded encoded;
    encoded.fMeasured = EncodeSpriteRows(nullptr, source, map, keyed, key);
    if (encoded.fMeasured == 0)
        return encoded;
    // One spare byte after the image shows that the writer stops at the measured size.
    encoded.fImage.assign(encoded.fMeasured + 1, 0xA5);
    EXPECT_EQ(EncodeSpriteRows(encoded.fImage.data(), source, map, keyed, key), encoded.fMeasured);
    EXPECT_EQ(encoded.fImage.back(), 0xA5);
    // Drops the spare byte so that fImage.size() is the image's own size, which the tests pass to
    // ReadSpriteRow as its bound.
    encoded.fImage.pop_back();
    return encoded;
}

// Adds up the runs alone, without the row table. At depth 8, repeats of 63 and 37 take 2 bytes
// apiece, 4 in all; the caller adds 4 more for the single table entry.
uint64_t RunsSize(const tSpriteRunFormat& format, const tRuns& runs)
{
    uint64_t size = 0;
    for (const tSpriteRun& run : runs)
        size += format.mRunSize(run.fKind, run.fCount);
    return size;
}

// One source row and the runs it must become. fRow and fKey hold source values but the pixels in
// fRuns are packed ones, so they can differ: 0x00C0FFEE at depth 32 is expected as 0xFFC0FFEE.
struct tRowCase {
    const char* fName;
    uint32_t fDepth;  // of the destination; the source is 8-bit for depth 8, else 32-bit
    std::vector<uint32_t> fRow;
    bool fKeyed;
    uint32_t fKey;
    tRuns fRuns;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const tRowCase& c, std::ostream* out)
{
    *out << c.fName;
}

// The splits follow from run sizes. At depth 8 the row 1, 2, 2, 3 takes 5 bytes as one literal but
// 2 + 2 + 2 = 6 if the pair became a repeat, while 1, 1, 1, 2 takes 4 bytes as repeat and literal
// against 5 as one literal. Where sizes tie, the table still fixes the choice: 1, 1, 2, 3 stays
// one literal, and 1, 2, 2 ends in a repeat. Single pixels are fixed too: 7 alone is a repeat of
// 1, but the 2 after a transparent run is a literal of 1.
const std::vector<tRowCase> kRowCases = {
    {"HundredEqualOpaqueAreRepeatsOf63And37", 8, Same(100, 5), false, 0, {Repeat(63, 5), Repeat(37, 5)}},
    {"AABCIsOneLiteralOf4", 8, {1, 1, 2, 3}, false, 0, {Literal({1, 1, 2, 3})}},
    {"AllKeyIsOneTransparentRunPer63", 8, Same(130, 9), true, 9, {Transparent(63), Transparent(63), Transparent(4)}},
    {"OnePixelIsARepeatOf1", 8, {7}, false, 0, {Repeat(1, 7)}},
    {"ARepeatOf3MeetingAnotherValueIsKept", 8, {1, 1, 1, 2}, false, 0, {Repeat(3, 1), Literal({2})}},
    {"ALiteralEndingInAPairGivesThePairToARepeat", 8, {1, 2, 2}, false, 0, {Literal({1}), Repeat(2, 2)}},
    {"APairInsideALiteralStaysThere", 8, {1, 2, 2, 3}, false, 0, {Literal({1, 2, 2, 3})}},
    {"ALiteralBeforeATripleEndsAtIt", 8, {1, 2, 2, 2, 3}, false, 0, {Literal({1}), Repeat(3, 2), Literal({3})}},
    {"LiteralsSplitAt63", 8, Counting(70, 0), false, 0, {Literal(Counting(63, 0)), Literal(Counting(7, 63))}},
    {"ALiteralAtItsLimitMeetingARepeatGivesUpItsLastValue",
     8,
     Joined({Counting(63, 0), {62}}),
     false,
     0,
     {Literal(Counting(62, 0)), Repeat(2, 62)}},
    {"KeyBetweenOpaqueValuesSplitsTheRuns", 8, {1, 9, 9, 2}, true, 9, {Repeat(1, 1), Transparent(2), Literal({2})}},
    {"AKeyPairMidLiteralIsTransparent", 8, {1, 2, 9, 9, 3}, true, 9, {Literal({1, 2}), Transparent(2), Literal({3})}},
    {"AnUnkeyedKeyValueIsOpaque", 8, {9, 9, 9}, false, 9, {Repeat(3, 9)}},
    {"Depth16RepeatsSplitAt16383", 16, Same(16384, 0x1234), false, 0, {Repeat(16383, 0x1234), Repeat(1, 0x1234)}},
    {"Depth16AllKeyIsOneTransparentRun", 16, Same(1000, 0x00ABCDEF), true, 0x00ABCDEF, {Transparent(1000)}},
    {"Depth24LiteralsSplitAt63",
     24,
     Counting(64, 0x102030),
     false,
     0,
     {Literal(Counting(63, 0x102030)), Literal({0x102030 + 63})}},
    {"Depth32RepeatIsTheCodeAndOnePixel", 32, Same(5, 0x00C0FFEE), false, 0, {Repeat(5, 0xFFC0FFEE)}},
    {"Depth32LiteralsCarryAlpha", 32, {1, 2, 3}, false, 0, {Literal({0xFF000001, 0xFF000002, 0xFF000003})}},
};

class SpriteRowEncodingTest : public ::testing::TestWithParam<tRowCase> {};

TEST_P(SpriteRowEncodingTest, EncodesTheRowAsItsRuns)
{
    const tRowCase& c = GetParam();
    // An 8-bit destination stores indexes and so needs an 8-bit source. The other depths need
    // colours, which a 32-bit source supplies without a palette.
    const uint32_t sourceBits = c.fDepth == 8 ? 8 : 32;
    const std::vector<uint8_t> bytes = RowBytes(c.fRow, sourceBits);
    const tSpriteSourceRows source{
        bytes.data(), static_cast<int32_t>(bytes.size()), static_cast<int32_t>(c.fRow.size()), 1, sourceBits, nullptr};
    const tEncoded encoded = Encode(source, LowBitsMap(c.fDepth), c.fKeyed, c.fKey);
    const tSpriteRunFormat format = *SpriteRunFormatForDepth(c.fDepth);
    EXPECT_EQ(encoded.fMeasured, 4 + RunsSize(format, c.fRuns));
    // The offset is read straight from the image below, so an empty image has to end the test
    // here.
    ASSERT_FALSE(encoded.fImage.empty());
    EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(encoded.fImage.data()), 4u);
    // The result is an optional, and an empty one equals no list of runs, so a refused read fails
    // this comparison as well.
    EXPECT_EQ(
        ReadSpriteRow(encoded.fImage.data(), encoded.fImage.size(), format, 0, static_cast<uint32_t>(c.fRow.size())),
        c.fRuns);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, SpriteRowEncodingTest, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<tRowCase>& info) { return std::string(info.param.fName); });

// A transparent run is its code word alone, a repeat adds one pixel and a literal adds all five.
// For 16 bits that is 2, 2 + 2 = 4 and 2 + 5 × 2 = 12; for 24 bits 1, 1 + 3 = 4 and 1 + 5 × 3 =
// 16.
TEST(SpriteEncoderTest, RunSizesByDepth)
{
    // Transparent, repeat and literal of 5 for depths 8, 16, 24 and 32.
    const std::vector<std::pair<tSpriteRunFormat, std::vector<uint64_t>>> sizes = {{kSpriteRuns8, {1, 2, 6}},
                                                                                   {kSpriteRuns16, {2, 4, 12}},
                                                                                   {kSpriteRuns24, {1, 4, 16}},
                                                                                   {kSpriteRuns32, {4, 8, 24}}};
    for (const auto& [format, expected] : sizes) {
        EXPECT_EQ(format.mRunSize(tSpriteRunKind::kTransparent, 5), expected[0]);
        EXPECT_EQ(format.mRunSize(tSpriteRunKind::kRepeat, 5), expected[1]);
        EXPECT_EQ(format.mRunSize(tSpriteRunKind::kLiteral, 5), expected[2]);
    }
}

TEST(SpriteEncoderTest, ThirtyTwoBitRepeatRunIsEightBytes)
{
    const std::vector<uint8_t> bytes = RowBytes(Same(40, 0x123456), 32);
    const tSpriteSourceRows source{bytes.data(), 160, 40, 1, 32, nullptr};
    const tEncoded encoded = Encode(source, LowBitsMap(32), false, 0);
    EXPECT_EQ(encoded.fMeasured, 4u + 8u);
    // Skips the 4-byte row table. The code is 40 | 0x40000000, low byte first, and the pixel is
    // 0x123456 with alpha 0xFF added, also low byte first.
    EXPECT_EQ(std::vector<uint8_t>(encoded.fImage.begin() + 4, encoded.fImage.end()),
              (std::vector<uint8_t>{40, 0, 0, 0x40, 0x56, 0x34, 0x12, 0xFF}));
}

TEST(SpriteEncoderTest, CodeWordsAreLittleEndianWithTheirFlags)
{
    const std::vector<uint8_t> bytes = RowBytes(Joined({Same(300, 9), {1, 2}}), 32);
    const tSpriteSourceRows source{bytes.data(), static_cast<int32_t>(bytes.size()), 302, 1, 32, nullptr};
    // 300 is 0x012C, and both flags (0xC000) make it 0xC12C. The literal carries no flag, so its
    // code is plain 2, followed by the 16-bit pixels 1 and 2.
    const tEncoded encoded = Encode(source, LowBitsMap(16), true, 9);
    // 300 transparent (code 0xC12C), then a literal of 2.
    EXPECT_EQ(std::vector<uint8_t>(encoded.fImage.begin() + 4, encoded.fImage.end()),
              (std::vector<uint8_t>{0x2C, 0xC1, 2, 0, 1, 0, 2, 0}));
}

TEST(SpriteEncoderTest, RowTableHoldsEachRowsByteOffset)
{
    // Rows: 3 equal (repeat, 2 bytes), 3 distinct (literal, 4 bytes), 3 keyed (1 byte).
    const std::vector<uint8_t> bytes = {4, 4, 4, 1, 2, 3, 0, 0, 0};
    const tSpriteSourceRows source{bytes.data(), 3, 3, 3, 8, nullptr};
    // The map has no pack function: an 8-bit destination stores the source index as it is.
    const tEncoded encoded = Encode(source, {8, {}}, true, 0);
    // The table takes 3 × 4 = 12 bytes, so the rows start at 12, 12 + 2 = 14 and 14 + 4 = 18, and
    // the image ends at 19.
    ASSERT_EQ(encoded.fMeasured, 12u + 2 + 4 + 1);
    EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(&encoded.fImage[0]), 12u);
    EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(&encoded.fImage[4]), 14u);
    EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(&encoded.fImage[8]), 18u);
}

TEST(SpriteEncoderTest, BottomUpSourcesAreReadThroughTheirNegativePitch)
{
    const std::vector<uint8_t> bytes = {7, 7, 1, 2};  // stored last row first
    // The pointer is to the top row, which lies last in memory. Row 0 is read at offset 2 (1, 2)
    // and row 1 at 2 - 2 = 0 (7, 7).
    const tSpriteSourceRows source{bytes.data() + 2, -2, 2, 2, 8, nullptr};
    const tEncoded encoded = Encode(source, {8, {}}, false, 0);
    EXPECT_EQ(ReadSpriteRow(encoded.fImage.data(), encoded.fImage.size(), kSpriteRuns8, 0, 2),
              tRuns({Literal({1, 2})}));
    EXPECT_EQ(ReadSpriteRow(encoded.fImage.data(), encoded.fImage.size(), kSpriteRuns8, 1, 2), tRuns({Repeat(2, 7)}));
}

// One pixel as its bytes lie in memory, and the value expected from it: the index for 8 bits,
// otherwise red, green and blue from the high byte down.
struct tValueCase {
    const char* fName;
    uint32_t fSourceBits;
    std::vector<uint8_t> fPixel;
    uint32_t fValue;
};

void PrintTo(const tValueCase& c, std::ostream* out)
{
    *out << c.fName;
}

// A 5-bit channel is moved up by 3 bits and its low bits stay 0, so full intensity is 31 × 8 =
// 0xF8, not 0xFF. The bytes 0x01, 0x80 form 0x8001, where only blue 1 counts, giving 0x08.
const std::vector<tValueCase> kValueCases = {
    {"Index", 8, {0xC8}, 0xC8},
    {"RGB555White", 16, {0xFF, 0x7F}, 0xF8F8F8},
    {"RGB555Blue", 16, {0x1F, 0x00}, 0x0000F8},
    {"RGB555Green", 16, {0xE0, 0x03}, 0x00F800},
    {"RGB555Red", 16, {0x00, 0x7C}, 0xF80000},
    {"RGB555TopBitIgnored", 16, {0x01, 0x80}, 0x000008},
    {"RGB888", 24, {0x10, 0x20, 0x30}, 0x302010},
    {"XRGB8888FourthByteIgnored", 32, {0x10, 0x20, 0x30, 0x99}, 0x302010},
};

class SpriteSourceValueTest : public ::testing::TestWithParam<tValueCase> {};

TEST_P(SpriteSourceValueTest, ReadsTheValue)
{
    EXPECT_EQ(SpriteSourceValue(GetParam().fPixel.data(), GetParam().fSourceBits), GetParam().fValue);
}

INSTANTIATE_TEST_SUITE_P(Depths, SpriteSourceValueTest, ::testing::ValuesIn(kValueCases),
                         [](const ::testing::TestParamInfo<tValueCase>& info) {
                             return std::string(info.param.fName);
                         });

// The 16-bit white 0x7FFF expands to 0xF8F8F8, and that is the form a key must have to match.
// Black does not match and is stored with alpha 0xFF.
TEST(SpriteEncoderTest, KeyIsComparedWithTheExpandedValue)
{
    const std::vector<uint8_t> bytes = {0xFF, 0x7F, 0x00, 0x00};  // 5-5-5 white, black
    const tSpriteSourceRows source{bytes.data(), 4, 2, 1, 16, nullptr};
    const tEncoded encoded = Encode(source, LowBitsMap(32), true, 0xF8F8F8);
    EXPECT_EQ(ReadSpriteRow(encoded.fImage.data(), encoded.fImage.size(), kSpriteRuns32, 0, 2),
              tRuns({Transparent(1), Literal({0xFF000000})}));
}

TEST(SpriteEncoderTest, PaletteSourcesPackTheirEntriesWithTheEntrysAlpha)
{
    std::vector<uint32_t> palette(256, 0);
    palette[3] = 0x11223344;
    palette[4] = 0x55667788;
    const std::vector<uint8_t> bytes = {3, 4};
    const tSpriteSourceRows source{bytes.data(), 2, 2, 1, 8, palette.data()};
    std::vector<uint32_t> packed;
    // Records each colour handed to the pack function. Encode runs the encoder twice, so packing
    // during the measuring pass as well would leave four entries in the list instead of two.
    const tSpritePixelMap map{32, [&packed](uint32_t colour) {
                                  packed.push_back(colour);
                                  return colour;
                              }};
    const tEncoded encoded = Encode(source, map, false, 0);
    EXPECT_EQ(ReadSpriteRow(encoded.fImage.data(), encoded.fImage.size(), kSpriteRuns32, 0, 2),
              tRuns({Literal({0x11223344, 0x55667788})}));
    // Measuring packs nothing; writing packs each pixel once.
    EXPECT_EQ(packed, (std::vector<uint32_t>{0x11223344, 0x55667788}));
}

TEST(SpriteEncoderTest, EightBitDestinationsTakeTheIndexWithoutAPalette)
{
    const std::vector<uint8_t> bytes = {3, 4};
    const tSpriteSourceRows source{bytes.data(), 2, 2, 1, 8, nullptr};
    const tEncoded encoded = Encode(source, {8, {}}, false, 0);
    EXPECT_EQ(ReadSpriteRow(encoded.fImage.data(), encoded.fImage.size(), kSpriteRuns8, 0, 2),
              tRuns({Literal({3, 4})}));
}

// A source and destination pairing, or a size, that the encoder must refuse by returning 0.
struct tUnsupportedCase {
    const char* fName;
    uint32_t fSourceBits;
    uint32_t fDepth;
    bool fPalette;
    int32_t fWidth;
    int32_t fHeight;
};

void PrintTo(const tUnsupportedCase& c, std::ostream* out)
{
    *out << c.fName;
}

// The 4-bit source comes with a palette, so that a missing palette cannot be what gets it refused.
const std::vector<tUnsupportedCase> kUnsupportedCases = {
    {"EightBitSourceForSixteenBitsWithoutPalette", 8, 16, false, 4, 2},
    {"EightBitSourceForThirtyTwoBitsWithoutPalette", 8, 32, false, 4, 2},
    {"SixteenBitSourceForEightBits", 16, 8, false, 4, 2},
    {"ThirtyTwoBitSourceForEightBitsEvenWithPalette", 32, 8, true, 4, 2},
    {"FourBitSource", 4, 8, true, 4, 2},
    {"TwelveBitDestination", 16, 12, false, 4, 2},
    {"EmptyDestinationFormat", 16, 0, false, 4, 2},
    {"ZeroWidth", 8, 8, false, 0, 2},
    {"ZeroHeight", 8, 8, false, 4, 0},
    {"NegativeWidth", 8, 8, false, -4, 2},
};

class SpriteUnsupportedTest : public ::testing::TestWithParam<tUnsupportedCase> {};

TEST_P(SpriteUnsupportedTest, MeasuresZeroAndWritesNothing)
{
    const tUnsupportedCase& c = GetParam();
    std::vector<uint8_t> bytes(64, 1);
    std::vector<uint32_t> palette(256, 0xFF000000);
    const tSpriteSourceRows source{
        bytes.data(), 16, c.fWidth, c.fHeight, c.fSourceBits, c.fPalette ? palette.data() : nullptr};
    const tSpritePixelMap used = LowBitsMap(c.fDepth);
    EXPECT_EQ(EncodeSpriteRows(nullptr, source, used, false, 0), 0u);
    // Larger than any image these small sources could need and filled with a marker, so a single
    // byte written before the refusal shows up in the comparison.
    std::vector<uint8_t> output(256, 0xA5);
    EXPECT_EQ(EncodeSpriteRows(output.data(), source, used, false, 0), 0u);
    EXPECT_EQ(output, std::vector<uint8_t>(256, 0xA5));
}

INSTANTIATE_TEST_SUITE_P(Combinations, SpriteUnsupportedTest, ::testing::ValuesIn(kUnsupportedCases),
                         [](const ::testing::TestParamInfo<tUnsupportedCase>& info) {
                             return std::string(info.param.fName);
                         });

// The good image is 9 bytes: 4 of table, a code byte and 4 pixels. Row 1 passes the table check,
// since its entry would end at byte 8, but those bytes are the code and the first pixels, 4, 1, 2,
// 3, which read as offset 0x03020104, far outside. With width 3, the run of 4 overshoots. The
// edits to the copy add up, but once the offset is 200 the zero count is no longer reached.
TEST(SpriteEncoderTest, ReadingBackRefusesDamagedImages)
{
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    const tSpriteSourceRows source{bytes.data(), 4, 4, 1, 8, nullptr};
    const tEncoded encoded = Encode(source, {8, {}}, false, 0);
    ASSERT_EQ(encoded.fMeasured, 9u);
    std::vector<uint8_t> image = encoded.fImage;
    EXPECT_FALSE(ReadSpriteRow(image.data(), image.size() - 1, kSpriteRuns8, 0, 4));  // cut pixels
    EXPECT_FALSE(ReadSpriteRow(image.data(), image.size(), kSpriteRuns8, 1, 4));      // no such row
    EXPECT_FALSE(ReadSpriteRow(image.data(), image.size(), kSpriteRuns8, 0, 3));      // covers too much
    image[4] = 0;                                                                     // count 0
    EXPECT_FALSE(ReadSpriteRow(image.data(), image.size(), kSpriteRuns8, 0, 4));
    image[0] = 200;  // row outside the image
    EXPECT_FALSE(ReadSpriteRow(image.data(), image.size(), kSpriteRuns8, 0, 4));
}

}  // namespace

}  // namespace nSpriteEncoderTest
