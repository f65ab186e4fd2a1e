/*
 * Pins the numbers, names and group limits of the system kinds, so that a renumbered or renamed
 * kind fails here. Names are checked at run time, the weapons' against the specification codes;
 * the group tests are constexpr, so a wrong limit already stops the build. The last test exercises
 * the scripted random sequence of the shared test support.
 */
#include "shipsys/set/SystemKind.h"

#include "entity/specs/SpecCodes.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(SystemKind, WeaponKindsAreTheWeaponCodesOfTheSpecificationTable)
{
    // A weapon kind doubles as an index into kSpecCodes, so kind n must carry the name at position
    // n.
    for (int32_t kind = 0; kind < kWeaponCodeCount; ++kind)
        EXPECT_STREQ(SystemKindName(kind), kSpecCodes[static_cast<std::size_t>(kind)]) << kind;
    EXPECT_STREQ(SystemKindName(kKindShieldGenerator), "ShieldGenerator");
    EXPECT_STREQ(SystemKindName(kKindCaptainOfficer), "CaptainOfficer");
}

TEST(SystemKind, KindOutsideTheTableHasAnEmptyName)
{
    // -1 is kKindNone and 93 the first number past the table; the two extremes catch a lookup that
    // checks only one end.
    EXPECT_STREQ(SystemKindName(-1), "");
    EXPECT_STREQ(SystemKindName(93), "");
    EXPECT_STREQ(SystemKindName(INT32_MIN), "");
    EXPECT_STREQ(SystemKindName(INT32_MAX), "");
}

TEST(SystemKind, EveryNameIsGivenOnce)
{
    for (int32_t a = 0; a < kSystemKindCount; ++a) {
        // Asserted rather than expected, so the test stops at the first empty name.
        ASSERT_GT(std::strlen(SystemKindName(a)), 0u);
        for (int32_t b = a + 1; b < kSystemKindCount; ++b)
            EXPECT_STRNE(SystemKindName(a), SystemKindName(b)) << a << " " << b;
    }
}

// The tests partition the weapon kinds; checked at compile time.
static_assert(nSystemKind::IsWeapon(0) && nSystemKind::IsWeapon(40) && !nSystemKind::IsWeapon(41) &&
              !nSystemKind::IsWeapon(-1));
// Each limit is tested with its neighbour: 20 is the last heavy kind, 21 the first drone rack.
static_assert(nSystemKind::IsHeavyWeapon(20) && !nSystemKind::IsHeavyWeapon(21));
static_assert(nSystemKind::IsNonBeamWeapon(32) && !nSystemKind::IsNonBeamWeapon(33));
static_assert(nSystemKind::IsLumenar(33) && nSystemKind::IsLumenar(37) && !nSystemKind::IsLumenar(38) &&
              !nSystemKind::IsLumenar(32));
static_assert(nSystemKind::IsQRB(17) && !nSystemKind::IsQRB(18));
static_assert(nSystemKind::IsDroneRack(21) && nSystemKind::IsDroneRack(30) && !nSystemKind::IsDroneRack(31));
static_assert(nSystemKind::IsPlasma(11) && nSystemKind::IsPlasma(16) && !nSystemKind::IsPlasma(17));
static_assert(nSystemKind::IsDirectHeavyWeapon(0) && !nSystemKind::IsDirectHeavyWeapon(9) &&
              !nSystemKind::IsDirectHeavyWeapon(17) && !nSystemKind::IsDirectHeavyWeapon(18) &&
              nSystemKind::IsDirectHeavyWeapon(20) && !nSystemKind::IsDirectHeavyWeapon(21));
static_assert(nSystemKind::IsSeekingOrAreaWeapon(9) && nSystemKind::IsSeekingOrAreaWeapon(17) &&
              nSystemKind::IsSeekingOrAreaWeapon(18) && nSystemKind::IsSeekingOrAreaWeapon(25) &&
              nSystemKind::IsSeekingOrAreaWeapon(38) && nSystemKind::IsSeekingOrAreaWeapon(40) &&
              !nSystemKind::IsSeekingOrAreaWeapon(19) && !nSystemKind::IsSeekingOrAreaWeapon(33));
static_assert(nSystemKind::IsShieldGenerator(41) && !nSystemKind::IsShieldGenerator(42));

TEST(ShipSystemsTestSupport, CountedSequenceGivesTheScriptedValuesFirst)
{
    nShipSysTest::tFakeShipServices services;
    services.fSequence.ScriptBelow(3, 7);
    services.fSequence.ScriptFraction(0.5);
    EXPECT_EQ(services.Draws().GetSharedSequence().mRandomBelow(7), 3);
    EXPECT_NEAR(services.Draws().GetSharedSequence().mRandomFraction(), 0.5, 1e-9);
    // Both kinds of draw add to the same count: one below 7 and one fraction make 2.
    EXPECT_EQ(services.fSequence.fScaledDraws, 2u);
}
