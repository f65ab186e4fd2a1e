/*
 * Checks the loop's limits and binding over real loopback sockets: the unread bound, the idle
 * limit and the listening address. Each test listens on a free port with a service that ignores
 * its input, then connects from outside.
 */
#include "StandinLoop.h"

#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <gtest/gtest.h>

namespace nFakeSvc {
namespace {

// Takes nothing: every byte stays unread.
struct tSilentService : tStandinService {
    const char* mName() const override { return "silent"; }
};

// Checks both sides of the bound: 65536 unread bytes are allowed, 65537 are not.
TEST(StandinLoop, MoreThan64KiBUnreadClosesTheConnection)
{
    tStandinLoop loop;
    tSilentService service;
    uint16_t port = 0;
    ASSERT_EQ(loop.mListen(service, 0, port), 0);
    tTestClient client;
    ASSERT_TRUE(client.mConnect(loop, port));
    ASSERT_TRUE(client.mSend(std::string(kMaxUnread, 'x')));
    // Zero-wait passes give the loop time to take in all the bytes, so the count below is checked
    // with the buffer full.
    for (int i = 0; i < 50; ++i)
        loop.mStep(0);
    EXPECT_EQ(loop.mConnectionCount(), 1u);
    // One byte more.
    ASSERT_TRUE(client.mSend("y"));
    client.mReadUntilClosed(loop);
    EXPECT_TRUE(client.fClosed);
    EXPECT_EQ(loop.mConnectionCount(), 0u);
}

TEST(StandinLoop, IdleConnectionIsClosed)
{
    tStandinLoop loop;
    // With a limit of 1 ms, a connection silent for 2 ms is due to be closed.
    loop.mSetIdleLimit(1);
    tSilentService service;
    uint16_t port = 0;
    ASSERT_EQ(loop.mListen(service, 0, port), 0);
    tTestClient client;
    ASSERT_TRUE(client.mConnect(loop, port));
    client.mReadUntilClosed(loop);
    EXPECT_TRUE(client.fClosed);
}

TEST(StandinLoop, BindsOnlyTheAddressItIsGiven)
{
    tStandinLoop loop(kLoopbackAddress);
    tSilentService service;
    uint16_t port = 0;
    ASSERT_EQ(loop.mListen(service, 0, port), 0);
    nPlatform::tNetSocket other;
    ASSERT_EQ(other.Open(nPlatform::tNetSocket::eKind::kStream), 0);
    // The connect may fail at once or still be in progress; in the second case WaitConnected
    // supplies the final error.
    int error = other.Connect(kSecondLoopback, port);
    if (error == nPlatform::kWsaInProgress)
        other.WaitConnected(tTestClient::kHangMs, error);
    EXPECT_EQ(error, 10061);  // refused
}

}  // namespace
}  // namespace nFakeSvc
