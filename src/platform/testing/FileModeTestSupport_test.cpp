/*
 * Checks the permission helpers against real files in a temporary folder. Each test reads a path's
 * mode first, since the mode of a new file depends on the umask, then compares what is read inside
 * the scope and after it. Every test makes its own folder, so no changed mode carries over.
 */
#include "platform/testing/FileModeTestSupport.h"

#include "platform/testing/FolderTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using nPlatform::FileMode;

TEST(FileModeTestSupport, AScopedModeHoldsUntilItEnds)
{
    nPlatform::tTestFolder folder;
    folder.Write("a.txt", "a");
    const std::string path = folder / "a.txt";
    const std::optional<uint32_t> before = FileMode(path);
    ASSERT_TRUE(before.has_value());
    for (uint32_t mode : {0600u, 0640u, 0755u, 0400u}) {
        {
            nPlatform::tScopedFileMode scoped(path, mode);
            EXPECT_TRUE(scoped.mApplied());
            EXPECT_EQ(FileMode(path), mode);
        }
        EXPECT_EQ(FileMode(path), before) << mode;
    }
}

TEST(FileModeTestSupport, ReadOnlyTakesEveryWriteBitUntilItEnds)
{
    nPlatform::tTestFolder folder;
    folder.Write("locked/file.txt", "keep");
    for (const char* name : {"locked/file.txt", "locked"}) {
        const std::string path = folder / name;
        const std::optional<uint32_t> before = FileMode(path);
        {
            nPlatform::tReadOnly locked(path);
            ASSERT_TRUE(locked.mApplied()) << name;
            // 0222 is the write bit of owner, group and others, so 0644 becomes 0444 and a
            // folder's 0755 becomes 0555.
            EXPECT_EQ(FileMode(path), *before & ~0222u) << name;
            if (!nPlatform::RunningAsSuperUser()) {
                // A locked file refuses the append, and a locked folder the new file, so only both
                // succeeding is wrong. The superuser passes such checks, hence the condition.
                EXPECT_FALSE(std::ofstream(folder / "locked/file.txt", std::ios::app).is_open() &&
                             std::ofstream(folder / "locked/new.txt").is_open())
                    << name;
            }
            locked.mRestore();
            EXPECT_EQ(FileMode(path), before) << name;
        }
        // The destructor runs after mRestore here and must leave the mode alone.
        EXPECT_EQ(FileMode(path), before) << name;
    }
    EXPECT_EQ(nPlatform::ReadFileText(folder / "locked/file.txt"), "keep");
}

TEST(FileModeTestSupport, AMissingPathIsNotChanged)
{
    nPlatform::tTestFolder folder;
    EXPECT_FALSE(FileMode(folder / "missing").has_value());
    nPlatform::tScopedFileMode scoped(folder / "missing", 0600);
    EXPECT_FALSE(scoped.mApplied());
    nPlatform::tReadOnly locked(folder / "missing");
    EXPECT_FALSE(locked.mApplied());
}

}  // namespace
