// The query reporter on loopback: queries from a test socket, heartbeats to a test
// socket standing for the master, the library's tick stepped by the tests.
#include "online/serverlist/gqueryreporting.h"

#include "online/WONAPI/Scramble.h"
#include "online/serverlist/testing/ServerListTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace nServerListTest;

constexpr const char* kBasic = "\\gamename\\quorvane2\\gamever\\1.0\\location\\0\\serverver\\2.6\\validclientver\\2.6";
constexpr const char* kInfo =
    "\\hostname\\Frontier\\hostport\\6000\\mapname\\Early Mid Late\\gametype\\Conquest\\maxnumplayers\\16"
    "\\numplayers\\3\\maxnumloggedonplayers\\64\\numloggedonplayers\\9\\gamemode\\openplaying\\racelist\\1 2"
    "\\password\\\\maxloggedonplayers\\64";

// The reporter hands the address of this struct back to the four callbacks as user, so a test
// shapes an answer by changing a field. Empty fRules and fPlayers add nothing to a status answer.
struct tTexts {
    std::string fBasic = kBasic;
    std::string fInfo = kInfo;
    std::string fRules;
    std::string fPlayers;
};

// strncpy pads a shorter text with zeros up to size - 1 and leaves the last byte alone. A text
// that fills all size - 1 characters is therefore terminated only if the caller zeroed that byte
// beforehand.
void Write(const std::string& text, char* buffer, int size)
{
    std::strncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
}
void Basic(char* buffer, int size, void* user)
{
    Write(static_cast<tTexts*>(user)->fBasic, buffer, size);
}
void Info(char* buffer, int size, void* user)
{
    Write(static_cast<tTexts*>(user)->fInfo, buffer, size);
}
void Rules(char* buffer, int size, void* user)
{
    Write(static_cast<tTexts*>(user)->fRules, buffer, size);
}
void Players(char* buffer, int size, void* user)
{
    Write(static_cast<tTexts*>(user)->fPlayers, buffer, size);
}

struct QueryReporterTest : tOnlineFolderTest {
    void SetUp() override
    {
        tOnlineFolderTest::SetUp();
        ASSERT_TRUE(fMaster.mBound());
        // The master peer is already bound to a port here, so its real port number can go into the
        // settings that name the heartbeat's destination.
        WriteOnlineSettings(fFolder,
                            {{"OnlineServices/MasterServer", {"HeartbeatAddress = " + Loopback(fMaster.mPort())}}});
    }
    void TearDown() override
    {
        // A null fReporter cannot serve as the test for "nothing to destroy": after Create with
        // own false it is null although the library's static record is live. Hence the separate
        // flag.
        if (fCreated)
            QueryReporterDestroy(fReporter);
        tOnlineFolderTest::TearDown();
    }
    // With own false the library gets no place to return its record, so fReporter stays null and
    // the later calls with null reach the static record. A failed assertion in here leaves only
    // Create; the test body goes on.
    void Create(int basePort = 0, bool own = true)
    {
        ASSERT_EQ(QueryReporterCreate(own ? &fReporter : nullptr, nullptr, basePort, "quorvane2", kGameKey, Basic, Info,
                                      Rules, Players, &fTexts),
                  0);
        fCreated = true;
        fPort = static_cast<uint16_t>(QueryReporterPort(fReporter));
        // The first step's heartbeat is taken here: the query tests look at answers only.
        QueryReporterStep(fReporter);
        std::string heartbeat;
        ASSERT_TRUE(fMaster.mWait(heartbeat));
    }
    // Sends query and then an echo marker; steps until the marker's answer came, and
    // gives every packet before it.
    std::vector<std::string> Ask(const std::string& query)
    {
        // The marker goes through the same socket after the query, so its answer shows that the
        // query has been dealt with, even when the query itself gets no answer. Each Ask therefore
        // uses up two query numbers and two of the source's allowed answers.
        fClient.mSendTo(fPort, query);
        fClient.mSendTo(fPort, "\\echo\\marker");
        std::vector<std::string> packets;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (std::chrono::steady_clock::now() < end) {
            QueryReporterStep(fReporter);
            std::string packet;
            while (fClient.mTake(packet)) {
                // Only the start is compared, because the marker's answer also ends in a query id
                // that differs from call to call.
                if (packet.rfind("\\echo\\marker\\final\\", 0) == 0)
                    return packets;
                packets.push_back(packet);
            }
            (void)fClient.mSocket().WaitReadable(10);
        }
        ADD_FAILURE() << "no answer to the marker";
        return packets;
    }
    // Asks, then moves the tick past the source's one-second window.
    std::vector<std::string> AskAndWait(const std::string& query)
    {
        // The eight cases of the key test send sixteen queries with their markers, more than one
        // source gets answered within a second. Moving the tick by 1000 gives each case a fresh
        // window.
        auto packets = Ask(query);
        gTick += 1000;
        return packets;
    }
    tTexts fTexts;
    tDatagramPeer fMaster;
    tDatagramPeer fClient;
    QueryReporter* fReporter = nullptr;
    bool fCreated = false;
    uint16_t fPort = 0;
};

TEST_F(QueryReporterTest, TheFirstStatusQueryGetsOnePacketEndingFinalAndItsId)
{
    Create();
    const auto packets = Ask("\\status\\");
    ASSERT_EQ(packets.size(), 1u);
    // The first query after the heartbeat carries number 2, and the digit after the dot counts the
    // packets of one answer from 1.
    EXPECT_EQ(packets[0], std::string(kBasic) + kInfo + "\\final\\\\queryid\\2.1");
}

TEST_F(QueryReporterTest, TheStaticRecordServesWhenTheCallerKeepsNone)
{
    Create(0, false);
    EXPECT_EQ(fReporter, nullptr);
    // The port is read straight from the static record to show that a caller without a record of
    // its own still got a bound socket.
    EXPECT_NE(QueryReporterStatic()->reportingPort, 0);
    const auto packets = Ask("\\basic\\");
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], std::string(kBasic) + "\\final\\\\queryid\\2.1");
}

TEST_F(QueryReporterTest, QueriesGetTheirKeysAnswersInTheKeysOrder)
{
    Create();
    const std::string challenge128(128, 'c');
    const std::string validate128 = "\\validate\\" + WONAPI::ScrambledAnswer(challenge128, kGameKey);
    struct tCase {
        std::string fQuery;
        std::vector<std::string> fPackets;  // without the query id
    } cases[] = {
        {"\\packets\\", {kBasic, kInfo, "\\final\\"}},
        {"\\echo\\abc", {"\\echo\\abc\\final\\"}},
        {"\\secure\\abc\\basic\\",
         {std::string(kBasic) + "\\validate\\" + WONAPI::ScrambledAnswer("abc", kGameKey) + "\\final\\"}},
        {"\\basic\\\\secure\\" + std::string(129, 'c'), {}},
        {"\\basic\\\\secure\\" + challenge128, {std::string(kBasic) + validate128 + "\\final\\"}},
        {"\\nothing\\here", {"\\final\\"}},
        {"", {"\\final\\"}},
        {"\\info\\\\basic\\", {std::string(kBasic) + kInfo + "\\final\\"}},
    };
    // The first case is number 2 and its marker 3, so the next case is number 4. A query that gets
    // no answer still takes its number, which is why the step of two holds for the overlong
    // challenge too.
    int query = 2;
    for (const tCase& c : cases) {
        const auto packets = AskAndWait(c.fQuery);
        ASSERT_EQ(packets.size(), c.fPackets.size()) << c.fQuery;
        for (size_t i = 0; i < packets.size(); ++i)
            EXPECT_EQ(packets[i], c.fPackets[i] + "\\queryid\\" + std::to_string(query) + "." + std::to_string(i + 1))
                << c.fQuery;
        query += 2;  // the marker
    }
    EXPECT_EQ(WONAPI::ScrambledAnswer("abc", kGameKey).size(), 4u);
}

TEST_F(QueryReporterTest, ALongAnswerSplitsAtKeyStartsEachPacketBelowTheLimit)
{
    // The loop stops at exactly 1380 characters, after the pair \k149\v1043. With kBasic in front,
    // that no longer fits one packet.
    std::string info;
    // Longer than a packet's text but within the callback's buffer.
    for (int i = 0; info.size() < 1380; ++i)
        info += "\\k" + std::to_string(i) + "\\v" + std::to_string(i * 7);
    fTexts.fInfo = info;
    Create();
    const auto packets = Ask("\\status\\");
    ASSERT_GE(packets.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_LT(packets[i].size(), kQueryReporterPacketSize);
        const std::string id = "\\queryid\\2." + std::to_string(i + 1);
        ASSERT_EQ(packets[i].substr(packets[i].size() - id.size()), id);
        const std::string text = packets[i].substr(0, packets[i].size() - id.size());
        EXPECT_EQ(text.rfind("\\", 0), 0u);
        // Whole pairs: an even count of fields before each packet's first key.
        size_t backslashesBefore = 0;
        // A pair \key\value has two backslashes, so an even count means that the earlier packets
        // ended between pairs. A split between a key and its value would leave an odd count.
        for (char ch : joined)
            backslashesBefore += ch == '\\';
        EXPECT_EQ(backslashesBefore % 2, 0u) << i;
        joined += text;
    }
    EXPECT_EQ(joined, std::string(kBasic) + info + "\\final\\");
}

TEST_F(QueryReporterTest, ADatagramOverTheReceiveSizeIsNotAnswered)
{
    Create();
    EXPECT_TRUE(Ask("\\echo\\" + std::string(300, 'x')).empty());
    // A query of exactly the receive size is.
    const std::string query = "\\echo\\" + std::string(kQueryReporterReceiveSize - 6, 'y');
    EXPECT_EQ(Ask(query).size(), 1u);
}

TEST_F(QueryReporterTest, EachSourceGetsAtMostTenAnswersASecond)
{
    Create();
    for (int i = 0; i < 14; ++i)
        fClient.mSendTo(fPort, "\\basic\\");
    gTick += 1;
    int answers = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    // The marker comes from a second loopback address, which counts as another source. Sent from
    // fClient it would fall under the limit being tested and might get no answer.
    tDatagramPeer other(0, kLoopback + 1);
    other.mSendTo(fPort, "\\echo\\marker");
    std::string packet;
    bool marker = false;
    while (!marker && std::chrono::steady_clock::now() < end) {
        QueryReporterStep(fReporter);
        while (fClient.mTake(packet))
            ++answers;
        marker = other.mTake(packet);
    }
    ASSERT_TRUE(marker);
    // The two sockets are read separately, so answers to fClient may still be waiting when the
    // marker's answer is seen. They have to be counted as well.
    while (fClient.mTake(packet))
        ++answers;
    EXPECT_EQ(answers, kQueryReporterQueriesPerSecond);
    gTick += 1000;
    EXPECT_EQ(Ask("\\basic\\").size(), 1u);
}

TEST_F(QueryReporterTest, HeartbeatsComeEarlyUntilAQueryThenEveryMinuteAndAtAWrap)
{
    // Create is not used here because it takes the first heartbeat itself, and this test has to
    // see that one.
    ASSERT_EQ(QueryReporterCreate(&fReporter, nullptr, 0, "quorvane2", kGameKey, Basic, Info, Rules, Players, &fTexts),
              0);
    fCreated = true;
    fPort = static_cast<uint16_t>(QueryReporterPort(fReporter));
    ASSERT_NE(fPort, 0);
    // Steps at tick t; true when a heartbeat went (checked through an echo of the client).
    const auto beats = [&](uint32_t at) {
        gTick = at;
        QueryReporterStep(fReporter);
        std::string got;
        uint16_t from = 0;
        // The step sends before it reads: the heartbeat is there when one went.
        const bool sent =
            fMaster.mTake(got, &from) ||
            (fMaster.mSocket().WaitReadable(200) == nPlatform::tNetSocket::eWait::kReady && fMaster.mTake(got, &from));
        if (sent) {
            EXPECT_EQ(got, "\\heartbeat\\" + std::to_string(fPort) + "\\gamename\\quorvane2");
            EXPECT_EQ(from, fPort);
        }
        return sent;
    };
    EXPECT_TRUE(beats(1000));
    // Exactly 10000 ms after the last heartbeat is still too early; the next one goes at 10001.
    // The same edge holds for the minute: 101004 is 60000 after 41004 and stays silent, 101005
    // sends.
    EXPECT_FALSE(beats(11000));
    EXPECT_TRUE(beats(11001));
    EXPECT_TRUE(beats(21002));
    EXPECT_TRUE(beats(31003));
    EXPECT_TRUE(beats(41004));
    EXPECT_FALSE(beats(51005));  // four early ones only
    EXPECT_FALSE(beats(101004));
    EXPECT_TRUE(beats(101005));
    EXPECT_TRUE(beats(100));  // the tick wrapped below the last heartbeat

    // A new reporter that gets a query sends no early heartbeat.
    QueryReporterDestroy(fReporter);
    ASSERT_EQ(QueryReporterCreate(&fReporter, nullptr, 0, "quorvane2", kGameKey, Basic, Info, Rules, Players, &fTexts),
              0);
    fPort = static_cast<uint16_t>(QueryReporterPort(fReporter));
    EXPECT_TRUE(beats(5000));
    gTick = 5001;
    EXPECT_EQ(Ask("\\basic\\").size(), 1u);
    // 15001 is 10001 ms after the heartbeat at 5000, which would bring an early one had no query
    // arrived. The next comes only after the full minute, at 65001.
    EXPECT_FALSE(beats(15001));
    EXPECT_TRUE(beats(65001));

    // The announcement goes out within the call itself: no step follows before the master's socket
    // is read.
    QueryReporterAnnounceChange(fReporter);
    std::string got;
    ASSERT_TRUE(fMaster.mWait(got));
    EXPECT_EQ(got, "\\heartbeat\\" + std::to_string(fPort) + "\\gamename\\quorvane2\\statechanged\\");
}

TEST_F(QueryReporterTest, AllHundredPortsTakenGivesTwoAndTheFirstFreeOneIsTaken)
{
    // A run of 100 free ports, held by sockets of the test; 0 when another process took
    // one of them meanwhile (the attempt is made again).
    std::vector<std::unique_ptr<nPlatform::tNetSocket>> held;
    // The probe lets the system choose a free port and is closed again so that the run can start
    // there. A failure midway leaves some sockets in held, which the next call drops first.
    const auto holdRun = [&]() -> int {
        held.clear();
        nPlatform::tNetSocket probe;
        if (probe.Open(nPlatform::tNetSocket::eKind::kDatagram) != 0 || probe.Bind(0, false) != 0)
            return 0;
        const int first = probe.LocalPort();
        probe.Close();
        // Keeps the run within the 16-bit port range: a first port of 65436 plus 100 gives 65536
        // and is refused.
        if (first + kQueryReporterPorts > 0xFFFF)
            return 0;
        for (int port = first; port < first + kQueryReporterPorts; ++port) {
            auto socket = std::make_unique<nPlatform::tNetSocket>();
            if (socket->Open(nPlatform::tNetSocket::eKind::kDatagram) != 0 ||
                socket->Bind(static_cast<uint16_t>(port), false) != 0)
                return 0;
            held.push_back(std::move(socket));
        }
        return first;
    };
    bool taken = false;
    bool freedOneBound = false;
    for (int attempt = 0; attempt < 50 && !freedOneBound; ++attempt) {
        const int base = holdRun();
        if (base == 0)
            continue;
        QueryReporter* reporter = nullptr;
        EXPECT_EQ(
            QueryReporterCreate(&reporter, nullptr, base, "quorvane2", kGameKey, Basic, Info, Rules, Players, &fTexts),
            2);
        EXPECT_EQ(reporter, nullptr);
        taken = true;
        // The last port of the run freed: that one is bound (unless another process
        // took it in between).
        held.back()->Close();
        // The other sockets of the run are still held, so the search upwards from base can succeed
        // only at the port just closed, base + 99.
        if (QueryReporterCreate(&reporter, "127.0.0.1", base, "quorvane2", kGameKey, Basic, Info, Rules, Players,
                                &fTexts) != 0)
            continue;
        EXPECT_EQ(QueryReporterPort(reporter), base + kQueryReporterPorts - 1);
        QueryReporterDestroy(reporter);
        freedOneBound = true;
    }
    // Without these two checks the test would pass with nothing tested if every attempt had been
    // skipped.
    EXPECT_TRUE(taken);
    EXPECT_TRUE(freedOneBound);
}

}  // namespace
