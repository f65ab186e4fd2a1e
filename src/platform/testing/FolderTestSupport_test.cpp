/*
 * Checks the temporary folder and the whole-file reads against the real file system. Paths are
 * copied out of a folder's scope, so that its removal can be seen once the object is gone. The
 * exit test does the same across processes: the child writes its folder's path into a file that
 * the parent reads.
 */
#include "platform/testing/FolderTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(FolderTestSupport, AFolderIsFreshAndGoesWithItsContents)
{
    std::string kept;
    {
        nPlatform::tTestFolder folder;
        nPlatform::tTestFolder other;
        kept = folder.Path();
        EXPECT_NE(folder.Path(), other.Path());
        ASSERT_TRUE(std::filesystem::is_directory(kept));
        EXPECT_TRUE(std::filesystem::is_empty(kept));
        EXPECT_EQ(folder / "a/b.txt", kept + "/a/b.txt");
        folder.Write("a/b/c.txt", "deep");
        EXPECT_EQ(nPlatform::ReadFileText(kept + "/a/b/c.txt"), "deep");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(FolderTestSupport, AFileThatCannotBeReadReadsAsEmpty)
{
    nPlatform::tTestFolder folder;
    // The length is given because a plain literal would end at its zero byte; the read must return
    // both bytes.
    folder.Write("a.bin", std::string("\0x", 2));
    EXPECT_EQ(nPlatform::ReadFileAsBytes(folder / "a.bin"), (std::vector<uint8_t>{0, 'x'}));
    EXPECT_EQ(nPlatform::ReadFileText(folder / "missing.bin"), "");
    EXPECT_TRUE(nPlatform::ReadFileAsBytes(folder / "missing.bin").empty());
    EXPECT_EQ(nPlatform::ReadFileText(folder.Path()), "");
}

// A folder whose owner is never destroyed (kept to the end of the process) goes when the
// process exits; a forked child that exits so leaves the folders of its parent.
TEST(FolderTestSupport, AFolderKeptToTheEndOfTheProcessGoesAtExit)
{
    const nPlatform::tTestFolder parent;
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The fast style forks at the statement, so the child writes into this very parent folder. The
    // threadsafe style would run the test anew, with a folder of its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            static const nPlatform::tTestFolder* kept = new nPlatform::tTestFolder;
            parent.Write("kept.txt", kept->Path());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    const std::string kept = nPlatform::ReadFileText(parent / "kept.txt");
    ASSERT_FALSE(kept.empty());
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::is_directory(parent.Path()));
}

}  // namespace
