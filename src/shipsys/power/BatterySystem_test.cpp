/*
 * Checks the battery's charge arithmetic against a fake ship. A table of cases fills a battery of
 * three boxes, changes its health and runs a single operation, comparing the answer, the charge,
 * the capacity and the display value that mirrors them. Separate tests cover what construction
 * sets, the point value read from a settings file and the switch that forbids discharge.
 */
#include "shipsys/power/BatterySystem.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using nShipSysTest::CaseName;

// A box is 128 units of health, so 384 makes three; health below the maximum stands for damage.
tSystemDescriptor Boxes(int32_t health, int32_t maximum)
{
    tSystemDescriptor descriptor = WholeSystem(kKindBattery, maximum);
    descriptor.fHealth = health;
    return descriptor;
}

// A battery of three boxes, full after its first capacity update, brought to the
// case's health; then the case's operation, whose answer and the charge and capacity
// after it are checked.
struct tBatteryCase {
    const char* fName;
    int32_t fHealth;      // after the first update
    // Only the charge operation reads this; the other cases put -1.
    float fChargeBefore;  // -1: as the capacity update left it
    bool fForbid;
    enum class tOp { kUpdate, kCharge, kDischarge } fOp;
    float fAmount;
    float fFactor;
    float fAnswer;
    float fCharge;
    float fCapacity;
};

using tOp = tBatteryCase::tOp;

class BatteryEdges : public testing::TestWithParam<tBatteryCase> {};

TEST_P(BatteryEdges, ChargeAndCapacityFollowTheRoundedBoxes)
{
    const tBatteryCase& c = GetParam();
    nShipSysTest::tFakeShipServices services;
    nShipSysTest::tServicesOwner owner(services);
    const tSystemDescriptor descriptor = Boxes(384, 384);
    tBatterySystem battery(&owner, nullptr, &descriptor, 1);
    // This update must come before the case's health is set: it fills the battery at three boxes,
    // so later damage has a charge of 3 to cut.
    battery.UpdateBatteryCapacity();
    ASSERT_EQ(battery.GetCharge(), 3.0f);
    ASSERT_EQ(battery.GetMaxCharge(), 3.0f);
    // The new health reaches the capacity only with the operation below, since each of them
    // recomputes it.
    battery.SetHealth(c.fHealth);
    if (c.fForbid)
        battery.DisableDischarge();

    float answer = 0.0f;
    switch (c.fOp) {
    case tOp::kUpdate:
        battery.UpdateBatteryCapacity();
        break;
    case tOp::kCharge:
        // Down to the starting charge first: a discharge of what is above it.
        battery.DischargeBattery(battery.GetCharge() - c.fChargeBefore, 1.0f);
        // A charge case must leave discharge allowed, or the drain above gives nothing and the
        // charge stays at 3.
        ASSERT_EQ(battery.GetCharge(), c.fChargeBefore);
        answer = battery.ChargeBattery(c.fAmount, c.fFactor);
        break;
    case tOp::kDischarge:
        answer = battery.DischargeBattery(c.fAmount, c.fFactor);
        break;
    }
    EXPECT_EQ(answer, c.fAnswer);
    EXPECT_EQ(battery.GetCharge(), c.fCharge);
    EXPECT_EQ(battery.GetMaxCharge(), c.fCapacity);
    EXPECT_EQ(battery.ChargeValue().GetFloatValue(), c.fCharge);
    EXPECT_EQ(battery.ChargeValue().mGetMax(), c.fCapacity);
}

INSTANTIATE_TEST_SUITE_P(
    Battery, BatteryEdges,
    testing::Values(
        tBatteryCase{"FullAfterTheFirstUpdate", 384, -1.0f, false, tOp::kUpdate, 0, 0, 0, 3.0f, 3.0f},
        tBatteryCase{"TwoAndAHalfBoxesRoundUp", 320, -1.0f, false, tOp::kUpdate, 0, 0, 0, 3.0f, 3.0f},
        tBatteryCase{"BelowTheHalfBoxTheChargeIsCut", 318, -1.0f, false, tOp::kUpdate, 0, 0, 0, 2.0f, 2.0f},
        tBatteryCase{"AnOfferBeyondTheRoomIsLost", 384, 2.5f, false, tOp::kCharge, 5.0f, 1.0f, 2.0f, 3.0f, 3.0f},
        tBatteryCase{"DischargeGivesTheFactorsShare", 384, -1.0f, false, tOp::kDischarge, 2.0f, 0.5f, 1.0f, 2.0f, 3.0f},
        tBatteryCase{"ForbiddenDischargeGivesNothing", 384, -1.0f, true, tOp::kDischarge, 2.0f, 1.0f, 0.0f, 3.0f, 3.0f},
        tBatteryCase{"ADestroyedBatteryHoldsNothing", 0, -1.0f, false, tOp::kUpdate, 0, 0, 0, 0.0f, 0.0f}),
    CaseName<tBatteryCase>);

class Battery : public testing::Test {
protected:
    // With an empty folder as file root the table has no Battery key, so the default of 10000
    // applies unless a test writes the file.
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    nPlatform::tTestFolder fFolder;
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
};

TEST_F(Battery, IsKind65WithStatus3Priority10AndPowerCategory2)
{
    const tSystemDescriptor descriptor = Boxes(256, 384);
    tBatterySystem battery(&fOwner, nullptr, &descriptor, 7);
    EXPECT_EQ(battery.GetKind(), kKindBattery);
    EXPECT_EQ(battery.StatusValue().Get(), 3);
    EXPECT_EQ(battery.GetPowerPriority(), 10);
    EXPECT_EQ(battery.GetPowerCategory(), 2);
    EXPECT_EQ(battery.GetRepairImportance(), 0);
    EXPECT_EQ(battery.GetRepairCostPerBox(), 0);
    EXPECT_EQ(battery.GetMaxHealth(), 384);
    EXPECT_EQ(battery.GetHealth(), 256);
    EXPECT_EQ(battery.GetOwner(), &fOwner);
    EXPECT_EQ(battery.GetParent(), nullptr);
    EXPECT_TRUE(battery.IsDischargeEnabled());
    // Before the first update: nothing held, the display's maximum the boxes.
    EXPECT_EQ(battery.GetCharge(), 0.0f);
    EXPECT_EQ(battery.ChargeValue().GetFloatValue(), 0.0f);
    EXPECT_EQ(battery.ChargeValue().mGetMin(), 0.0f);
    EXPECT_EQ(battery.ChargeValue().mGetMax(), 3.0f);
    // The default point value a box: 2 boxes begun.
    EXPECT_EQ(battery.GetTotalBPV(), 2 * 10000);
}

TEST_F(Battery, ThePointValueComesFromTheTableWhenItHasTheKey)
{
    // Written before the battery is built, because the constructor looks the value up; three boxes
    // at 7 give 21.
    fFolder.Write("assets/specs/NEWDATA1.INI", "[BPV]\r\nBattery=7\r\n");
    const tSystemDescriptor descriptor = Boxes(384, 384);
    tBatterySystem battery(&fOwner, nullptr, &descriptor, 1);
    EXPECT_EQ(battery.GetTotalBPV(), 3 * 7);
}

TEST_F(Battery, DischargeAllowedAgainGivesEnergyAgain)
{
    const tSystemDescriptor descriptor = Boxes(384, 384);
    tBatterySystem battery(&fOwner, nullptr, &descriptor, 1);
    battery.UpdateBatteryCapacity();
    battery.DisableDischarge();
    // Refused while 3 are held, and nothing is lost: the next discharge of 1 leaves 2.
    EXPECT_EQ(battery.DischargeBattery(1.0f, 1.0f), 0.0f);
    battery.EnableDischarge();
    EXPECT_EQ(battery.DischargeBattery(1.0f, 1.0f), 1.0f);
    EXPECT_EQ(battery.GetCharge(), 2.0f);
}

}  // namespace
