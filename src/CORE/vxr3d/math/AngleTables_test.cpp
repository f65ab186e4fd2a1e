/*
 * Checks the sine and tangent tables entry by entry, then the bisection that turns a direction
 * back into an angle. The tests read tables that were filled before main, and only the rebuilding
 * test fills them again. Where the sign of zero or exact equality matters, bits are compared,
 * since 0.0 and -0.0 compare equal as floats.
 */
#include "CORE/vxr3d/math/AngleTables.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

TEST(AngleTables, SineAndCosineEntries)
{
    EXPECT_EQ(SinTable(2048), 1.0f);
    EXPECT_EQ(CosTable(0), 1.0f);
    // The mask turns -2048 into 6144, so this and the next line read the same entry.
    EXPECT_EQ(SinTable(-2048), -1.0f);
    EXPECT_EQ(SinTable(6144), -1.0f);
    EXPECT_EQ(SinTable(0), 0.0f);
    EXPECT_FALSE(std::signbit(SinTable(0)));
    EXPECT_EQ(SinTable(8192), SinTable(0));
    // The cosine of 90 degrees is entry 4096, which the mirroring leaves at -0.0.
    EXPECT_EQ(std::bit_cast<uint32_t>(CosTable(2048)), 0x80000000u);
    // The pass for i = 0 stores 0.0 here and then overwrites it with -0.0; entry 0 keeps its
    // positive zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(gSineTable[8192]), 0x80000000u);
    // The last angle's cosine reads entry 10239, still inside the table.
    EXPECT_EQ(CosTable(8191), gSineTable[10239]);
    // Entry 10239 is 8192 + 2047, written in the same pass as entry 2047.
    EXPECT_EQ(CosTable(8191), SinTable(2047));
    EXPECT_EQ(CosTable(-1), CosTable(8191));
    // The last entry is beyond every masked lookup, whose highest index is 2048 + 8191 = 10239, so
    // it is read directly.
    EXPECT_EQ(gSineTable[10240], 1.0f);
    EXPECT_EQ(kSineTableSize, 10241);
    // One and a quarter turns of the same values (but for 0 and -0.0 at entries 0 and 8192).
    for (int32_t i = 1; i <= 2048; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(gSineTable[8192 + i]), std::bit_cast<uint32_t>(gSineTable[i]))
            << "entry " << i;
}

TEST(AngleTables, TangentEntries)
{
    EXPECT_EQ(TanTable(2048), 1335160.5f);
    // Both poles are positive; 6144 does not take the opposite sign of 2048.
    EXPECT_EQ(TanTable(6144), 1335160.5f);
    EXPECT_EQ(TanTable(2048), TanTable(2047) * 1024.0f);
    EXPECT_EQ(TanTable(1024), 1.0f);
    EXPECT_EQ(gTangentTable[8192], 0.0f);
    // Mirroring leaves -0.0 here until the builder stores 0.0 at the end. TanTable would mask 8192
    // to 0, hence the direct read.
    EXPECT_FALSE(std::signbit(gTangentTable[8192]));
    EXPECT_EQ(TanTable(3072), -1.0f);
    EXPECT_EQ(TanTable(-1024), -1.0f);
}

TEST(AngleTables, QuadrantsMirrorTheFirst)
{
    // Stops short of 2048, because the last check would fail at the pole: entries 2048 and 6144
    // hold the same value, not opposite ones.
    for (int16_t i = 1; i < 2048; ++i) {
        const float s = SinTable(i);
        EXPECT_EQ(SinTable(static_cast<int16_t>(4096 - i)), s) << i;
        EXPECT_EQ(SinTable(static_cast<int16_t>(4096 + i)), -s) << i;
        EXPECT_EQ(SinTable(static_cast<int16_t>(8192 - i)), -s) << i;
        EXPECT_EQ(TanTable(static_cast<int16_t>(4096 + i)), TanTable(i)) << i;
        EXPECT_EQ(TanTable(static_cast<int16_t>(8192 - i)), -TanTable(i)) << i;
    }
}

TEST(AngleTables, RebuildingWritesTheSameValues)
{
    const uint32_t sine = std::bit_cast<uint32_t>(gSineTable[1234]);
    const uint32_t tangent = std::bit_cast<uint32_t>(gTangentTable[5678]);
    BuildTrigTables();
    EXPECT_EQ(std::bit_cast<uint32_t>(gSineTable[1234]), sine);
    EXPECT_EQ(std::bit_cast<uint32_t>(gTangentTable[5678]), tangent);
}

struct tDirectionCase {
    const char* fName;
    float fX;
    float fY;
    int16_t fAngle;
};

void PrintTo(const tDirectionCase& c, std::ostream* out)
{
    *out << c.fName << " (" << c.fX << ", " << c.fY << ") -> " << c.fAngle;
}

class AngleFromXY : public ::testing::TestWithParam<tDirectionCase> {};

TEST_P(AngleFromXY, GivesTheEngineAngle)
{
    const tDirectionCase& c = GetParam();
    EXPECT_EQ(Angle16FromXY(c.fX, c.fY), c.fAngle);
}

// The cases cover the axes, the diagonals and the ends of the bisection. For JustBelowPlusX the
// search runs from 6144 to 8192 with ratio -1e-9; each tangent probed is below that, so lo climbs
// to 8191. NaNX fails both comparisons of x and is decided by y alone, giving 2048.
INSTANTIATE_TEST_SUITE_P(
    Directions, AngleFromXY,
    ::testing::Values(tDirectionCase{"ThreeFour", 3.0f, 4.0f, 1209},
                      tDirectionCase{"MinusOneMinusOne", -1.0f, -1.0f, 5120},
                      tDirectionCase{"JustAbovePlusX", 1.0f, 1e-9f, 1},
                      tDirectionCase{"JustBelowPlusX", 1.0f, -1e-9f, 8191},
                      tDirectionCase{"JustAboveMinusX", -1.0f, 1e-9f, 4095},
                      tDirectionCase{"MinusY", 0.0f, -2.0f, 6144}, tDirectionCase{"Origin", 0.0f, 0.0f, 0},
                      tDirectionCase{"OneOne", 1.0f, 1.0f, 1024}, tDirectionCase{"MinusOneOne", -1.0f, 1.0f, 3072},
                      tDirectionCase{"OneMinusOne", 1.0f, -1.0f, 7168}, tDirectionCase{"PlusX", 1.0f, 0.0f, 0},
                      tDirectionCase{"PlusY", 0.0f, 2.0f, 2048}, tDirectionCase{"MinusX", -1.0f, 0.0f, 4096},
                      tDirectionCase{"NaNX", NAN, 1.0f, 2048}, tDirectionCase{"NaNY", 1.0f, NAN, 0}),
    [](const ::testing::TestParamInfo<tDirectionCase>& info) { return std::string(info.param.fName); });

// Every angle's own direction comes back as an angle within one unit of it.
TEST(AngleTables, DirectionsOfTableAnglesComeBack)
{
    for (int32_t a = 0; a < 8192; a += 7) {
        const int16_t angle = static_cast<int16_t>(a);
        const int32_t back = Angle16FromXY(CosTable(angle), SinTable(angle));
        // Wraps the difference into -4096 to 4095, so that angles on either side of 0 count as
        // neighbours: a = 0 with back = 8191 gives -1, not 8191.
        const int32_t difference = ((back - a) % 8192 + 8192 + 4096) % 8192 - 4096;
        EXPECT_LE(std::abs(difference), 1) << "angle " << a << " came back as " << back;
    }
}

}  // namespace
