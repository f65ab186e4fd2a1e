// The network control's player list and the transport's events.
#include "Vantor/Base/String/Cp1252.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "entity/core/EntityMgr.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/testing/CountingNet.h"

#include <atomic>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <thread>
#include <vector>

using nNetControlTest::Player;
using nNetControlTest::tCountingNet;

namespace {

// Drives the control against a counting transport whose players, local id and host flag are set by
// hand, then checks the list, the flags and the frames sent. The fixture opens an IP session with
// Ann as host, Bob as participant and Cid as spectator. Helpers poll the control, split the sent
// payloads into frames and turn them into text lines. Further tests feed the event sink directly,
// also from a second thread, and read the start-up flags from a command line.
class NetControlPlayers : public ::testing::Test {
protected:
    NetControlPlayers()
    {
        fControl.mSetTransport(&fNet);
        fControl.mConnect();
        fControl.mSelectConnection(tNetControl::kConnectionIP);
        // The transport's state is set before the session opens, because opening reads the local
        // id from it.
        fNet.fLocalId = 1;
        fNet.fHost = 1;
        fNet.fPlayers = {Player(1, "Ann", 1), Player(2, "Bob"), Player(3, "Cid", 0, 1)};
        fControl.mOpenSession();
        // Comes after mSelectConnection, which sets the fast link back to 0.
        fControl.SetFastLink(1);
    }

    // Walks the list from GetPlayerCount, which refreshes it, so one call here makes one
    // enumeration.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const tNetPlayerEntry* e = fControl.GetPlayerCount(); e != nullptr; e = e->mNext())
            names.push_back(e->fName);
        return names;
    }

    // The chat texts sent to each addressee since the last call, as "to: text".
    std::vector<std::string> SentChat()
    {
        // The poll hands queued messages to the transport; before it fSent may lack them.
        fControl.mPollNetwork();
        std::vector<std::string> lines;
        for (const auto& [to, payload] : fNet.fSent) {
            // A payload can hold several frames, so it is split until no further frame comes.
            tNetFrameSplitter splitter{std::span<const uint8_t>(payload)};
            tNetFrame frame;
            while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
                // Other messages may travel in the same payload and are passed over.
                if (frame.fHeader.mId() != tNetMsgId::kSessionChat)
                    continue;
                tNetMsg_kSessionChat chat;
                tNetMsg::mStreamIn(chat, frame.fBody.data(), frame.fBody.size());
                lines.push_back(std::to_string(to) + ": " + StringToCp1252(chat.fText) +
                                (chat.fPlain != 0 ? " (plain)" : ""));
            }
        }
        // Emptied so that the next call reports new messages alone.
        fNet.fSent.clear();
        return lines;
    }

    // The rejections and player information sent since the last call.
    static std::vector<std::string> SentLobby(tNetControl& control, tCountingNet& net)
    {
        // Control and transport are parameters, so a test with its own pair can use this too. The
        // poll comes first, as in SentChat.
        control.mPollNetwork();
        std::vector<std::string> sent;
        for (const auto& [to, payload] : net.fSent) {
            tNetFrameSplitter splitter{std::span<const uint8_t>(payload)};
            tNetFrame frame;
            while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
                if (frame.fHeader.mId() == tNetMsgId::kRejectPlayer) {
                    tNetMsg_kRejectPlayer reject;
                    tNetMsg::mStreamIn(reject, frame.fBody.data(), frame.fBody.size());
                    sent.push_back(std::to_string(to) + " reject " + StringToCp1252(reject.fReasonKey));
                } else if (frame.fHeader.mId() == tNetMsgId::kPlayerInfo) {
                    tNetMsg_kPlayerInfo info;
                    tNetMsg::mStreamIn(info, frame.fBody.data(), frame.fBody.size());
                    // The addressee leads the line, then the player described: "4 info 3 team 2
                    // check 0" tells player 4 that player 3 is in team 2.
                    sent.push_back(std::to_string(to) + " info " + std::to_string(info.fPlayerId) + " team " +
                                   std::to_string(info.fTeam) + " check " + std::to_string(info.fCheckRequest));
                }
            }
        }
        net.fSent.clear();
        return sent;
    }

    // Declared before the control, so it is destroyed after it: the control keeps a pointer to the
    // transport.
    tCountingNet fNet;
    tNetControl fControl;
};

// Covers the order and defaults of the entries, the search for the host, a failed enumeration and
// the cut of long names.
TEST_F(NetControlPlayers, TheListFollowsTheTransportsPlayers)
{
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    const tNetPlayerEntry* cid = fControl.FindPlayer(3);
    ASSERT_NE(cid, nullptr);
    EXPECT_EQ(cid->fParticipant, 0);
    EXPECT_EQ(cid->fTeam, -1);
    EXPECT_EQ(cid->fTag, -1);
    EXPECT_EQ(cid->fLatency, 7.0);
    EXPECT_EQ(fControl.FindPlayer(2)->fParticipant, 1);
    EXPECT_EQ(fControl.FindPlayer(9), nullptr);
    EXPECT_EQ(fControl.GetHostPlayerId(), 1);
    // With the transport no longer host, the answer has to come from the list.
    fNet.fHost = 0;
    EXPECT_EQ(fControl.GetHostPlayerId(), 1);  // the entry flagged host
    // A failed enumeration leaves the list as it was.
    fNet.fPlayers.pop_back();
    // The scripted failure serves one call: the first Names below still shows three players, the
    // second gets through and shows two.
    fNet.Script("EnumPlayers", kNetCheckFailed);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    // A name keeps 99 characters.
    fNet.fPlayers[1] = Player(2, std::string(150, 'b'));
    // Of the 150 characters given, 99 remain.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", std::string(99, 'b')}));
}

// Sets every lobby field of Bob, then changes who is in the session and where Bob stands in it.
TEST_F(NetControlPlayers, ARefreshKeepsTheLobbySettingsOfKnownPlayers)
{
    fControl.SetPlayerTeam(2, 4);
    fControl.SetPlayerTag(2, 5);
    fControl.SetPlayerReady(2, 1);
    fControl.SetPlayerRace(2, 300);
    fControl.SetPlayerFleetInfo(2, 11, 12);
    fControl.SetPlayerBPVLimit(2, 900);
    fControl.SetPlayerOptionFlag(2, 1);
    fControl.SetPlayerChecksums(2, 21, 22, 23, false);
    // The setters marked the list changed; taking the flag clears it, so the second take fails.
    EXPECT_TRUE(fControl.TakeHostChangedFlag());
    EXPECT_FALSE(fControl.TakeHostChangedFlag());
    // Bob moves from second to first place, Ann and Cid leave and Dee is new, which shows that
    // settings follow the id and not the position.
    fNet.fPlayers = {Player(2, "Bob"), Player(4, "Dee")};
    fControl.GetPlayerCount();
    const tNetPlayerEntry* bob = fControl.FindPlayer(2);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->fTeam, 4);
    EXPECT_EQ(bob->fTag, 5);
    EXPECT_EQ(bob->fReady, 1);
    EXPECT_EQ(bob->fRace, 300);
    EXPECT_EQ(bob->fFleetValue1, 11);
    EXPECT_EQ(bob->fFleetValue2, 12);
    EXPECT_EQ(bob->fFleetPointLimit, 900);
    EXPECT_EQ(bob->fOptionFlag, 1);
    EXPECT_EQ(bob->fSpecChecksum, 21u);
    EXPECT_EQ(bob->fScriptChecksum, 22u);
    EXPECT_EQ(bob->fModelSizeChecksum, 23u);
    // Dee has no old entry to copy from, so her team is the default.
    EXPECT_EQ(fControl.FindPlayer(4)->fTeam, -1);
    // The same pointer comes back because neither lookup refreshes a list that has entries.
    EXPECT_EQ(fControl.FindPlayerByTeam(4), bob);
    // An unknown player changes nothing and marks nothing.
    fControl.SetPlayerTeam(8, 1);
    EXPECT_FALSE(fControl.TakeHostChangedFlag());
}

// Follows a change of the local id into the record and the entity manager.
TEST_F(NetControlPlayers, ANewLocalIdMovesTheEntityBlock)
{
    // The objects the control points to are declared before it and so outlive it.
    tEntityMgr entities;
    tVQXPlayer record;
    tCountingNet net;
    tNetControl control;
    control.mBindWorld(&entities, &record);
    control.mSetTransport(&net);
    control.mConnect();
    control.mSelectConnection(tNetControl::kConnectionIP);
    net.fLocalId = 3;
    net.fPlayers = {Player(1, "Ann", 1), Player(3, "Cid")};
    ASSERT_EQ(control.mJoinSession(), 1);  // no session listed
    net.fSessions.resize(1);
    // GetSessionName hands out the stored name, filled from the settings when empty, so the join
    // below looks for this very name.
    net.fSessions[0].fName = control.GetSessionName();
    ASSERT_EQ(control.mJoinSession(), 0);
    control.GetPlayerCount();
    EXPECT_EQ(record.GetPlayersNetID(), 3);
    // Entered with id 3 the block was not yet moved; a later id moves it.
    net.fLocalId = 2;
    control.GetPlayerCount();
    EXPECT_EQ(control.GetLocalPlayerId(), 2);
    EXPECT_EQ(record.GetPlayersNetID(), 2);
    // The block for id 2 starts at 1024 + 2560 = 3584, and ship 0 takes that first id, as no
    // entity exists yet.
    EXPECT_EQ(entities.GetPlayerIDBase(), 1024 + 2560);
    EXPECT_EQ(record.GetShipID(0), 1024 + 2560);
}

// Checks that the null connection makes up its list and counts without asking the transport.
TEST_F(NetControlPlayers, TheNullConnectionListsTheLocalPlayerAlone)
{
    tCountingNet net;
    tNetControl control;
    control.mSetTransport(&net);
    control.mConnect();
    ASSERT_TRUE(control.mSelectConnection(kNetConnectionNull));
    // Two players at the transport, to show that they are ignored.
    net.fPlayers = {Player(1, "Ann", 1), Player(2, "Bob")};
    ASSERT_TRUE(control.mOpenSession());
    const tNetPlayerEntry* only = control.GetPlayerCount();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->mNext(), nullptr);
    EXPECT_EQ(only->fPlayerId, 1);
    // Neither mInit nor a record has supplied a name here, so this is the one the control starts
    // with.
    EXPECT_EQ(only->fName, "Player1");
    EXPECT_EQ(only->fHost, 1);
    EXPECT_EQ(only->fParticipant, 1);
    EXPECT_EQ(only->fLatency, 0.0);
    EXPECT_EQ(control.GetSessionPlayerCount(), 1);
    // Holds after GetSessionPlayerCount as well, which answers 1 for this connection without an
    // enumeration.
    EXPECT_EQ(net.Calls("EnumPlayers"), 0);
    EXPECT_EQ(control.GetSessionCount(), 1u);
}

TEST_F(NetControlPlayers, AllReadyHoldsForNoneAndFailsForOneNotReady)
{
    // Has no transport and an empty list, and no entry means none that is not ready.
    tNetControl empty;
    EXPECT_TRUE(empty.AreAllPlayersReady());
    // Cid has to be set too, although he is a spectator, since the check does not leave spectators
    // out.
    for (const int32_t id : {1, 2, 3})
        fControl.SetPlayerReady(id, 1);
    EXPECT_TRUE(fControl.AreAllPlayersReady());
    fControl.SetPlayerReady(2, 0);
    EXPECT_FALSE(fControl.AreAllPlayersReady());
}

TEST_F(NetControlPlayers, DifferingChecksumsAreAnnouncedAsAPlainLine)
{
    // Captured by reference below, so it must live as long as the control may ask for it.
    uint32_t modelSize = 23;
    fControl.mSetModelSizeChecksum([&modelSize] { return modelSize; });
    // Zero for spec and script equals the local values here, so the model size alone decides: 23
    // against 23 is silent, 24 against 23 gives one line.
    fControl.SetPlayerChecksums(2, 0, 0, 23, true);
    EXPECT_TRUE(SentChat().empty());
    fControl.SetPlayerChecksums(2, 0, 0, 24, true);
    const std::string line = "Bob's model size data differs from Ann's (plain)";
    // One copy goes to each participant, Ann included; Cid, the spectator, gets none.
    EXPECT_EQ(SentChat(), (std::vector<std::string>{"1: " + line, "2: " + line}));
    // Without the check request, or from a spectator, nothing is said.
    fControl.SetPlayerChecksums(2, 0, 0, 25, false);
    fControl.SetPlayerChecksums(3, 0, 0, 25, true);
    EXPECT_TRUE(SentChat().empty());
}

TEST_F(NetControlPlayers, TheHostSendsAJoinerTheOthersAndRejectsABannedAddress)
{
    // This also fills the list, so a later lookup alone would not fetch the changed players.
    fControl.SetPlayerTeam(3, 2);
    fNet.fPlayers.push_back(Player(4, "Dee", 0, 0, 9));
    fNet.fPlayers[1] = Player(2, "Bob", 0, 0, 9);  // Bob and Dee share an address
    // Needed before the ban: FindPlayer refreshes an empty list only, and without this call the
    // ban would take Bob's earlier address.
    fControl.GetPlayerCount();
    fControl.BanPlayer(2);
    fControl.mSendPlayerInfo(4);
    const std::vector<std::string> sent = SentLobby(fControl, fNet);
    // The ban was set on Bob, but Dee has his address and is rejected. The rejection leads, then
    // the others follow in list order, without Dee herself.
    EXPECT_EQ(sent, (std::vector<std::string>{"4 reject GameBrowser", "4 info 1 team -1 check 0",
                                              "4 info 2 team -1 check 0", "4 info 3 team 2 check 0"}));
    // Only the host sends.
    fNet.fSent.clear();
    fNet.fHost = 0;
    fControl.mSendPlayerInfo(4);
    fControl.mPollNetwork();
    EXPECT_TRUE(fNet.fSent.empty());
}

// The same ban on a serial connection yields another reason key than the IP session of the
// fixture.
TEST_F(NetControlPlayers, OffIpOrIpxTheRejectionNamesTheConnectionsScreen)
{
    tCountingNet net;
    tNetControl control;
    control.mSetTransport(&net);
    control.mConnect();
    control.mSelectConnection(tNetControl::kConnectionSerial);
    net.fHost = 1;
    // Bob is a spectator here, in contrast to the joiner of the test before.
    net.fPlayers = {Player(1, "Ann", 1), Player(2, "Bob", 0, 1, 4)};
    ASSERT_TRUE(control.mOpenSession());
    control.SetFastLink(1);
    control.GetPlayerCount();
    control.BanPlayer(2);
    control.mSendPlayerInfo(2);
    // A spectator gets the rejection alone.
    EXPECT_EQ(SentLobby(control, net), std::vector<std::string>{"2 reject GameConnections"});
}

// Runs the same calls twice, through the control's own methods and through the names the lobby
// uses, and expects the same effect at the transport.
TEST_F(NetControlPlayers, PlayerOperationsGoToTheTransport)
{
    // Under their own names, then under the lobby's.
    for (const bool lobby : {false, true}) {
        SCOPED_TRACE(lobby ? "lobby" : "own");
        // The transport's counters run on across the two passes, so the second pass expects twice
        // the calls.
        const int calls = lobby ? 2 : 1;
        // Sets what the transport's next AddSpectator answers; the control must pass this id on.
        fNet.Script("AddSpectator", 5);
        EXPECT_EQ(lobby ? fControl.AddAIPlayer("Computer 1") : fControl.mAddSpectator("Computer 1"), 5u);
        EXPECT_EQ(fNet.fSpectator, "Computer 1");
        lobby ? fControl.DropPlayer(5) : fControl.mDestroyPlayer(5);
        EXPECT_EQ(fNet.Calls("RemovePlayer"), calls);
        // Takes any earlier mark away, so that the flag seen below comes from the rename.
        fControl.TakeHostChangedFlag();
        lobby ? fControl.RenamePlayer(2, "Rob") : fControl.mRenamePlayer(2, "Rob");
        EXPECT_EQ(fNet.Calls("RenamePlayer"), calls);
        EXPECT_TRUE(lobby ? fControl.TakePlayerListChangedFlag() : fControl.TakeHostChangedFlag());
        // Both names take one and the same flag: once taken under either, it is gone under the
        // other.
        EXPECT_FALSE(fControl.TakePlayerListChangedFlag());
    }
    fNet.fHost = 0;
    fControl.mBecomeHost();
    EXPECT_EQ(fNet.Calls("BecomeHost"), 1);
    EXPECT_TRUE(fControl.mIsHost());
    // mBecomeHost refreshes the list, so its head is there without a further call.
    EXPECT_EQ(fControl.GetPlayerListHead()->get()->fName, "Ann");
}

// Goes through the remaining calls of the lobby in one session, from the player counts to the
// chat.
TEST_F(NetControlPlayers, TheLobbysCallsReachTheListTheTransportAndTheChat)
{
    EXPECT_EQ(fControl.GetSessionPlayerCount(), 3);
    fNet.fPlayers.push_back(Player(4, "Dee"));
    // Dee is counted without a refresh of the list, because the count enumerates for itself.
    EXPECT_EQ(fControl.GetSessionPlayerCount(), 4);
    fNet.Script("EnumPlayers", kNetCheckFailed);
    // A failed enumeration counts as 0 here, whereas the list would keep its players.
    EXPECT_EQ(fControl.GetSessionPlayerCount(), 0);
    const tNetPlayerEntry* head = fControl.RefreshPlayerList();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head, fControl.GetPlayerListHead()->get());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee"}));
    EXPECT_TRUE(tNetControl::IsHumanPlayer(*fControl.FindPlayer(2)));
    EXPECT_FALSE(tNetControl::IsHumanPlayer(*fControl.FindPlayer(3)));

    fControl.SetAIPlayerCount(2);
    EXPECT_EQ(fControl.GetAIPlayerCount(), 2);
    EXPECT_EQ(fControl.GetComputerPlayerCount(), 2);

    EXPECT_FALSE(fControl.HasSessionStatusFlag());
    fNet.fInfo.fFlags = tNetControl::kLockFlags;
    EXPECT_TRUE(fControl.HasSessionStatusFlag());

    // Clears the flag first, so that the chat line alone can raise it.
    fControl.TakeLobbyUpdateFlag();
    fControl.mShowChat(2, "hello", 0, 0);
    EXPECT_TRUE(fControl.TakeLobbyUpdateFlag());
    EXPECT_FALSE(fControl.TakeLobbyUpdateFlag());
    EXPECT_EQ(fControl.GetChatLineCount(), 1u);
    fControl.ClearSessionChatLog();
    EXPECT_EQ(fControl.GetChatLineCount(), 0u);

    fControl.SendChat("/Bob psst", 0, 0);
    // The name prefix is stripped and the line goes to Bob and back to the sender, not to Cid.
    EXPECT_EQ(SentChat(), (std::vector<std::string>{"1: psst", "2: psst"}));
    fControl.SendTransportNotice();
    fControl.mPollNetwork();
    // The notice puts nothing on the wire, even after a poll.
    EXPECT_TRUE(fNet.fSent.empty());
}

// Covers both ways to be out of a session: a control that never had a transport and one whose
// session was closed.
TEST_F(NetControlPlayers, WithoutASessionNoPlayerCounts)
{
    tNetControl none;
    EXPECT_EQ(none.GetSessionPlayerCount(), 0);
    fControl.mCloseSession();
    EXPECT_EQ(fControl.GetSessionPlayerCount(), 0);
}

// The event sink, one row per event: what the poll of its queue answers.
TEST(NetCallback, EachEventPollsAsItsCode)
{
    // One row of the table: the event goes in by kind and code, and fPoll is what the matching
    // poll must return, with 0 for codes that have no poll value.
    struct tCase {
        int fKind;  // 0 player, 1 session, 2 connection
        uint32_t fCode;
        int32_t fPoll;
    };
    const tCase kCases[] = {
        {0, 5000, 1}, {0, 5001, 2}, {0, 5005, 3}, {0, 5002, 0}, {0, 5003, 0}, {1, 5100, 1}, {1, 5102, 2}, {1, 5103, 3},
        {1, 5101, 4}, {2, 5200, 1}, {2, 5303, 2}, {2, 5304, 3}, {2, 5305, 4}, {2, 5201, 5}, {2, 5202, 0}, {2, 6001, 0},
    };
    for (const tCase& c : kCases) {
        tVQXCallback sink;
        const tPlayer player = Player(4, "Dee");
        if (c.fKind == 0)
            sink.mPlayerEvent(c.fCode, player);
        else if (c.fKind == 1)
            sink.mSessionEvent(c.fCode, "s", 0, tNetGuid{});
        else
            EXPECT_EQ(sink.mConnectionEvent(c.fCode), c.fCode == 6001 ? 6100u : 0u);
        // A second event stays behind the first: the poll takes one.
        if (c.fKind == 0)
            sink.mPlayerEvent(5000, Player(6, "Fay"));
        int32_t id = -1;
        const int32_t polled = c.fKind == 0   ? sink.PollSessionEvent(id)
                               : c.fKind == 1 ? sink.PollSessionChangeEvent()
                                              : sink.PollConnectionEvent();
        EXPECT_EQ(polled, c.fPoll) << c.fCode;
        if (c.fKind == 0) {
            // Checked for rows that poll as 0 too: such an event is still taken from the queue and
            // gives its player id, and the next poll reaches Fay.
            EXPECT_EQ(id, 4) << c.fCode;
            EXPECT_EQ(sink.PollSessionEvent(id), 1);
            EXPECT_EQ(id, 6);
            EXPECT_EQ(sink.PollSessionEvent(id), 0);
            // An empty queue sets the id to 0 rather than leaving the last one.
            EXPECT_EQ(id, 0);
            EXPECT_TRUE(sink.TakePlayerListChanged());
        }
    }
    tVQXCallback sink;
    // Codes other than those in the table: none of them may leave an event or raise a flag.
    sink.mPlayerEvent(4999, Player(1, "Ann"));
    sink.mSessionEvent(5104, "s", 0, tNetGuid{});
    EXPECT_EQ(sink.mConnectionEvent(5400), 0u);
    int32_t id = -1;
    EXPECT_EQ(sink.PollSessionEvent(id), 0);
    EXPECT_FALSE(sink.TakePlayerListChanged());
    EXPECT_FALSE(sink.HostChangeReported());
    sink.mSessionEvent(5103, "s", 0, tNetGuid{});
    // Event 5103 alone raises this; the events before it did not.
    EXPECT_TRUE(sink.HostChangeReported());
}

// Lets one thread add events while another polls, and checks that none is lost, doubled or
// damaged.
TEST(NetCallback, EventsFromTheReceiveThreadAreAllPolled)
{
    constexpr int kEvents = 20000;
    tVQXCallback sink;
    std::thread receiver([&sink] {
        for (int i = 0; i < kEvents; ++i)
            sink.mPlayerEvent(5000, Player(static_cast<uint32_t>(i % 6 + 1), "x"));
    });
    int polled = 0;
    int64_t idSum = 0;
    int64_t expectedSum = 0;
    // The ids run 1 to 6 over and over: 3333 full rounds give 69993, and the last two events add 1
    // and 2, so the sum is 69996.
    for (int i = 0; i < kEvents; ++i)
        expectedSum += i % 6 + 1;
    // Ends once 20000 events were polled, so a lost event shows as a test that does not finish. An
    // empty poll just tries again.
    while (polled < kEvents) {
        int32_t id = 0;
        if (sink.PollSessionEvent(id) == 1) {
            ++polled;
            idSum += id;
        }
    }
    receiver.join();
    EXPECT_EQ(idSum, expectedSum);
    int32_t id = 0;
    // Nothing may be left after the thread has ended, which would mean an event was queued twice.
    EXPECT_EQ(sink.PollSessionEvent(id), 0);
}

// Reads the switches with a client address, then without one.
TEST(NetControlStartUp, TheCommandLineSetsTheStartUpFlags)
{
    tCommandLineArgs args;
    args.Split("-Host -DontTerminate -Client 10.1.2.3");
    tNetControl control;
    EXPECT_FALSE(control.IsStartedFromCommandLine());
    control.ReadStartUpFlags(args);
    EXPECT_TRUE(control.IsStartedFromCommandLine());
    EXPECT_TRUE(control.IsHostRequested());
    EXPECT_TRUE(control.IsStartRequested());
    EXPECT_EQ(control.GetJoinAddress(), "10.1.2.3");
    tCommandLineArgs none;
    // The switch without an address does not count as a start from the command line.
    none.Split("-Client");
    tNetControl other;
    other.ReadStartUpFlags(none);
    EXPECT_FALSE(other.IsStartedFromCommandLine());
}

}  // namespace
