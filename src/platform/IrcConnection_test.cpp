// The IRC client against an ngircd of its own on loopback.
#include "platform/IrcConnection.h"

#include "platform/testing/IrcTestServer.h"

#include <functional>
#include <gtest/gtest.h>

namespace nPlatform {
namespace {

// Longest wait of the polling loops, so a lost reply fails a test instead of hanging it. It is
// above the 15,000 ms after which a join counts as failed, so that failure is still reported
// through the handler before the loop gives up.
constexpr int kHangMs = 20000;

// Passed as the handlers' context, so it must outlive the Think calls that may run them. Each
// event becomes one entry, which lets a test compare a whole vector and so check content, order
// and count at once.
struct tSeen {
    std::vector<std::string> fChannel;  // "channel user type text"
    std::vector<std::string> fPrivate;  // "user type text"
    std::vector<std::string> fNickErrors;
    std::vector<bool> fConnectResults;
    std::vector<std::string> fJoins;  // "+channel" or "-channel"
    std::string fRetry;               // the nick the nick-error handler retries with
};

// The type goes in as its number, so an action "waves" by Alice is kept as "#General Alice 1
// waves".
void OnChannel(tIrcConnection*, const std::string& channel, const std::string& user, const std::string& text, int type,
               void* context)
{
    static_cast<tSeen*>(context)->fChannel.push_back(channel + " " + user + " " + std::to_string(type) + " " + text);
}
void OnPrivate(tIrcConnection*, const std::string& user, const std::string& text, int type, void* context)
{
    static_cast<tSeen*>(context)->fPrivate.push_back(user + " " + std::to_string(type) + " " + text);
}
void OnNickError(tIrcConnection* connection, int kind, const std::string& nick, void* context)
{
    auto* seen = static_cast<tSeen*>(context);
    seen->fNickErrors.push_back(std::to_string(kind) + " " + nick);
    // Runs inside the blocking Connect, so the retry continues the same log-on. The result can be
    // ignored because a refused nick shows up as a failed connect result.
    if (!seen->fRetry.empty())
        (void)connection->RetryWithNick(seen->fRetry);
}
void OnConnect(tIrcConnection*, bool success, void* context)
{
    static_cast<tSeen*>(context)->fConnectResults.push_back(success);
}
void OnJoin(tIrcConnection*, bool success, const std::string& channel, void* context)
{
    static_cast<tSeen*>(context)->fJoins.push_back((success ? "+" : "-") + channel);
}

// Gives each test its own server and a list of the connections it opened. Tests use the raw
// pointers freely but don't free them; TearDown does.
struct IrcConnectionTest : testing::Test {
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test meets a server that
        // was not started.
        if (tIrcTestServer::FindProgram().empty())
            GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
        std::string error;
        ASSERT_TRUE(fServer.mStart(error)) << error;
    }
    void TearDown() override
    {
        // Disconnect is what frees a connection. It happens here, before the fixture's members and
        // with them the server are destroyed.
        for (tIrcConnection* connection : fConnections)
            tIrcConnection::Disconnect(connection);
    }
    // Port 0 stands for the fixture's server. The connect is blocking, so on return the log-on is
    // decided and the nick-error and connect-result handlers have already written to seen.
    tIrcConnection* Connect(const std::string& nick, tSeen& seen, uint16_t port = 0, int waitMs = 15000)
    {
        tIrcGlobalHandlers handlers;
        handlers.fPrivateMessage = OnPrivate;
        tIrcConnection* connection =
            tIrcConnection::Connect("127.0.0.1", port != 0 ? port : fServer.mPort(), nick, "user", "Real Name",
                                    handlers, OnNickError, OnConnect, &seen, true, waitMs);
        // Null stays out of the list because Until calls Think on every entry.
        if (connection != nullptr)
            fConnections.push_back(connection);
        return connection;
    }
    // True means that a result arrived, not that the join succeeded; the caller reads the sign in
    // fJoins. A second join with the same tSeen needs fJoins cleared first, or the wait ends on
    // the old entry.
    bool Join(tIrcConnection* connection, tSeen& seen, const std::string& channel, const std::string& key = "")
    {
        tIrcChannelHandlers handlers;
        handlers.fMessage = OnChannel;
        if (!connection->Join(channel, key, handlers, OnJoin, &seen))
            return false;
        return Until([&] { return !seen.fJoins.empty(); });
    }
    // Drives all connections of the test, since what one sends another has to read. Think comes
    // before the check, so even a condition that already holds is seen only after one round.
    bool Until(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (std::chrono::steady_clock::now() < end) {
            for (tIrcConnection* connection : fConnections)
                connection->Think();
            if (done())
                return true;
            // Think does not wait for data, so without this pause the loop would spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    tIrcTestServer fServer;
    std::vector<tIrcConnection*> fConnections;
};

TEST_F(IrcConnectionTest, MessagesActionsAndNoticesReachTheChannelAndComeBackAsOurOwnEcho)
{
    tSeen a;
    tSeen b;
    tIrcConnection* alice = Connect("Alice", a);
    tIrcConnection* bob = Connect("Bob", b);
    ASSERT_NE(alice, nullptr);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(a.fConnectResults, std::vector<bool>{true});
    ASSERT_TRUE(Join(alice, a, "#General"));
    ASSERT_TRUE(Join(bob, b, "#General"));
    EXPECT_EQ(a.fJoins, std::vector<std::string>{"+#General"});
    EXPECT_TRUE(alice->SendToChannel("#General", "hello", kIrcMessage));
    EXPECT_TRUE(alice->SendToChannel("#General", "waves", kIrcAction));
    EXPECT_TRUE(alice->SendToChannel("#General", "note", kIrcNotice));
    EXPECT_FALSE(alice->SendToChannel("#General", "", kIrcMessage));
    const std::vector<std::string> expected = {"#General Alice 0 hello", "#General Alice 1 waves",
                                               "#General Alice 2 note"};
    ASSERT_TRUE(Until([&] { return b.fChannel.size() >= 3; }));
    EXPECT_EQ(b.fChannel, expected);
    // No separate wait is needed: Until has run Think on alice at least once since the sends, and
    // that delivers the echo.
    EXPECT_EQ(a.fChannel, expected);  // the echo, at the Think after the sends

    EXPECT_TRUE(alice->SendToUser("Bob", "psst", kIrcMessage));
    ASSERT_TRUE(Until([&] { return !b.fPrivate.empty(); }));
    EXPECT_EQ(b.fPrivate, std::vector<std::string>{"Alice 0 psst"});
    EXPECT_TRUE(a.fPrivate.empty());
    // Still three entries: a message to a user gives no echo.
    EXPECT_EQ(a.fChannel.size(), 3u);

    // Text that would add a line arrives as one line; nothing else is sent.
    EXPECT_TRUE(alice->SendToChannel("#General", "one\r\nQUIT :x", kIrcMessage));
    ASSERT_TRUE(Until([&] { return b.fChannel.size() == 4; }));
    // Only the CR and LF are removed, so "one" and "QUIT :x" close up into one text.
    EXPECT_EQ(b.fChannel.back(), "#General Alice 0 oneQUIT :x");
    EXPECT_TRUE(alice->IsConnected());
    // Names that would add parameters are refused.
    EXPECT_FALSE(alice->SendToUser("Bob x", "hi", kIrcMessage));
    EXPECT_FALSE(alice->SendToChannel("#a,#b", "hi", kIrcMessage));
    EXPECT_FALSE(alice->SendToUser(":Bob", "hi", kIrcMessage));
    // Sent after the refused calls on the same connection. If it arrives as Bob's second private
    // message, nothing from those calls reached him before it.
    EXPECT_TRUE(alice->SendToUser("Bob", "after", kIrcMessage));
    ASSERT_TRUE(Until([&] { return b.fPrivate.size() == 2; }));
    EXPECT_EQ(b.fPrivate.back(), "Alice 0 after");
    EXPECT_TRUE(alice->IsConnected());
}

TEST_F(IrcConnectionTest, ANickInUseIsRetriedInsideConnectAndATooLongRetryFailsTheLogOn)
{
    tSeen a;
    // This connection stays open in the fixture, which keeps the nick taken for both later
    // attempts.
    ASSERT_NE(Connect("Alice", a), nullptr);
    tSeen again;
    again.fRetry = "Alice2";
    tIrcConnection* second = Connect("Alice", again);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(again.fNickErrors, std::vector<std::string>{"433 Alice"});
    EXPECT_EQ(second->GetNick(), "Alice2");
    EXPECT_EQ(again.fConnectResults, std::vector<bool>{true});

    tSeen tooLong;
    // 128 characters is the shortest length that is refused. The retry is turned down locally, so
    // the server never answers it and only one nick error is recorded.
    tooLong.fRetry = std::string(tIrcConnection::kNickLimit, 'x');
    EXPECT_EQ(Connect("Alice", tooLong), nullptr);
    EXPECT_EQ(tooLong.fNickErrors.size(), 1u);
    EXPECT_EQ(tooLong.fConnectResults, std::vector<bool>{false});
}

// A channel operator of the test's own that sets the channel's key, in plain lines.
bool LockChannel(uint16_t port, const std::string& channel, const std::string& key, tSocketStream& link)
{
    // The caller owns the link and must keep it open: a channel ends when its last member leaves,
    // and its key with it.
    if (link.Connect("127.0.0.1", port, 5000) != eSocketResult::kOk)
        return false;
    const std::string lines =
        "NICK Keeper\r\nUSER keeper 0 * :Keeper\r\nJOIN " + channel + "\r\nMODE " + channel + " +k " + key + "\r\n";
    size_t sent = 0;
    if (link.Send(lines.data(), lines.size(), sent) != eSocketResult::kOk || sent != lines.size())
        return false;
    std::string received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    while (std::chrono::steady_clock::now() < end) {
        // Searches everything received so far, as the reply may be split over two reads. Seeing
        // the server's own MODE line means the key is set before anyone else tries to join.
        if (received.find("MODE " + channel + " +k") != std::string::npos)
            return true;
        (void)link.WaitReadable(100);
        char buffer[2048];
        size_t got = 0;
        if (link.Receive(buffer, sizeof buffer, got) == eSocketResult::kOk)
            received.append(buffer, got);
    }
    return false;
}

TEST_F(IrcConnectionTest, AJoinWithoutTheChannelsKeyFails)
{
    tSocketStream keeper;
    ASSERT_TRUE(LockChannel(fServer.mPort(), "#Locked", "secret", keeper));
    tSeen b;
    tIrcConnection* bob = Connect("Bob", b);
    ASSERT_NE(bob, nullptr);
    // Join returns true here although the server refuses, because the refusal is a result too.
    ASSERT_TRUE(Join(bob, b, "#Locked"));
    EXPECT_EQ(b.fJoins, std::vector<std::string>{"-#Locked"});
    b.fJoins.clear();
    ASSERT_TRUE(Join(bob, b, "#Locked", "secret"));
    EXPECT_EQ(b.fJoins, std::vector<std::string>{"+#Locked"});
}

TEST_F(IrcConnectionTest, ASilentListenerTimesOutAndAClosedPortFailsAtOnce)
{
    tSocketListener silent;
    // The system completes the TCP connect for a listening socket, but nobody answers the log-on,
    // so the 300 ms limit has to end it.
    ASSERT_EQ(silent.Listen("127.0.0.1", 0), eSocketResult::kOk);
    tSeen seen;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Connect("Alice", seen, silent.LocalPort(), 300), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kHangMs));
    EXPECT_EQ(seen.fConnectResults, std::vector<bool>{false});

    uint16_t closed = 0;
    {
        // Listening on port 0 obtains a free port, and the end of the block closes it again,
        // leaving a port number on which nothing listens.
        tSocketListener gone;
        ASSERT_EQ(gone.Listen("127.0.0.1", 0), eSocketResult::kOk);
        closed = gone.LocalPort();
    }
    EXPECT_EQ(Connect("Alice", seen, closed, 15000), nullptr);
}

TEST_F(IrcConnectionTest, AServerKilledMidSessionIsNoticedAndLaterSendsDoNothing)
{
    tSeen a;
    tIrcConnection* alice = Connect("Alice", a);
    ASSERT_NE(alice, nullptr);
    ASSERT_TRUE(Join(alice, a, "#General"));
    fServer.mKill();
    // The loss is noticed through Think, so the test has to keep polling before it checks the
    // refused calls.
    ASSERT_TRUE(Until([&] { return !alice->IsConnected(); }));
    EXPECT_FALSE(alice->SendToChannel("#General", "anyone?", kIrcMessage));
    EXPECT_FALSE(alice->Join("#Other", "", tIrcChannelHandlers{}, OnJoin, &a));
    alice->Think();
}

// Uses no fixture and no socket, so it runs without the server program too.
TEST(IrcLines, OverlongLinesAreDroppedToTheirEndAndCtcpRequestsNeverReachAHandler)
{
    // The length 6 is needed because a plain C string would end at the NUL.
    EXPECT_EQ(IrcCleanText(std::string("a\r\nb\0c", 6)), "abc");
    EXPECT_TRUE(IrcIsSafeName("#General"));
    for (const char* name : {"", "a b", "a,b", ":a", "a\x01", "a\x7f"})
        EXPECT_FALSE(IrcIsSafeName(name)) << name;

    tSeen seen;
    tIrcGlobalHandlers handlers;
    handlers.fPrivateMessage = OnPrivate;
    tIrcConnection* connection = tIrcConnection::CreateUnconnected("Me", handlers, &seen);
    // Only the action is reported at first: the 600-character line exceeds the limit, VERSION is a
    // request, "Other" is not our nick, and the notice has no line end yet. The literal is split
    // before ACTION because A and C would be read as part of the hex escape.
    const std::string lines = ":Bob!u@h PRIVMSG Me :" + std::string(600, 'x') + "\r\n" +
                              ":Bob!u@h PRIVMSG Me :\x01VERSION\x01\r\n" +
                              ":Bob!u@h PRIVMSG Me :\x01"
                              "ACTION waves\x01\r\n" +
                              ":Bob!u@h PRIVMSG Other :not ours\r\n" + ":Bob!u@h NOTICE me :split";
    connection->TakeBytes(lines.data(), lines.size());
    EXPECT_EQ(seen.fPrivate, std::vector<std::string>{"Bob 1 waves"});
    // A lone LF completes the kept notice, and "me" matches the nick "Me" despite the case.
    connection->TakeBytes("\n", 1);
    EXPECT_EQ(seen.fPrivate, (std::vector<std::string>{"Bob 1 waves", "Bob 2 split"}));
    tIrcConnection::Disconnect(connection);
}

}  // namespace
}  // namespace nPlatform
