// The server list client against a bare master peer (TCP) and datagram servers on
// loopback, the library's tick stepped by the tests.
#include "online/serverlist/gserverlist.h"

#include "online/WONAPI/Scramble.h"
#include "online/presence/testing/PresenceTestSupport.h"
#include "online/serverlist/testing/ServerListTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace nServerListTest;

// What Record collects through the list's instance pointer. fStates holds the state as read during
// each state message, so the sequence shows passing states that a later ServerListGetState would
// miss. fServers pairs a reported server with its percentage.
struct tReports {
    std::vector<int> fStates;
    std::vector<std::pair<ListedServer*, int>> fServers;
};

// The list hands back the fReports address it was created with. The percentage is a number carried
// in the pointer parameter, not an address, hence the cast through intptr_t.
void Record(ServerList* list, int message, void* instance, void* server, void* percent)
{
    auto* reports = static_cast<tReports*>(instance);
    if (message == LIST_STATECHANGED)
        reports->fStates.push_back(ServerListGetState(list));
    else
        reports->fServers.emplace_back(static_cast<ListedServer*>(server),
                                       static_cast<int>(reinterpret_cast<intptr_t>(percent)));
}

// One master record: four address bytes and two port bytes, high byte first. 0x0A000001 with port
// 6500 (0x1964) gives 0A 00 00 01 19 64.
std::string Bytes(uint32_t hostAddress, uint16_t port)
{
    return std::string{static_cast<char>(hostAddress >> 24), static_cast<char>(hostAddress >> 16),
                       static_cast<char>(hostAddress >> 8),  static_cast<char>(hostAddress),
                       static_cast<char>(port >> 8),         static_cast<char>(port)};
}

struct ServerListTest : tOnlineFolderTest {
    // The base goes first because it switches to the test's folder and installs the stepped tick;
    // the settings are then written there with the port that fPeer already has.
    void SetUp() override
    {
        tOnlineFolderTest::SetUp();
        Settings(fPeer.mPort());
        fList = ServerListCreate("quorvane2", "quorvane2", kGameKey, 10, Record, 0, &fReports);
    }
    // The list goes before the base part takes away the tick source and the folder, and while
    // fReports, which its callback writes to, still exists.
    void TearDown() override
    {
        ServerListDestroy(fList);
        tOnlineFolderTest::TearDown();
    }
    // Tests call this again to point the next refresh at another master. The loopback broadcast
    // address keeps the local search on this machine.
    void Settings(uint16_t masterPort)
    {
        WriteOnlineSettings(fFolder, {{"OnlineServices/MasterServer", {"Address = " + Loopback(masterPort)}},
                                      {"OnlineServices/ServerList", {"LanBroadcastAddress = 127.255.255.255"}}});
    }
    // Steps the list (and the peer and the servers' answer) until done holds; false on a hang.
    bool Until(const std::function<bool()>& done, const std::function<void()>& each = {})
    {
        // Measured on the real clock, since gTick stands still unless a test moves it and could
        // not bound a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (std::chrono::steady_clock::now() < end) {
            fPeer.mPump();
            if (each)
                each();
            // The peer and the extra work run before the step and done after it, so bytes sent in
            // this pass may be taken in the same pass and done sees their effect.
            ServerListStep(fList);
            if (done())
                return true;
            std::this_thread::yield();
        }
        return false;
    }
    bool Idle() { return ServerListGetState(fList) == sl_idle; }
    // The master peer until the list request came.
    std::string ExpectedRequests(const std::string& challenge)
    {
        // Two messages in one stream: the answer to the challenge, ending with its queryid, and
        // directly behind it the list request. The scrambled text depends on the challenge, so it
        // is computed here rather than written out.
        return "\\gamename\\quorvane2\\gamever\\1.6\\location\\0\\validate\\" +
               WONAPI::ScrambledAnswer(challenge, kGameKey) + "\\final\\\\queryid\\1.1\\" +
               "\\list\\cmp\\gamename\\quorvane2\\final\\";
    }
    nPresenceTest::tBarePeer fPeer;
    tReports fReports;
    ServerList* fList = nullptr;
};

// Follows one exchange from the greeting to sl_querying, with the cuts between sends placed inside
// a record and inside the end mark, as a TCP stream may deliver them.
TEST_F(ServerListTest, TheMasterIsAnsweredAndItsSplitRecordsBecomeServers)
{
    ASSERT_EQ(ServerListRefresh(fList, 1), 0);
    EXPECT_EQ(ServerListGetState(fList), sl_listxfer);
    ASSERT_TRUE(Until([&] { return fPeer.mConnected(); }));
    fPeer.mSend("\\basic\\\\secure\\ABCDEF");
    const std::string expected = ExpectedRequests("ABCDEF");
    ASSERT_TRUE(Until([&] { return fPeer.fReceived.size() >= expected.size(); }));
    EXPECT_EQ(fPeer.fReceived, expected);
    const std::string records = Bytes(0x0A000001, 6500) + Bytes(0x0A000002, 6501) + Bytes(0xE0000001, 6502) +
                                Bytes(0x0A000003, 0) + Bytes(0, 6503);
    // Nine bytes are one whole six-byte record and half of the next. Exactly one server may
    // appear, and the three spare bytes must be kept for the rest.
    fPeer.mSend(records.substr(0, 9));
    ASSERT_TRUE(Until([&] { return ServerListSize(fList) == 1; }));
    // The end mark is cut after four bytes. Until the remainder comes, the list must stay in
    // sl_listxfer and not take the fragment for a record.
    fPeer.mSend(records.substr(9) + "\\fin");
    ASSERT_TRUE(Until([&] { return ServerListSize(fList) == 2; }));
    EXPECT_EQ(ServerListGetState(fList), sl_listxfer);
    fPeer.mSend("al\\");
    ASSERT_TRUE(Until([&] { return ServerListGetState(fList) == sl_querying; }));
    // The multicast, port-0 and zero-address records are skipped.
    ASSERT_EQ(ServerListSize(fList), 2);
    EXPECT_STREQ(ListedServerGetAddressString(ServerListGetServer(fList, 1)), "10.0.0.2");
    EXPECT_EQ(ListedServerGetQueryPort(ServerListGetServer(fList, 1)), 6501);
    EXPECT_EQ(ServerListLastError(fList), 0);
}

// Backslashes separate the keys and values of a request, so a filter containing one could add
// fields of its own or end the request early. The refusal comes before the list leaves sl_idle.
TEST_F(ServerListTest, AFilterGoesIntoTheListRequestAndOneWithABackslashIsRefused)
{
    EXPECT_EQ(ServerListRefreshEx(fList, 1, "x\\final\\", qt_status), GE_DATAERROR);
    EXPECT_TRUE(Idle());
    ASSERT_EQ(ServerListRefreshEx(fList, 1, "numplayers>0", qt_status), 0);
    ASSERT_TRUE(Until([&] { return fPeer.mConnected(); }));
    fPeer.mSend("\\basic\\\\secure\\ABCDEF");
    const std::string request = "\\list\\cmp\\gamename\\quorvane2\\where\\numplayers>0\\final\\";
    ASSERT_TRUE(Until([&] { return fPeer.fReceived.find(request) != std::string::npos; }));
    EXPECT_EQ(fPeer.fReceived.substr(fPeer.fReceived.size() - request.size()), request);
}

// Runs four ways for a listing to end with nothing queried. The error differs from case to case,
// but the states reported are the same three each time.
TEST_F(ServerListTest, MasterStreamsThatEndTheListingIdle)
{
    // An empty fGreeting or fList means that nothing is sent at that stage. fServers is the list's
    // size at the end.
    struct tCase {
        const char* fName;
        std::string fGreeting;
        std::string fList;
        bool fClose;
        int fError;
        int fServers;
    } cases[] = {
        {"final first", "\\basic\\\\secure\\ABCDEF", "\\final\\", false, 0, 0},
        {"no secure", "\\basic\\\\insecure", "", false, GE_DATAERROR, 0},
        {"closed while listing", "\\basic\\\\secure\\ABCDEF", Bytes(0x0A000001, 6500), true, 0, 1},
        {"closed at the greeting", "", "", true, GE_NOCONNECT, 0},
    };
    for (const tCase& c : cases) {
        nPresenceTest::tBarePeer peer;
        Settings(peer.mPort());
        // Assigned in place, so the address that the list holds as its instance stays valid.
        // Without this, the states of the earlier case would spoil the exact comparison below.
        fReports = {};
        // Drops the server left by an earlier case, which would otherwise count towards this one's
        // size.
        ASSERT_EQ(ServerListReset(fList), 0);
        ASSERT_EQ(ServerListRefresh(fList, 1), 0) << c.fName;
        const auto pumping = [&] { peer.mPump(); };
        ASSERT_TRUE(Until([&] { return peer.mConnected(); }, pumping)) << c.fName;
        if (!c.fGreeting.empty())
            peer.mSend(c.fGreeting);
        if (!c.fList.empty()) {
            ASSERT_TRUE(Until([&] { return peer.fReceived.find("\\list\\") != std::string::npos; }, pumping));
            peer.mSend(c.fList);
            // With a record expected, this waits until it was taken, so the close below cannot
            // come first. Where no server is expected, it holds at once and the later wait for
            // idle does the work.
            ASSERT_TRUE(Until([&] { return ServerListSize(fList) == c.fServers || Idle(); }, pumping));
        }
        if (c.fClose)
            peer.mClose();
        ASSERT_TRUE(Until([&] { return Idle(); }, pumping)) << c.fName;
        EXPECT_EQ(ServerListLastError(fList), c.fError) << c.fName;
        EXPECT_EQ(ServerListSize(fList), c.fServers) << c.fName;
        // Holds for the case with one listed server too: a master that closes in mid-listing
        // leaves the server in the list, but no query result is reported.
        EXPECT_TRUE(fReports.fServers.empty()) << c.fName;
        EXPECT_EQ(fReports.fStates, (std::vector<int>{sl_listxfer, sl_querying, sl_idle})) << c.fName;
    }
}

// Time for the master is counted in library ticks without progress, not in steps, which is why the
// twenty steps below change nothing until the tick is moved.
TEST_F(ServerListTest, AClosedPortAndASilentMasterEndIdleWithinTheBound)
{
    uint16_t closed = 0;
    {
        // Takes a free port and gives it up at the end of the block, leaving a port number with
        // nobody listening.
        nPresenceTest::tBarePeer gone;
        closed = gone.mPort();
    }
    Settings(closed);
    const int started = ServerListRefresh(fList, 1);
    // A polled connect may be refused within the call or only in a later step. Both are accepted,
    // and the last error must be the same either way.
    EXPECT_TRUE(started == 0 || started == GE_NOCONNECT) << started;
    if (started == 0) {
        ASSERT_TRUE(Until([&] { return Idle(); }));
    }
    EXPECT_EQ(ServerListLastError(fList), GE_NOCONNECT);

    // The silent master: connected, never a greeting.
    Settings(fPeer.mPort());
    ASSERT_EQ(ServerListRefresh(fList, 1), 0);
    ASSERT_TRUE(Until([&] { return fPeer.mConnected(); }));
    for (int i = 0; i < 20; ++i)
        ServerListStep(fList);
    EXPECT_EQ(ServerListGetState(fList), sl_listxfer);
    // The tick has stood at 1000 since SetUp, so exactly the limit has now passed: reaching it is
    // enough.
    gTick += kServerListMasterWaitMs;
    ASSERT_TRUE(Until([&] { return Idle(); }));
    EXPECT_EQ(ServerListLastError(fList), GE_NOCONNECT);
    // A list that is not idle is busy; an unknown master host gives 2.
    WriteOnlineSettings(fFolder, {});
    EXPECT_EQ(ServerListRefresh(fList, 1), GE_NODNS);
}

// Both rounds send port 6500 again and one new port, 6501 and then 6502. Four records therefore
// leave three servers.
TEST_F(ServerListTest, ARecordOfTheServersAlreadyListedIsSkippedOnTheNextRefresh)
{
    for (int round = 0; round < 2; ++round) {
        nPresenceTest::tBarePeer peer;
        Settings(peer.mPort());
        ASSERT_EQ(ServerListRefresh(fList, 1), 0);
        EXPECT_EQ(ServerListRefresh(fList, 1), GE_BUSY);
        const auto pumping = [&] { peer.mPump(); };
        ASSERT_TRUE(Until([&] { return peer.mConnected(); }, pumping));
        peer.mSend("\\basic\\\\secure\\QWERTY");
        ASSERT_TRUE(Until([&] { return peer.fReceived.find("\\list\\") != std::string::npos; }, pumping));
        peer.mSend(Bytes(0x0A000001, 6500) + Bytes(0x0A000001, 6501 + round) + "\\final\\");
        gTick += kServerListQueryMs + 1;  // the servers are silent
        ASSERT_TRUE(Until(
            [&] {
                // The condition itself moves the tick a second per step, so unanswered queries
                // pass their 3000 ms limit after a few steps without real waiting.
                gTick += 1000;
                return Idle();
            },
            pumping));
    }
    EXPECT_EQ(ServerListSize(fList), 3);
}

// Servers on loopback that answer as the test says.
struct tServers {
    explicit tServers(int count)
    {
        for (int i = 0; i < count; ++i)
            fPeers.push_back(std::make_unique<tDatagramPeer>());
    }
    std::vector<std::unique_ptr<tDatagramPeer>> fPeers;
};

// Server 0 answers in parts, server 3 never, the others in one datagram. With 25 servers and ten
// slots, the slots must be reused for everyone to be asked.
TEST_F(ServerListTest, EachServerIsAskedForItsStatusAndSplitAnswersAreReportedOnceAtFinal)
{
    tServers servers(25);
    for (auto& peer : servers.fPeers)
        ASSERT_NE(ServerListAddServer(fList, kLoopback, peer->mPort(), qt_status), nullptr);
    ASSERT_EQ(ServerListAddServer(fList, 0xFFFFFFFF, 5000, qt_status), nullptr);
    // Straight to querying, as after a listing.
    fList->state = sl_querying;
    ASSERT_EQ(fList->updatelist[0].socket.Open(nPlatform::tNetSocket::eKind::kDatagram), 0);
    fList->slotsCreated = 0;
    // Slot 0 is open already and counts without a second Open. slotsCreated ends as one past the
    // last open slot, ten when none fails.
    for (int i = 0; i < fList->maxupdates; ++i)
        if (fList->updatelist[i].socket.IsOpen() ||
            fList->updatelist[i].socket.Open(nPlatform::tNetSocket::eKind::kDatagram) == 0)
            fList->slotsCreated = i + 1;
    ASSERT_EQ(fList->slotsCreated, 10);

    tDatagramPeer stranger;
    std::vector<int> queries(25, 0);
    // The port of the slot that asked server 0, kept while the rest of its answer is still owed; 0
    // before the query and after the rest was sent.
    uint16_t firstFrom = 0;
    uint32_t firstPing = 0;
    const auto answer = [&] {
        ListedServer* first = ServerListGetServer(fList, 0);
        // A ping other than kServerListNoPing shows that the list has taken the first part. Only
        // then may the tick move, or the 40 ms would be counted into the ping.
        if (firstFrom != 0 && ListedServerGetPing(first) != kServerListNoPing) {
            // The rest of the answer comes later: the ping stays the first packet's.
            firstPing = ListedServerGetPing(first);
            gTick += 40;
            // The key differs in case from the first part's "hostname" and must replace its value,
            // not stand beside it.
            servers.fPeers[0]->mSendTo(firstFrom, "\\HostName\\Second\\queryid\\2.1");
            servers.fPeers[0]->mSendTo(firstFrom, "\\mapname\\\\racelist\\1 2\\final\\\\queryid\\2.2");
            firstFrom = 0;
        }
        for (size_t i = 0; i < servers.fPeers.size(); ++i) {
            std::string query;
            uint16_t from = 0;
            while (servers.fPeers[i]->mTake(query, &from)) {
                EXPECT_EQ(query, "\\status\\");
                ++queries[i];
                if (i == 3)
                    continue;  // silent
                if (i == 0) {
                    // From another port first: ignored.
                    stranger.mSendTo(from, "\\hostname\\Forged\\final\\");
                    servers.fPeers[i]->mSendTo(from, "\\hostname\\First\\numplayers\\3");
                    firstFrom = from;
                } else {
                    servers.fPeers[i]->mSendTo(from, "\\hostname\\S" + std::to_string(i) + "\\final\\\\queryid\\2.1");
                }
            }
        }
    };
    // 25 servers less the silent one. The list is not idle yet, because that one's query is still
    // within its time.
    ASSERT_TRUE(Until([&] { return fReports.fServers.size() == 24; }, answer));
    EXPECT_FALSE(Idle());
    gTick += kServerListQueryMs + 1;
    ASSERT_TRUE(Until([&] { return Idle(); }, answer));
    EXPECT_EQ(fReports.fServers.size(), 24u);
    // Holds for the silent server as well: a query that times out is not sent again.
    for (int count : queries)
        EXPECT_EQ(count, 1);
    EXPECT_EQ(fReports.fServers.back().second, 100);
    for (size_t i = 1; i < fReports.fServers.size(); ++i)
        EXPECT_GE(fReports.fServers[i].second, fReports.fServers[i - 1].second);

    ListedServer* first = ServerListGetServer(fList, 0);
    EXPECT_EQ(std::count_if(fReports.fServers.begin(), fReports.fServers.end(),
                            [&](const auto& report) { return report.first == first; }),
              1);
    EXPECT_STREQ(ListedServerGetStringValue(first, "hostname", "none"), "Second");
    EXPECT_STREQ(ListedServerGetStringValue(first, "HOSTNAME", "none"), "Second");
    EXPECT_STREQ(ListedServerGetStringValue(first, "mapname", "none"), "");
    EXPECT_STREQ(ListedServerGetStringValue(first, "racelist", "none"), "1 2");
    // The protocol's own keys, queryid and final, are not kept as values, while hostaddr below was
    // in no answer and comes from the list itself.
    EXPECT_STREQ(ListedServerGetStringValue(first, "queryid", "none"), "none");
    EXPECT_STREQ(ListedServerGetStringValue(first, "final", "none"), "none");
    EXPECT_STREQ(ListedServerGetStringValue(first, "hostaddr", "none"), "127.0.0.1");
    // Came only in the first part, so later parts add to the stored values instead of starting
    // afresh.
    EXPECT_EQ(ListedServerGetIntValue(first, "numplayers", -1), 3);
    EXPECT_EQ(ListedServerGetIntValue(first, "absent", -1), -1);
    EXPECT_LT(ListedServerGetPing(first), 40);  // the first packet's
    EXPECT_EQ(ListedServerGetPing(first), firstPing);
    EXPECT_EQ(ListedServerGetIntValue(first, "ping", -1), ListedServerGetPing(first));
    EXPECT_EQ(ListedServerGetPing(ServerListGetServer(fList, 3)), kServerListNoPing);
}

TEST_F(ServerListTest, NumbersAreReadByTheirLeadingDigitsHeldToThirtyTwoBits)
{
    ListedServer* server = ServerListAddServer(fList, 0x0A000001, 1, qt_status);
    const std::string answer = "\\a\\12x\\b\\99999999999\\c\\-99999999999\\d\\x\\e\\-7";
    ListedServerStoreAnswer(server, answer.data(), answer.size());
    EXPECT_EQ(ListedServerGetIntValue(server, "a", 0), 12);
    EXPECT_EQ(ListedServerGetIntValue(server, "b", 0), 2147483647);
    EXPECT_EQ(ListedServerGetIntValue(server, "c", 0), -2147483647 - 1);
    // The default is for an absent key only: a value that is present but has no digits reads as 0,
    // not 5.
    EXPECT_EQ(ListedServerGetIntValue(server, "d", 5), 0);
    EXPECT_EQ(ListedServerGetIntValue(server, "e", 0), -7);
    // Texts are pooled once per list whatever their case.
    ListedServer* other = ServerListAddServer(fList, 0x0A000002, 1, qt_status);
    const std::string second = "\\A\\12X";
    ListedServerStoreAnswer(other, second.data(), second.size());
    // Compares the pointers, not the texts: "12x" and "12X" must be the same pooled string.
    EXPECT_EQ(ListedServerGetStringValue(server, "a", nullptr), ListedServerGetStringValue(other, "a", nullptr));
    EXPECT_EQ(ServerListHashText("", 500), 0);
    EXPECT_EQ(ServerListHashText("A", 500), ServerListHashText("a", 500));
    // Worked by hand: h is 97 after "a", then 97 × 0x9ccf9319 + 98 in wrapping 32-bit arithmetic,
    // before the modulo.
    EXPECT_EQ(ServerListHashText("ab", 0x7FFFFFFF), static_cast<int>((97u * 0x9ccf9319u + 98u) % 0x7FFFFFFFu));
    // The byte 0xE9 counts as -23, which is 0xFFFFFFE9 as unsigned, and gives 2147483626 after the
    // modulo; read as unsigned it would give 233.
    EXPECT_EQ(
        ServerListHashText("\xE9", 0x7FFFFFFF),
        static_cast<int>(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>('\xE9'))) % 0x7FFFFFFFu));
}

TEST_F(ServerListTest, TheLocalSearchBroadcastsAndListsTheSendersThatAnswerWithFinal)
{
    // Two servers at the query port on any address, as reporters bind.
    tDatagramPeer probe;
    // Bound to any address so that the broadcast reaches it, with port 0 for a free port. The
    // search is then given that one port as both start and end.
    nPlatform::tNetSocket any;
    ASSERT_EQ(any.Open(nPlatform::tNetSocket::eKind::kDatagram), 0);
    ASSERT_EQ(any.Bind(0, false), 0);
    const uint16_t queryPort = any.LocalPort();
    ASSERT_EQ(ServerListSearchLan(fList, 1, queryPort, queryPort, 1), 0);
    EXPECT_EQ(ServerListGetState(fList), sl_lanlist);
    EXPECT_EQ(ServerListSearchLan(fList, 1, queryPort, queryPort, 1), GE_BUSY);
    char buffer[64];
    size_t received = 0;
    uint32_t from = 0;
    uint16_t fromPort = 0;
    bool truncated = false;
    ASSERT_EQ(any.WaitReadable(kHangMs), nPlatform::tNetSocket::eWait::kReady);
    ASSERT_EQ(any.ReceiveFrom(buffer, sizeof buffer, received, from, fromPort, truncated), 0);
    EXPECT_EQ(std::string(buffer, received), "\\status\\");
    // Without "\final\" nothing; with it the sender, never an address of the body.
    size_t sent = 0;
    ASSERT_EQ(any.SendTo(from, fromPort, "\\hostname\\A", 11, sent), 0);
    const std::string withFinal = "\\hostaddr\\10.9.9.9\\final\\";
    tDatagramPeer second(0, kLoopback + 1);
    second.mSendTo(fromPort, withFinal, from);
    ASSERT_TRUE(Until([&] { return ServerListSize(fList) == 1; }));
    EXPECT_STREQ(ListedServerGetAddressString(ServerListGetServer(fList, 0)), "127.0.0.2");
    EXPECT_EQ(ListedServerGetQueryPort(ServerListGetServer(fList, 0)), second.mPort());
    // An answer does not end the search: with the tick unmoved it goes on collecting, and only the
    // passing of kServerListSearchMs leads to sl_querying.
    for (int i = 0; i < 10; ++i)
        ServerListStep(fList);
    EXPECT_EQ(ServerListGetState(fList), sl_lanlist);
    gTick += kServerListSearchMs + 1;
    ServerListStep(fList);
    EXPECT_EQ(ServerListGetState(fList), sl_querying);
    EXPECT_EQ(ServerListSize(fList), 1);
}

}  // namespace
