#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/ReplaceFile.h"
#include "platform/TestFolder.h"

namespace {

using nPlatform::ReadFileText;
using nPlatform::tCarriageReturn;

// The names in the folder; a left-over temporary file shows here.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using tLines = std::vector<std::string>;

TEST(TextFileTest, ReadsLinesWithEitherLineEnd)
{
    nPlatform::tTestFolder folder;
    folder.Write("a.ini", "one\r\ntwo\n\r\nlast\r");
    EXPECT_EQ(nPlatform::ReadLines(folder / "a.ini"), (tLines{"one", "two", "", "last"}));
    EXPECT_EQ(nPlatform::ReadLines(folder / "a.ini", tCarriageReturn::kKeep), (tLines{"one\r", "two", "\r", "last\r"}));
    folder.Write("b.ini", "x\n");
    EXPECT_EQ(nPlatform::ReadLines(folder / "b.ini"), (tLines{"x"}));
    folder.Write("empty.ini", "");
    EXPECT_TRUE(nPlatform::ReadLines(folder / "empty.ini").empty());
    EXPECT_TRUE(nPlatform::ReadLines(folder / "missing.ini").empty());
    EXPECT_EQ(nPlatform::JoinLines({"a", "", "b"}, "\r\n"), "a\r\n\r\nb\r\n");
    EXPECT_EQ(nPlatform::JoinLines({}, "\n"), "");
}

TEST(TextFileTest, ReplacingWritesTheWholeFileAndLeavesNothingBeside)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "settings.ini";
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, "new\r\n"));
    EXPECT_EQ(ReadFileText(path), "new\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, std::string("\0\xE4 bytes\n", 9)));
    EXPECT_EQ(ReadFileText(path), std::string("\0\xE4 bytes\n", 9));
    EXPECT_TRUE(nPlatform::WriteFileReplacing(path, ""));
    EXPECT_EQ(ReadFileText(path), "");
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(folder.Path()), (tLines{"settings.ini"}));
}

TEST(TextFileTest, ReplacingThroughALinkKeepsTheLink)
{
    nPlatform::tTestFolder folder;
    folder.Write("real/settings.ini", "old\n");
    const std::string link = folder / "link.ini";
    ASSERT_EQ(::symlink((folder / "real/settings.ini").c_str(), link.c_str()), 0);
    EXPECT_TRUE(nPlatform::WriteFileReplacing(link, "new\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileText(folder / "real/settings.ini"), "new\n");
    EXPECT_EQ(Names(folder / "real"), (tLines{"settings.ini"}));
}

TEST(TextFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "settings.ini";
    folder.Write("settings.ini", "old text\r\n");

    // The writer gives up halfway.
    EXPECT_FALSE(nPlatform::ReplaceFile(path, [](const std::string& temporary) {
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
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may hold 16 bytes: the write stops short with an error.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        ::_exit(nPlatform::WriteFileReplacing(path, std::string(4096, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileText(path), "old text\r\n");
    EXPECT_EQ(Names(folder.Path()), (tLines{"settings.ini"}));
}

}  // namespace
