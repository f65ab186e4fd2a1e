// The chat controller: its seeds' names, the assignment of seeds to connections, the
// nick retries, and on ngircd the channels, the away notices, the keep-alive notices
// and the leaving at destruction.
#include "Meta/Servers/Chat/ChatCtlrS.h"

#include "Meta/Servers/Chat/ChatTestSupport.h"
#include "common/Log/LogTestSupport.h"
#include "switch/testing/HeartbeatTestSupport.h"

#include <gtest/gtest.h>

namespace nChatTest {
namespace {

// One naming case: the settings to write and the channel names expected, in creation order. fName
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct tNamesCase {
    const char* fName;
    tChatSettings fSettings;
    std::vector<std::string> fSeeds;
};

class tChatNamesTest : public testing::TestWithParam<tNamesCase> {};

// Needs no IRC server: with the address cleared, BeginConnect makes the seeds and then ends the
// connect as failed.
TEST_P(tChatNamesTest, TheSeedsNameTheirChannelsInOrder)
{
    tChatFolder folder;
    tChatSettings settings = GetParam().fSettings;
    settings.fAddress.clear();
    // The settings must be written before the controller is built, since its constructor reads
    // them.
    folder.Write(settings);
    tTestLogFile log;
    tChatCtlrS controller;
    controller.BeginConnect();
    // The very first step returns true because BeginConnect has already marked the connect as
    // done.
    EXPECT_TRUE(controller.StepConnect());
    EXPECT_FALSE(controller.Connected());
    EXPECT_EQ(controller.GetSeedNames(), GetParam().fSeeds);
    EXPECT_TRUE(controller.GetConnections().empty());
    EXPECT_NE(log.Messages().find("Server FAILED TO CONNECT to chat server"), std::string::npos);
}

// Sets just the three settings that shape channel names and leaves the rest at the defaults of
// tChatSettings.
tChatSettings Named(std::string campaign, std::string group, std::vector<std::string> races)
{
    tChatSettings settings;
    settings.fCampaign = std::move(campaign);
    settings.fInitialGroup = std::move(group);
    settings.fRaces = std::move(races);
    return settings;
}

// NoRaces shows that the plain seed gets no campaign part, Spaces that blanks go from the campaign
// as well as the group, and TwoRaces that race channels come before the three fixed seeds, in the
// order of the setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, tChatNamesTest,
    testing::Values(tNamesCase{"NoRaces",
                               Named("Frontier", "Lobby", {}),
                               {"#SystemBroadcast", "#ServerBroadcast@Frontier", "#Lobby@Frontier"}},
                    tNamesCase{"Spaces",
                               Named("New Frontier", "Lobby Room", {}),
                               {"#SystemBroadcast", "#ServerBroadcast@NewFrontier", "#LobbyRoom@NewFrontier"}},
                    tNamesCase{"TwoRaces",
                               Named("Frontier", "Lobby", {"Vehlani", "Draketh Hegemony"}),
                               {"#Vehlani@Frontier", "#DrakethHegemony@Frontier", "#SystemBroadcast",
                                "#ServerBroadcast@Frontier", "#Lobby@Frontier"}}),
    [](const testing::TestParamInfo<tNamesCase>& info) { return std::string(info.param.fName); });

// The controller is never connected here; the channel list can be filled without it. The "#" stays
// with the name and the "@" with the suffix, and a name without "@" gets an empty suffix.
TEST(tChatChannelListTest, AFullNameIsSplitAtItsFirstAt)
{
    tChatFolder folder;
    tChatSettings settings;
    settings.fAddress.clear();
    folder.Write(settings);
    tChatCtlrS controller;
    controller.AddChannelFromName("#Lobby@Frontier");
    controller.AddChannelFromName("#SystemBroadcast");
    const std::vector<tChatChannel> channels = controller.GetChannels();
    ASSERT_EQ(channels.size(), 2U);
    EXPECT_EQ(channels[0].GetName(), "#Lobby");
    EXPECT_EQ(channels[0].GetNameSuffix(), "@Frontier");
    EXPECT_EQ(channels[1].GetName(), "#SystemBroadcast");
    EXPECT_EQ(channels[1].GetNameSuffix(), "");
}

// Offers 4,098 nicks, "nick0" to "nick4097". The first 4,096 fill the map and the last two are
// turned away, which must give one warning and not two.
TEST(tChatAwayTest, TheAwayMapIsBoundedWithOneWarning)
{
    tChatFolder folder;
    tChatSettings settings;
    settings.fAddress.clear();
    folder.Write(settings);
    tTestLogFile log;
    tChatCtlrS controller;
    for (size_t i = 0; i < tChatCtlrS::kMaxAwayNicks + 2; ++i)
        controller.SetAway("nick" + std::to_string(i), true);
    // "nick0" is already known, so its flag must change although the map is full. The size check
    // below also shows that clearing does not remove the entry.
    controller.ClearAway("nick0");
    const tChatCtlrS::tAwayMap away = controller.GetAwayMap();
    EXPECT_EQ(away.size(), tChatCtlrS::kMaxAwayNicks);
    EXPECT_FALSE(away.at("nick0"));
    const std::string text = log.Messages();
    const std::string warning = "keeps the away flags of 4096 nicks";
    EXPECT_NE(text.find(warning), std::string::npos);
    // Searches again from one character past the first match; finding nothing proves that the
    // warning was logged once.
    EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);
}

// The peer refuses every nick. The first nick and ten retries make eleven, and the eleventh
// refusal exceeds kMaxNickRefusals, so no twelfth nick may be sent.
TEST(tChatRefusalTest, RefusedNicksRetryWithTheCounterAndTheEleventhFailsTheConnect)
{
    tChatFolder folder;
    tRefusingPeer peer;
    tChatSettings settings;
    settings.fPort = peer.Port();
    folder.Write(settings);
    tTestLogFile log;
    {
        tChatCtlrS controller;
        DriveConnect(controller, [&] { peer.Serve(); });
        EXPECT_FALSE(controller.Connected());
        EXPECT_TRUE(controller.GetConnections().empty());
    }
    // Serves once more after the controller is gone, so the peer can take in what was still on its
    // way before its list is compared.
    peer.Serve();
    // Each retry adds the next counter value to the nick just refused, so the digits 0 to 9 pile
    // up one by one.
    const std::vector<std::string> expected{"ChatSrv",         "ChatSrv0",         "ChatSrv01",        "ChatSrv012",
                                            "ChatSrv0123",     "ChatSrv01234",     "ChatSrv012345",    "ChatSrv0123456",
                                            "ChatSrv01234567", "ChatSrv012345678", "ChatSrv0123456789"};
    EXPECT_EQ(peer.Nicks(), expected);
    EXPECT_NE(log.Messages().find("Chat relay FAILED TO CONNECT to IRC Server with object: 1"), std::string::npos);
    EXPECT_NE(log.Messages().find("Server FAILED TO CONNECT to chat server"), std::string::npos);
}

TEST(tChatRefusalTest, AFirstConnectRefusedLeavesNoConnectionJoinOrTimer)
{
    tChatFolder folder;
    // Gets a port on which nothing listens: asking for port 0 lets the system pick a free one, and
    // the listener is gone at the end of the inner block, so connecting to that port is refused.
    uint16_t closed = 0;
    {
        nPlatform::tSocketListener gone;
        ASSERT_EQ(gone.Listen("127.0.0.1", 0), nPlatform::eSocketResult::kOk);
        closed = gone.LocalPort();
    }
    tChatSettings settings;
    settings.fPort = closed;
    // With a limit of 2 the second seed would open another connection. The assignment must stop at
    // the first seed instead, because the first connection failed.
    settings.fChannelsPerConnection = 2;
    folder.Write(settings);
    tTestLogFile log;
    tChatCtlrS controller;
    DriveConnect(controller);
    EXPECT_FALSE(controller.Connected());
    EXPECT_TRUE(controller.GetConnections().empty());
    EXPECT_TRUE(controller.GetChannels().empty());
    EXPECT_FALSE(controller.TimersRunning());
    EXPECT_EQ(log.Messages().find("Created chat channel"), std::string::npos);
}

// No real time has to pass, because the bound is counted in steps. The loop can therefore run
// through the 15 seconds as fast as the calls return.
TEST(tChatRefusalTest, APeerThatNeverAnswersEndsTheConnectAtItsBound)
{
    tChatFolder folder;
    tRefusingPeer peer(true);
    tChatSettings settings;
    settings.fPort = peer.Port();
    folder.Write(settings);
    tTestLogFile log;
    tChatCtlrS controller;
    controller.BeginConnect();
    // Starts at 1 to count the last call, the one that returns true and so never enters the loop
    // body: 49 calls return false and one true, which makes 15,000 / 300 = 50.
    size_t steps = 1;
    while (!controller.StepConnect()) {
        peer.Serve();
        ++steps;
        // Keeps a connect that never ends from hanging the test.
        ASSERT_LT(steps, 1000U);
    }
    EXPECT_EQ(steps, tChatCtlrS::kBoundMs / tChatCtlrS::kStepMs);
    EXPECT_NE(log.Messages().find("Chat relay FAILED TO CONNECT to IRC Server with object: 1"), std::string::npos);
}

// On the suite's ngircd.
class tChatIrcTest : public testing::Test {
protected:
    // One IRC server is shared by all tests of the suite, so each test must leave no nick or
    // channel behind that the next would trip over.
    static void SetUpTestSuite() { StartIrc(); }
    static void TearDownTestSuite() { StopIrc(); }
    void SetUp() override
    {
        // Without the server these tests are skipped and not failed.
        if (gIrc == nullptr)
            GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
    }
    // With no races given, the controller has three seeds: the two broadcast channels and the
    // initial group.
    void Write(int channelsPerConnection, std::vector<std::string> races = {})
    {
        tChatSettings settings;
        settings.fPort = gIrc->mPort();
        settings.fChannelsPerConnection = channelsPerConnection;
        settings.fRaces = std::move(races);
        fFolder.Write(settings);
    }
    // Gives the seed counts in map order, which is the order in which the connections were opened.
    static std::vector<size_t> Sizes(const tChatCtlrS::tConnections& connections)
    {
        std::vector<size_t> sizes;
        for (const auto& [number, connection] : connections)
            sizes.push_back(connection.fSeeds.size());
        return sizes;
    }

    // Fixture members outlive the locals of a test body, so the settings folder and the log are
    // still there while a test's controller is destroyed.
    tChatFolder fFolder;
    tTestLogFile fLog;
};

// Four races and the three fixed seeds make seven. The third and sixth seeds bring the count to 3
// and open a new connection each, which leaves 2, 3 and 2.
TEST_F(tChatIrcTest, SevenSeedsAtThreeAConnectionGoTwoThreeTwoUnderRetriedNicks)
{
    Write(3, {"RaceA", "RaceB", "RaceC", "RaceD"});
    tChatCtlrS controller;
    DriveConnect(controller);
    ASSERT_TRUE(controller.Connected());
    const tChatCtlrS::tConnections connections = controller.GetConnections();
    EXPECT_EQ(Sizes(connections), (std::vector<size_t>{2, 3, 2}));
    std::vector<std::string> nicks;
    for (const auto& [number, connection] : connections)
        nicks.push_back(connection.fIrc->GetNick());
    // Every connection first asks for "ChatSrv". The second is refused once and appends 0; the
    // third is refused once and appends 1, as the counter does not start again.
    EXPECT_EQ(nicks, (std::vector<std::string>{"ChatSrv", "ChatSrv0", "ChatSrv1"}));
    EXPECT_EQ(controller.GetChannels().size(), 7U);
}

// With a limit of 1 every seed reaches the limit as soon as it is counted, so even the first seed
// opens a new connection.
TEST_F(tChatIrcTest, OneChannelAConnectionGivesEachSeedItsOwnAndDropsTheFirst)
{
    Write(1);
    tChatCtlrS controller;
    DriveConnect(controller);
    ASSERT_TRUE(controller.Connected());
    const tChatCtlrS::tConnections connections = controller.GetConnections();
    EXPECT_EQ(Sizes(connections), (std::vector<size_t>{1, 1, 1}));
    // Numbers are not used again: connection 1 got no seed and was dropped, so the map starts at
    // 2.
    EXPECT_EQ(connections.begin()->first, 2);
    EXPECT_EQ(controller.GetChannels().size(), 3U);
}

// The system services group is one of the race channels here, so the server joins it.
TEST_F(tChatIrcTest, ChannelsAwayNoticesKeepAlivesAndTheLeaving)
{
    // One race and three fixed seeds stay below the limit of 10, so a single connection named
    // "ChatSrv" carries all four channels. The later checks for that nick depend on this.
    Write(10, {"System Services"});
    nSwitchTest::tHeartbeatClock clock;
    // Held by pointer so that the test can destroy the controller halfway and watch what the other
    // users see.
    auto controller = std::make_unique<tChatCtlrS>();
    DriveConnect(*controller);
    ASSERT_TRUE(controller->Connected());
    controller->StartTimers();
    uint32_t elapsed = 0;
    // Moves the test clock on by one Think period and keeps the sum, which the keep-alive checks
    // below are measured against.
    const auto step = [&] {
        clock.Advance(tChatCtlrS::kThinkPeriodMs);
        elapsed += tChatCtlrS::kThinkPeriodMs;
    };
    std::vector<std::string> names;
    for (const tChatChannel& channel : controller->GetChannels())
        names.push_back(channel.GetFullName());
    const std::vector<std::string> channels{"#SystemServices@Frontier", "#SystemBroadcast", "#ServerBroadcast@Frontier",
                                            "#Lobby@Frontier"};
    EXPECT_EQ(names, channels);
    for (const std::string& name : names)
        EXPECT_NE(fLog.Messages().find("Created chat channel: " + name), std::string::npos) << name;

    tTestUser user("Tester");
    tTestUser other("Other");
    ASSERT_NE(user.Irc(), nullptr);
    ASSERT_NE(other.Irc(), nullptr);
    // The user joins every channel in order to see each keep-alive and each part; the other user
    // needs just the two channels used for the away texts.
    for (const std::string& channel : channels)
        ASSERT_TRUE(user.Join(channel)) << channel;
    ASSERT_TRUE(other.Join("#SystemServices@Frontier"));
    ASSERT_TRUE(other.Join("#Lobby@Frontier"));
    // Reply 353 is the IRC list of names in a channel. Finding the server's nick in it shows that
    // the server really is in the channel, not just that it logged so.
    bool named = false;
    for (const std::string& line : user.Seen().fRaw)
        named =
            named || (line.find(" 353 ") != std::string::npos && line.find("#Lobby@Frontier") != std::string::npos &&
                      line.find("ChatSrv") != std::string::npos);
    EXPECT_TRUE(named);

    // The same texts as a message, or in another channel, change nothing: once the other
    // user has them, the server has them before the other user's own notice.
    ASSERT_TRUE(user.Irc()->SendToChannel("#SystemServices@Frontier", "afk on", nPlatform::kIrcMessage));
    ASSERT_TRUE(user.Irc()->SendToChannel("#Lobby@Frontier", "afk on", nPlatform::kIrcNotice));
    other.Until([&] { return other.Seen().fTexts.size() >= 2; }, "the other user's copies");
    ASSERT_TRUE(other.Irc()->SendToChannel("#SystemServices@Frontier", "afk on", nPlatform::kIrcNotice));
    user.Until(
        [&] {
            step();
            return controller->GetAwayMap().count("Other") == 1;
        },
        "the other user's away flag");
    // Comparing the whole map shows that the first user's message and the notice in the wrong
    // channel set no flag, since "Tester" is not in it.
    EXPECT_EQ(controller->GetAwayMap(), (tChatCtlrS::tAwayMap{{"Other", true}}));
    for (const auto& [text, away] : {std::pair<const char*, bool>{"afk on", true}, {"afk off", false}}) {
        ASSERT_TRUE(user.Irc()->SendToChannel("#SystemServices@Frontier", text, nPlatform::kIrcNotice));
        // The flag is captured by a copy under its own name because a structured binding cannot be
        // captured directly before C++20. The condition waits for the value and not just the
        // entry, which is there from the first round on.
        user.Until(
            [&, away = away] {
                step();
                const tChatCtlrS::tAwayMap map = controller->GetAwayMap();
                return map.count("Tester") == 1 && map.at("Tester") == away;
            },
            text);
    }

    // The keep-alive at 60 s and 120 s in every assigned channel.
    const auto keepAlives = [&] {
        size_t count = 0;
        for (const std::string& text : user.Seen().fTexts)
            count += text.find(" 2 SystemServerWaveFormInterval") != std::string::npos ? 1 : 0;
        return count;
    };
    // The steps taken so far must not have used up the first 60 seconds, or this would already
    // count keep-alives.
    EXPECT_EQ(keepAlives(), 0U);
    // A heartbeat timer fires once more than its delay has passed.
    while (elapsed <= tChatCtlrS::kWaveFormPeriodMs)
        step();
    // One notice for each of the four channels. Asking for exactly 4 also catches a timer that
    // fires twice.
    user.Until([&] { return keepAlives() == 4; }, "the first keep-alives");
    EXPECT_EQ(keepAlives(), 4U);
    // The first firing came at 60,300 ms, one step after the full minute. The second needs more
    // than another 60,000 ms, so this loop runs on until 120,600 ms.
    while (elapsed <= 2 * tChatCtlrS::kWaveFormPeriodMs + tChatCtlrS::kThinkPeriodMs)
        step();
    user.Until([&] { return keepAlives() == 8; }, "the second keep-alives");

    // Destruction parts every channel and quits; no callback runs after it.
    controller.reset();
    user.Until([&] { return user.Seen().fParts.size() >= channels.size(); }, "the server's parts");
    // Each part is recorded as the channel and the nick that left, so the check shows that it was
    // the server that went.
    for (const std::string& channel : channels)
        EXPECT_NE(std::find(user.Seen().fParts.begin(), user.Seen().fParts.end(), channel + " ChatSrv"),
                  user.Seen().fParts.end())
            << channel;
    // Gone from the server too: a message to its nick finds no one.
    user.Until(
        [&] {
            // Sent again on each check, because the server may not have dealt with the quit yet.
            // Reply 401 means that there is no such nick.
            user.Irc()->SendToUser("ChatSrv", "there?", nPlatform::kIrcMessage);
            for (const std::string& line : user.Seen().fRaw)
                if (line.find(" 401 Tester ChatSrv ") != std::string::npos)
                    return true;
            return false;
        },
        "the server's quit");
    // Moves the clock on by 400 x 300 = 120,000 ms, long enough for both timers to come due. One
    // still running would call into the destroyed controller.
    for (int i = 0; i < 400; ++i)
        step();
}

}  // namespace
}  // namespace nChatTest
