/*
 * Checks the passive hull and cargo systems against an owner built on fake services, with file
 * access pointed at a test folder. The parameterised tests put each kind through the same
 * expectations, once with no table written, so that the built-in point value applies, and once
 * with a table that overrides it. The last test builds a hull group from a mixed list of entries
 * and follows damage from one section up to the group's totals. Sizes are written as multiples of
 * 128, the health of one box.
 */
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/HullGroupSystem.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using nShipSysTest::CaseName;

class HullAndCargo : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    nPlatform::tTestFolder fFolder;
    nShipSysTest::tFakeShipServices fServices;
    // Built from fServices, so it has to stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    nShipSysTest::tServicesOwner fOwner{fServices};
};

// The hull and cargo rows of the table of passive systems.
struct tPassiveCase {
    const char* fName;
    int32_t fKind;
    const char* fKey;
    std::function<tRepairableShipSystem*(tShipSystems*, const tSystemDescriptor&)> fMake;
};

class PassiveRows : public HullAndCargo, public testing::WithParamInterface<tPassiveCase> {};

TEST_P(PassiveRows, HaveTheirCostPriorityImportanceAndPointValue)
{
    // Four boxes of 128 give the 512 health expected below, and at 5000 points a box the total is
    // 20000.
    const tSystemDescriptor entry = WholeSystem(GetParam().fKind, 4 * 128);
    std::unique_ptr<tRepairableShipSystem> system(GetParam().fMake(&fOwner, entry));
    EXPECT_EQ(system->GetKind(), GetParam().fKind);
    EXPECT_EQ(system->GetRepairCostPerBox(), 1);
    EXPECT_EQ(system->GetPowerPriority(), 20);
    EXPECT_EQ(system->GetRepairImportance(), 0);
    EXPECT_EQ(system->GetPowerCategory(), 0);
    EXPECT_EQ(system->GetMaxHealth(), 512);
    EXPECT_EQ(system->GetHealth(), 512);
    EXPECT_EQ(system->GetOwner(), &fOwner);
    EXPECT_EQ(system->GetTotalBPV(), 4 * 5000);
}

TEST_P(PassiveRows, TakeTheirPointValueFromTheTable)
{
    // The table must be written before the system is made, because the hull constructor looks its
    // point value up once and stores it.
    fFolder.Write("assets/specs/NEWDATA1.INI", std::string("[BPV]\r\n") + GetParam().fKey + "=11\r\n");
    const tSystemDescriptor entry = WholeSystem(GetParam().fKind, 3 * 128);
    std::unique_ptr<tRepairableShipSystem> system(GetParam().fMake(&fOwner, entry));
    EXPECT_EQ(system->GetTotalBPV(), 3 * 11);
}

// Gives the hull constructor the signature fMake needs; the caller owns the result.
tRepairableShipSystem* MakeHull(tShipSystems* owner, const tSystemDescriptor& entry)
{
    return new tHullSystem(owner, nullptr, entry);
}

// Cargo takes a pointer and a count where the hull takes a reference, so one entry is passed as an
// array of one.
tRepairableShipSystem* MakeCargo(tShipSystems* owner, const tSystemDescriptor& entry)
{
    return new tCargoSystem(owner, nullptr, &entry, 1);
}

INSTANTIATE_TEST_SUITE_P(SmallSystems, PassiveRows,
                         testing::Values(tPassiveCase{"ForwardHull", kKindForwardHull, "Hull", &MakeHull},
                                         tPassiveCase{"CenterHull", kKindCenterHull, "Hull", &MakeHull},
                                         tPassiveCase{"AftHull", kKindAftHull, "Hull", &MakeHull},
                                         tPassiveCase{"Cargo", kKindCargo, "Cargo", &MakeCargo}),
                         CaseName<tPassiveCase>);

TEST_F(HullAndCargo, AHullGroupOfForwardAndAftEntriesHasNoCentreAndSumsItsMembers)
{
    // The cargo entry sits between the two hull entries to show that it is skipped without ending
    // the walk, which leaves 3 + 2 = 5 boxes.
    const tSystemDescriptor entries[] = {WholeSystem(kKindForwardHull, 3 * 128), WholeSystem(kKindCargo, 128),
                                         WholeSystem(kKindAftHull, 2 * 128)};
    tHullGroupSystem group(&fOwner, nullptr, entries, 3);
    EXPECT_EQ(group.GetKind(), kKindHullGroup);
    EXPECT_EQ(group.GetPowerPriority(), 20);
    ASSERT_NE(group.GetForwardHull(), nullptr);
    ASSERT_NE(group.GetAftHull(), nullptr);
    EXPECT_EQ(group.GetCenterHull(), nullptr);
    EXPECT_EQ(group.GetForwardHull()->GetKind(), kKindForwardHull);
    EXPECT_EQ(group.GetAftHull()->GetKind(), kKindAftHull);
    EXPECT_EQ(group.GetForwardHull()->GetParent(), &group);
    EXPECT_EQ(group.GetAftHull()->GetOwner(), &fOwner);
    ASSERT_NE(group.GetSubSystems(), nullptr);
    EXPECT_EQ(group.GetSubSystems()->mGetCount(), 2u);
    EXPECT_EQ(group.GetMaxHealth(), 5 * 128);
    EXPECT_EQ(group.GetHealth(), 5 * 128);
    // Damage to a section reaches the group.
    group.GetAftHull()->RemoveHealth(128);
    EXPECT_EQ(group.GetHealth(), 4 * 128);
    // The group's point value follows the health that is left: four of the five boxes, at 5000
    // each.
    EXPECT_EQ(group.GetTotalBPV(), 4 * 5000);
}

}  // namespace
