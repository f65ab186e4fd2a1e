// The small repairable systems: their repair terms, power class, point values and the
// probe stock they start with.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/ArmorSystem.h"
#include "shipsys/systems/BarracksSystem.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/SecuritySystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using tMake = std::function<tRepairableShipSystem*(tShipSystems*, const tSystemDescriptor*)>;

// Hands back a factory rather than a system, so one parameter row can build its own class. The
// count passed is fixed at 1, whatever the length of the array behind the pointer, and the caller
// owns the new object.
template <class tSystem>
tMake Maker()
{
    return [](tShipSystems* owner, const tSystemDescriptor* descriptor) {
        return new tSystem(owner, nullptr, descriptor, 1);
    };
}

// One row of the suite: a factory and the values its system must report once built. A new small
// system is covered by adding a row.
struct tSmallCase {
    const char* fName;
    tMake fMake;
    int32_t fKind;
    int32_t fRepairCostPerBox;
    int32_t fPowerCategory;
};

// Point values read from a folder of its own: the defaults unless a test writes the file.
class SmallSystemsTest : public testing::Test {
protected:
    // The file root moves to the empty folder before a test body runs, so a point value looked up
    // there cannot come from another folder's table.
    SmallSystemsTest() { SetCRTFileRootForTesting(fFolder.Path()); }
    // The table outlives a test, so it is reset here; otherwise values read from one test's file
    // would carry over into the next.
    ~SmallSystemsTest() override { ResetBPVTable(); }

    nPlatform::tTestFolder fFolder;
    nShipSysTest::tFakeShipServices fServices;
    // Built from fServices and so declared after it; members are destroyed in reverse, so the
    // owner goes first.
    nShipSysTest::tServicesOwner fOwner{fServices};
};

class SmallSystem : public SmallSystemsTest, public testing::WithParamInterface<tSmallCase> {};

}  // namespace

TEST_P(SmallSystem, TakesItsKindRepairTermsAndPowerClassAndTheDescriptorsHealth)
{
    // Both descriptors carry kKindNone, so the kind expected below can only come from the class.
    // Their numbers differ so that a system reading the second or adding the two would show: 384 +
    // 128 would give 512.
    const tSystemDescriptor descriptors[] = {{256, 384, kKindNone, 1}, {128, 128, kKindNone, 1}};
    // Takes over the raw pointer from the factory and deletes it through the base class.
    std::unique_ptr<tRepairableShipSystem> system(GetParam().fMake(&fOwner, descriptors));
    EXPECT_EQ(system->GetKind(), GetParam().fKind);
    EXPECT_EQ(system->GetRepairCostPerBox(), GetParam().fRepairCostPerBox);
    EXPECT_EQ(system->GetPowerPriority(), 20);
    EXPECT_EQ(system->GetRepairImportance(), 0);
    EXPECT_EQ(system->GetPowerCategory(), GetParam().fPowerCategory);
    // The first descriptor only.
    EXPECT_EQ(system->GetMaxHealth(), 384);
    EXPECT_EQ(system->GetHealth(), 256);
    EXPECT_EQ(system->GetOwner(), &fOwner);
    EXPECT_EQ(system->GetParent(), nullptr);
}

// After the name and factory, each row gives the kind, the repair cost per box and the power
// category.
INSTANTIATE_TEST_SUITE_P(Kinds, SmallSystem,
                         testing::Values(tSmallCase{"Armor", Maker<tArmorSystem>(), kKindArmor, 0, 0},
                                         tSmallCase{"ExcessDamage", Maker<tExcessDamageSystem>(), kKindExcessDamage, 0,
                                                    0},
                                         tSmallCase{"Barracks", Maker<tBarracksSystem>(), kKindBarracks, 1, 0},
                                         tSmallCase{"Lab", Maker<tLabSystem>(), kKindLab, 5, 2},
                                         tSmallCase{"Security", Maker<tSecuritySystem>(), kKindSecurity, 6, 2},
                                         tSmallCase{"Probes", Maker<tProbeSystem>(), kKindProbes, 3, 2}),
                         nShipSysTest::CaseName<tSmallCase>);

TEST_F(SmallSystemsTest, WithoutADescriptorASystemIsEmpty)
{
    tBarracksSystem barracks(&fOwner, nullptr, nullptr, 0);
    EXPECT_EQ(barracks.GetMaxHealth(), 0);
    EXPECT_EQ(barracks.GetHealth(), 0);
    tProbeSystem probes(&fOwner, nullptr, nullptr, 0);
    EXPECT_EQ(probes.ProbesLeftValue().Get(), 0);
}

TEST_F(SmallSystemsTest, ArmorIsWorthItsBoxesTimesTheTablesValueAndExcessDamageNothing)
{
    // 512 units are four boxes of 128, so the defaults come to 4 * 15000 for armor and 4 * 20000
    // for the lab.
    const tSystemDescriptor four{512, 512, kKindArmor, 1};
    EXPECT_EQ(tArmorSystem(&fOwner, nullptr, &four, 1).GetTotalBPV(), 60000);
    EXPECT_EQ(tExcessDamageSystem(&fOwner, nullptr, &four, 1).GetTotalBPV(), 0);
    EXPECT_EQ(tLabSystem(&fOwner, nullptr, &four, 1).GetTotalBPV(), 80000);

    // The lookups above have already filled the table, so it must be reset before the new file can
    // count. The lab then gives 4 * 7 = 28.
    ResetBPVTable();
    fFolder.Write("assets/specs/NEWDATA1.INI", "[BPV]\r\nArmor=1234\r\nLAB=7\r\n");
    EXPECT_EQ(tArmorSystem(&fOwner, nullptr, &four, 1).GetTotalBPV(), 4 * 1234);
    EXPECT_EQ(tExcessDamageSystem(&fOwner, nullptr, &four, 1).GetTotalBPV(), 0);
    EXPECT_EQ(tLabSystem(&fOwner, nullptr, &four, 1).GetTotalBPV(), 28);
}

TEST_F(SmallSystemsTest, AProbeSystemStocksFiveProbesForEachMaximumBoxWithAnEmptyCharge)
{
    // Health is one box of a maximum of three. The stock follows the maximum, 384 / 128 * 5 = 15,
    // not the 5 that current health would give.
    const tSystemDescriptor oneOfThree{128, 384, kKindProbes, 1};
    tProbeSystem probes(&fOwner, nullptr, &oneOfThree, 1);
    EXPECT_EQ(probes.GetHealth(), 128);
    EXPECT_EQ(probes.ProbesLeftValue().Get(), 15);
    EXPECT_EQ(probes.GetProbeMode(), 0);
    EXPECT_EQ(probes.ChargeValue().GetFloatValue(), 0.0f);
    EXPECT_EQ(probes.ChargeValue().mGetMax(), 1.0f);
}

TEST_F(SmallSystemsTest, AnExcessDamageSystemOfNoHealthTakesNoDamageAndIsRepairedToNothing)
{
    // With a maximum of 0, damage must not take health below 0 and the repair after it must not
    // lift health above 0.
    const tSystemDescriptor none{0, 0, kKindExcessDamage, 1};
    tExcessDamageSystem excess(&fOwner, nullptr, &none, 1);
    excess.DamageHalfBox();
    excess.RepairHalfBox();
    EXPECT_EQ(excess.GetHealth(), 0);
    EXPECT_EQ(excess.GetBoxesBegun(), 0);
}
