#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    EXPECT_EQ(nPlatform::ReadFileAsBytes(folder / "a.bin"), (std::vector<uint8_t>{0, 'x'}));
    EXPECT_EQ(nPlatform::ReadFileText(folder / "missing.bin"), "");
    EXPECT_TRUE(nPlatform::ReadFileAsBytes(folder / "missing.bin").empty());
    EXPECT_EQ(nPlatform::ReadFileText(folder.Path()), "");
}

}  // namespace
