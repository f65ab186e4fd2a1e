/*
 * Runs the database's whole-file writes, copies and one-byte rewrites against real files in a test
 * folder that each test makes for itself. Contents are read back and the folder is listed after a
 * write, so that a temporary file left behind would show. Failures are judged by the message,
 * which ThrownText turns into a string, and by what is left on disk.
 */
#include "common/Database/AtomicFile.h"

#include "common/Debug/Exception.h"
#include "platform/testing/FileModeTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nDatabase::tFileBytes;

// The message of the exception that call throws; empty when it throws none.
template <class tCall>
std::string ThrownText(tCall call)
{
    // An exception of another type is not caught here and fails the test by itself.
    try {
        call();
    } catch (const nException::tBaseException& error) {
        return error.what();
    }
    return {};
}

TEST(AtomicFileTest, AWriteReplacesTheWholeFileWithModeSixFourFourAndNothingBeside)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "db.bin";
    folder.Write("db.bin", "old contents");
    // A mode other than 0644, so that the check below shows the write sets the mode and does not
    // keep the old one.
    nPlatform::tScopedFileMode mode(path, 0600);
    ASSERT_TRUE(mode.mApplied());
    // Shorter than the 12 old bytes, so a tail left from them would show; the 0 and the 0xFF would
    // expose any handling as text.
    const tFileBytes bytes{0, 1, 2, 0xFF};
    nDatabase::WriteFileAtomically(path, bytes);

    tFileBytes read;
    EXPECT_TRUE(nDatabase::ReadWholeFile(path, read));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(nPlatform::FileMode(path), 0644u);
    // Has to run before the copy, which adds a second name to the folder.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename(), "db.bin");

    nDatabase::CopyFileAtomically(path, folder / "copy.bin");
    EXPECT_TRUE(nDatabase::ReadWholeFile(folder / "copy.bin", read));
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(nDatabase::ReadWholeFile(folder / "none.bin", read));
    // The vector still held the bytes of the copy, so a missing file also empties it.
    EXPECT_TRUE(read.empty());
}

TEST(AtomicFileTest, InAFolderBeingBuiltNewFilesAreWrittenWholeAndTheRestReplacedAsUsual)
{
    nPlatform::tTestFolder folder;
    folder.Write("built/old.bin", "a longer old text");
    const std::string built = folder / "built";
    const tFileBytes bytes{7, 8, 9};
    {
        // The scope ends the direct writes before the results are examined.
        nDatabase::tFreshFolderWrites fresh(built);
        nDatabase::WriteFileAtomically(built + "/new.bin", bytes);
        nDatabase::WriteFileAtomically(built + "/old.bin", bytes);     // exists: replaced whole
        nDatabase::WriteFileAtomically(folder / "beside.bin", bytes);  // another folder
        EXPECT_NO_THROW(fresh.Finish());
    }
    for (const char* name : {"built/new.bin", "built/old.bin", "beside.bin"}) {
        tFileBytes read;
        EXPECT_TRUE(nDatabase::ReadWholeFile(folder / name, read)) << name;
        EXPECT_EQ(read, bytes) << name;
        EXPECT_EQ(nPlatform::FileMode(folder / name), 0644u) << name;
    }
    std::size_t names = 0;
    // Anything but a regular file counts 100, so a sum of 2 can only be the two files.
    for (const auto& entry : fs::directory_iterator(built))
        names += entry.is_regular_file() ? 1 : 100;
    EXPECT_EQ(names, 2u);

    // Naming a missing folder is accepted by the constructor; the failure comes from Finish.
    nDatabase::tFreshFolderWrites gone(folder / "missing");
    EXPECT_NE(ThrownText([&] { gone.Finish(); }).find("Could not flush the folder"), std::string::npos);
}

TEST(AtomicFileTest, TemporaryNamesAreTheMarkerAndSixCharacters)
{
    EXPECT_TRUE(nDatabase::IsTemporaryFileName("db.bin.qvtmp.a1B2c3"));
    // Five characters after the marker are too few, and the seven below too many.
    EXPECT_FALSE(nDatabase::IsTemporaryFileName("db.bin.qvtmp.a1B2c"));
    EXPECT_FALSE(nDatabase::IsTemporaryFileName("db.bin.qvtmp.a1B2c3d"));
    EXPECT_FALSE(nDatabase::IsTemporaryFileName("db.bin"));
}

struct tFailureCase {
    const char* fName;
    const char* fTarget;   // under the test folder; "sub" is a folder, "db.bin" a file
    const char* fMessage;  // how the exception's text begins, before the folder's path
};

// Makes the test framework print a case by its name instead of its raw bytes.
void PrintTo(const tFailureCase& c, std::ostream* out)
{
    *out << c.fName;
}

class AtomicFileFailureTest : public testing::TestWithParam<tFailureCase> {};

TEST_P(AtomicFileFailureTest, AFailureThrowsTheStepThePathAndTheReason)
{
    const tFailureCase& c = GetParam();
    nPlatform::tTestFolder folder;
    folder.Write("db.bin", "old contents");
    fs::create_directory(folder / "sub");
    const std::string target = folder / c.fTarget;
    const std::string text = ThrownText([&] { nDatabase::WriteFileAtomically(target, std::string_view("new")); });
    // Searching backwards from position 0 tests the beginning only; the system's reason after the
    // colon is left open.
    EXPECT_EQ(text.rfind(std::string(c.fMessage) + " " + target + ": ", 0), 0u) << text;
    EXPECT_EQ(nPlatform::ReadFileText(folder / "db.bin"), "old contents");
    std::size_t names = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_FALSE(nDatabase::IsTemporaryFileName(entry.path().filename().string())) << entry.path();
        ++names;
    }
    // Just db.bin and sub: the missing folder was not made on the way.
    EXPECT_EQ(names, 2u);
}

// The first case fails before a temporary file exists, the second when it is to take the target's
// place, so there it must be removed again.
INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFailureTest,
    testing::Values(tFailureCase{"MissingFolder", "missing/db.bin", "Could not create a temporary file for"},
                    tFailureCase{"TargetIsAFolder", "sub", "Could not replace"}),
    [](const testing::TestParamInfo<tFailureCase>& info) { return std::string(info.param.fName); });

TEST(AtomicFileTest, ReadsOfWhatIsNoFileThrowAndInPlaceWritesCheckTheWordFirst)
{
    nPlatform::tTestFolder folder;
    tFileBytes bytes;
    EXPECT_EQ(ThrownText([&] { nDatabase::ReadWholeFile(folder.Path(), bytes); }),
              "Not a regular file: " + folder.Path() + ": Invalid argument");

    const std::string path = folder / "db.bin";
    nDatabase::WriteFileAtomically(path, tFileBytes{9, 0x10, 0x20, 0x30, 0x40, 9});
    // The bytes 10 20 30 40 from offset 1 form 0x40302010; index 3 is offset 4, where 0x40 becomes
    // 0xC0.
    nDatabase::WriteByteInPlace(path, 1, 0x40302010u, 3, 0xC0);
    EXPECT_TRUE(nDatabase::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, (tFileBytes{9, 0x10, 0x20, 0x30, 0xC0, 9}));

    // The word is now 0xC0302010, so the same expectation is refused.
    const std::string refused = ThrownText([&] { nDatabase::WriteByteInPlace(path, 1, 0x40302010u, 3, 0x00); });
    EXPECT_EQ(refused, "The file " + path + " does not hold the expected entry at offset 1; it was left unchanged");
    // The file has six bytes, so only two can be read from offset 4.
    EXPECT_FALSE(ThrownText([&] { nDatabase::WriteByteInPlace(path, 4, 0, 0, 1); }).empty()) << "past the end";
    EXPECT_EQ(ThrownText([&] {
                  nDatabase::WriteByteInPlace(folder / "none.bin", 0, 0, 0, 1);
              }).rfind("Could not open " + folder / "none.bin" + ": ", 0),
              0u);
    EXPECT_TRUE(nDatabase::ReadWholeFile(path, bytes));
    // The refused calls would have written 0x00 or 1, so the unchanged bytes show that the check
    // comes first.
    EXPECT_EQ(bytes, (tFileBytes{9, 0x10, 0x20, 0x30, 0xC0, 9}));
    // Opening for an in-place write does not create the file.
    EXPECT_FALSE(fs::exists(folder / "none.bin"));
}

}  // namespace
