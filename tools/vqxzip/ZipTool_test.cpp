/*
 * Builds archives with vqxzip in a temporary folder and reads them back through the engine's own
 * archive and zip-backed file classes, so the tests check what the game would see rather than the
 * zip layout. ExpectEntries does that comparison for both folder and list input. Refused list
 * lines are checked in process through CollectEntries and again through the built program, which
 * must print the same message and leave no output file.
 */
#include "tools/vqxzip/ZipTool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolTestSupport.h"

namespace {

using nToolTest::ErrorOf;

class ZipToolTest : public ::testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fTemp.Path()); }

    // Every entry read back through the engine's archive and zip-backed file, by the
    // names given, equals the bytes given.
    void ExpectEntries(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& expected)
    {
        tZipArchive archive;
        ASSERT_TRUE(archive.mOpen(zip.c_str()));
        // With the counts equal, an entry missing from the expected list fails the test as well.
        ASSERT_EQ(archive.mGetCount(), expected.size());
        tBasicFileZipNamespace::tBasicFileZip file(&archive);
        for (const auto& [name, bytes] : expected) {
            ASSERT_TRUE(file.mOpenRead(name.c_str())) << name;
            // A loose file below the same root could answer to the same name, so this makes sure
            // that the bytes came from the archive.
            EXPECT_TRUE(file.mIsInArchive()) << name;
            std::string read(file.mSize(), '\0');
            EXPECT_EQ(file.mRead(read.data(), static_cast<uint32_t>(read.size())), bytes.size());
            EXPECT_EQ(read, bytes) << name;
        }
    }

    nPlatform::tTestFolder fTemp;
};

TEST_F(ZipToolTest, AFolderBecomesStoredEntriesReadBackByteForByte)
{
    // The length 7 keeps the bytes after the zero: "FONT", then 00, 01 and 02.
    fTemp.Write("in/assets/fonts/sans8.fnt", std::string("FONT\0\1\2", 7));
    fTemp.Write("in/Readme.TXT", "hello");
    // An empty file must still become an entry that opens and reads as zero bytes.
    fTemp.Write("in/empty", "");
    std::ostringstream out;
    ASSERT_EQ(nVqxZip::Run({fTemp / "in", fTemp / "out/a.zip"}, out), 0);
    ExpectEntries(fTemp / "out/a.zip",
                  {{"assets/fonts/sans8.fnt", std::string("FONT\0\1\2", 7)}, {"Readme.TXT", "hello"}, {"empty", ""}});
    // The dump lists what the engine reads, in its order.
    EXPECT_EQ(nVqxZip::Dump(fTemp / "out/a.zip"),
              "assets/fonts/sans8.fnt\t7\tcrc 10000934\nempty\t0\tcrc 00000000\nreadme.txt\t5\tcrc 3610A686\n");
}

TEST_F(ZipToolTest, AListKeepsTheNamesAsTheGameSpellsThem)
{
    // The first name is found below the list's folder, '\\' and letter case resolved.
    fTemp.Write("sounds/beep.wav", "RIFF-beep");
    fTemp.Write("src/other.bin", "other");
    // The first entry has no source, so its own name must find sounds/beep.wav. The last line ends
    // in CR LF; a CR left on the source would make the file impossible to find.
    fTemp.Write("list.txt", "# the game's names\nSounds\\Beep.WAV\n\nData\\Other.BIN\tsrc/other.bin\r\n");
    std::ostringstream out;
    ASSERT_EQ(nVqxZip::Run({fTemp / "list.txt", fTemp / "b.zip"}, out), 0);
    const std::string bytes = nPlatform::ReadFileText(fTemp / "b.zip");
    // The raw bytes are searched because the archive reader shows folded names, which would hide a
    // change of case or separator.
    EXPECT_NE(bytes.find("Sounds\\Beep.WAV"), std::string::npos);
    EXPECT_NE(bytes.find("Data\\Other.BIN"), std::string::npos);
    // With the loose file gone, "Sounds\Beep.WAV" can be read from the archive alone.
    std::filesystem::remove_all(fTemp / "sounds");
    // One name is looked up as written and the other in lower case with '/', so both forms must
    // reach their entries.
    ExpectEntries(fTemp / "b.zip", {{"Sounds\\Beep.WAV", "RIFF-beep"}, {"data/other.bin", "other"}});
}

TEST_F(ZipToolTest, TheSameInputGivesTheSameBytes)
{
    fTemp.Write("in/b/z.txt", "zz");
    fTemp.Write("in/a.txt", "a");
    std::ostringstream out;
    ASSERT_EQ(nVqxZip::Run({fTemp / "in", fTemp / "one.zip"}, out), 0);
    // Only the modification time changes between the two runs, moved back by two days; equal
    // archives show that file times do not get into the output.
    std::filesystem::last_write_time(fTemp / "in/a.txt", std::filesystem::file_time_type::clock::now() -
                                                             std::chrono::hours(48));
    ASSERT_EQ(nVqxZip::Run({fTemp / "in", fTemp / "two.zip"}, out), 0);
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fTemp / "one.zip"), nPlatform::ReadFileAsBytes(fTemp / "two.zip"));
}

// fList is the bad line with its line end, and fError the message without the "file:3: " that the
// test puts before it.
struct tBadList {
    const char* fName;
    const char* fList;
    const char* fError;
};

// GoogleTest calls this to describe a parameter in its reports; it must stay in the same namespace
// as tBadList to be found.
void PrintTo(const tBadList& c, std::ostream* out)
{
    *out << c.fName;
}

// The parameter interface is added to the existing fixture because TestWithParam would bring in a
// second ::testing::Test base.
class ZipToolBadLine : public ZipToolTest, public ::testing::WithParamInterface<tBadList> {};

// A malformed line is named with its file and line; the program exits non-zero and
// leaves no output file.
TEST_P(ZipToolBadLine, IsLocatedAndLeavesNoOutput)
{
    // This file serves the good first line and is also the source of several bad lines, so those
    // fail for their name and not for a missing file.
    fTemp.Write("ok.txt", "ok");
    fTemp.Write("list.txt", std::string("ok.txt\n# comment\n") + GetParam().fList);
    const std::string list = fTemp / "list.txt";
    // The message is kept so that the program's output can be compared with it whole, not just
    // searched for a part.
    const std::string error = ErrorOf([&] { nVqxZip::CollectEntries(list); });
    EXPECT_EQ(error, list + ":3: " + GetParam().fError);
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_VQXZIP, {list, fTemp / "out.zip"});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_EQ(run.fOutput, "vqxzip: " + error + "\n");
    EXPECT_FALSE(std::filesystem::exists(fTemp / "out.zip"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ZipToolBadLine,
    ::testing::Values(tBadList{"MissingFile", "gone.txt\n", "no file \"gone.txt\" for entry \"gone.txt\""},
                      tBadList{"Absolute", "/etc/passwd\n", "entry name \"/etc/passwd\" is not relative"},
                      tBadList{"DriveLetter", "C:\\x\tok.txt\n", "entry name \"C:\\x\" is not relative"},
                      tBadList{"DotDot", "a\\..\\b\tok.txt\n",
                               "entry name \"a\\..\\b\" has an empty, \".\" or \"..\" component"},
                      tBadList{"FoldsOntoAnother", "OK.TXT\tok.txt\n",
                               "entry name \"OK.TXT\" is the same to the engine as \"ok.txt\""},
                      tBadList{"EmptySource", "x\t\n", "expected \"name\" or \"name<TAB>source\""},
                      tBadList{"EmptyName", "\tok.txt\n", "empty entry name"}),
    [](const ::testing::TestParamInfo<tBadList>& info) { return std::string(info.param.fName); });

TEST_F(ZipToolTest, UsageAndUnreadableArchivesFail)
{
    EXPECT_EQ(nToolTest::RunProgram(QV_VQXZIP, {}).fExitCode, 2);
    fTemp.Write("junk.zip", "not a zip");
    // A dump of something that is no zip is a failure with exit code 1, while a call without
    // arguments is a usage error with 2.
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_VQXZIP, {"--dump", fTemp / "junk.zip"});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_NE(run.fOutput.find("not a readable zip archive"), std::string::npos);
}

}  // namespace
