#include "FirewallService.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <gtest/gtest.h>

namespace nFakeSvc {
namespace {

std::string Request(uint16_t port, uint32_t waitMs = 20000)
{
    // The last byte is built by count because the literal "\x00" would be taken as an empty
    // string.
    return Le16(15) + "\x05" + Le16(3) + Le16(1) + Le16(port) + "\x01" + Le32(waitMs) + std::string(1, '\0');
}

struct FirewallTest : testing::Test {
    void SetUp() override { ASSERT_EQ(fLoop.mListen(fService, 0, fPort), 0); }

    std::string Ask(const std::string& request, std::size_t size = 9)
    {
        tTestClient client;
        EXPECT_TRUE(client.mConnect(fLoop, fPort));
        EXPECT_TRUE(client.mSend(request));
        return client.mReadUntilSize(fLoop, size);
    }

    tStandinLoop fLoop;
    tFirewallService fService;
    uint16_t fPort = 0;
};

TEST_F(FirewallTest, ReachablePortAnswersSuccessAndAClosedOneMinus17)
{
    nPlatform::tNetSocket listener;
    ASSERT_EQ(listener.Open(nPlatform::tNetSocket::eKind::kStream), 0);
    ASSERT_EQ(listener.Bind(0, false), 0);
    ASSERT_EQ(listener.Listen(5), 0);
    // The length 9 is given because the literal contains zero bytes, at which it would otherwise
    // end.
    EXPECT_EQ(Ask(Request(listener.LocalPort())), std::string("\x09\x00\x05\x03\x00\x02\x00\x00\x00", 9));
    // The stand-in reached the port: its connection waits there.
    EXPECT_EQ(listener.WaitReadable(0), nPlatform::tNetSocket::eWait::kReady);

    // The port is noted while the listener still holds it; once closed, nothing accepts there and
    // the connect fails.
    const uint16_t closed = listener.LocalPort();
    listener.Close();
    EXPECT_EQ(Ask(Request(closed)), std::string("\x09\x00\x05\x03\x00\x02\x00\xEF\xFF", 9));
}

TEST_F(FirewallTest, ConnectWaitIsHeldToThirtySeconds)
{
    uint16_t port = 0;
    uint32_t wait = 0;
    // The largest wait a request can carry, far above the limit of 30000.
    const std::string request = Request(4000, 0xFFFFFFFF);
    ASSERT_TRUE(
        tFirewallService::ReadRequest(reinterpret_cast<const uint8_t*>(request.data()), request.size(), port, wait));
    EXPECT_EQ(port, 4000);
    EXPECT_EQ(wait, 30000u);
}

TEST_F(FirewallTest, MalformedRequestsCloseWithoutAnswer)
{
    const std::string good = Request(4000);
    // Each case spoils one field: the length, the byte after it, the first u16 and the port. The
    // first sends 2 + 12 = 14 bytes, so its length is true to its size and still refused.
    const std::string cases[] = {
        Le16(14) + good.substr(2, 12),
        Le16(15) + "\x06" + good.substr(3),
        good.substr(0, 3) + Le16(4) + good.substr(5),
        good.substr(0, 7) + Le16(0) + good.substr(9),
    };
    for (const std::string& request : cases) {
        tTestClient client;
        ASSERT_TRUE(client.mConnect(fLoop, fPort));
        ASSERT_TRUE(client.mSend(request));
        EXPECT_EQ(client.mReadUntilClosed(fLoop), "");
        // An empty answer could also come from a wait that ran out, so the close is checked as
        // well.
        EXPECT_TRUE(client.fClosed);
    }
}

}  // namespace
}  // namespace nFakeSvc
