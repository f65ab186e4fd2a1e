/*
 * Checks line reading and joining against exact bytes, and the replacing of whole files through
 * ReplaceFile and WriteFileReplacing. Each test works in a folder object of its own. The replacing
 * tests look at two things after the call: the content of the target, and the list of names in its
 * folder, which would show a temporary file left behind. The failure cases start from a known old
 * text and expect it back unchanged.
 */
#include "platform/TextFile.h"

#include "platform/ReplaceFile.h"
#include "platform/testing/FileModeTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/ResourceLimitTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using nPlatform::ReadFileText;
using nPlatform::tCarriageReturn;

// The names in the folder; a left-over temporary file shows here.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

using tLines = std::vector<std::string>;

TEST(TextFileTest, ReadsLinesWithEitherLineEnd)
{
    nPlatform::tTestFolder folder;
    folder.Write("a.ini", "one\r\ntwo\n\r\nlast\r");
    // The four pieces between line feeds are "one\r", "two", "\r" and "last\r". Dropping the
    // returns makes the third an empty line, which still counts, and also shortens the last one,
    // although no line feed follows it.
    EXPECT_EQ(nPlatform::ReadLines(folder / "a.ini"), (tLines{"one", "two", "", "last"}));
    EXPECT_EQ(nPlatform::ReadLines(folder / "a.ini", tCarriageReturn::kKeep), (tLines{"one\r", "two", "\r", "last\r"}));
    folder.Write("b.ini", "x\n");
    EXPECT_EQ(nPlatform::ReadLines(folder / "b.ini"), (tLines{"x"}));
    folder.Write("empty.ini", "");
    EXPECT_TRUE(nPlatform::ReadLines(folder / "empty.ini").empty());
    EXPECT_TRUE(nPlatform::ReadLines(folder / "missing.ini").empty());
    // The ending follows the last line too, and an empty line yields just the ending.
    EXPECT_EQ(nPlatform::JoinLines({"a", "", "b"}, "\r\n"), "a\r\n\r\nb\r\n");
    EXPECT_EQ(nPlatform::JoinLines({}, "\n"), "");
}

TEST(TextFileTest, ReplacingWritesTheWholeFileAndLeavesNothingBeside)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "settings.ini";
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, "new\r\n"));
    EXPECT_EQ(ReadFileText(path), "new\r\n");
    // The mode is set between the first write and the later ones, so the check for 0640 below
    // shows that a replacement takes over the mode of the file it replaces.
    nPlatform::tScopedFileMode mode(path, 0640);
    ASSERT_TRUE(mode.mApplied());
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end: 1 + 1 + 7 = 9 bytes.
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, std::string("\0\xE4 bytes\n", 9)));
    EXPECT_EQ(ReadFileText(path), std::string("\0\xE4 bytes\n", 9));
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, ""));
    EXPECT_EQ(ReadFileText(path), "");
    EXPECT_EQ(nPlatform::FileMode(path), 0640u);
    EXPECT_EQ(Names(folder.Path()), (tLines{"settings.ini"}));
}

TEST(TextFileTest, ReplacingThroughALinkKeepsTheLink)
{
    nPlatform::tTestFolder folder;
    folder.Write("real/settings.ini", "old\n");
    const std::string link = folder / "link.ini";
    std::filesystem::create_symlink(folder / "real/settings.ini", link);
    EXPECT_TRUE(nPlatform::WriteFileReplacing(link, "new\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileText(folder / "real/settings.ini"), "new\n");
    // The folder of the link's target is checked, since the new text has to end up there and not
    // beside the link.
    EXPECT_EQ(Names(folder / "real"), (tLines{"settings.ini"}));
}

TEST(TextFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "settings.ini";
    folder.Write("settings.ini", "old text\r\n");

    // The writer gives up halfway.
    EXPECT_FALSE(nPlatform::ReplaceFile(path, [](const std::string& temporary) {
        // The writer gets the path of a temporary file, not the target, so half a text written
        // here must not reach settings.ini.
        std::ofstream(temporary, std::ios::binary) << "half";
        return false;
    }));
    EXPECT_EQ(ReadFileText(path), "old text\r\n");
    EXPECT_EQ(Names(folder.Path()), (tLines{"settings.ini"}));

    // No folder to write in, no path, no writer.
    EXPECT_FALSE(nPlatform::WriteFileReplacing(folder / "missing/settings.ini", "x"));
    EXPECT_FALSE(nPlatform::WriteFileReplacing("", "x"));
    EXPECT_FALSE(nPlatform::ReplaceFile(path, nullptr));
    EXPECT_EQ(ReadFileText(path), "old text\r\n");
    EXPECT_EQ(Names(folder.Path()), (tLines{"settings.ini"}));
}

TEST(TextFileTest, RunningOutOfSpaceMidWriteLeavesTheOldFileWhole)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "settings.ini";
    folder.Write("settings.ini", "old text\r\n");
    // The limit is set in a child process so that it does not bind the test process. Exit code 0
    // means the write was refused as expected, 1 that it claimed success, 2 that the limit could
    // not be set.
    const nPlatform::tChildEnd end = nPlatform::RunInChild([&] {
        // Files may hold 16 bytes: the write stops short with an error.
        const nPlatform::tScopedResourceLimit limit(nPlatform::tLimitedResource::kFileSize, 16, 16);
        if (!limit.mApplied())
            return 2;
        return nPlatform::WriteFileReplacing(path, std::string(4096, 'x')) ? 1 : 0;
    });
    ASSERT_TRUE(end.fStarted);
    ASSERT_TRUE(end.fExited);
    EXPECT_EQ(end.fExitCode, 0);
    // The parent checks the file after the child has ended, so it sees what a failed writer really
    // leaves on disk.
    EXPECT_EQ(ReadFileText(path), "old text\r\n");
    EXPECT_EQ(Names(folder.Path()), (tLines{"settings.ini"}));
}

}  // namespace
