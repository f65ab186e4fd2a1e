// The client's checksum list over a real folder tree: what it lists, its keys and order,
// its values and its bytes.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerificationFiles.h"

#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace nVerificationFilesTest {

namespace fs = std::filesystem;
using tCRCs = std::map<std::string, uint32_t>;

// Computes an expected value from text in memory, with the list's own start value, so that the
// tests do not lean on the file reading they check.
uint32_t CRCOf(const std::string& text)
{
    return tCRC32().Update(tVerification::kCRCStart, text.data(), static_cast<int32_t>(text.size()));
}

// An installation: the program, two scripts, an empty one, a folder named like a
// script, a text that is no script and the two tables, under the folder spellings given.
struct tTree {
    explicit tTree(const std::string& scripts = "Assets/Scripts", const std::string& specs = "Assets/specs")
    {
        fFolder.Write("quorvane2", "program bytes");
        fFolder.Write(scripts + "/A.SCR", "alpha");
        fFolder.Write(scripts + "/b.scr", "bravo");
        fFolder.Write(scripts + "/empty.scr", "");
        fFolder.Write(scripts + "/notes.txt", "not a script");
        // The folder's name fits "*.scr", so only the folder check keeps it out. The script two
        // levels down shows that the listing does not descend.
        fs::create_directories(fFolder / (scripts + "/folder.scr/inner"));
        fFolder.Write(scripts + "/folder.scr/inner/c.scr", "deeper");
        fFolder.Write(specs + "/ftrlist.txt", "fighters");
        fFolder.Write(specs + "/shiplist.txt", "ships");
        fFolder.Write(specs + "/other.txt", "other");
    }
    std::string Program() const { return fFolder / "quorvane2"; }
    nPlatform::tTestFolder fFolder;
};

// Five of the tree's nine files are expected. The empty script, the notes, the nested script and
// the other table are left out, and "A.SCR" appears under its lowered key.
const tCRCs kShipped = {{"a.scr", CRCOf("alpha")},
                        {"b.scr", CRCOf("bravo")},
                        {"ftrlist.txt", CRCOf("fighters")},
                        {"quorvane2", CRCOf("program bytes")},
                        {"shiplist.txt", CRCOf("ships")}};

TEST(VerificationFiles, TheShippedTreeListsTheProgramTheScriptsAndTheTwoTablesByLoweredName)
{
    const tTree tree;
    const tVerification list = nVerification::ClientFileList(tree.Program());
    EXPECT_EQ(list.GetFileCRCs(), kShipped);
}

TEST(VerificationFiles, FoldersAndNamesAreMatchedWhateverTheirCase)
{
    const tTree tree("assets/SCRIPTS", "assets/SPECS");
    // The table is replaced by one with an upper-case name and the same text, so both key and CRC
    // must still equal the shipped ones.
    tree.fFolder.Write("assets/SPECS/SHIPLIST.TXT", "ships");
    fs::remove(tree.fFolder / "assets/SPECS/shiplist.txt");
    EXPECT_EQ(nVerification::ClientFileList(tree.Program()).GetFileCRCs(), kShipped);
}

TEST(VerificationFiles, TheProgramIsListedWhateverItsSizeAndAFileNotReadIsZero)
{
    const tTree tree;
    tree.fFolder.Write("quorvane2", "");
    // With no bytes to process the CRC stays at its start value, which keeps an empty program
    // distinct from an unreadable one, listed as 0.
    EXPECT_EQ(nVerification::ClientFileList(tree.Program()).GetFileCRCs().at("quorvane2"), 0xFFFFFFFFu);
    // The missing program lies in the same folder as the real one, so the four scripts and tables
    // are still found. With "gone" in place of "quorvane2" the size is five again.
    const tVerification missing = nVerification::ClientFileList(tree.fFolder / "gone");
    EXPECT_EQ(missing.GetFileCRCs().at("gone"), 0u);
    EXPECT_EQ(missing.GetFileCRCs().size(), kShipped.size());
}

TEST(VerificationFiles, MissingFoldersAddNothingAndTheLaterOfOneKeyWins)
{
    nPlatform::tTestFolder folder;
    folder.Write("bin/game", "program");
    // Neither asset folder exists yet, so each AddMatches call returns before it touches the list
    // and only the program is left.
    EXPECT_EQ(nVerification::ClientFileList(folder / "bin/game").GetFileCRCs(), (tCRCs{{"game", CRCOf("program")}}));

    // Upper-case letters sort before lower-case ones in byte order, so "A.SCR" is added first and
    // "a.scr" then overwrites the shared key with the CRC of "lower".
    folder.Write("bin/Assets/Scripts/A.SCR", "upper");
    folder.Write("bin/Assets/Scripts/a.scr", "lower");
    EXPECT_EQ(nVerification::ClientFileList(folder / "bin/game").GetFileCRCs(),
              (tCRCs{{"a.scr", CRCOf("lower")}, {"game", CRCOf("program")}}));
}

TEST(VerificationFiles, PatternsTakeNamesCaseBlind)
{
    // The rows cover the edges of the suffix test: ".scr" is the ending and nothing more and is
    // taken, "scr" is one character too short, and "a.scr.txt" has the ending in the middle. A
    // pattern without a star must match the whole name, so "ftrlist.txt2" is refused.
    const struct {
        const char* fPattern;
        const char* fName;
        bool fTaken;
    } kCases[] = {
        {"*.scr", "A.SCR", true},
        {"*.scr", "b.scr", true},
        {"*.scr", ".scr", true},
        {"*.scr", "a.scr.txt", false},
        {"*.scr", "scr", false},
        {"ftrlist.txt", "FtrList.TXT", true},
        {"ftrlist.txt", "ftrlist.txt2", false},
        {"*.*", "any", true},
        {"*", "x.y", true},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(nVerification::PatternTakes(c.fPattern, c.fName), c.fTaken) << c.fPattern << " " << c.fName;
}

TEST(VerificationFiles, TheListsBodyIsACountAndEachKeyWithItsCRCInByteOrder)
{
    nPlatform::tTestFolder folder;
    folder.Write("p", "");
    // The digits 1 to 9 are the customary check input for CRC algorithms, and 0x0376E6E7 is the
    // known CRC-32/MPEG-2 result for them. This pins the algorithm itself, which CRCOf cannot do
    // because it uses the same class.
    folder.Write("Assets/specs/shiplist.txt", "123456789");
    const tVerification list = nVerification::ClientFileList(folder / "p");
    EXPECT_EQ(list.GetFileCRCs().at("shiplist.txt"), 0x0376E6E7u);
    // Two entries follow the count: "p" with length 1 and the start value, as the file is empty,
    // then "shiplist.txt" with length 12 (0C) and its CRC low byte first, E7E67603.
    EXPECT_EQ(nStreamTest::Written(list, 0),
              nRecordTest::Hex("02000000 | 01000000 70 FFFFFFFF | 0C000000 736869706C6973742E747874 E7E67603"));
}

}  // namespace nVerificationFilesTest
