// The full set with the program's weapon factory: a ship's mounts built from its row.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"
#include "weapons/FactoryWeaponMaker.h"
#include "weapons/LumenarBank.h"
#include "weapons/testing/RecordingWeaponMaker.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nShipSysTest::CaseName;

// Each test gets a fresh set on fake services. GoogleTest constructs the members before it calls
// SetUp, so the set already exists when the file root moves to the test folder, but no weapon is
// created until the test body runs.
class ShipWeapons : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    // The implicit conversion to the base lets a weapon be compared as a plain system pointer with
    // what the system table holds.
    tIndividualShipSystem* AsSystem(tBaseWeapon* weapon) { return weapon; }

    nPlatform::tTestFolder fFolder;
    nShipSysTest::tFakeShipServices fServices;
    // Declared after fServices because it is constructed with it. Members are destroyed in reverse
    // order, so the services outlive the set.
    tShipSystemsExt fSet{nullptr, fServices};
};

TEST_F(ShipWeapons, TheProgramsMakerIsRegisteredBeforeMain)
{
    // Nothing in the test registers a maker, and comparing addresses demands the very same object,
    // not just one of the same kind.
    EXPECT_EQ(GetWeaponMaker(), &AnchorFactoryWeaponMaker());
}

TEST_F(ShipWeapons, TwentyFiveRecordsFillTheMountsFrom49To73)
{
    SetSystemIDCounter(2);
    BuildShipSystems(fSet, nShipRows::Cruiser());
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
        // Mounts count from 1 and table slots from 49, so mount 1 lands at 48 + 1 = 49 and mount
        // 25 at 73. The cruiser row is an array from 0, hence mount - 1 below.
        const int32_t index = 48 + mount;
        tBaseWeapon* weapon = fSet.GetWeapon(index);
        ASSERT_NE(weapon, nullptr) << index;
        EXPECT_EQ(AsSystem(weapon), fSet.GetSystem(index));
        EXPECT_EQ(weapon->GetKind(), nShipRows::kCruiserMounts[mount - 1].fKind);
        EXPECT_EQ(weapon->GetSystemTableIndex(), index);
        EXPECT_EQ(weapon->GetMountID(), index);
        EXPECT_EQ(weapon->GetOwner(), &fSet);
    }
    // Slots 48 and 74 are the neighbours just outside the mounts, so an off-by-one at either end
    // of the range shows up here.
    EXPECT_EQ(fSet.GetWeapon(48), nullptr);
    EXPECT_EQ(fSet.GetWeapon(74), nullptr);
    EXPECT_EQ(fSet.GetSystem(74), nullptr);
    EXPECT_EQ(AsSystem(fSet.GetWeapon(73)), fSet.GetSystem(73));
    // The weapon table is a view into the system table that starts at slot 49, not a second table,
    // so both getters must give addresses in the same array.
    EXPECT_EQ(fSet.GetWeaponTable(), fSet.GetSystemTable() + 49);
    EXPECT_EQ(fSet.GetWeaponCountFactor(), 1.0f);
}

TEST_F(ShipWeapons, AnEmptyRecordAndACodeWithoutCreatorMakeNothing)
{
    tShipSpecs spec = nShipRows::AllZero();
    tShipSpecs::tWeaponMount record;
    // Mount 1 gets a code that has no creator and mount 2 the empty kind. Only mount 3 names a
    // weapon that can be made, so slots 49 and 50 stay null while 51 is filled.
    record.fWeaponType = kKindDroH;
    record.fNumber = 2;
    spec.SetWeaponMount(1, record);
    record.fWeaponType = kKindNone;
    spec.SetWeaponMount(2, record);
    record.fWeaponType = kKindDis1;
    spec.SetWeaponMount(3, record);
    BuildShipSystems(fSet, spec);
    EXPECT_EQ(fSet.GetSystem(49), nullptr);
    EXPECT_EQ(fSet.GetSystem(50), nullptr);
    EXPECT_NE(fSet.GetWeapon(51), nullptr);
    // Direct calls are refused in the same way: the empty kind at a valid slot, then a good kind
    // at 48 and 74, on either side of the mounts.
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindNone, 1, 1, 52, 255), nullptr);
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindDis1, 1, 1, 48, 255), nullptr);
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindDis1, 1, 1, 74, 255), nullptr);
    // The count also proves that the five refused creations left nothing behind in the list.
    EXPECT_EQ(fSet.GetSystemList()->mGetCount(), 4u);  // excess damage, officers, transporters, the weapon
}

TEST_F(ShipWeapons, ALumenarBankSetsTheCapacityToItsBoxesTimesTheirCharge)
{
    tBaseWeapon* heavy = fSet.CreateWeapons(nullptr, kKindQv1, 3, 1, 59, 255);
    ASSERT_NE(heavy, nullptr);
    tBaseWeapon* light = fSet.CreateWeapons(nullptr, kKindQv3, 2, 1, 73, 255);
    ASSERT_NE(light, nullptr);
    // The expected value comes from the weapons' own boxes and charge, so the test holds whatever
    // their rows say. Both banks count, though they stand at the two far ends of 59 to 73.
    const float expected = static_cast<float>(heavy->GetMaxBoxes()) * heavy->GetMaxCharge() +
                           static_cast<float>(light->GetMaxBoxes()) * light->GetMaxCharge();
    // Without this check, a capacity of 0 on both sides would let the comparisons below pass.
    EXPECT_GT(expected, 0.0f);
    EXPECT_EQ(fSet.GetMaxLumenarCapacity(), expected);
    EXPECT_EQ(fSet.GetMaxLumenarCapacity2(), expected);
}

// The banks on line at 59 to 72 hold the energy on line; those on line at 49 to 72 that
// are not ready still need theirs.
TEST_F(ShipWeapons, LumenarBanksOnLineCountTheirEnergyAndWhatTheyStillNeed)
{
    // The slots straddle 59 on purpose: the bank at 50 counts only towards the energy still to
    // charge, the one at 60 towards both sums.
    tBaseWeapon* heavyMount = fSet.CreateWeapons(nullptr, kKindQv1, 3, 1, 50, 255);
    tBaseWeapon* lightMount = fSet.CreateWeapons(nullptr, kKindQv3, 2, 1, 60, 255);
    ASSERT_NE(heavyMount, nullptr);
    ASSERT_NE(lightMount, nullptr);
    const auto energy = [](const tBaseWeapon* bank) {
        return static_cast<float>(bank->GetBoxesBegun()) * bank->GetMaxCharge();
    };
    ASSERT_GT(energy(heavyMount), 0.0f);
    ASSERT_GT(energy(lightMount), 0.0f);
    // A ready bank would drop out of the energy to charge, so both must still be unready for the
    // sums below to hold.
    ASSERT_FALSE(heavyMount->IsReady());
    ASSERT_FALSE(lightMount->IsReady());
    EXPECT_EQ(fSet.GetLumenarEnergyOnLine(), energy(lightMount));
    EXPECT_EQ(fSet.GetLumenarEnergyToCharge(), energy(heavyMount) + energy(lightMount));
    // Taking one bank off line at a time shows that each contributes its own share, and that the
    // sums are worked out from the present state.
    heavyMount->SetOffLine();
    EXPECT_EQ(fSet.GetLumenarEnergyToCharge(), energy(lightMount));
    lightMount->SetOffLine();
    EXPECT_EQ(fSet.GetLumenarEnergyOnLine(), 0.0f);
    EXPECT_EQ(fSet.GetLumenarEnergyToCharge(), 0.0f);
}

TEST_F(ShipWeapons, AQRBSetsTheQRBCapacityAndTheCapacitorsMaximum)
{
    tBaseWeapon* qrb = fSet.CreateWeapons(nullptr, kKindQRB, 2, 1, 50, 255);
    ASSERT_NE(qrb, nullptr);
    const float expected = static_cast<float>(qrb->GetMaxBoxes()) * qrb->GetMaxCharge();
    EXPECT_GT(expected, 0.0f);
    EXPECT_EQ(fSet.GetMaxQRBCapacity(), expected);
    EXPECT_EQ(fSet.QRBChargeValue()->mGetMax(), expected);
    // The QRB's charge goes to its own capacity and must not leak into the Lumenar one.
    EXPECT_EQ(fSet.GetMaxLumenarCapacity(), 0.0f);
}

struct tRackCase {
    const char* fName;
    int32_t fKind;
    int32_t fArc;
    // The expected log of calls to the maker. Comparing whole vectors checks order and number as
    // well as content, so the racks must come before the reload.
    std::vector<std::string> fCalls;
};

class DroneRackMount : public ShipWeapons, public testing::WithParamInterface<tRackCase> {
protected:
    // Nothing here hands the recorder to the set; the test relies on its being in place as the
    // maker once it is constructed.
    nWeaponTest::tRecordingWeaponMaker fRecorder;
};

TEST_P(DroneRackMount, GetsItsRacksAndThenTheReloadOfItsArc)
{
    ASSERT_NE(fSet.CreateWeapons(nullptr, static_cast<tSystemKind>(GetParam().fKind), 3, GetParam().fArc, 52, 255),
              nullptr);
    EXPECT_EQ(fRecorder.fCalls, GetParam().fCalls);
}

// The element count of 3 becomes "racks 3". Arc 1 then gives a multiple of 2 and arc 2 one of 3,
// while arc 8 causes no reload call. The last case still makes a weapon, but one that is no rack,
// so its log stays empty.
INSTANTIATE_TEST_SUITE_P(Creation, DroneRackMount,
                         testing::Values(tRackCase{"ArcOneReloadsTwice", kKindDroA, 1, {"racks 3", "reload 2"}},
                                         tRackCase{"ArcTwoReloadsThrice", kKindDroB, 2, {"racks 3", "reload 3"}},
                                         tRackCase{"OtherArcsKeepTheirReload", kKindDroC, 8, {"racks 3"}},
                                         tRackCase{"NoRackNoCall", kKindDis1, 1, {}}),
                         CaseName<tRackCase>);

// The program's maker hands the mount's elements to the rack as racks, and the arc's
// reload multiple after them; a weapon of another kind is left as made.
TEST_F(ShipWeapons, ADroneRackMountHoldsItsRacksAndItsArcsReloadMultiple)
{
    // A dynamic_cast of null gives null, so the check that follows catches a failed creation as
    // well as a weapon of the wrong class.
    auto* rack = dynamic_cast<tDroneRack*>(fSet.CreateWeapons(nullptr, kKindDroA, 2, 1, 52, 255));
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(rack->GetNumberOfRacks(), 2);
    EXPECT_EQ(rack->GetReloadMultiple(), 2);
    EXPECT_EQ(rack->GetMaxHealth(), 2 * tIndividualShipSystem::kHealthPerBox);
    // The store is sized by the racks: none when they stay 0.
    EXPECT_GT(rack->GetReloads(), 0);
    auto* single = dynamic_cast<tDroneRack*>(fSet.CreateWeapons(nullptr, kKindDroC, 3, 8, 53, 255));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetNumberOfRacks(), 3);
    EXPECT_EQ(single->GetReloadMultiple(), 1);
    tBaseWeapon* cannon = fSet.CreateWeapons(nullptr, kKindDis1, 2, 1, 54, 255);
    ASSERT_NE(cannon, nullptr);
    // Both setters are given a weapon that is no rack. Its health must stay at the 2 boxes it was
    // made with, not rise to 4.
    AnchorFactoryWeaponMaker().SetNumberOfRacks(*cannon, 4);
    AnchorFactoryWeaponMaker().SetReloadMultiple(*cannon, 3);
    EXPECT_EQ(cannon->GetMaxHealth(), 2 * tIndividualShipSystem::kHealthPerBox);
}

TEST_F(ShipWeapons, TheWeaponCountFactorIsAHalfBelowFiveFilledMountsTheLastCounted)
{
    for (int32_t index : {49, 50, 51, 52}) {
        ASSERT_NE(fSet.CreateWeapons(nullptr, kKindDis1, 1, 1, index, 255), nullptr);
    }
    EXPECT_EQ(fSet.GetWeaponCountFactor(), 0.5f);
    // The fifth weapon goes to slot 73 on purpose: a count that stopped at 72 would still find
    // four and leave the factor at 0.5.
    ASSERT_NE(fSet.CreateWeapons(nullptr, kKindDis1, 1, 1, 73, 255), nullptr);
    EXPECT_EQ(fSet.GetWeaponCountFactor(), 1.0f);
}

// The list serves the systems by power priority: the Lumenar banks (50) draw before the
// fusion cannons (31) made ahead of them, so with too little energy for all, their
// capacitor fills at the rate it asks, 3.0 a turn: full within the 3 turns that
// GetTimeToCharge gives at the desired rate 1.0, while the cannons wait.
TEST_F(ShipWeapons, TheLumenarCapacitorFillsWithinItsTimeToChargeAheadOfLowerPriorities)
{
    fServices.fClockRate = 1.0f;
    fServices.fMaxSpeed = 0.0f;
    tShipSpecs spec = nShipRows::EnginesOnly(6, 0, 0, 0, 0);
    // The four cannons fill slots 49 to 52. Mount 11 is slot 48 + 11 = 59, so the bank is built
    // after them and can only draw first through its priority.
    for (int32_t mount = 1; mount <= 4; ++mount)
        spec.SetWeaponMount(mount, tShipSpecs::tWeaponMount{3, kKindFus, 1, 255});
    spec.SetWeaponMount(11, tShipSpecs::tWeaponMount{3, kKindQv1, 1, 255});
    fServices.fSizeClass = spec.fSizeClass;
    SetSystemIDCounter(2);
    BuildShipSystems(fSet, spec);
    auto* bank = dynamic_cast<tLumenarBank*>(fSet.GetWeapon(59));
    ASSERT_NE(bank, nullptr);
    // These three checks fix the starting point: an empty capacitor of 3.0, with a bank on line
    // that accounts for all of it.
    ASSERT_EQ(fSet.GetMaxLumenarCapacity(), 3.0f);
    ASSERT_EQ(fSet.GetLumenarEnergyOnLine(), 3.0f);
    ASSERT_EQ(fSet.GetLumenarCharge(), 0.0f);
    const float turns = bank->GetTimeToCharge(0);
    EXPECT_EQ(turns, 3.0f);
    // Rounding up covers the last partial frame step, so the loop never runs for less than the
    // promised time.
    const auto steps = static_cast<int32_t>(std::ceil(turns / fServices.fFrameStep));
    for (int32_t step = 0; step < steps; ++step)
        fSet.Update();
    // The charge is a sum of many small float steps, so it is compared with a tolerance.
    EXPECT_FLOAT_EQ(fSet.GetLumenarCharge(), fSet.GetMaxLumenarCapacity());
    EXPECT_EQ(bank->GetPowerConsumption(), 0.0f);
    // The list stands in descending order of power priority.
    const tIndividualShipSystemList& list = *fSet.GetSystemList();
    for (const tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system))
        if (const tIndividualShipSystem* next = tIndividualShipSystemList::Next(system))
            EXPECT_GE(system->GetPowerPriority(), next->GetPowerPriority()) << system->GetKind();
}

}  // namespace
