/*
 * Exercises tNetSocket with real sockets on loopback addresses, both ends driven from one thread.
 * tStreamPair builds a connected pair for the stream tests; the datagram tests bind both sides to
 * port 0 and read the chosen ports back. Since the sockets do not block, the tests wait for
 * readability, for ten seconds at most, before they expect data, and reading too early is itself
 * tested as 10035.
 */
#include "platform/NetSocket.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nPlatform {
namespace {

// In host byte order, as the address parameters of tNetSocket are.
constexpr uint32_t kLoopback = 0x7F000001;

TEST(NetSocket, ErrorTableMapsTheSocketErrors)
{
    struct tCase {
        int fErrno;
        int fWinsock;
    };
    const tCase cases[] = {{EAGAIN, 10035},   {EINPROGRESS, 10036},  {EADDRINUSE, 10048},   {ECONNRESET, 10054},
                           {EPIPE, 10058},    {ECONNREFUSED, 10061}, {EINTR, 10004},        {EBADF, 10009},
                           {ENOTSOCK, 10038}, {ETIMEDOUT, 10060},    {EHOSTUNREACH, 10065}, {ENOTCONN, 10057},
                           {EISCONN, 10056},  {EMSGSIZE, 10040}};
    for (const tCase& entry : cases)
        EXPECT_EQ(WinsockErrorFromErrno(entry.fErrno), entry.fWinsock) << std::strerror(entry.fErrno);
    // ENOEXEC is no socket error and has no row, so the fallback number comes back and the text
    // says so.
    EXPECT_EQ(WinsockErrorFromErrno(ENOEXEC), 10022);
    EXPECT_NE(NetSocketErrorText().find("unmapped"), std::string::npos);
}

// A listener on a free loopback port and a stream socket connected to it.
struct tStreamPair {
    tNetSocket fListener;
    tNetSocket fClient;
    tNetSocket fServer;

    // Returns void because the ASSERT macros leave the function with a plain return. The client is
    // connected before Accept runs: the system completes the handshake from the listener's
    // backlog, so one thread can play both sides.
    void Connect()
    {
        ASSERT_EQ(fListener.Open(tNetSocket::eKind::kStream), 0);
        ASSERT_EQ(fListener.Bind(0, true), 0);
        ASSERT_EQ(fListener.Listen(5), 0);
        ASSERT_EQ(fClient.Open(tNetSocket::eKind::kStream), 0);
        const int started = fClient.Connect(kLoopback, fListener.LocalPort());
        // A loopback connect may finish at once or go on in the background; both are right, and
        // the wait below covers both.
        ASSERT_TRUE(started == 0 || started == kWsaInProgress) << started;
        int error = -1;
        ASSERT_EQ(fClient.WaitConnected(10000, error), tNetSocket::eWait::kReady);
        ASSERT_EQ(error, 0);
        ASSERT_EQ(fListener.WaitReadable(10000), tNetSocket::eWait::kReady);
        uint32_t address = 0;
        uint16_t port = 0;
        ASSERT_EQ(fListener.Accept(fServer, address, port), 0);
        EXPECT_EQ(address, kLoopback);
        // The peer port seen by the listener is the local port the system gave the client.
        EXPECT_EQ(port, fClient.LocalPort());
    }
};

TEST(NetSocket, StreamCarriesBytesAndSeesTheOrderlyClose)
{
    tStreamPair pair;
    pair.Connect();
    size_t sent = 0;
    ASSERT_EQ(pair.fClient.Send("hello", 5, sent), 0);
    EXPECT_EQ(sent, 5u);
    ASSERT_EQ(pair.fServer.WaitReadable(10000), tNetSocket::eWait::kReady);
    char text[16] = {};
    size_t received = 0;
    ASSERT_EQ(pair.fServer.Receive(text, sizeof text, received), 0);
    EXPECT_EQ(std::string(text, received), "hello");
    // An open but empty stream gives 10035, unlike the closed one below, which gives success with
    // 0 bytes.
    EXPECT_EQ(pair.fServer.Receive(text, sizeof text, received), kWsaWouldBlock);
    pair.fClient.Close();
    ASSERT_EQ(pair.fServer.WaitReadable(10000), tNetSocket::eWait::kReady);
    EXPECT_EQ(pair.fServer.Receive(text, sizeof text, received), 0);
    EXPECT_EQ(received, 0u);
    // No SIGPIPE: a send to the closed peer reads as an error number.
    int result = 0;
    // The first sends can still succeed, because the closed peer's reset has to come back first;
    // the loop stops at the first error and gives up after 100 sends.
    for (int i = 0; i < 100 && result == 0; ++i)
        result = pair.fServer.Send("x", 1, sent);
    EXPECT_TRUE(result == 10058 || result == 10054) << result;
}

TEST(NetSocket, ReceiveIntoTwoPlacesFillsTheFirstThenTheSecond)
{
    tStreamPair pair;
    pair.Connect();
    size_t sent = 0;
    ASSERT_EQ(pair.fClient.Send("abcdefgh", 8, sent), 0);
    ASSERT_EQ(sent, 8u);
    ASSERT_EQ(pair.fServer.WaitReadable(10000), tNetSocket::eWait::kReady);
    // Smaller than the 8 bytes sent, so that 5 bytes must run over into the second buffer.
    char first[3] = {};
    char more[16] = {};
    size_t received = 0;
    ASSERT_EQ(pair.fServer.Receive(first, sizeof first, more, sizeof more, received), 0);
    EXPECT_EQ(received, 8u);
    EXPECT_EQ(std::string(first, 3), "abc");
    EXPECT_EQ(std::string(more, 5), "defgh");
    EXPECT_EQ(pair.fServer.Receive(first, sizeof first, more, sizeof more, received), kWsaWouldBlock);
    pair.fClient.Close();
    ASSERT_EQ(pair.fServer.WaitReadable(10000), tNetSocket::eWait::kReady);
    EXPECT_EQ(pair.fServer.Receive(first, sizeof first, more, sizeof more, received), 0);
    EXPECT_EQ(received, 0u);
    tNetSocket closed;
    EXPECT_EQ(closed.Receive(first, sizeof first, more, sizeof more, received), kWsaNotSocket);
}

TEST(NetSocket, RefusedConnectReadsAsThePendingError)
{
    tNetSocket closed;
    ASSERT_EQ(closed.Open(tNetSocket::eKind::kStream), 0);
    // Binding and closing again yields a port number that was free a moment ago and has no
    // listener.
    ASSERT_EQ(closed.Bind(0, false), 0);
    const uint16_t port = closed.LocalPort();
    closed.Close();
    tNetSocket client;
    ASSERT_EQ(client.Open(tNetSocket::eKind::kStream), 0);
    const int started = client.Connect(kLoopback, port);
    if (started == kWsaInProgress) {
        int error = 0;
        // A refusal may be reported as kReady or kFailed; only the error read along with it tells
        // the outcome.
        ASSERT_NE(client.WaitConnected(10000, error), tNetSocket::eWait::kTimedOut);
        EXPECT_EQ(error, 10061);
    } else {
        EXPECT_EQ(started, 10061);
    }
}

TEST(NetSocket, TwoLiveListenersOnOnePortAreRefusedEvenWithReuse)
{
    tNetSocket first;
    ASSERT_EQ(first.Open(tNetSocket::eKind::kStream), 0);
    ASSERT_EQ(first.Bind(0, true), 0);
    ASSERT_EQ(first.Listen(5), 0);
    tNetSocket second;
    ASSERT_EQ(second.Open(tNetSocket::eKind::kStream), 0);
    // On Linux SO_REUSEADDR does not let a port be bound again while another socket listens on it,
    // so EADDRINUSE comes back as 10048.
    EXPECT_EQ(second.Bind(first.LocalPort(), true), 10048);
}

TEST(NetSocket, DatagramsReportTheirSenderAndTruncation)
{
    tNetSocket receiver;
    ASSERT_EQ(receiver.Open(tNetSocket::eKind::kDatagram), 0);
    ASSERT_EQ(receiver.Bind(0, false), 0);
    tNetSocket sender;
    ASSERT_EQ(sender.Open(tNetSocket::eKind::kDatagram), 0);
    ASSERT_EQ(sender.Bind(0, false), 0);
    size_t sent = 0;
    ASSERT_EQ(sender.SendTo(kLoopback, receiver.LocalPort(), "abcdef", 6, sent), 0);
    ASSERT_EQ(receiver.WaitReadable(10000), tNetSocket::eWait::kReady);
    // Two bytes short of the datagram, which forces the truncation.
    char data[4] = {};
    size_t received = 0;
    uint32_t address = 0;
    uint16_t port = 0;
    bool truncated = false;
    ASSERT_EQ(receiver.ReceiveFrom(data, sizeof data, received, address, port, truncated), 0);
    EXPECT_EQ(received, 4u);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(address, kLoopback);
    EXPECT_EQ(port, sender.LocalPort());
}

TEST(NetSocket, BindToOneAddressSendsFromIt)
{
    // On Linux the whole 127 block is local, so a second loopback address needs no setup.
    constexpr uint32_t kSecondLoopback = 0x7F000002;
    tNetSocket receiver;
    ASSERT_EQ(receiver.Open(tNetSocket::eKind::kDatagram), 0);
    ASSERT_EQ(receiver.BindTo(kLoopback, 0, false), 0);
    tNetSocket sender;
    ASSERT_EQ(sender.Open(tNetSocket::eKind::kDatagram), 0);
    ASSERT_EQ(sender.BindTo(kSecondLoopback, 0, false), 0);
    size_t sent = 0;
    ASSERT_EQ(sender.SendTo(kLoopback, receiver.LocalPort(), "ab", 2, sent), 0);
    ASSERT_EQ(receiver.WaitReadable(10000), tNetSocket::eWait::kReady);
    char data[4] = {};
    size_t received = 0;
    uint32_t address = 0;
    uint16_t port = 0;
    bool truncated = false;
    ASSERT_EQ(receiver.ReceiveFrom(data, sizeof data, received, address, port, truncated), 0);
    EXPECT_EQ(address, kSecondLoopback);
    // An address this machine does not have is refused with the system's number.
    tNetSocket stranger;
    ASSERT_EQ(stranger.Open(tNetSocket::eKind::kDatagram), 0);
    EXPECT_EQ(stranger.BindTo(0x0A0B0C0D, 0, false), 10049);
}

TEST(NetSocket, WaitsOfZeroReturnAtOnceAndClosedSocketsFail)
{
    tStreamPair pair;
    pair.Connect();
    EXPECT_EQ(pair.fServer.WaitReadable(0), tNetSocket::eWait::kTimedOut);
    // A fresh connection has room in its send buffer, so it is writable at once, while nothing has
    // arrived to read.
    EXPECT_EQ(pair.fServer.WaitWritable(0), tNetSocket::eWait::kReady);
    tNetSocket closed;
    size_t count = 0;
    char byte = 0;
    EXPECT_EQ(closed.Receive(&byte, 1, count), kWsaNotSocket);
    // A closed socket has no descriptor to poll, so the wait fails at once rather than timing out.
    EXPECT_EQ(closed.WaitReadable(0), tNetSocket::eWait::kFailed);
    EXPECT_EQ(closed.LocalPort(), 0);
}

}  // namespace
}  // namespace nPlatform
