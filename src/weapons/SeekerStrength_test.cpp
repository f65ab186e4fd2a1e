#include "weapons/SeekerStrength.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// The part of the flight by kind: 0, 1, 2, then 3, 4, 5 and 28 alike, any other whole.
TEST(WeaponSeekerStrength, TheRangeFactorFollowsTheKind)
{
    struct tCase {
        int32_t fKind;
        float fFactor;
    };
    const tCase cases[] = {{0, 0.96875f}, {1, 0.8125f}, {2, 0.65625f}, {3, 0.5f},  {4, 0.5f},
                           {5, 0.5f},     {28, 0.5f},   {6, 1.0f},     {25, 1.0f}, {-1, 1.0f}};
    for (const tCase& c : cases)
        EXPECT_EQ(nWeapons::SeekerRangeFactor(c.fKind), c.fFactor) << c.fKind;
}

// The strength at a range fraction is the strength of the hit points times 128 at the
// fraction over the kind's factor, and nothing once that reaches the whole flight.
TEST(WeaponSeekerStrength, AtARangeIsTheStrengthAtTheFractionOverTheFactor)
{
    struct tCase {
        int32_t fKind;
        float fFraction;
        int32_t fStrength;
    };
    const tCase cases[] = {{0, 0.0f, 50}, {0, 0.5f, 25}, {0, 0.96875f, 0}, {1, 0.7f, 16}, {2, 0.65624f, 1},
                           {3, 0.1f, 50}, {3, 0.5f, 0},  {28, 0.46f, 10},  {6, 0.5f, 0},  {6, 1.0f, 0}};
    for (const tCase& c : cases) {
        EXPECT_EQ(nWeapons::SeekerStrengthAtRange(50, c.fKind, c.fFraction), c.fStrength)
            << c.fKind << " at " << c.fFraction;
        const float quotient = c.fFraction / nWeapons::SeekerRangeFactor(c.fKind);
        if (quotient < 1.0f) {
            EXPECT_EQ(nWeapons::SeekerStrengthAtRange(50, c.fKind, c.fFraction),
                      nWeapons::SeekerStrength(50 * 128, c.fKind, quotient));
        }
    }
}

}  // namespace
