/*
 * Draws encoded sprites into plain byte buffers and compares the whole buffer with one built pixel
 * by pixel, so a missing pixel and a stray write both fail. A formula supplies the source values,
 * the encoder runs once to measure and once to write, and the blitter draws the result onto bytes
 * preset to a filler. The expected buffer comes from the same values and the same packing
 * function, without going through the runs. The tests vary the cut area, the repeat length, the
 * sign of the pitch and the depth.
 */
#include "CORE/vxr3d/glsurface/SpriteBlitter.h"

#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "CORE/vxr3d/glsurface/SpriteEncoder.h"
#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace nSpriteBlitterTest {

namespace {

constexpr int32_t kWidth = 150;
constexpr int32_t kHeight = 6;
// SourceValue returns this value for its keyed stretches, so the encoder's transparent pixels and
// those the expected buffers skip are the same.
constexpr uint32_t kKey = 0;
constexpr int32_t kDestWidth = 200;
constexpr int32_t kDestHeight = 12;
// SourceValue stays at or below 97, so no byte that its sprites draw equals this filler of 165,
// and a missed or extra write shows.
constexpr uint8_t kUntouched = 0xA5;

// Source value at (x, y): per row a different mix of long repeats, literals and keyed
// stretches (value 0), so that every cut falls inside runs of every kind.
uint32_t SourceValue(int32_t x, int32_t y)
{
    switch (y) {
    case 0:
        return static_cast<uint32_t>(1 + x % 97);  // literals
    case 1:
        return x < 70 ? 5u : (x < 140 ? 0u : 6u);  // repeat, keyed, repeat
    case 2:
        return (x / 10) % 3 == 0 ? 0u : static_cast<uint32_t>(x / 10 + 1);  // keyed and repeats of 10
    case 3:
        return (x % 7 < 3) ? 9u : static_cast<uint32_t>(10 + x % 7);  // repeats of 3 between literals
    case 4:
        return 0;  // all keyed
    default:
        // Each step adds 37 modulo 11, which is 4, so neighbours differ: 20, 24, 28, 21.
        return static_cast<uint32_t>(20 + (x * 37) % 11);
    }
}

struct tSprite {
    uint32_t fDepth;
    std::vector<uint8_t> fImage;
};

uint32_t Pixel(uint32_t depth, uint32_t value)
{
    // Depth 32 is kept apart because shifting a 32-bit 1 by 32 is undefined; it also gets an
    // opaque alpha byte. At depth 16, 0xC3B2A1 becomes 0xB2A1.
    return depth == 32 ? (0xFF000000u | value) : value & ((1u << depth) - 1);
}

tSprite EncodeTestSprite(uint32_t depth)
{
    // Depth 8 can be encoded only from an 8-bit source; the deeper ones use 32-bit values here, so
    // no palette is needed.
    const uint32_t sourceBits = depth == 8 ? 8 : 32;
    const uint32_t bytes = sourceBits / 8;
    std::vector<uint8_t> source(static_cast<size_t>(kWidth * kHeight) * bytes);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            WritePixelValue(&source[static_cast<size_t>(y * kWidth + x) * bytes], bytes, SourceValue(x, y));
    const tSpriteSourceRows rows{source.data(), static_cast<int32_t>(kWidth * bytes), kWidth, kHeight, sourceBits,
                                 nullptr};
    // The encoder passes the colour with alpha 0xFF; masking it off leaves the source value, so
    // the packed pixel equals what the expected buffer computes.
    const tSpritePixelMap map{depth, [depth](uint32_t colour) { return Pixel(depth, colour & 0xFFFFFF); }};
    // The round brackets make the measured size the vector's length; the second call must then
    // report the same size.
    tSprite sprite{depth, std::vector<uint8_t>(EncodeSpriteRows(nullptr, rows, map, true, kKey))};
    EXPECT_FALSE(sprite.fImage.empty());
    EXPECT_EQ(EncodeSpriteRows(sprite.fImage.data(), rows, map, true, kKey), sprite.fImage.size());
    return sprite;
}

struct tAreaCase {
    const char* fName;
    int32_t fOriginX, fOriginY;
    int32_t fLeft, fTop, fRight, fBottom;  // in sprite coordinates, already inside the destination
};

void PrintTo(const tAreaCase& c, std::ostream* out)
{
    *out << c.fName;
}

// With origin -20, -2 the cut at 20, 2 puts the first drawn pixel on destination 0, 0. With origin
// 120, 6 the area ends at column 200 and row 12, exactly the destination's size.
const std::vector<tAreaCase> kAreaCases = {
    {"Whole", 10, 3, 0, 0, kWidth, kHeight},
    {"AtTheOrigin", 0, 0, 0, 0, kWidth, kHeight},
    {"LeftCutInsideRuns", 10, 3, 37, 0, kWidth, kHeight},
    {"RightCutInsideRuns", 10, 3, 0, 0, 101, kHeight},
    {"BothCuts", 10, 3, 64, 0, 71, kHeight},
    {"OneColumn", 10, 3, 69, 0, 70, kHeight},
    {"MiddleRows", 10, 3, 0, 2, kWidth, 4},
    {"NegativeOriginCutToTheDestination", -20, -2, 20, 2, kWidth, kHeight},
    {"RightEdgeOfTheDestination", 120, 6, 0, 0, kDestWidth - 120, kHeight},
    {"EmptyArea", 10, 3, 50, 2, 50, 5},
};

class SpriteBlitTest : public ::testing::TestWithParam<std::tuple<tAreaCase, uint32_t>> {};

TEST_P(SpriteBlitTest, DrawsExactlyTheAreasOpaquePixels)
{
    const auto& [area, depth] = GetParam();
    const tSprite sprite = EncodeTestSprite(depth);
    const uint32_t bytes = depth / 8;
    // The 3 spare bytes per row belong to no pixel and must keep the filler; at depth 16 the pitch
    // is 403, so rows also begin at odd offsets.
    const int32_t pitch = kDestWidth * static_cast<int32_t>(bytes) + 3;
    std::vector<uint8_t> dest(static_cast<size_t>(pitch * kDestHeight), kUntouched);
    ASSERT_TRUE(BlitSpriteRows(sprite.fImage.data(), depth, dest.data(), pitch, area.fOriginX, area.fOriginY,
                               area.fLeft, area.fTop, area.fRight, area.fBottom));
    std::vector<uint8_t> expected(dest.size(), kUntouched);
    for (int32_t y = area.fTop; y < area.fBottom; ++y)
        for (int32_t x = area.fLeft; x < area.fRight; ++x)
            if (SourceValue(x, y) != kKey)
                WritePixelValue(&expected[static_cast<size_t>((area.fOriginY + y) * pitch +
                                                              (area.fOriginX + x) * static_cast<int32_t>(bytes))],
                                bytes, Pixel(depth, SourceValue(x, y)));
    EXPECT_EQ(dest, expected);
}

INSTANTIATE_TEST_SUITE_P(Areas, SpriteBlitTest,
                         ::testing::Combine(::testing::ValuesIn(kAreaCases), ::testing::Values(8u, 16u, 24u, 32u)),
                         [](const ::testing::TestParamInfo<std::tuple<tAreaCase, uint32_t>>& info) {
                             return std::string(std::get<0>(info.param).fName) + "_Depth" +
                                    std::to_string(std::get<1>(info.param));
                         });

class SpriteRepeatLengthTest : public ::testing::TestWithParam<uint32_t> {};

// Every length of repeat up to a few fill blocks, cut at every left edge of a few:
// exactly its pixels are written, in whole pixels, whatever the pixel size.
TEST_P(SpriteRepeatLengthTest, RepeatsOfEveryLengthWriteExactlyTheirPixels)
{
    const uint32_t depth = GetParam();
    const uint32_t bytes = depth / 8;
    const tSpritePixelMap map{depth, [depth](uint32_t colour) { return Pixel(depth, colour & 0xFFFFFF); }};
    // Three different bytes make a pattern that slips by a byte visible.
    const uint32_t value = depth == 8 ? 0xC3 : 0xC3B2A1;
    for (int32_t length = 1; length <= 130; ++length) {
        std::vector<uint8_t> source(static_cast<size_t>(length) * 4);
        for (int32_t x = 0; x < length; ++x)
            WritePixelValue(&source[static_cast<size_t>(x) * (depth == 8 ? 1 : 4)], depth == 8 ? 1 : 4, value);
        const tSpriteSourceRows rows{source.data(), length * 4, length, 1, depth == 8 ? 8u : 32u, nullptr};
        std::vector<uint8_t> image(EncodeSpriteRows(nullptr, rows, map, false, 0));
        ASSERT_EQ(EncodeSpriteRows(image.data(), rows, map, false, 0), image.size());
        for (int32_t left = 0; left < std::min(length, 5); ++left) {
            // One spare pixel lies on each side: origin column 1 leaves the first free and length
            // + 2 the last.
            std::vector<uint8_t> dest(static_cast<size_t>(length + 2) * bytes, kUntouched);
            ASSERT_TRUE(BlitSpriteRows(image.data(), depth, dest.data(), static_cast<int32_t>(dest.size()), 1, 0, left,
                                       0, length, 1));
            std::vector<uint8_t> expected(dest.size(), kUntouched);
            for (int32_t x = left; x < length; ++x)
                WritePixelValue(&expected[static_cast<size_t>(x + 1) * bytes], bytes, Pixel(depth, value));
            ASSERT_EQ(dest, expected) << "length " << length << ", left " << left;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, SpriteRepeatLengthTest, ::testing::Values(8u, 16u, 24u, 32u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Depth" + std::to_string(info.param);
                         });

TEST(SpriteBlitterTest, BottomUpDestinationsAreWrittenThroughTheirNegativePitch)
{
    const tSprite sprite = EncodeTestSprite(16);
    const int32_t pitch = kWidth * 2;
    std::vector<uint8_t> dest(static_cast<size_t>(pitch * kHeight), kUntouched);
    // bits must name the row that receives sprite row 0, here the last in memory, and the negative
    // pitch then steps back towards dest.data().
    uint8_t* lastRow = dest.data() + pitch * (kHeight - 1);
    ASSERT_TRUE(BlitSpriteRows(sprite.fImage.data(), 16, lastRow, -pitch, 0, 0, 0, 0, kWidth, kHeight));
    // Sprite row 0 lands in the last stored row.
    EXPECT_EQ(ReadPixelValue(lastRow, 2), Pixel(16, SourceValue(0, 0)));
    // Sprite row 5 lands in the first stored row; its column 5 holds 29, not the key, so it is
    // drawn.
    EXPECT_EQ(ReadPixelValue(dest.data() + 2 * 5, 2), Pixel(16, SourceValue(5, kHeight - 1)));
}

TEST(SpriteBlitterTest, ADepthWithoutRunLayoutDrawsNothing)
{
    const tSprite sprite = EncodeTestSprite(16);
    std::vector<uint8_t> dest(static_cast<size_t>(kWidth * kHeight * 2), kUntouched);
    EXPECT_FALSE(BlitSpriteRows(sprite.fImage.data(), 15, dest.data(), kWidth * 2, 0, 0, 0, 0, kWidth, kHeight));
    EXPECT_TRUE(std::all_of(dest.begin(), dest.end(), [](uint8_t b) { return b == kUntouched; }));
}

}  // namespace

}  // namespace nSpriteBlitterTest
