// The Lumenar creators: the codes they answer, the banks they build, and the point
// values of the kinds from the point-value file.
#include "weapons/LumenarCreators.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/LumenarBank.h"
#include "weapons/WeaponFactory.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One row of expected settings. The last two values are per box, and a bank is one box.
struct tCreatorCase {
    const char* fName;
    const char* fCode;
    int32_t fWeaponType;
    int32_t fBanks;
    int32_t fKind;
    int32_t fPriority;
    int32_t fImportance;
    int32_t fCostPerBox;
    int32_t fPointsPerBox;
};

class LumenarCreator : public testing::TestWithParam<tCreatorCase> {
protected:
    // Searches by name because Qv1, Qv2 and Qv3 each belong to two creators, and a search by code
    // would reach only one of them.
    const tWeaponCreator* Named(const char* name) const
    {
        for (const tWeaponCreator* creator = tWeaponCreator::First(); creator != nullptr; creator = creator->GetNext())
            if (std::string(creator->GetName()) == name)
                return creator;
        // The test checks for null before using the creator, so a misspelt name fails cleanly.
        return nullptr;
    }

    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
};

// Compares every setting a creator passes on. Health and points grow with the banks: the heavy row
// has 4, so 4 * 128 = 512 health and 4 * 33920 = 135680 points.
TEST_P(LumenarCreator, BuildsABankOfItsRow)
{
    const tCreatorCase& c = GetParam();
    const tWeaponCreator* creator = Named(c.fName);
    ASSERT_NE(creator, nullptr);
    EXPECT_STREQ(creator->GetSpecCode(), c.fCode);
    // Create returns the base type, so the cast also proves which class was built.
    auto* bank = dynamic_cast<tLumenarBank*>(creator->Create(&fSet, 3));
    ASSERT_NE(bank, nullptr);
    fSet.Add(bank);
    EXPECT_EQ(bank->GetWeaponType(), c.fWeaponType);
    EXPECT_EQ(bank->GetVariant(), 0);
    EXPECT_EQ(bank->GetNumberOfBanks(), c.fBanks);
    EXPECT_EQ(bank->GetMaxHealth(), c.fBanks * 128);
    EXPECT_EQ(bank->GetKind(), c.fKind);
    EXPECT_EQ(bank->GetPowerPriority(), c.fPriority);
    EXPECT_EQ(bank->GetRepairImportance(), c.fImportance);
    EXPECT_EQ(bank->GetRepairCostPerBox(), c.fCostPerBox);
    EXPECT_EQ(bank->GetTotalBPV(), c.fBanks * c.fPointsPerBox);
    // Create was given 3 shots, yet the bank reports -1: the count has no effect on it.
    EXPECT_EQ(bank->GetShotsLeft(), -1);
}

// Creators that share a code agree in all but the banks: tHeavyLumenar_Creator builds 4 where
// tQv1_Creator builds 1.
INSTANTIATE_TEST_SUITE_P(
    Variants, LumenarCreator,
    testing::Values(tCreatorCase{"tQv1_Creator", "Qv1", 6, 1, 33, 50, 68, 5, 33920},
                    tCreatorCase{"tQv2_Creator", "Qv2", 7, 1, 34, 50, 30, 4, 21370},
                    tCreatorCase{"tQv3_Creator", "Qv3", 8, 1, 35, 55, 12, 2, 10000},
                    tCreatorCase{"tQvG_Creator", "QvG", 10, 1, 36, 60, 70, 6, 40000},
                    tCreatorCase{"tXtraHeavyLumenar_Creator", "Qv4", 9, 1, 37, 50, 250, 10, 130600},
                    tCreatorCase{"tHeavyLumenar_Creator", "Qv1", 6, 4, 33, 50, 68, 5, 33920},
                    tCreatorCase{"tMediumLumenar_Creator", "Qv2", 7, 1, 34, 50, 30, 4, 21370},
                    tCreatorCase{"tLightLumenar_Creator", "Qv3", 8, 1, 35, 55, 12, 2, 10000}),
    [](const testing::TestParamInfo<tCreatorCase>& info) { return std::string(info.param.fName); });

// Find must give the later creator for each shared code. The lower-case "qvg" shows that codes
// match without regard to case.
TEST(LumenarCreators, TheLaterRowsAnswerTheSharedCodesAndTheAnchorHoldsAllEight)
{
    EXPECT_EQ(LumenarCreatorAnchor(), 8);
    EXPECT_STREQ(tWeaponCreator::Find("Qv1")->GetName(), "tQv1_Creator");
    EXPECT_STREQ(tWeaponCreator::Find("Qv2")->GetName(), "tQv2_Creator");
    EXPECT_STREQ(tWeaponCreator::Find("Qv3")->GetName(), "tQv3_Creator");
    EXPECT_STREQ(tWeaponCreator::Find("Qv4")->GetName(), "tXtraHeavyLumenar_Creator");
    EXPECT_STREQ(tWeaponCreator::Find("qvg")->GetName(), "tQvG_Creator");
}

// The creator of Qv3 builds one bank, so the 3 banks here come from the factory's argument. The
// bank starts in mode 12, as the light kind does.
TEST(LumenarCreators, TheFactorySetsTheBanksOfTheMount)
{
    nShipSysTest::tFakeShipServices services;
    tTestShipSystems set{services};
    auto* bank = dynamic_cast<tLumenarBank*>(tWeaponMgr::CreateWeapon(&set, "Qv3", 3, 8, 60, -1));
    ASSERT_NE(bank, nullptr);
    set.Add(bank);
    EXPECT_EQ(bank->GetNumberOfBanks(), 3);
    EXPECT_EQ(bank->GetWorkingElements(), 3);
    EXPECT_EQ(bank->GetMode(), 12);
    EXPECT_EQ(bank->GetMountID(), 60);
}

// Points the file root at a test folder, so the point values come from a file the test writes
// itself.
class LumenarPointValues : public testing::Test {
protected:
    void SetUp() override
    {
        fSavedRoot = GetCRTFileRoot();
        SetCRTFileRootForTesting(fFolder.Path());
    }
    void TearDown() override
    {
        // Resets the table so that values read from the test's file do not reach later tests.
        ResetBPVTable();
        SetCRTFileRootForTesting(fSavedRoot);
    }

    nPlatform::tTestFolder fFolder;
    std::string fSavedRoot;
};

// Types 6 to 10 answer to the keys Lumenar1 to LumenarG in that order. The values 11 to 15 all
// differ, so a mixed-up key shows.
TEST_F(LumenarPointValues, EachKindReadsItsKeyOfTheFile)
{
    // Written before the first bank is asked for its points, since that is when the values are
    // needed.
    fFolder.Write("assets/specs/NEWDATA1.INI",
                  "[BPV]\r\nLumenar1=11\r\nLumenar2=12\r\nLumenar3=13\r\nLumenar4=14\r\nLumenarG=15\r\n");
    nShipSysTest::tFakeShipServices services;
    tTestShipSystems set{services};
    int32_t expected = 11;
    for (int32_t type : {6, 7, 8, 9, 10}) {
        // A last element of 0 means one bank, so the total equals the value in the file.
        auto* bank = set.Add(new tLumenarBank(&set, tBaseWeapon::tSpecRecord{type, 0, 0}));
        EXPECT_EQ(bank->GetTotalBPV(), expected++) << type;
    }
}

}  // namespace
