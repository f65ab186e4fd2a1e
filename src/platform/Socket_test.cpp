/*
 * Exercises the stream sockets and the poller on real loopback connections, and the local-address
 * look-up first with scripted answers and then with the system's own. The socket tests listen on
 * port 0 and read back the port the system chose, so no fixed port has to be free. Where both ends
 * are needed, a helper connects a client and accepts its partner, and the test then drives the two
 * ends against each other. The look-up cases swap two plain functions into the library and steer
 * them through file-level variables, which the fixture sets before and undoes after every case.
 */
#include "platform/Socket.h"

#include <atomic>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using nPlatform::eSocketResult;
using nPlatform::tSocketListener;
using nPlatform::tSocketPoller;
using nPlatform::tSocketStream;

constexpr int kGuardMs = 10000;  // hang guard only, never a speed check

// A connected pair on loopback: client and the stream the listener accepted.
struct tPair {
    tSocketListener fListener;
    tSocketStream fClient;
    tSocketStream fServer;
};

// A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap the
// call in ASSERT_NO_FATAL_FAILURE, or they would go on with a half-built pair.
void Connect(tPair& pair)
{
    ASSERT_EQ(pair.fListener.Listen("127.0.0.1", 0), eSocketResult::kOk) << nPlatform::SocketErrorText();
    ASSERT_NE(pair.fListener.LocalPort(), 0);
    ASSERT_EQ(pair.fClient.Connect("127.0.0.1", pair.fListener.LocalPort(), kGuardMs), eSocketResult::kOk)
        << nPlatform::SocketErrorText();
    // Accept does not block and answers kWouldBlock while nothing is queued, so the poller waits
    // first; a waiting connection makes the listener's handle readable.
    tSocketPoller poller;
    std::vector<tSocketPoller::tEntry> entries{{pair.fListener.Handle()}};
    ASSERT_EQ(poller.Wait(entries, kGuardMs), 1);
    ASSERT_EQ(pair.fListener.Accept(pair.fServer), eSocketResult::kOk) << nPlatform::SocketErrorText();
}

// Reads exactly count bytes or gives up at the first failure.
std::string ReadExactly(tSocketStream& stream, size_t count)
{
    std::string got;
    while (got.size() < count) {
        if (stream.WaitReadable(kGuardMs) != eSocketResult::kOk)
            break;
        char chunk[4096];
        size_t received = 0;
        // A receive may bring less than asked, hence the loop. The cap keeps bytes beyond count in
        // the socket: with 100000 wanted and full chunks, 24 reads of 4096 leave 1696 for the
        // last. After a failure the caller gets a short string and sees it by its size.
        if (stream.Receive(chunk, std::min(sizeof chunk, count - got.size()), received) != eSocketResult::kOk)
            break;
        got.append(chunk, received);
    }
    return got;
}

TEST(SocketTest, EchoesOverLoopbackAndNamesThePeer)
{
    tPair pair;
    ASSERT_NO_FATAL_FAILURE(Connect(pair));
    EXPECT_EQ(pair.fServer.PeerAddress(), "127.0.0.1");
    EXPECT_EQ(pair.fClient.PeerAddress(), "127.0.0.1");

    std::string message(100000, '\0');
    // 7 is odd, so the low byte runs through all 256 values before it repeats, and a lost or
    // swapped byte inside a run shows in the final comparison.
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<char>(i * 7);
    // The thread uses only the server end and the main thread only the client end. It collects the
    // whole message before it sends anything back.
    std::thread echo([&] {
        const std::string got = ReadExactly(pair.fServer, message.size());
        size_t offset = 0;
        while (offset < got.size()) {
            size_t sent = 0;
            const eSocketResult result = pair.fServer.Send(got.data() + offset, got.size() - offset, sent);
            if (result != eSocketResult::kOk && result != eSocketResult::kWouldBlock)
                return;
            offset += sent;
        }
    });
    size_t offset = 0;
    std::string back;
    // Sending and receiving take turns in one loop, because the client's sends can fill the socket
    // before the echo starts and its receives must empty it afterwards.
    while (offset < message.size() || back.size() < message.size()) {
        size_t sent = 0;
        if (offset < message.size()) {
            const eSocketResult result = pair.fClient.Send(message.data() + offset, message.size() - offset, sent);
            ASSERT_TRUE(result == eSocketResult::kOk || result == eSocketResult::kWouldBlock);
            offset += sent;
        }
        char chunk[4096];
        size_t received = 0;
        const eSocketResult result = pair.fClient.Receive(chunk, sizeof chunk, received);
        ASSERT_TRUE(result == eSocketResult::kOk || result == eSocketResult::kWouldBlock)
            << nPlatform::SocketResultName(result);
        back.append(chunk, received);
        // Rests only when neither direction moved. The wait watches for reading alone, so it is
        // kept to 10 ms: room for sending may come back without any byte to read.
        if (sent == 0 && received == 0)
            pair.fClient.WaitReadable(10);
    }
    echo.join();
    EXPECT_EQ(back, message);
}

TEST(SocketTest, AUsedPortGivesAddressInUse)
{
    tSocketListener first;
    ASSERT_EQ(first.Listen("127.0.0.1", 0), eSocketResult::kOk);
    tSocketListener second;
    // The first listener must still be open here, since it is what holds the port.
    EXPECT_EQ(second.Listen("127.0.0.1", first.LocalPort()), eSocketResult::kAddressInUse);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_NE(nPlatform::SocketErrorText(), "");
}

TEST(SocketTest, AConnectToAClosedPortFailsWithinTheTimeOut)
{
    // The inner scope ends the listener but keeps its number, which gives a port that was free a
    // moment ago and has no listener of this test on it.
    uint16_t port = 0;
    {
        tSocketListener gone;
        ASSERT_EQ(gone.Listen("127.0.0.1", 0), eSocketResult::kOk);
        port = gone.LocalPort();
    }
    tSocketStream stream;
    const eSocketResult result = stream.Connect("127.0.0.1", port, 1000);
    EXPECT_TRUE(result == eSocketResult::kRefused || result == eSocketResult::kTimedOut)
        << nPlatform::SocketResultName(result);
    EXPECT_FALSE(stream.IsOpen());
}

TEST(SocketTest, ABadAddressIsRefusedBeforeAnySocket)
{
    tSocketStream stream;
    EXPECT_EQ(stream.Connect("localhost", 1, 100), eSocketResult::kBadAddress);
    tSocketListener listener;
    // Three parts are valid in the loose form that ParseLooseIPv4 takes, but Listen wants all
    // four.
    EXPECT_EQ(listener.Listen("1.2.3", 0), eSocketResult::kBadAddress);
}

TEST(SocketTest, AResetPeerReadsAsResetAndAnOrderlyEndAsClosed)
{
    struct tCase {
        bool fAbort;
        eSocketResult fExpected;
    };
    for (const tCase& c : {tCase{true, eSocketResult::kReset}, tCase{false, eSocketResult::kClosed}}) {
        tPair pair;
        ASSERT_NO_FATAL_FAILURE(Connect(pair));
        if (c.fAbort)
            pair.fServer.Abort();
        else
            pair.fServer.Close();
        // A reset and an orderly end both make the socket readable, so the wait answers kOk in
        // either case and only the receive tells them apart.
        ASSERT_EQ(pair.fClient.WaitReadable(kGuardMs), eSocketResult::kOk);
        char byte = 0;
        size_t received = 0;
        EXPECT_EQ(pair.fClient.Receive(&byte, 1, received), c.fExpected) << "abort " << c.fAbort;
        EXPECT_EQ(received, 0u);
    }
}

TEST(SocketTest, ASendToAClosedPeerRaisesNoSignal)
{
    tPair pair;
    ASSERT_NO_FATAL_FAILURE(Connect(pair));
    pair.fServer.Close();
    const std::string block(65536, 'x');
    eSocketResult result = eSocketResult::kOk;
    // The first sends may still be taken; the peer's reset then fails the next.
    for (int i = 0; i < 1000 && (result == eSocketResult::kOk || result == eSocketResult::kWouldBlock); ++i) {
        size_t sent = 0;
        result = pair.fClient.Send(block.data(), block.size(), sent);
        if (result == eSocketResult::kWouldBlock)
            pair.fClient.WaitReadable(10);
    }
    EXPECT_TRUE(result == eSocketResult::kReset || result == eSocketResult::kClosed)
        << nPlatform::SocketResultName(result);
    // By default an unblocked SIGPIPE would have ended the process inside the loop, so arriving
    // here already tells much. The pending set adds the case where the signal is blocked and held
    // back.
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(SocketTest, TheListenerAcceptsNothingWhenNoneWaits)
{
    tSocketListener listener;
    ASSERT_EQ(listener.Listen("127.0.0.1", 0), eSocketResult::kOk);
    tSocketStream stream;
    EXPECT_EQ(listener.Accept(stream), eSocketResult::kWouldBlock);
    EXPECT_FALSE(stream.IsOpen());
}

TEST(SocketTest, AnotherThreadWakesThePoller)
{
    tSocketPoller poller;
    ASSERT_TRUE(poller.IsValid());
    tSocketListener listener;
    ASSERT_EQ(listener.Listen("127.0.0.1", 0), eSocketResult::kOk);
    std::vector<tSocketPoller::tEntry> entries{{listener.Handle()}};
    std::atomic<bool> woke{false};
    // Wake may run before Wait starts or while it is waiting; the test must pass in both orders.
    std::thread waker([&] {
        poller.Wake();
        woke = true;
    });
    // Without the wake this waits for the guard's full length and the test fails.
    EXPECT_EQ(poller.Wait(entries, -1), 0);
    waker.join();
    // The flag is set after Wake returns, so Wait can come back before it; the join above is what
    // makes this check hold.
    EXPECT_TRUE(woke);
    EXPECT_FALSE(entries[0].fReadable);
    // A wake is consumed once: the next wait times out.
    EXPECT_EQ(poller.Wait(entries, 0), 0);
}

// What the replaced look-ups answer.
struct tHostCase {
    const char* fName;
    bool fNameRead;
    const char* fHostName;
    bool fResolved;
    const char* fResolvedText;
    const char* fExpected;
};

// The look-ups are plain function pointers and cannot carry a case with them, so the current one
// is passed through this variable.
const tHostCase* gHostCase = nullptr;
int gResolverCalls = 0;

bool CaseHostName(std::string& name)
{
    name = gHostCase->fHostName;
    return gHostCase->fNameRead;
}

bool CaseResolve(const std::string& name, std::string& dotted)
{
    ++gResolverCalls;
    EXPECT_EQ(name, gHostCase->fHostName);
    dotted = gHostCase->fResolvedText;
    return gHostCase->fResolved;
}

class LocalAddressTest : public testing::TestWithParam<tHostCase> {
protected:
    void SetUp() override
    {
        // The case must be in place before the look-ups are, because both read it through the
        // pointer.
        gHostCase = &GetParam();
        gResolverCalls = 0;
        nPlatform::SetHostLookups(&CaseHostName, &CaseResolve);
    }
    // Without this, later tests in the process would still get the scripted answers.
    void TearDown() override { nPlatform::SetHostLookups(nullptr, nullptr); }
};

TEST_P(LocalAddressTest, DottedNameAsItIsElseTheFirstResolvedAddress)
{
    EXPECT_EQ(nPlatform::LocalIPv4Text(), GetParam().fExpected);
    // Holds for the dotted host name only, where the resolver must not be asked at all.
    if (std::string(GetParam().fExpected) == GetParam().fHostName) {
        EXPECT_EQ(gResolverCalls, 0);
    }
}

const tHostCase kHostCases[] = {
    {"DottedName", true, "10.1.2.3", false, "", "10.1.2.3"},
    {"ResolvedName", true, "deck-7", true, "192.0.2.7", "192.0.2.7"},
    {"NameNotRead", false, "10.1.2.3", true, "192.0.2.7", "0.0.0.0"},
    {"NameNotResolved", true, "deck-7", false, "192.0.2.7", "0.0.0.0"},
    {"ResolverGivesNoAddress", true, "deck-7", true, "not an address", "0.0.0.0"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LocalAddressTest, testing::ValuesIn(kHostCases),
                         [](const testing::TestParamInfo<tHostCase>& info) { return info.param.fName; });

TEST(LocalAddressSystemTest, TheSystemsLookUpsGiveADottedAddress)
{
    std::string name;
    ASSERT_TRUE(nPlatform::ReadHostName(name));
    EXPECT_FALSE(name.empty());
    std::string dotted;
    ASSERT_TRUE(nPlatform::ResolveIPv4("localhost", dotted));
    EXPECT_EQ(dotted.rfind("127.", 0), 0u) << dotted;
    tSocketListener listener;
    // Whatever the machine's name resolves to is an address one can listen on or 0.0.0.0.
    const std::string local = nPlatform::LocalIPv4Text();
    // Only the form of the text is tested. Listen may still fail otherwise, for example when the
    // name resolves to an address no interface here has.
    EXPECT_NE(listener.Listen(local, 0), eSocketResult::kBadAddress) << local;
}

}  // namespace
