/*
 * Checks how the sound archive's directory opens, searches and fails, using small archives built
 * in memory and written to a temporary folder. The fixture makes that folder the C runtime file
 * root, so the bare names given to mOpen resolve there. Throws() turns the directory's exception
 * into a bool, so a test can carry on and inspect the table that a failed open leaves behind.
 */
#include "Vantor/Base/File/SoundZipDirectory.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nTestFiles::Bytes;

class SoundZipDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fTemp.Path()); }
    nPlatform::tTestFolder fTemp;
};

// Opens and reports whether the open threw.
bool Throws(tSoundZipDirectory& directory, const char* name)
{
    try {
        directory.mOpen(name);
        return false;
    } catch (bool value) {
        // The directory throws a plain bool whose value has to be false; an exception of another
        // type would escape this handler and fail the test.
        EXPECT_FALSE(value);
        return true;
    }
}

TEST_F(SoundZipDirectoryTest, FindsEntriesWithoutCaseOrBackslashes)
{
    // One entry is stored folded and looked up in mixed case with a backslash, the other the
    // reverse, so stored and requested names both have to be folded.
    nTestFiles::WriteBytes(fTemp / "sounds.zip", nTestFiles::BuildZip({{"sounds/beep.wav", Bytes("beep"), 0, -1},
                                                                       {"Voice\\Hail.WAV", Bytes("hail"), 0, -1}}));
    tSoundZipDirectory directory;
    EXPECT_EQ(directory.mFind("sounds/beep.wav"), nullptr);  // never opened
    EXPECT_FALSE(Throws(directory, "sounds.zip"));
    EXPECT_TRUE(directory.mIsOpen());
    ASSERT_EQ(directory.mGetCount(), 2u);
    const tZipEntry* beep = directory.mFind("Sounds\\Beep.WAV");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->fName, "sounds/beep.wav");
    EXPECT_NE(directory.mFind("voice/hail.wav"), nullptr);
    directory.mClose();
    EXPECT_FALSE(directory.mIsOpen());
    EXPECT_EQ(directory.mFind("sounds/beep.wav"), nullptr);
}

TEST_F(SoundZipDirectoryTest, AFailedOpenThrowsAndLeavesASearchableTable)
{
    // The third entry's central header is damaged: the two before it stay, sorted.
    nTestFiles::tZipLayout layout;
    std::vector<uint8_t> bytes = nTestFiles::BuildZip(
        {{"zeta.wav", Bytes("z"), 0, -1}, {"Alpha.wav", Bytes("a"), 0, -1}, {"mid.wav", Bytes("m"), 0, -1}}, {},
        &layout);
    // Breaks the first byte of the third header's signature, so reading stops with two entries in
    // the table.
    bytes[layout.fCentralHeaders[2]] = 'X';
    nTestFiles::WriteBytes(fTemp / "damaged.zip", bytes);

    tSoundZipDirectory directory;
    EXPECT_TRUE(Throws(directory, "damaged.zip"));
    EXPECT_FALSE(directory.mIsOpen());
    ASSERT_EQ(directory.mGetCount(), 2u);
    // zeta.wav was stored first, so finding alpha.wav at index 0 shows that the partial table was
    // folded and sorted although the open failed.
    EXPECT_EQ(directory.mGetEntry(0)->fName, "alpha.wav");
    EXPECT_EQ(directory.mGetEntry(1)->fName, "zeta.wav");
    EXPECT_NE(directory.mFind("ALPHA.WAV"), nullptr);
    EXPECT_NE(directory.mFind("zeta.wav"), nullptr);
    EXPECT_EQ(directory.mFind("mid.wav"), nullptr);

    tSoundZipDirectory missing;
    EXPECT_TRUE(Throws(missing, "missing.zip"));
    EXPECT_EQ(missing.mGetCount(), 0u);
    EXPECT_EQ(missing.mFind("a.wav"), nullptr);
    // No name: the default archive, which does not exist here.
    EXPECT_TRUE(Throws(missing, nullptr));
    // The name is recorded even though the open failed.
    EXPECT_STREQ(missing.mGetName(), tSoundZipDirectory::kDefaultArchive);
}

TEST_F(SoundZipDirectoryTest, AtMostEightSearchNames)
{
    tSoundZipDirectory directory;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(directory.mAddSearchName(tString(("dir" + std::to_string(i)).c_str())));
    // A full list refuses the ninth name and keeps the eight it has, index 7 being the last.
    EXPECT_FALSE(directory.mAddSearchName(tString("ninth")));
    ASSERT_EQ(directory.mGetSearchNameCount(), 8);
    EXPECT_TRUE(directory.mGetSearchName(7) == tString("dir7"));
}

}  // namespace
