#include "ai/designation/DesignationFight.h"

#include <gtest/gtest.h>

namespace {

namespace nFight = nAI::nDesignationFight;

nAI::tAIUnit Unit(int32_t index, int32_t side, float value, bool big = false)
{
    nAI::tAIUnitData data;
    for (int32_t i = 0; i <= index; ++i)
        data.AddUnit(i, side, value, big);
    return data.fUnits[index];
}

// The value of a hit by the band of the strength it takes.
TEST(DesignationFight, AHitIsValuedByBand)
{
    struct tCase {
        float fLeft;  // of an initial 100
        float fHit;
        float fValue;
        float fLanded;
    };
    const tCase cases[] = {
        {100.0f, 30.0f, 6.0f, 30.0f},         // 0.3 I on a full unit: 0.06 I
        {100.0f, 60.0f, 26.0f, 60.0f},        // 50 at 0.2, 10 at 1.6
        {50.0f, 10.0f, 16.0f, 10.0f},         // the middle band
        {60.0f, 40.0f, 2.0f + 40.0f, 35.0f},  // 10 at 0.2, 25 at 1.6; held at the broken threshold
        {25.0f, 10.0f, 0.0f, 0.0f},           // at the broken threshold: nothing lands
    };
    for (const tCase& c : cases) {
        nFight::tUnits units{Unit(0, 1, 100.0f)};
        units[0].fStrengthLeft = c.fLeft;
        nFight::tAttackers attackers(50, 0);
        float d = c.fHit;
        EXPECT_NEAR(nFight::Deal(units, attackers, 0, d), c.fValue, 1e-4) << c.fLeft << " " << c.fHit;
        EXPECT_NEAR(units[0].fStrengthLeft, c.fLeft - c.fLanded, 1e-4);
        EXPECT_NEAR(d, c.fHit - c.fLanded, 1e-4);
    }
}

// The buffer absorbs first while the victim's own target has 2 or more attackers.
TEST(DesignationFight, TheBufferAbsorbsWhenTheVictimsTargetIsGanged)
{
    nFight::tUnits units{Unit(0, 0, 100.0f), Unit(1, 1, 100.0f)};
    units[0].fTarget = 1;
    nFight::tAttackers attackers(50, 0);
    attackers[1] = 2;
    float d = 3.0f;
    EXPECT_EQ(nFight::Deal(units, attackers, 0, d), 0.0f);
    EXPECT_FLOAT_EQ(units[0].fBuffer, 2.0f);
    EXPECT_FLOAT_EQ(units[0].fStrengthLeft, 100.0f);
    EXPECT_EQ(d, 0.0f);
    d = 12.0f;
    EXPECT_NEAR(nFight::Deal(units, attackers, 0, d), 10.0f * 0.2f, 1e-5);
    EXPECT_EQ(units[0].fBuffer, 0.0f);
    EXPECT_FLOAT_EQ(units[0].fStrengthLeft, 90.0f);
}

// A unit whose target is at its broken threshold deals nothing and carries all of it.
TEST(DesignationFight, DamageOnABrokenTargetIsCarriedOver)
{
    nFight::tUnits units{Unit(0, 0, 100.0f), Unit(1, 1, 100.0f)};
    units[0].fTarget = 1;
    units[1].fStrengthLeft = units[1].fBrokenThreshold;
    nFight::tAttackers attackers(50, 0);
    attackers[1] = 1;
    EXPECT_TRUE(nFight::Exchange(units, attackers, false));
    EXPECT_EQ(units[0].fDamageDealt, 0.0f);
    EXPECT_FLOAT_EQ(units[0].fCarriedDamage, 18.0f);
    // The carried pass deals it again, and again it stays carried.
    EXPECT_TRUE(nFight::Exchange(units, attackers, true));
    EXPECT_FLOAT_EQ(units[0].fCarriedDamage, 18.0f);
    std::vector<int32_t> survivors[2];
    EXPECT_TRUE(nFight::CasualtyCheck(units, survivors));
    EXPECT_EQ(units[1].fOut, 2);
    ASSERT_EQ(survivors[0].size(), 1u);
    EXPECT_EQ(survivors[0][0], 0);
}

// A big target fires back with 0.045 of the attacker's strength; ganged attackers add
// their buffer.
TEST(DesignationFight, BigTargetsFireBack)
{
    nFight::tUnits units{Unit(0, 0, 100.0f), Unit(1, 0, 100.0f), Unit(2, 1, 100.0f, true)};
    units[0].fTarget = 2;
    units[1].fTarget = 2;
    nFight::tAttackers attackers(50, 0);
    attackers[2] = 2;
    EXPECT_FALSE(nFight::Exchange(units, attackers, true));
    EXPECT_TRUE(nFight::Exchange(units, attackers, false));
    // Each deals 0.18 x (100 + 5); the fire-back of 4.5 is taken by their buffers.
    EXPECT_NEAR(units[0].fDamageDealt, 18.9f * 0.2f, 1e-4);
    EXPECT_NEAR(units[1].fDamageDealt, 18.9f * 0.2f, 1e-4);
    EXPECT_FLOAT_EQ(units[0].fBuffer, 0.5f);
    EXPECT_FLOAT_EQ(units[0].fStrengthLeft, 100.0f);
    EXPECT_EQ(units[2].fDamageDealt, 0.0f);
    EXPECT_NEAR(units[2].fStrengthLeft, 100.0f - 2 * 18.9f, 1e-4);
}

}  // namespace
