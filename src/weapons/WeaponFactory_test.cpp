/*
 * Tests the way from a specification code to a finished weapon: the creator list is searched by
 * code, the factory builds and adjusts the weapon, and the set takes it over in the next free
 * slot. The fake services stand for the ship, and their class type and clock rate must be set
 * before a weapon is made, because the pre-charge happens during creation. The suite over the rows
 * goes round the factory and compares a creator's weapon directly with its table row.
 */
#include "weapons/WeaponFactory.h"

#include "entity/specs/SpecCodes.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/DroneRack.h"
#include "weapons/LumenarBank.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/StandInWeapon.h"
#include "weapons/WeaponCreators.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMount = 49;
constexpr int32_t kArcFA = 8;

class WeaponFactoryTest : public testing::Test {
protected:
    // The factory's weapon for a mount, owned by the set; null when there is none.
    tStandInWeapon* Create(std::string_view code, int32_t elements = 1, int32_t arcCode = kArcFA, int32_t shots = -1)
    {
        // The cast also gives null for a weapon of a family's own class; that weapon is still in
        // the set and has used up a slot.
        return dynamic_cast<tStandInWeapon*>(CreateAny(code, elements, arcCode, shots));
    }
    tBaseWeapon* CreateAny(std::string_view code, int32_t elements = 1, int32_t arcCode = kArcFA, int32_t shots = -1)
    {
        tBaseWeapon* weapon = tWeaponMgr::CreateWeapon(&fSet, code, elements, arcCode, fNextMount, shots);
        if (weapon == nullptr)
            return nullptr;
        // The slot moves on only after a weapon was made, so a failed creation leaves no gap in
        // the mounts.
        fSet.AddWeapon(weapon, fNextMount++);
        return weapon;
    }

    // Gives an empty name where no creator answers, so a comparison fails with readable text.
    static const char* CreatorName(std::string_view code)
    {
        const tWeaponCreator* creator = tWeaponCreator::Find(code);
        return creator != nullptr ? creator->GetName() : "";
    }

    // Declared ahead of fSet, which refers to it: a class type changed here later in a test is
    // seen by the weapons made after that.
    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    int32_t fNextMount = kMount;
};

TEST_F(WeaponFactoryTest, TheCodeIsFoundWithoutRegardToCase)
{
    EXPECT_STREQ(CreatorName("plar"), "tPlasmaR_Creator");
    EXPECT_STREQ(CreatorName("PLAR"), "tPlasmaR_Creator");
    EXPECT_STREQ(CreatorName("PlaR"), "tPlasmaR_Creator");
}

TEST_F(WeaponFactoryTest, ALumenarMountOfTwoIsBuiltByTheLaterRow)
{
    EXPECT_STREQ(CreatorName("Qv1"), "tQv1_Creator");
    EXPECT_STREQ(CreatorName("Qv2"), "tQv2_Creator");
    EXPECT_STREQ(CreatorName("Qv3"), "tQv3_Creator");
    tBaseWeapon* weapon = CreateAny("Qv1", 2);
    ASSERT_NE(dynamic_cast<tLumenarBank*>(weapon), nullptr);
    EXPECT_EQ(weapon->GetWeaponType(), 6);
    EXPECT_EQ(weapon->GetKind(), kKindQv1);
    // Two elements at 128 health each.
    EXPECT_EQ(weapon->GetHealth(), 256);
    EXPECT_EQ(weapon->GetMaxHealth(), 256);
    EXPECT_EQ(weapon->GetWorkingElements(), 2);
    EXPECT_EQ(weapon->GetMountID(), kMount);
    EXPECT_EQ(weapon->GetReadyCount(), 0);
}

TEST_F(WeaponFactoryTest, TheLaterRowWinsWhenTheCreatorsAreMadeInReverse)
{
    // Made last to first, each links itself ahead of the program's own creators and of
    // the later rows: the order of the list no longer follows the rows.
    std::vector<std::unique_ptr<tRowCreator>> reversed;
    // Counts down so that row 0 is made last and ends up at the head of the list.
    for (int32_t row = kWeaponCreatorCount - 1; row >= 0; --row)
        reversed.push_back(std::make_unique<tRowCreator>(row));
    // The vector starts with row 37, so row 24 stands at index 38 - 1 - 24 = 13.
    const tRowCreator& qv1 = *reversed[static_cast<std::size_t>(kWeaponCreatorCount - 1 - 24)];
    ASSERT_STREQ(qv1.GetName(), "tQv1_Creator");
    EXPECT_EQ(tWeaponCreator::First(), reversed.back().get());
    // The program's own creator of row 24 has the same rank; between equals the one nearer the
    // head of the list answers, which is the one made here.
    EXPECT_EQ(tWeaponCreator::Find("qv1"), &qv1);
    tStandInWeapon* weapon = Create("Qv1", 2);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetWeaponType(), 6);
    EXPECT_EQ(weapon->GetHealth(), 256);
}

TEST_F(WeaponFactoryTest, OnlySomeVariantsTakeTheMountsShots)
{
    tBaseWeapon* add12 = CreateAny("ADD12", 1, kArcFA, 3);
    tBaseWeapon* add6 = CreateAny("ADD6", 1, kArcFA, 3);
    ASSERT_NE(add12, nullptr);
    ASSERT_NE(add6, nullptr);
    // A variant that takes no shots from its mount reports -1, although 3 were passed.
    EXPECT_EQ(add12->GetShotsLeft(), -1);
    EXPECT_EQ(add6->GetShotsLeft(), 3);
}

TEST_F(WeaponFactoryTest, APlasmaFOnAPFIsPreChargedAndStillNotReady)
{
    // Set before the creation, which is when the pre-charge looks at the class type.
    fServices.fClassType = kClassTypePF;
    auto* charged = dynamic_cast<tPlasmaLauncher*>(CreateAny("PlaF"));
    ASSERT_NE(charged, nullptr);
    EXPECT_FLOAT_EQ(charged->GetCharge(), 2.75f * 1.67f);
    // The offer is far more than the weapon can take in one step, so the charge of about 4.59 is
    // bounded by the step and stays below a full load.
    EXPECT_LT(charged->GetCharge(), charged->GetMaxCharge());
    EXPECT_EQ(charged->GetReadyCount(), 0);

    // Any value other than kClassTypePF serves here; the weapon made next must start empty.
    fServices.fClassType = 4;
    auto* plain = dynamic_cast<tPlasmaLauncher*>(CreateAny("PlaF"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCharge(), 0.0f);
}

TEST_F(WeaponFactoryTest, FighterVariantsArePreChargedOnAnyShip)
{
    // One charge step of 0.75 turns with more energy than it can take.
    fServices.fClockRate = 1.0f;
    for (const char* code : {"DisF", "FusF", "Vrtf", "QloF"}) {
        tBaseWeapon* weapon = tWeaponMgr::CreateWeapon(&fSet, code, 1, kArcFA, fNextMount, -1);
        ASSERT_NE(weapon, nullptr) << code;
        fSet.AddWeapon(weapon, fNextMount++);
        // The smaller of the step's gain and the full load counts: at a rate of 2 the step gives
        // 1.5, but a weapon whose full load is 1 would stop at 1.
        EXPECT_FLOAT_EQ(weapon->GetCharge(), std::min(0.75f * weapon->GetChargeRate(), weapon->GetMaxCharge())) << code;
        EXPECT_GT(weapon->GetCharge(), 0.0f) << code;
    }
}

TEST_F(WeaponFactoryTest, ADisruptor1IsPreChargedOnlyOnAPF)
{
    // Relies on the fake services not starting out with the class type of a PF.
    tBaseWeapon* plain = tWeaponMgr::CreateWeapon(&fSet, "Dis1", 1, kArcFA, fNextMount, -1);
    ASSERT_NE(plain, nullptr);
    fSet.AddWeapon(plain, fNextMount++);
    EXPECT_EQ(plain->GetCharge(), 0.0f);
    fServices.fClassType = kClassTypePF;
    tBaseWeapon* charged = tWeaponMgr::CreateWeapon(&fSet, "Dis1", 1, kArcFA, fNextMount, -1);
    ASSERT_NE(charged, nullptr);
    fSet.AddWeapon(charged, fNextMount++);
    EXPECT_FLOAT_EQ(charged->GetCharge(), 1.5f);
}

TEST_F(WeaponFactoryTest, CodesThatNoCreatorAnswersGiveNoWeapon)
{
    // "FA" is a valid arc code, which shows that arcs and weapons are looked up apart; the empty
    // code must be refused as well.
    for (const char* code : {"DroH", "ADD30", "Shuttles", "Fighters", "Opt", "OptW", "", "FA", "Nothing"})
        EXPECT_EQ(tWeaponMgr::CreateWeapon(&fSet, code, 1, kArcFA, kMount, -1), nullptr) << code;
    EXPECT_EQ(LookupWeaponCode("Nothing"), -1);
    EXPECT_EQ(LookupArcCode("Nothing"), -1);
}

TEST_F(WeaponFactoryTest, TheArcsPriorityAndTheTypesOffsetMakeTheDamagePriority)
{
    tBaseWeapon* plasmaR = CreateAny("PlaR", 1, LookupArcCode("fa"));
    tBaseWeapon* lumenar = CreateAny("Qv1", 1, LookupArcCode("ALL"));
    // An arc code that is not known does not stop the creation: the lookup gives -1, the weapon
    // keeps that code and still gets a damage priority and an arc centre.
    tBaseWeapon* unknownArc = CreateAny("QXL", 1, LookupArcCode("Nowhere"));
    ASSERT_NE(plasmaR, nullptr);
    ASSERT_NE(lumenar, nullptr);
    ASSERT_NE(unknownArc, nullptr);
    EXPECT_EQ(plasmaR->GetDamagePriority(), 32);
    EXPECT_EQ(lumenar->GetDamagePriority(), 64);
    EXPECT_EQ(unknownArc->GetDamagePriority(), 12 + 20);
    EXPECT_EQ(unknownArc->GetArcCode(), -1);
    EXPECT_EQ(unknownArc->GetArcCentre(), 4096);
}

// Every row builds its variant's settings.
class CreatorRowTest : public WeaponFactoryTest, public testing::WithParamInterface<int32_t> {};

TEST_P(CreatorRowTest, BuildsTheVariantOfItsRow)
{
    const tCreatorRow& row = WeaponCreatorRows()[static_cast<std::size_t>(GetParam())];
    // Made from its row number and called directly, so a row whose code is also answered by a
    // higher row is tested too. The factory's later changes to elements, arcs and mount do not
    // take part.
    const tRowCreator creator(GetParam());
    EXPECT_STREQ(creator.GetSpecCode(), kSpecCodes[static_cast<std::size_t>(row.fKind)]);
    tBaseWeapon* weapon = creator.Create(&fSet, 3);
    ASSERT_NE(weapon, nullptr);
    fSet.AddWeapon(weapon, kMount);
    EXPECT_EQ(weapon->GetKind(), CreatedKind(row));
    EXPECT_EQ(weapon->GetWeaponType(), row.fWeaponType);
    EXPECT_EQ(weapon->GetVariant(), 0);
    // The creator is not told the mount's elements, so the value from the row's record is still in
    // place.
    EXPECT_EQ(weapon->GetLastElementIndex(), row.fRecordLastElement);
    EXPECT_EQ(weapon->GetPowerPriority(), row.fPowerPriority);
    EXPECT_EQ(weapon->GetRepairImportance(), row.fRepairImportance);
    EXPECT_EQ(weapon->GetRepairCostPerBox(), row.fRepairCostPerBox);
    EXPECT_EQ(weapon->GetShotsLeft(), row.fTakesShots ? 3 : -1);
    // A record whose last element is 3 gives (3 + 1) * 128 = 512; a row that does not set health
    // stays at 128 whatever its elements.
    EXPECT_EQ(weapon->GetMaxHealth(), row.fSetsHealth ? (row.fRecordLastElement + 1) * 128 : 128);
    EXPECT_EQ(weapon->GetTotalBPV() > 0, row.fBuild != nullptr);
    if (auto* standIn = dynamic_cast<tStandInWeapon*>(weapon)) {
        EXPECT_EQ(row.fBuild, nullptr);
        EXPECT_EQ(standIn->GetDroneFactor(), row.fDroneFactor);
        EXPECT_EQ(standIn->GetDroneCount(), row.fDroneCount);
    } else {
        EXPECT_NE(row.fBuild, nullptr);
    }
    // Racks of the family's own class take the same two drone columns, the factor as their reload
    // time and the count as their capacity.
    if (auto* rack = dynamic_cast<tDroneRack*>(weapon)) {
        EXPECT_EQ(rack->GetDefaultReloadTime(), row.fDroneFactor);
        EXPECT_EQ(rack->GetCapacity(), row.fDroneCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CreatorRowTest, testing::Range(0, kWeaponCreatorCount),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             // The creator's name becomes part of the test's name, so names in the
                             // table must be unique and hold only letters, digits and underscores.
                             return std::string(WeaponCreatorRows()[static_cast<std::size_t>(info.param)].fName);
                         });

TEST(WeaponCreatorRows, TheHeavyLumenarRowKeepsFourElementsInItsRecord)
{
    const tCreatorRow& heavy = WeaponCreatorRows()[21];
    EXPECT_STREQ(heavy.fName, "tHeavyLumenar_Creator");
    // The index of the last element, hence four elements.
    EXPECT_EQ(heavy.fRecordLastElement, 3);
    // Fails when a row's creator is absent from the list in this program.
    EXPECT_EQ(AnchorWeaponCreators(), kWeaponCreatorCount);
}

}  // namespace
