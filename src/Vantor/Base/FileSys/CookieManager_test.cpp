/*
 * Tests the cookie tables through the manager: failed removes and look-ups, many entries at once,
 * and the leak report at destruction. The last two tests destroy the manager themselves and
 * compare what it writes to the error stream.
 */
#include "Vantor/Base/FileSys/CookieManager.h"

#include "Vantor/Base/FileSys/FileSysTestSupport.h"

#include <gtest/gtest.h>

using namespace nFileSysTest;

namespace {

class CookieManagerTest : public FileSysTest {};

TEST_F(CookieManagerTest, RemovingAnInvalidCookieLeavesTheLiveCountAlone)
{
    tFileSession session;
    const uint32_t live = Manager().mGetLiveCount();
    EXPECT_EQ(ThrownText([&] { Manager().mRemovePath(tPath(12345)); }), "Use of invalid cookie to remove an item");
    EXPECT_EQ(ThrownText([&] { Manager().mRemoveDir(tDir(12345)); }), "Use of invalid cookie to remove an item");
    EXPECT_EQ(Manager().mGetLiveCount(), live);
}

TEST_F(CookieManagerTest, ResolvingAnUnknownIdThrows)
{
    // Ids count up from 0, so 0 is a proper id and not the "none" value; it is refused because no
    // path is registered under it.
    EXPECT_EQ(ThrownText([&] { Manager().mResolvePath(tPath(0)); }), "Use of invalid cookie to resolve an item");
    EXPECT_FALSE(Manager().mContains(tPath(0)));
}

TEST_F(CookieManagerTest, IdsSharingABucketStayReachable)
{
    MakeFolder("many");
    for (int i = 0; i < 300; ++i)
        MakeFile("many/f" + std::to_string(i), std::to_string(i));
    tFileSession session;
    tPathIterator files = Parse(session, "many/x").mGetDir().mGetPathIterator();
    int seen = 0;
    for (tPath p = files.mGetFirst(); p.mIsValid(); p = files.mNext(p)) {
        std::string name = N(*p.mGetName());
        // Each file holds the number in its name, so "f42" must read "42" and have size 2. A
        // look-up that reached another file's record would show here.
        EXPECT_EQ(ReadFile("many/" + name), name.substr(1));
        EXPECT_EQ(p.mGetSize(), name.size() - 1);
        p.mClose();
        ++seen;
    }
    EXPECT_EQ(seen, 300);
}

TEST_F(CookieManagerTest, LeakIsReportedAtDestructionWithoutThrowing)
{
    MakeFile("a.txt", "x");
    // A session that is never ended: its storage outlives the cookie part.
    alignas(tFileSession) static unsigned char storage[sizeof(tFileSession)];
    // An object made by placement new is not destroyed at the end of the scope, so its references
    // are still counted when the manager goes.
    auto* leaked = new (storage) tFileSession;
    Parse(*leaked, "a.txt");
    // Stopping the parts comes before the capture, so that only the manager's own output is
    // compared.
    tPart::mStopAll();
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(fCookies.reset());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Hey! you're leaking!\n");
}

TEST_F(CookieManagerTest, NoReportWhenEverySessionHasEnded)
{
    {
        tFileSession session;
    }
    tPart::mStopAll();
    testing::internal::CaptureStderr();
    fCookies.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
