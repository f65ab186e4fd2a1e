/*
 * Runs file replacements in a test folder and looks at both the result and what is left on the
 * disk. A parameterized test takes each fault through the same steps: set up, break one thing,
 * replace, then compare the report, the old text and the list of names. The separate tests cover
 * success: content, permissions, the caller's rule for temporary names, and a writer that works by
 * file name. Listing the folder shows whether a temporary file was left behind.
 */
#include "platform/ReplaceFile.h"

#include "platform/testing/FileModeTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

using nPlatform::ReadFileText;
using nPlatform::tReplaceStep;
using tNames = std::vector<std::string>;

// Sorted because a directory iterator gives names in no fixed order, and the lists are compared
// element by element.
tNames Names(const std::string& folder)
{
    tNames names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A mode that cannot be read becomes 0 and so fails the comparisons with 0640 and 0600.
uint32_t ModeOf(const std::string& path)
{
    return nPlatform::FileMode(path).value_or(0);
}

// How a failing case goes wrong.
enum class tFault { kMissingParentFolder, kEmptyPath, kTargetIsAFolder, kWriterGivesUp, kEveryNameTaken, kNoWriter };

struct tFailureCase {
    const char* fName;
    tFault fFault;
    tReplaceStep fStep;
    int fError;
    const char* fText;  // how ReplaceFileErrorText begins
};

// Found by GoogleTest through the parameter's type; failures then show the case's name instead of
// its raw bytes.
void PrintTo(const tFailureCase& c, std::ostream* out)
{
    *out << c.fName;
}

class ReplaceFileFailureTest : public testing::TestWithParam<tFailureCase> {};

TEST_P(ReplaceFileFailureTest, NamesTheStepAndErrorAndLeavesTheOldFileAlone)
{
    const tFailureCase& c = GetParam();
    nPlatform::tTestFolder folder;
    folder.Write("settings.ini", "old text\r\n");
    // The existing file that kEveryNameTaken collides with, made before the names are listed.
    folder.Write("taken", "");
    std::filesystem::create_directory(folder / "sub");
    const tNames before = Names(folder.Path());

    std::string path = folder / "settings.ini";
    nPlatform::tReplaceOptions options;
    // The writer that works; cases that fail before or after the writing keep it.
    nPlatform::tFileWriter writer = [](const std::string& temporary) {
        std::ofstream(temporary, std::ios::binary) << "new";
        return true;
    };
    switch (c.fFault) {
    case tFault::kMissingParentFolder:
        path = folder / "missing/settings.ini";
        break;
    case tFault::kEmptyPath:
        path.clear();
        break;
    case tFault::kTargetIsAFolder:
        // The steps before the rename succeed; a file cannot be renamed over a folder, hence
        // EISDIR.
        path = folder / "sub";
        break;
    case tFault::kWriterGivesUp:
        writer = [](const std::string& temporary) {
            std::ofstream(temporary, std::ios::binary) << "half";
            // Cleared last, since the stream may have set errno and the case expects error 0, a
            // writer that gave up without a reason.
            errno = 0;
            return false;
        };
        break;
    case tFault::kEveryNameTaken:
        // Each attempt gets the same taken name, so the loop runs out of attempts and reports
        // EEXIST.
        options.fTemporaryName = [&folder](const std::string&, uint64_t) { return folder / "taken"; };
        break;
    case tFault::kNoWriter:
        writer = nullptr;
        break;
    }

    const nPlatform::tReplaceResult result = nPlatform::ReplaceFile(path, writer, options);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.Replaced());
    EXPECT_EQ(result.fStep, c.fStep);
    EXPECT_EQ(result.fError, c.fError);
    // rfind with position 0 looks only at the start: a result of 0 means the text begins with
    // fText.
    EXPECT_EQ(nPlatform::ReplaceFileErrorText().rfind(c.fText, 0), 0u) << nPlatform::ReplaceFileErrorText();
    EXPECT_NE(nPlatform::ReplaceFileErrorText().find(result.fPath), std::string::npos);
    // A failed write names the temporary file, the other cases the path given. The temporary name
    // ends in the process id and a count, so only its beginning can be compared.
    if (c.fFault == tFault::kWriterGivesUp) {
        EXPECT_EQ(result.fPath.rfind(path + ".tmp", 0), 0u) << "the temporary file: " << result.fPath;
    } else {
        EXPECT_EQ(result.fPath, path);
    }

    EXPECT_EQ(ReadFileText(folder / "settings.ini"), "old text\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "sub"));
    // Equal lists mean that the half-written temporary file is gone too.
    EXPECT_EQ(Names(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplaceFileFailureTest,
    testing::Values(tFailureCase{"MissingParentFolder", tFault::kMissingParentFolder, tReplaceStep::kCreateTemporary,
                                 ENOENT, "Could not create a temporary file for "},
                    tFailureCase{"EmptyPath", tFault::kEmptyPath, tReplaceStep::kCreateTemporary, EINVAL,
                                 "Could not create a temporary file for "},
                    tFailureCase{"NoWriter", tFault::kNoWriter, tReplaceStep::kCreateTemporary, EINVAL,
                                 "Could not create a temporary file for "},
                    tFailureCase{"EveryTemporaryNameTaken", tFault::kEveryNameTaken, tReplaceStep::kCreateTemporary,
                                 EEXIST, "Could not create a temporary file for "},
                    tFailureCase{"WriterGivesUp", tFault::kWriterGivesUp, tReplaceStep::kWrite, 0, "Could not write "},
                    tFailureCase{"TargetIsAFolder", tFault::kTargetIsAFolder, tReplaceStep::kRename, EISDIR,
                                 "Could not replace "}),
    [](const testing::TestParamInfo<tFailureCase>& info) { return std::string(info.param.fName); });

TEST(ReplaceFileTest, BytesReplaceTheFileWithTheModeKeptOrGiven)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "data.bin";
    // The length is given because the leading zero byte would otherwise end the string: 3 bytes, a
    // space and "tail" make 8.
    const std::string bytes("\0\x01\xFF tail", 8);

    // A new file: the process's default permissions.
    const uint32_t mask = nPlatform::CreationMask();
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, bytes));
    EXPECT_EQ(ReadFileText(path), bytes);
    // With a mask of 022 this is 0644.
    EXPECT_EQ(ModeOf(path), 0666u & ~mask);

    nPlatform::tScopedFileMode mode(path, 0640);
    ASSERT_TRUE(mode.mApplied());
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, "second"));
    EXPECT_EQ(ModeOf(path), 0640u);

    nPlatform::tReplaceOptions options;
    // A given mode wins over the old file's 0640.
    options.fMode = 0600;
    const nPlatform::tReplaceResult result = nPlatform::WriteFileReplacing(path, "third", options);
    EXPECT_TRUE(result);
    EXPECT_TRUE(result.Replaced());
    EXPECT_EQ(result.fStep, tReplaceStep::kNone);
    EXPECT_EQ(result.fError, 0);
    EXPECT_EQ(ReadFileText(path), "third");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Names(folder.Path()), (tNames{"data.bin"}));
}

TEST(ReplaceFileTest, TheNameRuleGivesTheTemporaryNamesAndATakenNameIsPassedOver)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "db.bin";
    folder.Write("db.bin.part0", "someone else's");
    std::vector<std::string> asked;
    std::vector<uint64_t> uniques;
    nPlatform::tReplaceOptions options;
    options.fTemporaryName = [&](const std::string& target, uint64_t unique) {
        uniques.push_back(unique);
        // asked.size() counts the earlier requests: the first name is .part0, which exists, the
        // second .part1.
        asked.push_back(target + ".part" + std::to_string(asked.size()));
        return asked.back();
    };
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, "records", options));
    EXPECT_EQ(asked, (std::vector<std::string>{path + ".part0", path + ".part1"}));
    ASSERT_EQ(uniques.size(), 2u);
    EXPECT_NE(uniques[0], uniques[1]);
    // The high half is the process id, the same for both; the low half counts on.
    EXPECT_EQ(uniques[0] >> 32, uniques[1] >> 32);
    EXPECT_EQ(ReadFileText(path), "records");
    EXPECT_EQ(ReadFileText(folder / "db.bin.part0"), "someone else's");
    EXPECT_EQ(Names(folder.Path()), (tNames{"db.bin", "db.bin.part0"}));
}

TEST(ReplaceFileTest, AWriterFillsTheTemporaryFileByItsName)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "a.ini";
    folder.Write("a.ini", "old");
    std::string seen;
    EXPECT_TRUE(nPlatform::ReplaceFile(path, [&seen](const std::string& temporary) {
        seen = temporary;
        // Empty when handed over.
        if (!ReadFileText(temporary).empty())
            return false;
        // Opens the file by name while ReplaceFile still holds its own descriptor; the same file
        // is filled, not a new one.
        std::ofstream(temporary, std::ios::binary | std::ios::trunc) << "[s]\r\nk=v\r\n";
        return true;
    }));
    EXPECT_EQ(std::filesystem::path(seen).parent_path(), std::filesystem::path(folder.Path()));
    EXPECT_EQ(ReadFileText(path), "[s]\r\nk=v\r\n");
    EXPECT_EQ(Names(folder.Path()), (tNames{"a.ini"}));
}

}  // namespace
