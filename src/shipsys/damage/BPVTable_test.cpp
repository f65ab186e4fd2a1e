/*
 * Exercises the look-up of point values against INI files in a temporary folder. SetUp points the
 * CRT file root there, so the relative path resolves inside it; the tests write a file, look up
 * keys and compare the bytes afterwards. TearDown drops the process-wide handle, or the next test
 * would inherit this one's file or failed open.
 */
#include "shipsys/damage/BPVTable.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Ini/INIFile.h"
#include "platform/testing/FolderTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

constexpr const char* kFile = "assets/specs/NEWDATA1.INI";

class BPVTable : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }
    void TearDown() override { ResetBPVTable(); }

    std::string Bytes() const
    {
        // Binary mode keeps \r\n as stored, so a changed line ending would show too.
        std::ifstream in(fFolder / kFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    nPlatform::tTestFolder fFolder;
};

}  // namespace

TEST_F(BPVTable, WithoutTheFileEveryLookUpGivesItsDefaultAndTheOpenIsTriedOnce)
{
    EXPECT_EQ(LookUpBPV("Battery", 10000), 10000);
    EXPECT_EQ(LookUpBPV("WarpPower", 40000), 40000);
    EXPECT_EQ(LookUpBPV("Marine", 1), 1);
    // Made after the first look-up: still not read.
    fFolder.Write(kFile, "[BPV]\r\nBattery=7\r\n");
    EXPECT_EQ(LookUpBPV("Battery", 10000), 10000);
    EXPECT_EQ(BPVTableOpenAttempts(), 1);
}

TEST_F(BPVTable, TheFilesKeysOverrideTheDefaultsAndTheFileStaysAsItWas)
{
    // Battery=1 under another heading shows that the search keeps to its section; the lower-case
    // heading shows that case is ignored.
    const std::string text =
        "; point values\r\n[Other]\r\nBattery=1\r\n[bpv]\r\nBattery=12345\r\nInternal Repair=-3\r\n";
    fFolder.Write(kFile, text);
    EXPECT_EQ(LookUpBPV("Battery", 10000), 12345);
    EXPECT_EQ(LookUpBPV("internal repair", 0), -3);
    EXPECT_EQ(LookUpBPV("Cargo", 5000), 5000);
    EXPECT_EQ(BPVTableOpenAttempts(), 1);
    ResetBPVTable();  // the last reference goes: a changed file would be written now
    EXPECT_EQ(Bytes(), text);
}

TEST_F(BPVTable, AFileWithoutTheSectionGivesTheDefaultsAndGainsNoSection)
{
    const std::string text = "[Weapons]\r\nFusion=1\r\n";
    fFolder.Write(kFile, text);
    EXPECT_EQ(LookUpBPV("Fusion", 26000), 26000);
    // The table's open file, shared: the look-up left it without the section.
    tINIFile* shared = OpenINIFile(kFile);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->mFindSection("BPV"), nullptr);
    // This test's own reference goes first, so that the reset drops the last one.
    shared->mRelease();
    ResetBPVTable();
    EXPECT_EQ(Bytes(), text);
}
