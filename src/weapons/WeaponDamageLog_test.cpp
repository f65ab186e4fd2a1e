/*
 * Checks the trace through its file: the tests set the process switch, log shots or text, and then
 * look for the file or compare its whole content. The switch and the current folder belong to the
 * whole process, so the fixture restores both after a test.
 */
#include "weapons/WeaponDamageLog.h"

#include "common/ProcessSwitches.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

namespace nWeapons {
namespace {

// Runs each test in a folder of its own, the trace's current folder.
class WeaponDamageLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the change, as TearDown needs it to leave the test folder before fFolder is
        // destroyed.
        fSaved = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
    }
    void TearDown() override
    {
        nCommon::ProcessSwitches().fWeaponDamageLog = false;
        nPlatform::ChangeFolder(fSaved);
    }
    std::string Trace() const { return nPlatform::ReadFileText(fFolder / kWeaponDamageLogName); }

    nPlatform::tTestFolder fFolder;
    std::string fSaved;
};

TEST_F(WeaponDamageLogTest, WritesNothingWhileSwitchedOff)
{
    // Guards the premise: a switch left on by an earlier test would show here.
    ASSERT_FALSE(nCommon::ProcessSwitches().fWeaponDamageLog);
    LogWeaponDamage(3, 7, 12.5f, 9, "PlasmaLauncher");
    LogWeaponText("text\n");
    EXPECT_FALSE(nPlatform::NameExists(fFolder / kWeaponDamageLogName));
}

TEST_F(WeaponDamageLogTest, AppendsOneLineEachShotWhileSwitchedOn)
{
    nCommon::ProcessSwitches().fWeaponDamageLog = true;
    // 12.5 and 0.25 are exact in binary, so the six decimals expected below carry no rounding.
    LogWeaponDamage(3, 7, 12.5f, 9, "PlasmaLauncher");
    LogWeaponDamage(-1, 8, 0.25f, 0, "QXL");
    LogWeaponText("free text\n");
    EXPECT_EQ(Trace(), "PlasmaLauncher fired from # 3 at # 7 at 12.500000 ticks away and did 9 points of damage \n"
                       "QXL fired from # -1 at # 8 at 0.250000 ticks away and did 0 points of damage \n"
                       "free text\n");
}

TEST_F(WeaponDamageLogTest, AFileThatDoesNotOpenIsSkipped)
{
    nCommon::ProcessSwitches().fWeaponDamageLog = true;
    // A folder that already bears the trace's name makes the open fail; the call must then simply
    // return and leave the folder there.
    ASSERT_TRUE(nPlatform::MakeFolder(fFolder / kWeaponDamageLogName));
    LogWeaponDamage(3, 7, 1.0f, 1, "Fusion");
    EXPECT_TRUE(nPlatform::IsFolder(fFolder / kWeaponDamageLogName));
}

TEST(WeaponDamageLogSwitch, IsOffAgainAfterAReset)
{
    nCommon::ProcessSwitches().fWeaponDamageLog = true;
    nCommon::ResetProcessSwitches();
    EXPECT_FALSE(nCommon::ProcessSwitches().fWeaponDamageLog);
}

}  // namespace
}  // namespace nWeapons
