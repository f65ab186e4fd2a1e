/*
 * Plays list clients, game servers and the simulated campaign servers against the master, all on
 * one loop stepped by the test. A server is made known through Heartbeat, then List or RightList
 * asks for the list as a client would and returns the bytes after the greeting. Time is the
 * fixture's own number, so expiry is tested without waiting. The last test needs no master: it
 * puts status queries straight to a campaign server and changes its behaviour by script.
 */
#include "CampaignService.h"
#include "KeyValueText.h"
#include "MasterService.h"
#include "online/WONAPI/Scramble.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <gtest/gtest.h>

namespace nFakeSvc {
namespace {

constexpr const char* kGameKey = "qv2kx7";

struct MasterTest : testing::Test {
    // Port 0 lets the system pick free ports, which the tests then ask the master for.
    void SetUp() override { ASSERT_EQ(fMaster.mOpen(fLoop, 0, 0), 0); }

    // The list as a client gets it, answering the greeting with the answer made by answer.
    std::string List(const std::function<std::string(const std::string&)>& answer)
    {
        tTestClient client;
        EXPECT_TRUE(client.mConnect(fLoop, fMaster.mListPort()));
        // The greeting "\basic\\secure\" has 15 characters and the challenge 6, together 21.
        const std::string greeting = client.mReadUntilSize(fLoop, 21);
        EXPECT_EQ(greeting.rfind("\\basic\\\\secure\\", 0), 0u) << greeting;
        const std::string challenge = greeting.substr(15);
        EXPECT_EQ(challenge.size(), 6u);
        // The greeting is taken out of the client here, so that the result holds just what the
        // master writes after it.
        client.mTake();
        // The "\queryid\1.1\" after "\final\" stays in the master's buffer and becomes the front
        // of the next message, so this also shows that "list" is found behind other text.
        EXPECT_TRUE(client.mSend("\\gamename\\quorvane2\\gamever\\1.6\\location\\0\\validate\\" + answer(challenge) +
                                 "\\final\\\\queryid\\1.1\\"));
        EXPECT_TRUE(client.mSend("\\list\\cmp\\gamename\\quorvane2\\final\\"));
        return client.mReadUntilClosed(fLoop);
    }
    std::string RightList()
    {
        return List([](const std::string& challenge) { return WONAPI::ScrambledAnswer(challenge, kGameKey); });
    }

    // A server of the test heartbeats and answers the master's challenge with answer.
    void Heartbeat(tTestDatagram& server, bool rightAnswer)
    {
        // The heartbeat reports the port of the very socket that sends it, so the answer later
        // comes from the address and port the master filed it under.
        server.mSendTo(fMaster.mHeartbeatPort(),
                       "\\heartbeat\\" + std::to_string(server.mPort()) + "\\gamename\\quorvane2");
        std::string query;
        uint16_t from = 0;
        ASSERT_TRUE(server.mReceive(fLoop, query, from));
        EXPECT_EQ(from, fMaster.mHeartbeatPort());
        ASSERT_EQ(query.rfind("\\status\\\\secure\\", 0), 0u) << query;
        // "\status\\secure\" is 16 characters long; the challenge is all that follows.
        const std::string challenge = query.substr(16);
        // The wrong key has six characters like the right one, so the answer differs by content
        // and not by the key's length.
        server.mSendTo(from, "\\gamename\\quorvane2\\validate\\" +
                                 WONAPI::ScrambledAnswer(challenge, rightAnswer ? kGameKey : "other!") +
                                 "\\final\\\\queryid\\2.1");
        // The master has read the answer once nothing more waits for it.
        for (int i = 0; i < 10; ++i)
            fLoop.mStep(0);
    }

    // Declared before the loop, whose clock reads it: adding to fNow moves the master's time.
    uint64_t fNow = 5000;
    tStandinLoop fLoop{kLoopbackAddress, [this] { return fNow; }};
    tMasterService fMaster{kGameKey};
};

std::string Record(uint32_t address, uint16_t port)
{
    return std::string{static_cast<char>(address >> 24), static_cast<char>(address >> 16),
                       static_cast<char>(address >> 8),  static_cast<char>(address),
                       static_cast<char>(port >> 8),     static_cast<char>(port)};
}

TEST_F(MasterTest, WrongValidateGetsNoRecordAndRightOneTheServersSixBytes)
{
    tTestDatagram server;
    ASSERT_TRUE(server.mOpen());
    // A valid server is put in place first, so that the empty answers below mean a refusal and not
    // an empty list.
    Heartbeat(server, true);
    EXPECT_EQ(List([](const std::string&) { return std::string("AAAAAAAA"); }), "");
    // This key differs from the right one in its last character alone.
    EXPECT_EQ(List([](const std::string& challenge) { return WONAPI::ScrambledAnswer(challenge, "qv2kx8"); }), "");
    EXPECT_EQ(RightList(), Record(kLoopbackAddress, server.mPort()) + "\\final\\");
}

TEST_F(MasterTest, ServerIsListedOnlyWhileItsAnswerValidatesAndForFiveMinutes)
{
    tTestDatagram server;
    ASSERT_TRUE(server.mOpen());
    Heartbeat(server, false);
    // The client is accepted but the server is not, which leaves the end mark without a record.
    EXPECT_EQ(RightList(), "\\final\\");
    Heartbeat(server, true);
    EXPECT_EQ(RightList(), Record(kLoopbackAddress, server.mPort()) + "\\final\\");
    // The heartbeat came at 5000, so the time is now 305000, exactly the limit and still listed;
    // one millisecond more drops it.
    fNow += tMasterService::kListedMs;
    EXPECT_EQ(RightList(), Record(kLoopbackAddress, server.mPort()) + "\\final\\");
    fNow += 1;
    EXPECT_EQ(RightList(), "\\final\\");
}

TEST_F(MasterTest, HeartbeatIsAskedAtItsSenderOnly)
{
    // A heartbeat naming a port of another machine's server still asks this sender's
    // address: the reply reaches the sender's own socket at the port it reported.
    tTestDatagram sender;
    tTestDatagram reported;
    ASSERT_TRUE(sender.mOpen(kSecondLoopback));
    ASSERT_TRUE(reported.mOpen(kSecondLoopback));
    // The heartbeat leaves from one socket and names the port of the other, both on the second
    // loopback address, so the query arriving at the other shows that the address came from the
    // packet and the port from its text.
    sender.mSendTo(fMaster.mHeartbeatPort(), "\\heartbeat\\" + std::to_string(reported.mPort()) + "\\gamename\\g");
    std::string query;
    uint16_t from = 0;
    ASSERT_TRUE(reported.mReceive(fLoop, query, from));
    EXPECT_EQ(query.rfind("\\status\\\\secure\\", 0), 0u);
}

TEST_F(MasterTest, SimulatedCampaignServersHeartbeatAndValidate)
{
    tCampaignService::tSettings settings;
    settings.fGameKey = kGameKey;
    settings.fMasterAddress = kLoopbackAddress;
    // The campaign servers send their heartbeats to the master of this fixture, under the same
    // game key, so both ends of the exchange run on fLoop.
    settings.fMasterPort = fMaster.mHeartbeatPort();
    tCampaignService campaigns(settings);
    ASSERT_EQ(campaigns.mOpen(fLoop, 2), 0);
    std::string expected;
    for (const uint16_t port : campaigns.mPorts())
        expected += Record(kLoopbackAddress, port);
    // Heartbeat, query and answer take several steps of the loop; it stops once both servers are
    // listed and gives up after 200 steps. fNow stands still, so no entry can expire meanwhile.
    for (int i = 0; i < 200 && fMaster.mListed(fNow).size() < 2; ++i)
        fLoop.mStep(5);
    const std::string list = RightList();
    // Two records of six bytes and the seven characters of "\final\".
    ASSERT_EQ(list.size(), 12u + 7u);
    // Either order of the two records is the master's to choose.
    EXPECT_TRUE(list.find(Record(kLoopbackAddress, campaigns.mPorts()[0])) != std::string::npos);
    EXPECT_TRUE(list.find(Record(kLoopbackAddress, campaigns.mPorts()[1])) != std::string::npos);
}

TEST(Campaigns, AnswerStatusInOneOrThreePacketsTwiceOrNotAtAll)
{
    tStandinLoop loop;
    tCampaignService::tSettings settings;
    settings.fGameKey = kGameKey;
    tCampaignService campaigns(settings);
    ASSERT_EQ(campaigns.mOpen(loop, 1), 0);
    tTestDatagram client;
    ASSERT_TRUE(client.mOpen());
    const uint16_t port = campaigns.mPorts()[0];
    std::string answer;
    uint16_t from = 0;
    std::string ignored;

    client.mSendTo(port, "\\status\\\\secure\\abc");
    ASSERT_TRUE(client.mReceive(loop, answer, from));
    EXPECT_EQ(from, port);
    EXPECT_TRUE(HasKey(answer, "hostname"));
    // The answer to the challenge, the end mark and the query number have to stand next to each
    // other in this order.
    EXPECT_NE(answer.find("\\validate\\" + WONAPI::ScrambledAnswer("abc", kGameKey) + "\\final\\\\queryid\\2.1"),
              std::string::npos)
        << answer;
    // Without a script, one query brings one packet.
    EXPECT_TRUE(client.mNothingWaits(loop));

    std::string script;
    ASSERT_TRUE(campaigns.mScript(loop, {"split"}, script));
    client.mSendTo(port, "\\status\\");
    // The three packets share the query number 3, one above that of the query before, and are told
    // apart by the number after the dot.
    for (int packet = 1; packet <= 3; ++packet) {
        ASSERT_TRUE(client.mReceive(loop, answer, from));
        EXPECT_NE(answer.find("\\queryid\\3." + std::to_string(packet)), std::string::npos) << answer;
        // Both sides are truth values: "\final\" has to be in the third packet and missing from
        // the first two.
        EXPECT_EQ(answer.find("\\final\\") != std::string::npos, packet == 3) << answer;
    }
    ASSERT_TRUE(campaigns.mScript(loop, {"twice"}, script));
    client.mSendTo(port, "\\status\\");
    ASSERT_TRUE(client.mReceive(loop, answer, from));
    ASSERT_TRUE(client.mReceive(loop, ignored, from));
    // The copy must match in every byte, query number included, as it would if the network had
    // doubled the packet.
    EXPECT_EQ(answer, ignored);
    ASSERT_TRUE(campaigns.mScript(loop, {"silent"}, script));
    client.mSendTo(port, "\\status\\");
    EXPECT_TRUE(client.mNothingWaits(loop));
    // A word that is not a script is refused, and the caller learns it from the result.
    EXPECT_FALSE(campaigns.mScript(loop, {"loud"}, script));
}

}  // namespace
}  // namespace nFakeSvc
