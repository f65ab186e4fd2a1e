#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Folders.h"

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
    folder.Write("a.bin", std::string("\0x", 2));
    EXPECT_EQ(nPlatform::ReadFileBytes(folder / "a.bin"), (std::vector<uint8_t>{0, 'x'}));
    EXPECT_EQ(nPlatform::ReadFileText(folder / "missing.bin"), "");
    EXPECT_TRUE(nPlatform::ReadFileBytes(folder / "missing.bin").empty());
    EXPECT_EQ(nPlatform::ReadFileText(folder.Path()), "");
}

TEST(FolderTestSupport, TheCurrentFolderChangesOnlyToAFolderThatIsThere)
{
    nPlatform::tTestFolder folder;
    const std::string saved = nPlatform::CurrentFolder();
    ASSERT_TRUE(nPlatform::ChangeCurrentFolder(folder.Path()));
    EXPECT_EQ(std::filesystem::canonical(nPlatform::CurrentFolder()), std::filesystem::canonical(folder.Path()));
    EXPECT_FALSE(nPlatform::ChangeCurrentFolder(folder / "missing"));
    EXPECT_EQ(std::filesystem::canonical(nPlatform::CurrentFolder()), std::filesystem::canonical(folder.Path()));
    ASSERT_TRUE(nPlatform::ChangeCurrentFolder(saved));
    EXPECT_EQ(nPlatform::CurrentFolder(), saved);
}

}  // namespace
