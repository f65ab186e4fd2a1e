// The overload load of the weapon families: a family with an overload mode takes it and
// leaves it for its normal mode, and arming again keeps the load; the others keep their
// firing mode.
#include "weapons/DisruptorTube.h"
#include "weapons/FusionCannon.h"
#include "weapons/LumenarBank.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/QuellonTube.h"
#include "weapons/Vortane.h"
#include "weapons/testing/FireTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

namespace nWeaponOverloadTest {

// One row of the table the test runs over. fAdd is a plain function pointer, so families of
// different classes fit one row type, and the weapon it returns belongs to the fixture's set. A
// family without an overload mode carries the same mode in all three fields.
struct tOverloadCase {
    const char* fName;
    tBaseWeapon& (*fAdd)(nWeaponTest::tFireFixture& fixture);
    // The mode the weapon starts in, and the modes after the overload and the normal load.
    uint8_t fStart;
    uint8_t fOverloaded;
    uint8_t fNormal;
};

// Found by googletest through the struct's namespace, so a failing case reports its family's name
// and not the raw bytes of the row.
void PrintTo(const tOverloadCase& value, std::ostream* out)
{
    *out << value.fName;
}

class WeaponOverload : public nWeaponTest::tFireFixture, public testing::WithParamInterface<tOverloadCase> {
public:
    // Static, so that its address fits fAdd, and public, so that the table outside the class can
    // take it. Add is a protected member of the base fixture and can be reached only through the
    // derived type, hence the downcast; it holds because the test passes itself.
    template <class tFamily, int32_t kType>
    static tBaseWeapon& AddOf(tFireFixture& fixture)
    {
        return static_cast<WeaponOverload&>(fixture).Add<tFamily>(kType);
    }
};

TEST_P(WeaponOverload, TheFamilysOverloadModeIsSetAndKeptWhenArmedAgain)
{
    const tOverloadCase& c = GetParam();
    tBaseWeapon& weapon = c.fAdd(*this);
    // Set by hand, so that the case doesn't rest on the mode a new weapon has. The fusion cannon
    // starts in kMaximum but must end in kStandard, which shows that dropping the overload leads
    // to the normal mode and not back to the earlier one.
    weapon.SetFiringMode(c.fStart);
    weapon.SetOverload(true);
    EXPECT_EQ(weapon.GetFiringMode(), c.fOverloaded);
    weapon.SetOffLine();
    EXPECT_FALSE(weapon.IsOnLine());
    weapon.SetOnLine();
    EXPECT_TRUE(weapon.IsOnLine());
    EXPECT_EQ(weapon.GetFiringMode(), c.fOverloaded);
    weapon.SetOverload(false);
    EXPECT_EQ(weapon.GetFiringMode(), c.fNormal);
}

// The two HasNone rows expect both overload calls to leave the mode alone. The lambda turns each
// row's name into part of the test's name, so names must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Families, WeaponOverload,
    testing::Values(tOverloadCase{"Disruptor", &WeaponOverload::AddOf<tDisruptorTube, tDisruptorTube::kFirstType>,
                                  tDisruptorTube::kNormal, tDisruptorTube::kOverload, tDisruptorTube::kNormal},
                    tOverloadCase{"FusionCannon", &WeaponOverload::AddOf<tFusionCannon, tFusionCannon::kShipType>,
                                  tFusionCannon::kMaximum, tFusionCannon::kOverload, tFusionCannon::kStandard},
                    tOverloadCase{"QuellonTube", &WeaponOverload::AddOf<tQuellonTube, tQuellonTube::kShipType>,
                                  tQuellonTube::kLongRange, tQuellonTube::kOverload, tQuellonTube::kStandard},
                    tOverloadCase{"Vortane", &WeaponOverload::AddOf<tVortane, tVortane::kShipType>, tVortane::kStandard,
                                  tVortane::kOverload, tVortane::kStandard},
                    tOverloadCase{"LumenarBankHasNone", &WeaponOverload::AddOf<tLumenarBank, 6>,
                                  tLumenarBank::kModeOrdered, tLumenarBank::kModeOrdered, tLumenarBank::kModeOrdered},
                    tOverloadCase{"PlasmaLauncherHasNone", &WeaponOverload::AddOf<tPlasmaLauncher, 0>,
                                  tPlasmaLauncher::kModeEnveloping, tPlasmaLauncher::kModeEnveloping,
                                  tPlasmaLauncher::kModeEnveloping}),
    [](const testing::TestParamInfo<tOverloadCase>& info) { return info.param.fName; });

}  // namespace nWeaponOverloadTest
