#include "CORE/vxr3d/math/AngleTables.h"

#include "CORE/vxr3d/math/MathRoutines.h"

#include <cmath>

float gSineTable[kSineTableSize];
float gTangentTable[kTangentTableSize];

namespace {

constexpr int32_t kQuarter = kAngleTurn / 4;
constexpr int32_t kHalf = kAngleTurn / 2;

}  // namespace

void BuildTrigTables()
{
    for (int32_t i = 0; i <= kQuarter; ++i) {
        // The quotient in single precision, the product by pi/2 in double.
        const float angle =
            static_cast<float>(static_cast<double>(static_cast<float>(i) / 2048.0f) * 1.5707963267948966);
        const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        // Negation flips the sign bit, and the order of the stores decides which
        // entries end up -0.0.
        gSineTable[i] = s;
        gSineTable[kAngleTurn + i] = s;
        gSineTable[kHalf - i] = s;
        gSineTable[kAngleTurn - i] = -s;
        gSineTable[kHalf + i] = -s;

        const float t = static_cast<float>(std::tan(static_cast<double>(angle)));
        gTangentTable[i] = t;
        gTangentTable[kHalf + i] = t;
        gTangentTable[kAngleTurn - i] = -t;
        gTangentTable[kHalf - i] = -t;
    }
    // The poles hold a large finite value instead of the infinite tangent.
    gTangentTable[kQuarter] = gTangentTable[kQuarter - 1] * 1024.0f;
    gTangentTable[kQuarter * 3] = gTangentTable[kQuarter - 1] * 1024.0f;
    gTangentTable[kAngleTurn] = 0.0f;
    SelectMathRoutines();
}

int16_t Angle16FromXY(float x, float y)
{
    int32_t lo = 0;
    int32_t hi = 0;
    if (x > 0.0f) {
        if (y > 0.0f) {
            lo = 1;  // not 0: a direction just above +x is 1
            hi = kQuarter;
        } else if (y < 0.0f) {
            lo = kQuarter * 3;
            hi = kAngleTurn;
        } else {
            return 0;
        }
    } else if (x < 0.0f) {
        if (y > 0.0f) {
            lo = kQuarter;
            hi = kHalf;
        } else if (y < 0.0f) {
            lo = kHalf;
            hi = kQuarter * 3;
        } else {
            return static_cast<int16_t>(kHalf);
        }
    } else {
        // x is 0 or NaN.
        if (y > 0.0f)
            return static_cast<int16_t>(kQuarter);
        if (y < 0.0f)
            return static_cast<int16_t>(kQuarter * 3);
    }
    const float ratio = y / x;
    int32_t mid = (lo + hi) >> 1;
    do {
        // A NaN ratio compares false and moves lo. Selects rather than branches: the
        // outcome of each step is a coin toss to the branch predictor.
        const bool above = gTangentTable[mid] > ratio;
        hi = above ? mid : hi;
        lo = above ? lo : mid;
        mid = (lo + hi) >> 1;
    } while (mid != lo);
    return static_cast<int16_t>(mid);
}

namespace {

// Builds the tables before ordinary static initialisers run, so that any of them may
// already read the tables.
struct tTrigTablesBuilder {
    tTrigTablesBuilder() { BuildTrigTables(); }
};
__attribute__((init_priority(1000))) const tTrigTablesBuilder kTrigTablesBuilder;

}  // namespace
