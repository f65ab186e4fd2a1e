/*
 * Checks the base set's default answers and the bounds of its index lookups. A fake services
 * object is built before each set, which takes it at construction, and so outlives it. The
 * parameterized test fills the whole table and every mount, so a null answer can only come from
 * the index check. The last test compares the two table pointers to show that they share one
 * array.
 */
#include "shipsys/set/ShipSystems.h"

#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using nShipSysTest::tFakeShipServices;

TEST(ShipSystems, BaseBodiesAnswerGreenAndChangeNothing)
{
    tFakeShipServices services;
    tTestShipSystems set(services);
    tShipSystems& base = set;
    // The qualified calls run the base bodies even where the test set overrides them; a plain call
    // could dispatch to the override.
    EXPECT_EQ(base.tShipSystems::GetAlertState(), 0);
    base.tShipSystems::ClearAlertState();
    base.tShipSystems::SetBrokenDown(true);
    base.tShipSystems::BreakDown(0);
    base.tShipSystems::UpdateManagers();
    // Unqualified now, so these read the set as its users see it, after the base calls to break it
    // down.
    EXPECT_EQ(base.GetAlertState(), 0);
    EXPECT_FALSE(base.IsBrokenDown());
    EXPECT_EQ(&base.GetServices(), &services);
    EXPECT_EQ(&OwnerServices(base), &services);
}

struct tIndexCase {
    const char* fName;
    int32_t fIndex;
    bool fSystem;
    // The mount number (1 to 25) GetWeapon answers, 0 for null.
    int32_t fMount;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const tIndexCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ShipSystemsIndex : public testing::TestWithParam<tIndexCase> {};

// Every table entry holds a system and every mount a weapon; only the valid indices reach
// them. The weapon classes live above this library: opaque addresses stand in for them,
// never dereferenced.
TEST_P(ShipSystemsIndex, ReachesOnlyItsEntries)
{
    const tIndexCase& c = GetParam();
    tFakeShipServices services;
    tTestShipSystems set(services);
    tIndividualShipSystem* systems[tShipSystems::kSystemTableSize];
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index)
        systems[index] = set.Add(new tIndividualShipSystem, index);
    // One byte per mount gives each a distinct address to compare.
    char stand[tShipSystems::kWeaponTableSize] = {};
    for (int32_t mount = 0; mount < tShipSystems::kWeaponTableSize; ++mount)
        set.SetMount(tShipSystems::kFirstWeaponIndex + mount, reinterpret_cast<tBaseWeapon*>(&stand[mount]));

    // The table is read only when a system is expected, so -1 and 74 never index the local array.
    EXPECT_EQ(set.GetSystem(c.fIndex), c.fSystem ? systems[c.fIndex] : nullptr);
    EXPECT_EQ(set.GetWeapon(c.fIndex), c.fMount != 0 ? reinterpret_cast<tBaseWeapon*>(&stand[c.fMount - 1]) : nullptr);
    EXPECT_EQ(tShipSystems::IsWeaponIndex(c.fIndex), c.fMount != 0);
    EXPECT_EQ(tShipSystems::IsSystemIndex(c.fIndex), c.fSystem);
}

// The cases sit on both sides of each boundary: -1 and 0, 48 and 49, 73 and 74.
INSTANTIATE_TEST_SUITE_P(
    Table, ShipSystemsIndex,
    testing::Values(tIndexCase{"BeforeTheTable", -1, false, 0}, tIndexCase{"FirstEntry", 0, true, 0},
                    tIndexCase{"Probes", 48, true, 0}, tIndexCase{"FirstMount", 49, true, 1},
                    tIndexCase{"FirstLumenarMount", 59, true, 11}, tIndexCase{"TwentyFourthMount", 72, true, 24},
                    tIndexCase{"TwentyFifthMount", 73, true, 25}, tIndexCase{"PastTheTable", 74, false, 0}),
    [](const testing::TestParamInfo<tIndexCase>& info) { return std::string(info.param.fName); });

TEST(ShipSystems, WeaponTableIsTheTableFromTheFirstMount)
{
    tFakeShipServices services;
    tTestShipSystems set(services);
    tIndividualShipSystem* last = set.Add(new tIndividualShipSystem, tShipSystems::kLastWeaponIndex);
    ASSERT_EQ(tShipSystems::kWeaponTableSize, 25);
    EXPECT_EQ(set.GetWeaponTable(), set.GetSystemTable() + tShipSystems::kFirstWeaponIndex);
    // Entry 24 of the weapon table is entry 49 + 24 = 73 of the system table.
    EXPECT_EQ(set.GetWeaponTable()[tShipSystems::kWeaponTableSize - 1], last);
    EXPECT_EQ(last->GetOwner(), &set);
    EXPECT_EQ(set.GetSystemList()->First(), last);
}

}  // namespace
