/*
 * Tests the named mappings and semaphores against the real system objects, partly through their
 * handles and partly by looking at or changing the files behind them under /dev/shm. The fixture
 * gives each test a name of its own and removes the objects of that name before and after the
 * test, so state left by an aborted run does not reach the next. The paths under /dev/shm tie the
 * permission and size checks to Linux.
 */
#include "platform/NamedShared.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace nPlatform;

class NamedSharedTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart, the test's name keeps
        // the tests of one program apart.
        fName = "test.shared." + std::to_string(getpid()) + "." +
                testing::UnitTest::GetInstance()->current_test_info()->name();
        RemoveNamedObjects(fName);
    }
    void TearDown() override { RemoveNamedObjects(fName); }
    std::string fName;
};

TEST_F(NamedSharedTest, SystemNamesArePerUserAndEscapeSlashAndPercent)
{
    const std::string prefix = "/qv." + std::to_string(geteuid()) + ".";
    const struct {
        const char* fName;
        const char* fEscaped;
    } kCases[] = {
        {"plain", "plain"}, {"a/b", "a%2Fb"}, {"50%", "50%25"}, {"%2F", "%252F"}, {"", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(NamedObjectSystemName(c.fName), prefix + c.fEscaped) << c.fName;
    // Escaping '%' as well as '/' keeps the two names distinct: "a/b" becomes "a%2Fb", while
    // "a%2Fb" becomes "a%252Fb".
    EXPECT_NE(NamedObjectSystemName("a/b"), NamedObjectSystemName("a%2Fb"));
}

TEST_F(NamedSharedTest, MappingStartsZeroAndIsSharedByEveryOpenOfTheName)
{
    tSharedMapping first = OpenSharedMapping(fName, 64);
    ASSERT_NE(first, nullptr) << NamedSharedErrorText();
    EXPECT_EQ(SharedMappingSize(first), 64u);
    auto* bytes = static_cast<unsigned char*>(SharedMappingView(first));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    std::memcpy(bytes, "shared", 6);

    // A second open, larger: the mapping grows, zero beyond the old end.
    tSharedMapping second = OpenSharedMapping(fName, 8192);
    ASSERT_NE(second, nullptr) << NamedSharedErrorText();
    auto* again = static_cast<unsigned char*>(SharedMappingView(second));
    // Two live views lie at different addresses, so the equal bytes below can only come from
    // shared memory.
    EXPECT_NE(again, bytes);
    EXPECT_EQ(std::memcmp(again, "shared", 6), 0);
    EXPECT_EQ(again[8191], 0);
    again[0] = 'S';
    EXPECT_EQ(bytes[0], 'S');

    struct stat info {};
    // Linux keeps shared memory objects as files here; the system name brings its own leading
    // slash.
    ASSERT_EQ(stat(("/dev/shm" + NamedObjectSystemName(fName)).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 8192);
    CloseSharedMapping(first);
    CloseSharedMapping(second);

    // Removed, the name starts afresh.
    RemoveNamedObjects(fName);
    tSharedMapping fresh = OpenSharedMapping(fName, 64);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(SharedMappingView(fresh))[0], 0);
    CloseSharedMapping(fresh);
}

TEST_F(NamedSharedTest, ObjectsOthersMayOpenAreRefused)
{
    const std::string systemName = NamedObjectSystemName(fName);
    const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The mode is widened after creation because the umask could strip bits given to shm_open.
    ASSERT_EQ(fchmod(fd, 0644), 0);
    close(fd);
    EXPECT_EQ(OpenSharedMapping(fName, 16), nullptr);
    EXPECT_FALSE(NamedSharedErrorText().empty());

    sem_t* semaphore = sem_open(systemName.c_str(), O_CREAT, 0600, 0u);
    ASSERT_NE(semaphore, SEM_FAILED);
    sem_close(semaphore);
    // The file of a named semaphore has "sem." before its name, so the leading slash is cut off
    // first.
    ASSERT_EQ(chmod(("/dev/shm/sem." + systemName.substr(1)).c_str(), 0660), 0);
    EXPECT_EQ(OpenNamedSemaphore(fName), nullptr);
    EXPECT_FALSE(NamedSharedErrorText().empty());
}

TEST_F(NamedSharedTest, SemaphoresCountPostsAndWakeAWaiter)
{
    tSemaphore local = CreateLocalSemaphore();
    tSemaphore named = OpenNamedSemaphore(fName);
    tSemaphore sameName = OpenNamedSemaphore(fName);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(named, nullptr) << NamedSharedErrorText();
    ASSERT_NE(sameName, nullptr);

    const struct {
        tSemaphore fPost;
        tSemaphore fWait;
    } kPairs[] = {{local, local}, {named, sameName}, {sameName, named}};
    // The last two pairs post through one handle and wait through the other, which shows that both
    // opens reach one count.
    for (const auto& pair : kPairs) {
        // Counts already posted are taken without sleeping.
        EXPECT_TRUE(PostSemaphore(pair.fPost));
        EXPECT_TRUE(PostSemaphore(pair.fPost));
        EXPECT_TRUE(WaitSemaphore(pair.fWait));
        EXPECT_TRUE(WaitSemaphore(pair.fWait));
        // A sleeper wakes on the next post.
        bool woke = false;
        // The post may come before the thread sleeps; the count keeps it, so the wait ends in
        // either order. woke is read only after the join.
        std::thread waiter([&] { woke = WaitSemaphore(pair.fWait); });
        EXPECT_TRUE(PostSemaphore(pair.fPost));
        waiter.join();
        EXPECT_TRUE(woke);
    }
    CloseSemaphore(local);
    CloseSemaphore(named);
    CloseSemaphore(sameName);
}

TEST_F(NamedSharedTest, NullHandlesFailOrDoNothing)
{
    EXPECT_FALSE(WaitSemaphore(nullptr));
    EXPECT_FALSE(NamedSharedErrorText().empty());
    EXPECT_FALSE(PostSemaphore(nullptr));
    EXPECT_EQ(SharedMappingView(nullptr), nullptr);
    EXPECT_EQ(SharedMappingSize(nullptr), 0u);
    CloseSemaphore(nullptr);
    CloseSharedMapping(nullptr);
}

}  // namespace
