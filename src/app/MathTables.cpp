/*
 * Fills two sets of look-up tables and answers queries from them. Each build function must run
 * before its queries mean anything: until then the tables hold zeros, and nothing in the look-ups
 * checks for that.
 */
#include "app/MathTables.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/MathRoutines.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

uint32_t gSqrtTable[kSqrtTableSize];
bool gSqrtBuilt = false;
uint16_t gAngleTables[4][kAngleTableSize];

float FloatOf(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}
uint32_t BitsOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

}  // namespace

void BuildSqrtTable()
{
    // The generic routine only, whatever the processor offers.
    SelectMathRoutines();
    for (uint32_t i = 0; i < kSqrtTableSize / 2; ++i) {
        // Exponent 0 (1.0 to 2.0) and exponent 1 (2.0 to 4.0).
        const float low = FloatOf((127u << 23) | (i << 9));
        const float high = FloatOf((128u << 23) | (i << 9));
        // The root of a value from 1.0 up to 4.0 has exponent 0, so only its mantissa is stored,
        // cut to the top 14 bits.
        gSqrtTable[i] = BitsOf(std::sqrt(low)) & 0x7FFFFFu & ~0x1FFu;
        gSqrtTable[kSqrtTableSize / 2 + i] = BitsOf(std::sqrt(high)) & 0x7FFFFFu & ~0x1FFu;
    }
    gSqrtBuilt = true;
}

bool IsSqrtTableBuilt()
{
    return gSqrtBuilt;
}

float TableSqrt(float x)
{
    const uint32_t bits = BitsOf(x);
    // Masking off the sign makes -0 count as zero.
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0.0f;
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127;
    uint32_t mantissa = bits & 0x7FFFFFu;
    // An odd exponent selects the upper half of the table, entry 16384 onwards.
    if (exponent & 1)
        mantissa += 1u << 23;
    // The shift rounds down: 0.5 has exponent -1, giving -1 again, and the upper half supplies the
    // root of 2.0, so the result is 1.414 / 2 = 0.707.
    const uint32_t resultExponent = static_cast<uint32_t>((exponent >> 1) + 127);
    return FloatOf((resultExponent << 23) | gSqrtTable[mantissa >> 9]);
}

void BuildAngleTables()
{
    for (auto& table : gAngleTables)
        for (uint16_t& entry : table)
            entry = 65525;
    for (int32_t i = 0; i < kAngleTableSize; ++i) {
        // Index 6000 stands for x = 0.6, hence y = 0.8.
        const float x = static_cast<float>(i) / 10000.0f;
        const float y = std::sqrt(std::max(0.0f, 1.0f - x * x));
        gAngleTables[0][i] = static_cast<uint16_t>(Angle16FromXY(x, y));
        gAngleTables[1][i] = static_cast<uint16_t>(Angle16FromXY(-x, y));
        gAngleTables[2][i] = static_cast<uint16_t>(Angle16FromXY(-x, -y));
        gAngleTables[3][i] = static_cast<uint16_t>(Angle16FromXY(x, -y));
    }
}

uint16_t DirectionAngle(int32_t quadrant, int32_t index)
{
    if (quadrant < 0 || quadrant > 3 || index < 0 || index >= kAngleTableSize)
        return 65525;
    return gAngleTables[quadrant][index];
}
