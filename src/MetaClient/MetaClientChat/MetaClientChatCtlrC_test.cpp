// The campaign chat's controller: its names and join permission over the settings, and
// over ngircd its parser and commands as another user hears them, the away notices and
// replies between two controllers, the log-on against a peer that never answers, a
// dropped link made again, and the parts and quit of its destruction.
#include "MetaClient/MetaClientChat/testing/ChatClientFixture.h"
#include "platform/Socket.h"

namespace nChatClientTest {

namespace {

// The CRC of the decoration as the nick suffix takes it: MSB first, polynomial
// 0x04C11DB7, start 0xFFFFFFFF, nothing inverted at the end.
uint32_t PlainCrc(const std::string& text)
{
    // With empty text the loop does not run and the start value comes back unchanged, 0xFFFFFFFF
    // or 4294967295 in decimal.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : text) {
        // The byte enters at the top eight bits because the register shifts left. The step through
        // uint8_t keeps a char above 127 from being sign-extended into the other bits.
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // Callers print this in decimal with std::to_string, so the expected suffix has no leading
    // zeros and no fixed width.
    return crc;
}

}  // namespace

// Works on names alone: nothing connects, so the port 1 given to Make does not matter. The
// expected suffix is computed by PlainCrc rather than by the controller, which makes the two check
// each other.
TEST_F(ChatClientFixture, NickSuffixIsTheDecorationsDecimalCrcAndANickWithoutItIsShownWhole)
{
    // The blank in the name is deliberate: MakeNick must drop it, giving "alice" before the
    // suffix.
    tMetaClientChatCtlrC& controller = Make("al ice", 1);
    EXPECT_EQ(controller.GetNickSuffix(), std::to_string(PlainCrc(kDecoration)));
    EXPECT_EQ(controller.MakeNick(), "alice" + std::to_string(PlainCrc(kDecoration)));
    // The 7 after the suffix shows that the cut is made where the suffix begins, and that whatever
    // follows it goes too. A nick without the suffix comes back whole.
    EXPECT_EQ(controller.StripNickSuffix("bob" + controller.GetNickSuffix() + "7"), "bob");
    EXPECT_EQ(controller.StripNickSuffix("bob"), "bob");
    EXPECT_EQ(controller.MakeChannelName("Lob by"), "#Lobby@Frontier");
    controller.SetChannelDecoration("");
    // With no decoration the CRC keeps its start value, 0xFFFFFFFF, which prints as this number.
    // The suffix follows a changed decoration instead of being fixed when the controller is made.
    EXPECT_EQ(controller.GetNickSuffix(), "4294967295");
}

TEST_F(ChatClientFixture, OnlyListedGroupsAndTheOwnRacesChannelMayBeJoined)
{
    tMetaClientChatCtlrC& controller = Make("alice", 1);
    // "lobby" shows that the case of a group name is ignored. Kessari is refused although /list
    // offers it, because it belongs to another race, while Human is open to this character. An
    // empty name is refused as well.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Lobby", true},   {"lobby", true},      {"Human", true}, {"Kessari", false},
        {"Terran", false}, {"Elsewhere", false}, {"Trade", true}, {"", false},
    };
    for (const auto& [group, allowed] : cases)
        EXPECT_EQ(controller.CanJoinChannel(group), allowed) << group;
}

TEST_F(ChatClientFixture, ColoursComeFromTheirSectionsAndAShortOrMissingOneIsBlack)
{
    tMetaClientChatCtlrC& controller = Make("alice", 1);
    EXPECT_EQ(controller.GetColour(tMetaClientChatCtlrC::kError), kErrorColour);
    EXPECT_EQ(controller.GetColour(tMetaClientChatCtlrC::kTell), kTellColour);
    // Both list colours fall back to 0, which is black. The /help and /list headings are shown in
    // these colours, which is why a later case expects "Available commands: " with 0.
    EXPECT_EQ(controller.GetColour(tMetaClientChatCtlrC::kListChannels), 0u);
    EXPECT_EQ(controller.GetColour(tMetaClientChatCtlrC::kListCommands), 0u);
}

// One line typed by alice with everything it should cause. Empty lists are real expectations: the
// line must reach nobody, or show nothing.
struct tTypedCase {
    const char* fLine;
    // What the observer bob hears, and the lines alice's window gets, before the mark.
    std::vector<std::string> fHeard;
    // Text and colour of each line, in the order shown.
    std::vector<std::pair<std::string, uint32_t>> fShown;
};

// After each typed line alice sends a numbered mark over the same link. Messages on one link keep
// their order, so once the mark has arrived, whatever the typed line caused at bob has arrived
// too. That is how the cases expecting silence can be checked without waiting a fixed time.
TEST_F(ChatClientFixture, TypedLinesReachTheChannelOrTheUserAsTheirCommandSays)
{
    if (!Irc())
        GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
    tMetaClientChatCtlrC& alice = Make("alice", gIrc->mPort());
    const std::string suffix = alice.GetNickSuffix();
    // The observer's nick needs alice's suffix, because "/tell Bob" is addressed to the decorated
    // nick and the window shows only the plain name.
    tObserver& bob = Observe("bob" + suffix);
    ASSERT_TRUE(LogOn(alice));
    const std::string nick = "alice" + suffix;
    const std::vector<std::pair<std::string, uint32_t>> commands = {
        {"Available commands: ", 0}, {"/emote", kNormalColour},    {":", kNormalColour},     {"/tell", kNormalColour},
        {"/whisper", kNormalColour}, {"/join", kNormalColour},     {"/afk", kNormalColour},  {"/away", kNormalColour},
        {"/list", kNormalColour},    {"/channels", kNormalColour}, {"/help", kNormalColour}, {"/?", kNormalColour}};
    // In what bob hears, 1 marks an emote and 0 plain speech. The ":" command drops one character
    // after itself as its separator, so ":waves" arrives as "aves". An unknown command is sent as
    // speech, and a command counts only at the start of the line. Line breaks must not reach the
    // link, where they would begin a second IRC command: in speech they are removed, giving
    // "hiQUIT :x", while a /tell whose target holds a break or a comma is dropped silently.
    const std::vector<tTypedCase> cases = {
        {"/tell Bob hello", {"private 0 " + nick + ": hello"}, {{"You tell Bob:  hello", kNormalColour}}},
        {"/tell Bob", {}, {}},
        {"/emote waves", {"channel 1 " + nick + ":waves"}, {{"alice waves", kBroadcastColour}}},
        {": waves", {"channel 1 " + nick + ":waves"}, {{"alice waves", kBroadcastColour}}},
        {":waves", {"channel 1 " + nick + ":aves"}, {{"alice aves", kBroadcastColour}}},
        {"/join", {}, {{tMetaClientChatCtlrC::kNoPermissionText, kErrorColour}}},
        {"/foo bar", {"channel 0 " + nick + ":/foo bar"}, {{"alice: /foo bar", kBroadcastColour}}},
        {"hello /join x", {"channel 0 " + nick + ":hello /join x"}, {{"alice: hello /join x", kBroadcastColour}}},
        {"/tell Bob see you at 10:30",
         {"private 0 " + nick + ": see you at 10:30"},
         {{"You tell Bob:  see you at 10:30", kNormalColour}}},
        {"", {}, {}},
        {"/tell ALICE hi", {}, {{tMetaClientChatCtlrC::kSelfTellText, kErrorColour}}},
        {"/tell B,ob hi", {}, {}},
        {"/tell Bob\r\nQUIT :x", {}, {}},
        {"hi\r\nQUIT :x", {"channel 0 " + nick + ":hiQUIT :x"}, {{"alice: hiQUIT :x", kBroadcastColour}}},
        {"/help", {}, commands},
    };
    int mark = 0;
    for (const tTypedCase& typed : cases) {
        SCOPED_TRACE(typed.fLine);
        bob.fHeard.clear();
        // Lines still waiting are fetched first and then thrown away with the rest, so that
        // nothing from the previous case is counted in this one.
        TakeLines();
        fLines.clear();
        alice.SendChatText(typed.fLine);
        // The number makes each mark unique, so a late mark of an earlier case cannot end this
        // wait.
        const std::string marker = "mark" + std::to_string(++mark);
        alice.SendChatText(marker);
        ASSERT_TRUE(StepUntil([&] { return HasLine("alice: " + marker); }, "alice's mark"));
        // Alice's window and bob's link are separate paths, so each needs its own wait. Here the
        // mark has to be the last thing heard.
        ASSERT_TRUE(
            StepUntil([&] { return !bob.fHeard.empty() && bob.fHeard.back() == "channel 0 " + nick + ":" + marker; },
                      "the mark at bob"));
        // The wait ended with the mark at the back, so removing one entry leaves just what the
        // typed line caused.
        bob.fHeard.pop_back();
        EXPECT_EQ(bob.fHeard, typed.fHeard);
        std::vector<std::pair<std::string, uint32_t>> shown;
        for (const tChatLine& line : fLines)
            if (line.fText != "alice: " + marker)
                shown.emplace_back(line.fText, line.fColor);
        EXPECT_EQ(shown, typed.fShown);
    }
}

// Logging on joins the lobby and the services channel. The second of these joins must not take
// over as the channel that typed lines go to.
TEST_F(ChatClientFixture, TheSystemServicesJoinKeepsTheCurrentChannelAndTheListMarksIt)
{
    if (!Irc())
        GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
    tMetaClientChatCtlrC& alice = Make("alice", gIrc->mPort());
    ASSERT_TRUE(LogOn(alice));
    EXPECT_EQ(alice.GetCurrentChannel(), "#Lobby@Frontier");
    fLines.clear();
    // The list is answered from what the controller already holds: no step is run between the
    // command and fetching its lines.
    alice.SendChatText("/list");
    // The star marks the current channel. Kessari is listed although this character may not join
    // it, and the services channel is left out.
    const std::vector<std::string> expected = {"Available channels ( * == current channel ): ", "( * ) Lobby",
                                               "(   ) Human", "(   ) Kessari", "(   ) Trade"};
    TakeLines();
    std::vector<std::string> texts;
    for (const tChatLine& line : fLines)
        texts.push_back(line.fText);
    EXPECT_EQ(texts, expected);
    alice.SendChatText("/join Trade");
    // The switch is complete only when the server has answered the join, so the test steps until
    // the name changes.
    ASSERT_TRUE(StepUntil([&] { return alice.GetCurrentChannel() == "#Trade@Frontier"; }, "the trade channel"));
    EXPECT_TRUE(HasLine("Communications channel: #Trade@Frontier joined"));
}

// Both controllers write into the same window lines and mailbox, so the counts below are sums over
// the two of them.
TEST_F(ChatClientFixture, AwayNoticesShowOnlyThroughTheEchoAndTwoAwayPlayersAnswerOnceEach)
{
    if (!Irc())
        GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
    tMetaClientChatCtlrC& alice = Make("alice", gIrc->mPort());
    tMetaClientChatCtlrC& bob = Make("bob", gIrc->mPort());
    ASSERT_TRUE(LogOn(alice));
    ASSERT_TRUE(LogOn(bob));
    fLines.clear();
    // Changes left over from the two log-ons are removed here. Otherwise the later wait for a
    // change would succeed before any notice was sent.
    while (!tClientChatData::Instance().HasNoAwayChanges())
        (void)tClientChatData::Instance().PopAwayChange();

    alice.SendChatText("/afk");
    // The flag turns at once, but the notice waits for the echo from the server. Checking the
    // window before any step is what separates the two.
    EXPECT_TRUE(alice.IsAway());
    EXPECT_FALSE(HasLine(tMetaClientChatCtlrC::kNowAwayText));
    ASSERT_TRUE(StepUntil([&] { return HasLine(tMetaClientChatCtlrC::kNowAwayText); }, "the away echo"));
    // The same command toggles, so the second /afk brings alice back.
    alice.SendChatText("/afk");
    EXPECT_FALSE(alice.IsAway());
    ASSERT_TRUE(StepUntil([&] { return HasLine(tMetaClientChatCtlrC::kBackText); }, "the back echo"));
    EXPECT_EQ(CountLines(tMetaClientChatCtlrC::kNowAwayText), 1u);
    // Both controllers heard both notices: alice's own echo and bob's copy, each as a
    // change for the player list.
    ASSERT_TRUE(StepUntil([] { return !tClientChatData::Instance().HasNoAwayChanges(); }, "the away changes"));

    alice.SendChatText("/afk");
    bob.SendChatText("/afk");
    // Three in total: one from alice's first /afk above, and one now from each of the two
    // controllers.
    ASSERT_TRUE(StepUntil([&] { return CountLines(tMetaClientChatCtlrC::kNowAwayText) == 3; }, "both away"));
    // Each tell reaches a player who is away and is answered automatically. If an automatic reply
    // were itself answered, the two controllers would go on replying to each other without end.
    alice.SendChatText("/tell bob hi");
    bob.SendChatText("/tell alice yo");
    const std::string reply = std::string(" tells you: ") + tMetaClientChatCtlrC::kAwayReplyText;
    ASSERT_TRUE(StepUntil([&] { return CountLines("bob" + reply) == 1 && CountLines("alice" + reply) == 1; },
                          "the two away replies"));
    // A round trip of each after the replies: no further reply is on its way.
    alice.SendChatText("m1");
    bob.SendChatText("m2");
    // Each mark counts twice, once in the sender's own window and once as the other controller
    // hears it.
    ASSERT_TRUE(StepUntil([&] { return CountLines("alice: m1") == 2 && CountLines("bob: m2") == 2; }, "the marks"));
    EXPECT_EQ(CountLines("bob" + reply), 1u);
    EXPECT_EQ(CountLines("alice" + reply), 1u);
    EXPECT_EQ(CountLines("bob tells you:  yo"), 1u);
    EXPECT_EQ(CountLines("alice tells you:  hi"), 1u);
}

TEST_F(ChatClientFixture, APeerThatNeverAnswersFailsTheLogOnAtFifteenSecondsOfHeartbeat)
{
    // The listener never accepts or reads. The system still completes the TCP connection, so the
    // link opens and it is the wait for the log-on that has to run out.
    nPlatform::tSocketListener silent;
    ASSERT_EQ(silent.Listen("127.0.0.1", 0), nPlatform::eSocketResult::kOk);
    tMetaClientChatCtlrC& alice = Make("alice", silent.LocalPort());
    fPaceLogOns = false;
    const uint32_t start = fNow;
    alice.Connect();
    ASSERT_TRUE(StepUntil([&] { return HasLine(tMetaClientChatCtlrC::kConnectFailedText); }, "the failure"));
    // The failure may not come before the full wait, and must come less than two think intervals
    // after it, since the time is only looked at when the controller thinks.
    EXPECT_GE(fNow - start, tMetaClientChatCtlrC::kLogOnWaitMs);
    EXPECT_LT(fNow - start, tMetaClientChatCtlrC::kLogOnWaitMs + tMetaClientChatCtlrC::kThinkMs * 2);
    // A single line: the failure is not followed by a second report for the same attempt.
    ASSERT_EQ(fLines.size(), 1u);
    EXPECT_EQ(fLines[0].fColor, tMetaClientChatCtlrC::kFailureRed);
    EXPECT_FALSE(alice.IsLoggedOn());
    // Typed lines go nowhere and show nothing without a link.
    alice.SendChatText("/help");
    // Several steps give a wrongly queued answer to /help the time to show up before the count is
    // checked again.
    for (int i = 0; i < 5; ++i)
        Step();
    TakeLines();
    EXPECT_EQ(fLines.size(), 1u);
}

TEST_F(ChatClientFixture, AClosedPortIsChatUnavailable)
{
    uint16_t port = 0;
    {
        // Port 0 lets the system pick a free port. The listener closes at the end of this block,
        // which leaves a port number nobody listens on.
        nPlatform::tSocketListener gone;
        ASSERT_EQ(gone.Listen("127.0.0.1", 0), nPlatform::eSocketResult::kOk);
        port = gone.LocalPort();
    }
    tMetaClientChatCtlrC& alice = Make("alice", port);
    alice.Connect();
    // No step is run after Connect: a refused connection is reported from within the call itself.
    TakeLines();
    ASSERT_EQ(fLines.size(), 1u);
    EXPECT_EQ(fLines[0].fText, tMetaClientChatCtlrC::kUnavailableText);
    EXPECT_EQ(fLines[0].fColor, kErrorColour);
}

TEST_F(ChatClientFixture, ADroppedLinkIsReportedAndMadeAgainWithBothChannels)
{
    if (!Irc())
        GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
    tMetaClientChatCtlrC& alice = Make("alice", gIrc->mPort());
    ASSERT_TRUE(LogOn(alice));
    gIrc->mStop();
    ASSERT_TRUE(StepUntil([&] { return HasLine(tMetaClientChatCtlrC::kUnavailableText); }, "the lost link"));
    const uint32_t lost = fNow;
    std::string error;
    // The server is back up before the reconnect wait is over, so the first new attempt finds it
    // running.
    ASSERT_TRUE(gIrc->mRestart(error)) << error;
    // The first log-on's welcome is still among the lines, so the second one brings the count to
    // 2. The joins below are counted the same way.
    ASSERT_TRUE(StepUntil([&] { return CountLines(tMetaClientChatCtlrC::kWelcomeText) == 2; }, "the new log-on"));
    // The first new link after the wait logged on: no attempt failed in between.
    EXPECT_GE(fNow - lost, tMetaClientChatCtlrC::kReconnectMs);
    EXPECT_EQ(CountLines(tMetaClientChatCtlrC::kConnectFailedText), 0u);
    EXPECT_EQ(CountLines(tMetaClientChatCtlrC::kUnavailableText), 1u);
    ASSERT_TRUE(StepUntil(
        [&] {
            return CountLines("Communications channel: #Lobby@Frontier joined") == 2 &&
                   CountLines("Communications channel: #SystemServices@Frontier joined") == 2;
        },
        "both joins again"));
    EXPECT_EQ(alice.GetCurrentChannel(), "#Lobby@Frontier");
}

TEST_F(ChatClientFixture, DestroyingAControllerPartsBothChannels)
{
    if (!Irc())
        GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
    tMetaClientChatCtlrC& alice = Make("alice", gIrc->mPort());
    // The nick is copied now because alice is a reference into fControllers and is gone once they
    // are cleared.
    const std::string nick = "alice" + alice.GetNickSuffix();
    ASSERT_TRUE(LogOn(alice));
    // A raw listener of the lobby and the services channel: what alice's parts say.
    std::vector<std::string> raw;
    nPlatform::tIrcGlobalHandlers handlers;
    // The handler captures nothing and gets the vector through its context pointer, so raw has to
    // outlive carol's connection.
    handlers.fRaw = [](nPlatform::tIrcConnection*, const std::string& line, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(line);
    };
    nPlatform::tIrcConnection* carol = nPlatform::tIrcConnection::Connect(
        "127.0.0.1", gIrc->mPort(), "carol", "carol", "Carol", handlers, nullptr, nullptr, &raw, true);
    ASSERT_NE(carol, nullptr);
    int joined = 0;
    const nPlatform::tIrcChannelHandlers none;
    // Adds 1 per successful join. A refused join adds nothing, so the wait for 2 below would time
    // out instead of passing.
    const auto counted = [](nPlatform::tIrcConnection*, bool success, const std::string&, void* context) {
        *static_cast<int*>(context) += success ? 1 : 0;
    };
    ASSERT_TRUE(carol->Join("#Lobby@Frontier", "", none, counted, &joined));
    ASSERT_TRUE(carol->Join("#SystemServices@Frontier", "", none, counted, &joined));
    ASSERT_TRUE(StepUntil(
        [&] {
            (void)carol->WaitReadable(20);
            // Carol is not one of the fixture's controllers, so the condition itself has to drive
            // her link.
            carol->Think();
            return joined == 2;
        },
        "carol's joins"));
    // Drops the traffic of the joins, so that only what follows the destruction is searched.
    raw.clear();
    fControllers.clear();
    const auto said = [&](const std::string& what) {
        return std::any_of(raw.begin(), raw.end(), [&](const std::string& line) {
            // The line has to begin with alice's prefix, which is what rfind at position 0 tests.
            // A part by somebody else does not count.
            return line.rfind(":" + nick + "!", 0) == 0 && line.find(what) != std::string::npos;
        });
    };
    // Once alice has left both channels, the server tells carol nothing of her quit.
    ASSERT_TRUE(StepUntil(
        [&] {
            (void)carol->WaitReadable(20);
            carol->Think();
            return said(" PART #Lobby@Frontier") && said(" PART #SystemServices@Frontier");
        },
        "alice's parts"));
    nPlatform::tIrcConnection::Disconnect(carol);
}

}  // namespace nChatClientTest
