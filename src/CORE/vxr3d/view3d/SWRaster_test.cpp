/*
 * Checks the rasteriser on two levels: the fixed-point, packing and blending helpers against
 * tables of exact values, and whole drawings through a small view whose pixels and depths are read
 * back. A drawing test opens the view, sets its state, draws inside Frame and then compares pixels
 * with values worked out by hand or read from a shade table. The coverage tests add a blue of 1
 * per fill, so the blue channel becomes a counter. The raster format is process-wide, so tests
 * that set it directly put it back afterwards.
 */
#include "CORE/vxr3d/view3d/SWRaster.h"

#include "CORE/vxr3d/common/ShadeTable.h"
#include "CORE/vxr3d/common/TexInfo.h"
#include "CORE/vxr3d/view3d/SWFixed.h"
#include "CORE/vxr3d/view3d/SWSpans.h"
#include "CORE/vxr3d/view3d/testing/SWViewTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace nSWViewTest;

namespace {

// ---- fixed point -------------------------------------------------------------------

struct tRoundCase {
    const char* fName;
    double fValue;
    // The expected raw 13.19 value, where 1 << 19 stands for 1.0.
    int32_t fFix;
};
// GoogleTest finds this overload by its name and prints the case name in failures instead of the
// bytes of the struct.
void PrintTo(const tRoundCase& c, std::ostream* os)
{
    *os << c.fName;
}

class SWToFixTest : public ::testing::TestWithParam<tRoundCase> {};

TEST_P(SWToFixTest, RoundsToNearestWithTiesToEven)
{
    EXPECT_EQ(nSWFixed::ToFix(GetParam().fValue), GetParam().fFix);
}

// One unit in the last place of 13.19; multiples ending in a half are exact ties.
constexpr double kUlp = 1.0 / 524288.0;  // 2^-19

INSTANTIATE_TEST_SUITE_P(Values, SWToFixTest,
                         ::testing::Values(tRoundCase{"One", 1.0, 1 << 19}, tRoundCase{"MinusOne", -1.0, -(1 << 19)},
                                           tRoundCase{"Zero", 0.0, 0}, tRoundCase{"HalfUlpToZero", 0.5 * kUlp, 0},
                                           tRoundCase{"OneAndHalfUlpToTwo", 1.5 * kUlp, 2},
                                           tRoundCase{"TwoAndHalfUlpToTwo", 2.5 * kUlp, 2},
                                           tRoundCase{"MinusHalfUlpToZero", -0.5 * kUlp, 0},
                                           tRoundCase{"MinusOneAndHalfUlpToMinusTwo", -1.5 * kUlp, -2},
                                           tRoundCase{"JustAboveHalfUlp", 0.5000001 * kUlp, 1},
                                           tRoundCase{"ThreeQuarters", 0.75, 393216},
                                           tRoundCase{"Large", 4095.5, 4095 * 524288 + 262144}),
                         [](const ::testing::TestParamInfo<tRoundCase>& info) { return info.param.fName; });

struct tMulCase {
    const char* fName;
    int32_t fA;
    int32_t fB;
    // The raw product, fA × fB / 2^19 after rounding.
    int32_t fProduct;
};
void PrintTo(const tMulCase& c, std::ostream* os)
{
    *os << c.fName;
}

class SWFixMulTest : public ::testing::TestWithParam<tMulCase> {};

TEST_P(SWFixMulTest, RoundsToNearestWithTiesToEven)
{
    EXPECT_EQ(nSWFixed::FixMul(GetParam().fA, GetParam().fB), GetParam().fProduct);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SWFixMulTest,
    ::testing::Values(tMulCase{"OneByOne", 1 << 19, 1 << 19, 1 << 19}, tMulCase{"HalfToZero", 1, 1 << 18, 0},
                      tMulCase{"OneAndHalfToTwo", 3, 1 << 18, 2}, tMulCase{"TwoAndHalfToTwo", 5, 1 << 18, 2},
                      tMulCase{"MinusOneAndHalfToMinusTwo", -3, 1 << 18, -2},
                      tMulCase{"MinusHalfToZero", -1, 1 << 18, 0}, tMulCase{"Quarter", 1 << 17, 1 << 17, 1 << 15},
                      tMulCase{"ThreeBySeven", 3 << 19, 7 << 19, 21 << 19},
                      tMulCase{"JustAboveHalf", 1, (1 << 18) + 1, 1}),
    [](const ::testing::TestParamInfo<tMulCase>& info) { return info.param.fName; });

TEST(SWFixedTest, CeilAndTheBiasedFloatRounding)
{
    using namespace nSWFixed;
    EXPECT_EQ(Ceil19(0), 0);
    EXPECT_EQ(Ceil19(1), 1);
    EXPECT_EQ(Ceil19(1 << 19), 1);
    EXPECT_EQ(Ceil19((1 << 19) + 1), 2);
    EXPECT_EQ(Ceil19(-1), 0);
    EXPECT_EQ(Ceil19(-(1 << 19)), -1);
    // Adding the fraction mask to INT32_MAX would overflow 32 bits; the right answer is still
    // 4096.
    EXPECT_EQ(Ceil19(INT32_MAX), 4096);
    EXPECT_EQ(FixDiv(1 << 19, 2 << 19), 1 << 18);
    // Near the bias of 1.5 × 2^23 neighbouring floats are 1 apart, so the addition itself rounds
    // to an integer, ties to even: 2.5 gives 2 and 3.5 gives 4.
    const float cases[][2] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-0.4f, 0}, {10.0f, 10}, {639.6f, 640}};
    for (const auto& c : cases)
        EXPECT_EQ(BiasedFloatToInt(c[0] + kFloatIntBias), static_cast<int32_t>(c[1])) << c[0];
}

// ---- packing and the additive blend ------------------------------------------------------

struct tAddCase {
    const char* fName;
    int32_t fFormat;
    uint16_t fColour;
    uint16_t fPixel;
    uint16_t fSum;
};
void PrintTo(const tAddCase& c, std::ostream* os)
{
    *os << c.fName;
}

class SWAddTest : public ::testing::TestWithParam<tAddCase> {
protected:
    // Without the reset, the format and mask of the last case would leak into tests that expect
    // the start-up state.
    void TearDown() override { ResetRasterFormat(); }
};

TEST_P(SWAddTest, SaturatesEachChannelAtItsMaximum)
{
    const tAddCase& c = GetParam();
    SetRasterFormat(tGLPixFmt(c.fFormat));
    EXPECT_EQ(AddSaturated(c.fColour, c.fPixel), c.fSum);
}

// In 5-5-5 the mid greys are 16 per channel, and 16 + 16 = 32 saturates to 31; the quarter greys
// give 8 + 8 = 16, which is 0x4210. The cases with one overflowing channel check that its carry
// does not spill into the neighbour: red 31 + 1 stays 31 with green and blue at 0.
INSTANTIATE_TEST_SUITE_P(Sums, SWAddTest,
                         ::testing::Values(tAddCase{"WhiteAndWhite555", kPixFmtRGB555, 0x7FFF, 0x7FFF, 0x7FFF},
                                           tAddCase{"MidGreys555", kPixFmtRGB555, 0x4210, 0x4210, 0x7FFF},
                                           tAddCase{"QuarterGreys555", kPixFmtRGB555, 0x2108, 0x2108, 0x4210},
                                           tAddCase{"RedOverflowAlone555", kPixFmtRGB555, 0x7C00, 0x0400, 0x7C00},
                                           tAddCase{"BlueOverflowAlone555", kPixFmtRGB555, 0x001F, 0x0001, 0x001F},
                                           tAddCase{"NoCarry555", kPixFmtRGB555, 0x0421, 0x1084, 0x14A5},
                                           tAddCase{"WhiteAndWhite565", kPixFmtRGB565, 0xFFFF, 0xFFFF, 0xFFFF},
                                           tAddCase{"MidGreys565", kPixFmtRGB565, 0x8410, 0x8410, 0xFFFF},
                                           tAddCase{"GreenOverflowAlone565", kPixFmtRGB565, 0x07E0, 0x0020, 0x07E0},
                                           tAddCase{"RedOverflowAlone565", kPixFmtRGB565, 0xF800, 0x0800, 0xF800},
                                           tAddCase{"QuarterGreys565", kPixFmtRGB565, 0x4208, 0x4208, 0x8410}),
                         [](const ::testing::TestParamInfo<tAddCase>& info) { return info.param.fName; });

TEST(SWRasterFormatTest, PackingAndCarryFollowTheFormat)
{
    // Holds only if no earlier test in the process has left a format set.
    EXPECT_EQ(GetRasterCarryMask(), 0u);
    SetRasterFormat(tGLPixFmt(kPixFmtRGB565));
    EXPECT_EQ(GetRasterCarryMask(), 0x10820u);
    EXPECT_EQ(PackRasterColor(255, 255, 255), 0xFFFF);
    // Green 4 >> 2 is 1, at bit 5, and blue 8 >> 3 is 1, at bit 0, so both show up beside the full
    // red 0xF800.
    EXPECT_EQ(PackRasterColor(255, 4, 8), 0xF821);
    // Another format keeps the mask and packs through its channels.
    SetRasterFormat(tGLPixFmt(kPixFmtARGB4444));
    EXPECT_EQ(GetRasterCarryMask(), 0x10820u);
    // The leading F is the alpha nibble, which packing sets to full.
    EXPECT_EQ(PackRasterColor(255, 0, 0), 0xFF00);
    SetRasterFormat(tGLPixFmt(kPixFmtRGB555));
    EXPECT_EQ(GetRasterCarryMask(), 0x8420u);
    // 255, 128 and 8 become 31, 16 and 1: 0x7C00 + 0x0200 + 0x0001.
    EXPECT_EQ(PackRasterColor(255, 128, 8), 0x7E01);
    // Values a rounding step outside 0 ... 255 stay at the ends.
    EXPECT_EQ(PackRasterColor(-1, 256, 0), 0x03E0);
    ResetRasterFormat();
}

TEST(SWSpanTest, ALightJustBelowZeroStaysAtTheDarkestRow)
{
    // A plain shift of -1 would give row -1, before the start of the table.
    EXPECT_EQ(nSWSpans::LightRow(-1), 0);
    EXPECT_EQ(nSWSpans::LightRow(0), 0);
    // A row holds 256 entries, so level 31 starts at 31 << 8; in the next check the fraction of
    // the light is dropped.
    EXPECT_EQ(nSWSpans::LightRow(31 << 19), 31 << 8);
    EXPECT_EQ(nSWSpans::LightRow((15 << 19) + 12345), 15 << 8);
}

// ---- drawing ------------------------------------------------------------------------------

class SWRasterTest : public SWViewFixture {
protected:
    static constexpr uint16_t kRed = 0x7C00;
    static constexpr uint16_t kGreen = 0x03E0;

    // A flat triangle of the colour, points in order.
    void Triangle(tPoint a, tPoint b, tPoint c, float red, float green, float blue)
    {
        // The points are by-value parameters, so colouring them leaves the caller's points alone.
        for (tPoint* p : {&a, &b, &c}) {
            p->fRed = red;
            p->fGreen = green;
            p->fBlue = blue;
        }
        Draw(4, {a, b, c});
    }
    // How many times each pixel was covered: flat blue 1 added per covering.
    std::vector<int> Coverage()
    {
        std::vector<int> counts;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                counts.push_back(Pixel(x, y) & 0x1F);
        return counts;
    }
    // 15 >> 3 is 1, as for any value from 8 to just under 16, so a small interpolation error does
    // not change the count.
    static constexpr float kOneBlue = 15.0f / 255.0f;  // packs to blue 1
};

TEST_F(SWRasterTest, OnlyCounterClockwiseTrianglesAreFilled)
{
    Open(false);
    // Forcing the flag to false hands the clockwise triangle on as it is, and the rasteriser must
    // drop it.
    fView.fForceReverse = false;
    // (10, 10) -> (30, 10) -> (10, 30) runs clockwise on the surface (y down).
    Frame([&] { Triangle({10, 10}, {30, 10}, {10, 30}, 1, 0, 0); });
    EXPECT_EQ(CountNot(0), 0);
    fView.fForceReverse = true;
    Frame([&] { Triangle({10, 10}, {30, 10}, {10, 30}, 1, 0, 0); });
    // The legs are 20 pixels long, so the area is 200; 150 leaves room for the edges.
    EXPECT_GT(CountNot(0), 150);
    EXPECT_EQ(Pixel(12, 12), kRed);
    // Without forcing, the front end's flag fills both windings.
    fView.fForceReverse.reset();
    Frame([&] {
        Triangle({10, 10}, {30, 10}, {10, 30}, 1, 0, 0);
        // This one runs counter-clockwise, so the two triangles need opposite treatment within one
        // frame.
        Triangle({40, 40}, {40, 60}, {60, 40}, 0, 1, 0);
    });
    EXPECT_EQ(Pixel(12, 12), kRed);
    EXPECT_EQ(Pixel(42, 42), kGreen);
}

TEST_F(SWRasterTest, AFanOf32TrianglesCoversEachPixelCentreOnce)
{
    Open(false);
    fView.mSetBlending(true);
    // Point i of n round the circle, the last one the first again.
    const auto onCircle = [](int i, int n) {
        // The modulo makes the closing point identical to the first one, bit for bit, so the last
        // edge is truly shared.
        const double a = (i % n) * 2.0 * 3.141592653589793 / n;
        return tPoint{static_cast<float>(32.3 + 28.0 * std::cos(a)),
                      static_cast<float>(31.7 + 28.0 * std::sin(a)),
                      0,
                      0,
                      0,
                      0,
                      kOneBlue};
    };
    // A fan of 32 triangles round the centre; one polygon of 34 corners that the
    // rasteriser splits into 32, both ways round (the second through the reversed fan).
    std::vector<tPoint> fan{{32.3f, 31.7f, 0, 0, 0, 0, kOneBlue}};
    std::vector<tPoint> forward, backward;
    // The centre and 33 rim points, the last repeating the first, make 32 triangles.
    for (int i = 0; i <= 32; ++i)
        fan.push_back(onCircle(i, 32));
    for (int i = 0; i < 34; ++i) {
        forward.push_back(onCircle(i, 34));
        // Corner 34 wraps to corner 0, so both directions start from the same corner.
        backward.push_back(onCircle(34 - i, 34));
    }
    const struct {
        const char* fName;
        int32_t fKind;
        const std::vector<tPoint>* fPoints;
    } cases[] = {{"fan", 6, &fan}, {"polygon", 9, &forward}, {"reversed polygon", 9, &backward}};
    for (const auto& c : cases) {
        // Entries gather across frames, so the count at the end of the loop needs an empty list
        // per case.
        fView.fReverseSeen.clear();
        Frame([&] { Draw(c.fKind, *c.fPoints); });
        const std::vector<int> counts = Coverage();
        int covered = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int n = counts[static_cast<size_t>(y * kSize + x)];
                EXPECT_LE(n, 1) << c.fName << " " << x << "," << y;
                // The flat sides of the 32-gon come as near as 28 × cos(pi / 32), about 27.87, to
                // the centre, so centres within 27 are surely inside. Further out a pixel may be
                // missed but not covered twice.
                if (std::hypot(x - 32.3, y - 31.7) < 27.0) {
                    EXPECT_EQ(n, 1) << c.fName << " " << x << "," << y;
                }
                covered += n;
            }
        // The 32-gon and the 34-gon of radius 28 have areas of about 2453 and 2449.
        EXPECT_NEAR(covered, 2453, 60) << c.fName;
        // The fan arrives as 32 separate triangles, while a polygon is seen once, before it is
        // split.
        EXPECT_EQ(fView.fReverseSeen.size(), c.fKind == 6 ? 32u : 1u) << c.fName;
    }
}

TEST_F(SWRasterTest, AGridOfTrianglesSharingEdgesCoversEachPixelCentreOnce)
{
    Open(false);
    fView.mSetBlending(true);
    // 4 x 4 cells of 13.5 pixels from (3.25, 5.75), split along alternating diagonals.
    const auto at = [](int i, int j) { return tPoint{3.25f + 13.5f * i, 5.75f + 13.5f * j, 0, 0, 0, 0, kOneBlue}; };
    std::vector<tPoint> triangles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const tPoint a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // In the odd cells the diagonal from b to d runs through pixel centres. For i = 1, j =
            // 0 it is the line x + y = 36, so (20, 16) lies exactly on the edge shared by two
            // triangles and must count once.
            if ((i + j) % 2 == 0)
                triangles.insert(triangles.end(), {a, d, c, a, c, b});
            else
                triangles.insert(triangles.end(), {a, d, b, b, d, c});
        }
    Frame([&] { Draw(4, triangles); });
    const std::vector<int> counts = Coverage();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inside = x >= 3.25 && x < 57.25 && y >= 5.75 && y < 59.75;
            EXPECT_EQ(counts[static_cast<size_t>(y * kSize + x)], inside ? 1 : 0) << x << "," << y;
        }
}

TEST_F(SWRasterTest, AnEqualDepthStopsPolygonsAndSegmentsButNotPoints)
{
    Open(true);
    fView.fDepthW = 2.0f;
    Frame([&] {
        Triangle({4, 4}, {4, 40}, {40, 4}, 1, 0, 0);
        // w = 2 gives rhw 0.5, and 0.5 × 65536 is 0x8000.
        EXPECT_EQ(Depth(10, 10), 0x8000);
        Triangle({4, 4}, {4, 40}, {40, 4}, 0, 1, 0);
        // The segment runs along row 8 inside the red triangle at the same depth, so (8, 8) and
        // (15, 8) must stay red; the two points that follow must turn green.
        Draw(1, {{6, 8, 0, 0, 0, 1, 0}, {20, 8, 0, 0, 0, 1, 0}});
        Draw(0, {{10, 10, 0, 0, 0, 1, 0}, {12, 20, 0, 0, 0, 1, 0}});
    });
    EXPECT_EQ(Pixel(6, 6), kRed);
    EXPECT_EQ(Pixel(8, 8), kRed);
    EXPECT_EQ(Pixel(15, 8), kRed);
    EXPECT_EQ(Pixel(10, 10), kGreen);
    EXPECT_EQ(Pixel(12, 20), kGreen);
    // A nearer segment is drawn and writes its depth.
    Frame([&] {
        Triangle({4, 4}, {4, 40}, {40, 4}, 1, 0, 0);
        // rhw becomes 0.75, or 0xC000, which is nearer than the triangle's 0x8000.
        fView.fDepthW = 1.0f / 0.75f;
        Draw(1, {{6, 8, 0, 0, 0, 1, 0}, {20, 8, 0, 0, 0, 1, 0}});
    });
    EXPECT_EQ(Pixel(15, 8), kGreen);
    EXPECT_EQ(Depth(15, 8), static_cast<uint16_t>(nSWFixed::ToFix(1.0f / (1.0f / 0.75f)) >> 3));
    // Dividing twice in float may miss 0.75 by a rounding step, hence the tolerance of 1.
    EXPECT_NEAR(Depth(15, 8), 0xC000, 1);
}

TEST_F(SWRasterTest, AfterADepthClearEveryPixelPassesAndStoresTheLow16BitsOfRhw)
{
    Open(true);
    // The last three reach rhw 1 or more and overflow 16 bits. For w = 1 the stored value is 0,
    // the same as a cleared depth, so the colour and not the depth has to show that a pixel was
    // drawn.
    const float ws[] = {1000.0f, 2.0f, 1.0f, 0.8f, 0.3f};
    for (const float w : ws) {
        fView.fDepthW = w;
        Frame([&] { Triangle({4, 4}, {4, 60}, {60, 4}, 1, 0, 0); });
        // Shifting by 3 turns 19 fraction bits into 16, and the cast then keeps the low 16 bits.
        const uint16_t expected = static_cast<uint16_t>(nSWFixed::ToFix(1.0f / w) >> 3);
        int drawn = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (Pixel(x, y) == kRed) {
                    ++drawn;
                    EXPECT_EQ(Depth(x, y), expected) << w << " at " << x << "," << y;
                }
        // The area is 56 × 56 / 2 = 1568. Without this check the depth comparisons would pass even
        // if nothing were drawn.
        EXPECT_GT(drawn, 1500) << w;
    }
    // rhw >= 1: the low 16 bits of rhw x 65536.
    EXPECT_EQ(static_cast<uint16_t>(nSWFixed::ToFix(1.0f / 0.8f) >> 3), 0x4000);
}

TEST_F(SWRasterTest, AdditiveBlendSaturatesIn555)
{
    Open(false);
    fView.mSetBlending(true);
    fView.mSetClearColor(255, 255, 255);
    Frame([&] { Triangle({4, 4}, {4, 40}, {40, 4}, 1, 1, 1); });
    EXPECT_EQ(Pixel(8, 8), 0x7FFF);
    // 128 packs to 16 per channel, so the sum of 32 must stop at 31; the untouched pixel at (50,
    // 50) confirms the background is 0x4210.
    fView.mSetClearColor(128, 128, 128);
    Frame([&] { Triangle({4, 4}, {4, 40}, {40, 4}, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f); });
    EXPECT_EQ(Pixel(8, 8), 0x7FFF);
    EXPECT_EQ(Pixel(50, 50), 0x4210);
    fView.mSetClearColor(64, 64, 64);
    Frame([&] { Triangle({4, 4}, {4, 40}, {40, 4}, 64 / 255.0f, 64 / 255.0f, 64 / 255.0f); });
    EXPECT_EQ(Pixel(8, 8), 0x4210);
}

TEST_F(SWRasterTest, AdditiveBlendSaturatesEachChannelIn565)
{
    // Set before opening, so that the view takes up 5-6-5; the check on mGetPixFmt confirms it
    // before pixel values are compared.
    fManager.mSetFormat(tGLPixFmt(kPixFmtRGB565));
    Open(false);
    EXPECT_EQ(fView.mGetPixFmt().mGetCode(), kPixFmtRGB565);
    Frame([&] {
        Triangle({4, 4}, {4, 40}, {40, 4}, 1, 1, 1);
        fView.mSetBlending(true);
        Triangle({4, 4}, {4, 40}, {40, 4}, 1, 1, 1);
        // The first grey lands on black and leaves 16, 32, 16; the second doubles these and
        // overflows all three channels, including the six-bit green.
        Triangle({44, 44}, {44, 60}, {60, 44}, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
        Triangle({44, 44}, {44, 60}, {60, 44}, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f);
        fView.mSetBlending(false);
    });
    EXPECT_EQ(Pixel(8, 8), 0xFFFF);
    EXPECT_EQ(Pixel(46, 46), 0xFFFF);
}

class SWTextureTest : public SWRasterTest {
protected:
    // A quad from (8, 8) to (40, 40) with u from 0 to uMax, textured with handle.
    void Quad(uint32_t handle, float uMax = 1.0f)
    {
        fView.mBindTexture(handle);
        // The corners go counter-clockwise on the surface and carry no colour, so the default
        // applies, which Shade matches with light level 31.
        Draw(9, {{8, 8, 0, 0}, {8, 40, 0, 1}, {40, 40, uMax, 1}, {40, 8, uMax, 0}});
        fView.mBindTexture(0);
    }
    uint16_t Shade(uint32_t handle, uint8_t index)
    {
        return fView.mGetTexInfo(handle)->mGetShadeTable()->mGetPixel(31, index);
    }
};

TEST_F(SWTextureTest, AKeyedTextureDropsItsKeyTexelsOnlyWithTheAlphaTest)
{
    Open(true);
    // Column 0 is key index 1, the rest index 2.
    tPalImage image(4, 4, 2);
    // The quad spreads 4 texels over 32 pixels, so the key column covers x from 8 to 15.
    for (int y = 0; y < 4; ++y)
        image.mSet(0, y, 1);
    ASSERT_TRUE(fView.mLoadTexture(3, image.mGet(), true, true));
    fView.fDepthW = 2.0f;
    fView.mSetClearColor(0, 0, 255);
    Frame([&] { Quad(3); });
    // Without the alpha test the key texels are drawn like any others and write their depth.
    EXPECT_EQ(Pixel(10, 20), Shade(3, 1));
    EXPECT_EQ(Pixel(30, 20), Shade(3, 2));
    EXPECT_EQ(Depth(10, 20), 0x8000);

    EXPECT_FALSE(fView.mSetAlphaTest(true));
    Frame([&] { Quad(3); });
    for (int x = 8; x < 16; ++x) {
        EXPECT_EQ(Pixel(x, 20), 0x001F) << x;
        // A dropped texel must leave the depth untouched too, or it would hide things drawn behind
        // it later.
        EXPECT_EQ(Depth(x, 20), 0) << x;
    }
    EXPECT_EQ(Pixel(30, 20), Shade(3, 2));
    EXPECT_EQ(Depth(30, 20), 0x8000);
}

TEST_F(SWTextureTest, Handle4096DrawsWithItsTextureAnd4097IsRefused)
{
    Open(false);
    tPalImage image(2, 2, 3);
    ASSERT_TRUE(fView.mLoadTexture(4096, image.mGet(), false, false));
    Frame([&] {
        Quad(4096);
        EXPECT_FALSE(fView.mDrawClippedPolygon(3, 0, 4097, false));
    });
    EXPECT_EQ(Pixel(20, 20), Shade(4096, 3));
    // Pins the actual colour, full blue, so the test does not depend on the shade table alone.
    EXPECT_EQ(Pixel(20, 20), 0x001F);
    // An empty handle draws untextured.
    Frame([&] { Quad(77); });
    EXPECT_EQ(Pixel(20, 20), 0x7FFF);
}

TEST_F(SWTextureTest, UFromZeroToTwoShowsTheTextureTwiceAcross)
{
    Open(false);
    // With a height of 1 the v mask is 0, so any v lands in the single row.
    tPalImage image(4, 1);
    for (int x = 0; x < 4; ++x)
        image.mSet(x, 0, static_cast<uint8_t>(1 + x));
    ASSERT_TRUE(fView.mLoadTexture(1, image.mGet(), false, false));
    Frame([&] { Quad(1, 2.0f); });
    // 32 pixels, 8 texels: four pixels each, repeating after 16.
    for (int x = 8; x < 40; ++x)
        EXPECT_EQ(Pixel(x, 20), Shade(1, static_cast<uint8_t>(1 + ((x - 8) / 4) % 4))) << x;
}

TEST_F(SWTextureTest, LargeTextureCoordinatesStillTile)
{
    Open(false);
    tPalImage image(64, 1);
    for (int x = 0; x < 64; ++x)
        image.mSet(x, 0, static_cast<uint8_t>(1 + x % 4));
    ASSERT_TRUE(fView.mLoadTexture(1, image.mGet(), false, false));
    // u from 0 to 100.25 over 32 pixels: 6416 texels, past the 4096 of 13.19, 200.5 a pixel.
    Frame([&] { Quad(1, 100.25f); });
    // Odd x puts the sample half way into a texel: x = 9 gives 200.5, texel 200 % 64 = 8, index 1.
    // Even x would fall exactly on a texel border, where a rounding error could pick either side.
    // A 32-bit wrap loses multiples of 8192 texels, which 64 divides, so the masked column
    // survives.
    for (int x = 9; x < 40; x += 2) {
        const int texel = static_cast<int>(std::floor(200.5 * (x - 8))) % 64;
        EXPECT_EQ(Pixel(x, 20), Shade(1, static_cast<uint8_t>(1 + texel % 4))) << x;
    }
}

TEST_F(SWTextureTest, LightGoesThroughTheShadeTable)
{
    Open(false);
    tPalImage image(2, 2, 4);
    ASSERT_TRUE(fView.mLoadTexture(1, image.mGet(), false, false));
    Frame([&] {
        fView.mBindTexture(1);
        // Light 0.5 everywhere: level 15 (light per span); 0 to 1 across: per pixel.
        Draw(9, {{8, 8, 0, 0, 0.5f}, {8, 20, 0, 1, 0.5f}, {40, 20, 1, 1, 0.5f}, {40, 8, 1, 0, 0.5f}});
        Draw(9, {{8, 30, 0, 0, 0}, {8, 40, 0, 1, 0}, {40, 40, 1, 1, 1}, {40, 30, 1, 0, 1}});
    });
    const tShadeTable* table = fView.mGetTexInfo(1)->mGetShadeTable();
    // 0.5 × 31 is 15.5, and the fraction is dropped.
    EXPECT_EQ(Pixel(20, 12), table->mGetPixel(15, 4));
    EXPECT_EQ(Pixel(8, 35), table->mGetPixel(0, 4));
    // The light grows by 31 / 32 of a level per pixel; 31 steps from x = 8 give about 30.03, so
    // the last column is at level 30, not 31.
    EXPECT_EQ(Pixel(39, 35), table->mGetPixel(30, 4));
}

TEST_F(SWRasterTest, SegmentsLeaveOutTheirEndPixel)
{
    Open(false);
    Frame([&] { Draw(1, {{10, 10, 0, 0, 1, 0, 0}, {10, 10, 0, 0, 1, 0, 0}}); });
    EXPECT_EQ(CountNot(0), 0);
    Frame([&] { Draw(1, {{0, 0, 0, 0, 1, 0, 0}, {4, 1, 0, 0, 0, 1, 0}}); });
    EXPECT_EQ(CountNot(0), 4);
    // The ideal y reaches 0.5 at x = 2, where the line moves to row 1. All four pixels take the
    // start's red, although the end is green.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}})
        EXPECT_EQ(Pixel(x, y), kRed) << x << "," << y;
    EXPECT_EQ(Pixel(4, 1), 0);
    // Steep and leftward segments too.
    Frame([&] { Draw(1, {{20, 30, 0, 0, 0, 1, 0}, {18, 20, 0, 0, 0, 1, 0}}); });
    // The segment spans 10 rows, one pixel in each from row 30 to row 21.
    EXPECT_EQ(CountNot(0), 10);
    EXPECT_EQ(Pixel(20, 30), kGreen);
    EXPECT_EQ(Pixel(18, 20), 0);
}

TEST_F(SWRasterTest, GouraudInterpolatesAcrossTheTriangle)
{
    Open(false);
    Frame([&] { Draw(4, {{0, 0, 0, 0, 1, 0, 0}, {0, 64, 0, 0, 1, 0, 0}, {64, 0, 0, 0, 0, 0, 1}}); });
    EXPECT_EQ(Pixel(0, 0), kRed);
    const uint16_t mid = Pixel(32, 0);
    // Half way along the top edge red and blue are both about 127.5, which packs to 15.
    EXPECT_NEAR((mid >> 10) & 31, 15, 1);
    EXPECT_NEAR(mid & 31, 15, 1);
    // 63 / 64 of 255 is about 251, and 251 >> 3 is already 31.
    EXPECT_EQ(Pixel(63, 0) & 31, 31);
}

TEST_F(SWRasterTest, AViewportBeyondTheSurfaceDrawsOnlyInsideIt)
{
    SetSurfaceManagerOverrideForTesting(&fManager);
    // The surface is kSize square but the viewport is 200, so clipping to the viewport alone would
    // let drawing run past the surface; the test opens the view itself to pass this rectangle.
    const tGLRect rect{0, 0, 200, 200};
    ASSERT_TRUE(fView.mOpenFullScreen(nullptr, nullptr, kSize, kSize, &rect, true));
    fView.mSetPixelOrtho(-1.0f, 1.0f);
    const tMatrix4 identity(1);
    fView.mSetObjectMatrix(&identity);
    fView.mSetCullMode(0);
    Frame([&] {
        Triangle({0, 0}, {0, 190}, {190, 0}, 1, 0, 0);
        Draw(1, {{0, 100, 0, 0, 1, 0, 0}, {150, 100, 0, 0, 1, 0, 0}});
        Draw(0, {{100, 10, 0, 0, 1, 0, 0}});
    });
    // The slanted side of the triangle lies beyond the surface's far corner, so the whole surface
    // must be filled, while the segment on row 100 and the point in column 100 add nothing.
    EXPECT_EQ(CountNot(0), kSize * kSize);
}

}  // namespace
