/*
 * Checks name resolution against a real folder tree that the fixture writes anew for each of its
 * tests, with names that differ in case from the ones asked for. Expected results are mostly
 * spelled relative to the tree and joined to its path, so the place of the tree does not matter.
 */
#include "platform/FileNames.h"

#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using nPlatform::ResolveFileName;
using nPlatform::tTestFolder;

TEST(FileNames, ToSlashesTurnsEveryBackslash)
{
    EXPECT_EQ(nPlatform::ToSlashes("Assets\\Sounds\\beep.wav"), "Assets/Sounds/beep.wav");
    // Two backslashes in a row give two slashes: empty components are not folded here.
    EXPECT_EQ(nPlatform::ToSlashes("a/b\\\\c"), "a/b//c");
    EXPECT_EQ(nPlatform::ToSlashes(""), "");
}

class FileNamesTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        fTree.Write("sounds/beep.wav", "b");
        fTree.Write("Assets/Art/Ship.tga", "s");
        fTree.Write("assets2/x.txt", "x");
        fTree.Write("Mixed/readme.TXT", "r");
        // Differs from the file above only in case, so the tests need a file system that keeps
        // both. "R" sorts before "r", which makes this one the smallest name when neither spelling
        // is exact.
        fTree.Write("Mixed/README.txt", "R");
    }
    tTestFolder fTree;
};

TEST_F(FileNamesTree, ResolvesEachComponentCaseInsensitively)
{
    struct tCase {
        const char* fName;
        const char* fResolved;  // relative to the tree
    };
    for (tCase c : {
             tCase{"Sounds\\Beep.WAV", "sounds/beep.wav"}, tCase{"sounds/beep.wav", "sounds/beep.wav"},
             tCase{"ASSETS\\art\\SHIP.TGA", "Assets/Art/Ship.tga"},
             tCase{"assets/Art/./../Art/ship.tga", "Assets/Art/Ship.tga"},
             tCase{"Assets\\Missing\\Ship.TGA", "Assets/Missing/Ship.TGA"},  // kept from the miss on
             tCase{"sounds\\NEW.wav", "sounds/NEW.wav"}, tCase{"Sounds\\", "sounds"},
             tCase{"Mixed\\ReadMe.txt", "Mixed/README.txt"},  // several: the smallest name
             tCase{"Mixed\\readme.TXT", "Mixed/readme.TXT"},  // the exact name wins
         }) {
        EXPECT_EQ(ResolveFileName(c.fName, fTree.Path()), fTree / c.fResolved) << c.fName;
    }
}

TEST_F(FileNamesTree, AbsoluteNamesIgnoreTheBase)
{
    std::string absolute = fTree / "SOUNDS/Beep.wav";
    EXPECT_EQ(ResolveFileName(absolute, "/nowhere"), fTree / "sounds/beep.wav");
    EXPECT_EQ(ResolveFileName(fTree.Path() + "\\Sounds\\BEEP.wav"), fTree / "sounds/beep.wav");
}

TEST_F(FileNamesTree, RelativeNamesWithoutBaseUseTheCurrentFolder)
{
    // The current folder belongs to the whole process. A failed EXPECT does not stop the test, so
    // the line that puts the old folder back is still reached.
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(fTree.Path());
    EXPECT_EQ(ResolveFileName("Sounds\\Beep.WAV"), "sounds/beep.wav");
    EXPECT_EQ(ResolveFileName(".\\ASSETS\\art"), "Assets/Art");
    EXPECT_EQ(ResolveFileName(""), ".");
    EXPECT_EQ(ResolveFileName("..\\x"), "../x");
    std::filesystem::current_path(old);
}

TEST_F(FileNamesTree, DotDotAboveARelativeBaseStays)
{
    // The first ".." uses up "b"; the second has nothing left to remove and stays in front, so
    // "b/../../a" becomes "../a".
    EXPECT_EQ(ResolveFileName("..\\..\\a", "b"), "../a");
}

}  // namespace
