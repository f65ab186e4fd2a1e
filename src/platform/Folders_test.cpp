/*
 * Compares the folder functions with the file system's own answers for the running test program,
 * then moves the working folder to show that the program folder does not follow it.
 */
#include "platform/Folders.h"

#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(Folders, ProgramFolderHoldsTheRunningExecutable)
{
    std::string folder = nPlatform::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    // These tests rely on the test program being built under the name platform_tests.
    EXPECT_TRUE(fs::exists(fs::path(folder) / "platform_tests"));
}

TEST(Folders, ProgramPathNamesTheRunningExecutableInsideTheProgramFolder)
{
    const std::string path = nPlatform::ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).filename(), "platform_tests");
    EXPECT_EQ(nPlatform::FolderOf(path), nPlatform::ProgramFolder());
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

TEST(Folders, CurrentFolderFollowsTheWorkingFolderAndIsSeparate)
{
    std::string program = nPlatform::ProgramFolder();
    nPlatform::tTestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const fs::path temp = folder.Path();
    fs::path old = fs::current_path();
    fs::current_path(temp);
    // canonical resolves symbolic links, as the path from getcwd has them resolved, so a linked
    // folder still compares equal.
    EXPECT_EQ(fs::path(nPlatform::CurrentFolder()), fs::canonical(temp));
    EXPECT_EQ(nPlatform::ProgramFolder(), program);
    fs::current_path("/");
    EXPECT_EQ(nPlatform::CurrentFolder(), "/");
    fs::current_path(old);
}

TEST(Folders, FolderOfTakesThePathUpToItsLastSlash)
{
    // The text is cut at the last '/' and no further: "/a/b/" gives "/a/b", not "/a", because the
    // part after its last slash is empty.
    const struct {
        const char* fPath;
        const char* fFolder;
    } kCases[] = {
        {"/a/b/c.txt", "/a/b"}, {"/c.txt", "/"},   {"c.txt", "."}, {"", "."},
        {"a/b", "a"},           {"/a/b/", "/a/b"}, {"./x", "."},   {"/", "/"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(nPlatform::FolderOf(c.fPath), c.fFolder) << c.fPath;
}

}  // namespace
