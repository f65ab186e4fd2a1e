/*
 * Runs the lock inside a temporary folder and uses child processes as the rival instances. The
 * fixture points XDG_RUNTIME_DIR at that folder, so the lock files stay apart from those of the
 * user.
 */
#include "platform/InstanceLock.h"

#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class InstanceLockTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_RUNTIME_DIR", fFolder.Path().c_str(), 1); }
    nPlatform::tTestFolder fFolder;
};

TEST_F(InstanceLockTest, ASecondProcessFindsTheLockAndAnotherNameDoesNot)
{
    nPlatform::tInstanceLock lock;
    // The line break in the name shows that such characters do not get in the way of making the
    // file.
    ASSERT_EQ(lock.Acquire("VQX\nGame"), nPlatform::tInstanceLockResult::kAcquired);
    struct stat info {};
    ASSERT_EQ(::stat(lock.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Searching backwards from position 0 can only match at the start, so this tests that the path
    // lies in the folder.
    EXPECT_EQ(lock.Path().rfind(fFolder.Path() + "/", 0), 0u);
    nPlatform::tChildEnd same = nPlatform::RunInChild([] {
        nPlatform::tInstanceLock other;
        // The result goes back as the child's exit code, hence the cast to int.
        return static_cast<int>(other.Acquire("VQX\nGame"));
    });
    EXPECT_TRUE(same.mExitedWith(static_cast<int>(nPlatform::tInstanceLockResult::kHeldElsewhere)));
    nPlatform::tChildEnd different = nPlatform::RunInChild([] {
        nPlatform::tInstanceLock other;
        return static_cast<int>(other.Acquire("VQX\nOther"));
    });
    EXPECT_TRUE(different.mExitedWith(static_cast<int>(nPlatform::tInstanceLockResult::kAcquired)));
}

TEST_F(InstanceLockTest, ALinkInThePlaceOfTheFileIsNotFollowed)
{
    std::string path = nPlatform::tInstanceLock::PathFor("Linked\nTitle");
    std::string target = fFolder / "elsewhere";
    // The link points to a file that does not exist. Were it followed, opening with O_CREAT would
    // make that file, which is what the last check rules out.
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    nPlatform::tInstanceLock lock;
    EXPECT_EQ(lock.Acquire("Linked\nTitle"), nPlatform::tInstanceLockResult::kSkipped);
    EXPECT_NE(lock.SkipReason().find("symbolic link"), std::string::npos);
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
}

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheSettingsFolderHoldsIt)
{
    // The path is only computed and no lock is taken, so the config folder need not exist.
    unsetenv("XDG_RUNTIME_DIR");
    setenv("QUORVANE_REGISTRY", (fFolder / "config/registry.ini").c_str(), 1);
    std::string path = nPlatform::tInstanceLock::PathFor("A\nB");
    unsetenv("QUORVANE_REGISTRY");
    EXPECT_EQ(path.rfind(fFolder.Path() + "/config/quorvane-", 0), 0u) << path;
}

}  // namespace
