// Three machines in one process on the loopback connection: Ann hosts, Bob and Cid
// join; they chat, set their lobby fields through the session messages, and leave.
// Each machine has its own network control, game clock, world and session dispatcher,
// with the dispatcher's player seam on its network control.
#include "Vantor/Base/String/Cp1252.h"
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/GameSession.h"
#include "network/session/SessionPlayerList.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/LoopbackNet.h"
#include "platform/testing/FolderTestSupport.h"
#include "ui/MessagePool.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the on-screen chat: it keeps each line the session shows, in order, and ignores
// the second argument. The chat test reads the last line back to check how far shown text is cut,
// apart from what the chat pool stores.
class tShownLines : public tSessionChat {
public:
    void mShowLine(const std::string& line, uint32_t) override { fLines.push_back(line); }
    std::vector<std::string> fLines;
};

// One machine. The session is built from raw pointers to the other members, and fPlayers'
// callbacks capture this, so a peer has to stay at one address for its whole life; the fixture
// holds each one through a unique_ptr for that reason.
struct tLobbyPeer {
    tLobbyPeer(tLoopbackNet& end, const std::string& settings) : fEnd(end)
    {
        // The ini file is opened before the network control gets the settings, and settings,
        // transport and world are all in place before mInit and mConnect run.
        EXPECT_TRUE(fSettings.mOpen(settings.c_str()));
        fNet.mSetSettings(&fSettings);
        fNet.mSetTransport(&end);
        fNet.mBindWorld(&fEntities, nullptr);
        fNet.mInit();
        fNet.mConnect();
        tSessionParts parts;
        parts.fNet = &fNet;
        parts.fClock = &fClock;
        parts.fEntities = &fEntities;
        parts.fHandlers = &fHandlers;
        parts.fChat = &fShown;
        parts.fPlayers = &fPlayers;
        fSession = std::make_unique<tGameSession>(std::move(parts));
    }

    // Answers the stored chat lines and empties the chat, so each call holds just what arrived
    // since the call before. A second call straight after the first answers an empty list.
    std::vector<std::string> ChatLines()
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < fNet.GetChatLineCount(); ++i) {
            int32_t colour = 0;
            lines.push_back(fNet.GetChatLine(i, colour));
        }
        fNet.ClearChat();
        return lines;
    }

    tLoopbackNet& fEnd;
    tINIMgr fSettings;
    // Declared ahead of fNet and fClock, which both take its address: members are built in
    // declaration order and destroyed in reverse, so the timer outlives its users.
    tPauseClock fTimer{nNetControlTest::SteppedMicros};
    tNetControl fNet{&fTimer};
    tGameClock fClock{&fTimer, [](const char*, float) {}};
    tEntityMgr fEntities;
    tNetMsgHandlers fHandlers;
    tShownLines fShown;
    // The state names the session's player list asked for, in order; the tests compare them
    // instead of changing any screen.
    std::vector<std::string> fPushed;
    // Read through the callback at the moment it is asked, so a test can take a machine out of the
    // lobby after the session is built.
    bool fInLobby = true;
    tNetSessionPlayers fPlayers{fNet, [this](const char* state) { fPushed.emplace_back(state); },
                                [this] { return fInLobby; }};
    // Last on purpose: it is destroyed first, while the members its parts point to still exist.
    std::unique_ptr<tGameSession> fSession;
};

class SessionLobby : public ::testing::Test {
protected:
    // Leaves all three machines in one session before a test body starts. Ann opens it before the
    // others join, and joining in the order Bob, Cid gives the player ids 1, 2 and 3 that the
    // tests write as plain numbers.
    SessionLobby()
    {
        // This is a global that outlives a single test, so it is set back here for each one.
        nNetControlTest::gMicros = 1;
        fClock.mSet(5000);
        const char* names[] = {"Ann", "Bob", "Cid"};
        for (std::size_t i = 0; i < fPeers.size(); ++i) {
            const std::string file = std::string(names[i]) + ".ini";
            // The files differ in the player name alone; all three name the same session.
            fFolder.Write(file, "[Network]\r\nPlayerName=" + std::string(names[i]) + "\r\nSessionName=Lobby\r\n");
            fPeers[i] = std::make_unique<tLobbyPeer>(*fHub.mAddEnd(), fFolder / file);
            EXPECT_TRUE(fPeers[i]->fNet.mSelectConnection(tNetControl::kConnectionIP));
            fPeers[i]->fNet.SetFastLink(1);
        }
        EXPECT_TRUE(Ann().fNet.mOpenSession());
        // mJoinSession answers 0 on success, so this is not a check for false.
        EXPECT_EQ(Bob().fNet.mJoinSession(), 0);
        EXPECT_EQ(Cid().fNet.mJoinSession(), 0);
        Ann().fEntities.SetHost();
        for (auto& peer : fPeers) {
            // Despite its name, this returns the head of the player list, as ListOf uses it. The
            // result is dropped here: the call is made for its effect on the control.
            peer->fNet.GetPlayerCount();
            peer->fEntities.SetHostPlayer(1);
        }
    }

    tLobbyPeer& Ann() { return *fPeers[0]; }
    tLobbyPeer& Bob() { return *fPeers[1]; }
    tLobbyPeer& Cid() { return *fPeers[2]; }

    // Every machine dispatches until what was sent has run everywhere.
    void Run()
    {
        // One pass is not enough. The peers dispatch in the order Ann, Bob, Cid, so what goes out
        // in Cid's turn can run on Ann in the next round at the earliest, and an answer to it
        // needs one more.
        for (int round = 0; round < 3; ++round) {
            for (auto& peer : fPeers)
                peer->fSession->DispatchNetMessages();
            fClock.mStep(1);
        }
    }

    // Nothing here ties the id to the body type, so the caller has to pair them: a race body, for
    // instance, goes out under both kSetPlayerRace and kSetPlayerRaceCompareData.
    template <class tBody>
    void Send(tLobbyPeer& from, uint8_t id, const tBody& body)
    {
        from.fNet.QueueMsg(body, id, -1, -1.0);
    }

    // A setter's body for the player with the one field, sent; answers the reader of the
    // entry's field it sets.
    template <class tBody>
    std::function<int32_t(const tNetPlayerEntry&)> SendSetter(tLobbyPeer& from, uint8_t id, int32_t player,
                                                              int32_t tBody::*field, int32_t value,
                                                              int32_t tNetPlayerEntry::*shown)
    {
        tBody body;
        body.fPlayerId = player;
        body.*field = value;
        Send(from, id, body);
        // The member pointer is captured by value, so the reader stays usable after this call has
        // returned.
        return [shown](const tNetPlayerEntry& e) { return e.*shown; };
    }

    // Each machine's entries, field by field, in list order.
    static std::string ListOf(tNetControl& net)
    {
        std::string text;
        for (const tNetPlayerEntry* e = net.GetPlayerCount(); e != nullptr; e = e->mNext()) {
            text += e->fName + " " + std::to_string(e->fPlayerId) + " ready " + std::to_string(e->fReady) + " team " +
                    std::to_string(e->fTeam) + " tag " + std::to_string(e->fTag) + " race " + std::to_string(e->fRace) +
                    " fleet " + std::to_string(e->fFleetValue1) + "/" + std::to_string(e->fFleetValue2) + " limit " +
                    std::to_string(e->fFleetPointLimit) + " sums " + std::to_string(e->fSpecChecksum) + "/" +
                    std::to_string(e->fScriptChecksum) + "/" + std::to_string(e->fModelSizeChecksum) + "; ";
        }
        return text;
    }

    // Puts Ann and Cid on tag 0 and Bob on tag 2. Each machine sends its own tag, because a
    // guest's message for another player is refused, and Run has applied them everywhere on
    // return.
    void SetTags()
    {
        const int32_t tags[] = {0, 2, 0};
        for (std::size_t i = 0; i < fPeers.size(); ++i) {
            tNetMsg_kSetPlayerTag tag;
            tag.fPlayerId = static_cast<int32_t>(i + 1);
            tag.fTag = tags[i];
            Send(*fPeers[i], tNetMsgId::kSetPlayerTag, tag);
        }
        Run();
    }

    nPlatform::tTestFolder fFolder;
    // The order of these members matters: the hub takes the clock, and the peers hold references
    // to the hub's ends, so the peers are declared last and go first. This clock drives the hub
    // and is not the game clock of the same name inside a peer.
    tSteppingNetClock fClock;
    tLoopbackHub fHub{fClock, 0, "IP"};
    std::array<std::unique_ptr<tLobbyPeer>, 3> fPeers;
};

TEST_F(SessionLobby, ThreeMachinesHostAndJoin)
{
    for (auto& peer : fPeers) {
        EXPECT_TRUE(peer->fNet.mInSession());
        EXPECT_EQ(ListOf(peer->fNet), ListOf(Ann().fNet));
        EXPECT_EQ(peer->fNet.GetHostPlayerId(), 1);
    }
    EXPECT_EQ(Bob().fNet.GetLocalPlayerId(), 2);
    // Cid is the third player, so the base lies two steps of 2560 above 1024, at 6144.
    EXPECT_EQ(Cid().fEntities.GetPlayerIDBase(), 1024 + 2 * 2560);
    EXPECT_EQ(Ann().fNet.GetSessionState(), tNetControl::kStateConnection | tNetControl::kStateHosting);
    EXPECT_EQ(Cid().fNet.GetSessionState(), tNetControl::kStateConnection | tNetControl::kStateJoined);
}

TEST_F(SessionLobby, ChatCommandsReachTheirRecipients)
{
    // Without Bob's different tag the team cases could not tell a line for everyone from a line
    // for Ann's tag.
    SetTags();
    // Ann sends every line. "/team x" reaches tag 0, Ann and Cid; "/c x" reaches Bob alone, the
    // one with another tag, and not Cid by his initial. "/bOB x" matches a name whatever its case
    // and is also shown to Ann, while the unmatched "/zz x" is shown to her only. "/team" without
    // a space is ordinary text for everyone, but with a space and nothing after it no line
    // appears.
    const struct {
        const char* fText;
        // The last argument of mSendChat: 1 shows the text without the "Ann : " prefix.
        uint8_t fPlain;
        std::array<std::vector<std::string>, 3> fSeen;
    } kCases[] = {
        {"/team x", 0, {{{"Ann : x"}, {}, {"Ann : x"}}}},
        {"/c x", 0, {{{}, {"Ann : x"}, {}}}},
        {"/bOB x", 0, {{{"Ann : x"}, {"Ann : x"}, {}}}},
        {"/zz x", 0, {{{"Ann : x"}, {}, {}}}},
        {"/q x", 0, {{{}, {}, {}}}},
        {"/team", 0, {{{"Ann : /team"}, {"Ann : /team"}, {"Ann : /team"}}}},
        {"/team ", 0, {{{}, {}, {}}}},
        {"plain words", 1, {{{"plain words"}, {"plain words"}, {"plain words"}}}},
    };
    for (const auto& c : kCases) {
        Ann().fNet.mSendChat(c.fText, 0, c.fPlain);
        Run();
        for (std::size_t i = 0; i < fPeers.size(); ++i)
            EXPECT_EQ(fPeers[i]->ChatLines(), c.fSeen[i]) << c.fText << " at " << i;
    }
    // The same-tag flag keeps a plain line among Ann's tag.
    Ann().fNet.mSendChat("tagged", 1, 0);
    Run();
    EXPECT_EQ(Bob().ChatLines(), std::vector<std::string>{});
    EXPECT_EQ(Cid().ChatLines(), std::vector<std::string>{"Ann : tagged"});
    // The head-up line is cut to 79 characters, the stored line to 255.
    Bob().fNet.mSendChat(std::string(300, 'y'), 0, 1);
    Run();
    // An assertion that stops the test, since back() on an empty vector is undefined.
    ASSERT_FALSE(Cid().fShown.fLines.empty());
    EXPECT_EQ(Cid().fShown.fLines.back(), std::string(79, 'y'));
    // Cid's earlier lines were taken by the ChatLines call above, so the long line is the only one
    // left.
    EXPECT_EQ(Cid().ChatLines(), std::vector<std::string>{std::string(255, 'y')});
}

// The chat lines are a message pool's: each shown text is stored with a final newline,
// which the lines are answered without, and clearing the chat empties the pool.
TEST_F(SessionLobby, ShownChatIsStoredInAPoolWithAFinalNewline)
{
    Ann().fNet.mSendChat("hello", 0, 0);
    Run();
    const tMessagePool& pool = Bob().fNet.mChatPool();
    ASSERT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(StringToCp1252(pool.GetLine(0).fText), "Ann : hello\n");
    EXPECT_NE(&pool, &ChatPool()) << "a test's control keeps its own pool";
    // Asking also resets the answer: the first call reports the new line and the second, with
    // nothing new in between, reports no change.
    EXPECT_TRUE(Bob().fNet.HasChatChanged());
    EXPECT_FALSE(Bob().fNet.HasChatChanged());
    // Starts at -1 so that the check below proves the call wrote 0. Index 1 is one past the only
    // stored line, and such an index gives an empty text and colour 0.
    int32_t colour = -1;
    EXPECT_EQ(Bob().fNet.GetChatLine(1, colour), "");
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(Bob().ChatLines(), std::vector<std::string>{"Ann : hello"});
    // The reference taken before the clearing still sees the change, so ChatLines emptied this
    // same pool and did not swap in another.
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(&NetControl().mChatPool(), &ChatPool()) << "the program's control shows the process's chat pool";
}

TEST_F(SessionLobby, TheSettersGiveEqualListsOnEveryMachine)
{
    SetTags();
    tNetMsg_kSetPlayerReady ready;
    ready.fPlayerId = 2;
    ready.fReady = 1;
    Send(Bob(), tNetMsgId::kSetPlayerReady, ready);
    tNetMsg_kSetPlayerTeam team;
    team.fPlayerId = 3;
    team.fTeam = 1;
    Send(Cid(), tNetMsgId::kSetPlayerTeam, team);
    tNetMsg_kSetPlayerFleetInfo fleet;
    fleet.fPlayerId = 1;
    fleet.fFleetValue1 = 7;
    fleet.fFleetValue2 = 8;
    Send(Ann(), tNetMsgId::kSetPlayerFleetInfo, fleet);
    tNetMsg_kSetPlayerRace race;
    race.fPlayerId = 2;
    race.fRace = 300;
    race.fSpecChecksum = 11;
    Send(Bob(), tNetMsgId::kSetPlayerRace, race);
    // The body is reused, so the checksum 11 set for Bob goes out for Cid as well; that is why
    // both show sums 11/0/0 in the expected text.
    race.fPlayerId = 3;
    race.fRace = 600;
    Send(Cid(), tNetMsgId::kSetPlayerRaceCompareData, race);
    tNetMsg_kSetPlayerBPVLimit limit;
    limit.fPlayerId = 2;
    limit.fFleetPointLimit = 1500;
    // The limit is the host's to set: Ann's 1500 for Bob runs, while Bob's own attempt below to
    // make it 1 is refused.
    Send(Ann(), tNetMsgId::kSetPlayerBPVLimit, limit);
    // Forged: Cid sets Bob's team, Bob sets a limit.
    team.fPlayerId = 2;
    team.fTeam = 9;
    Send(Cid(), tNetMsgId::kSetPlayerTeam, team);
    limit.fFleetPointLimit = 1;
    Send(Bob(), tNetMsgId::kSetPlayerBPVLimit, limit);
    Run();
    // The forged messages were queued after the genuine ones, so had they run, Bob would show team
    // 9 and limit 1 here.
    const std::string expected = "Ann 1 ready 0 team -1 tag 0 race 0 fleet 7/8 limit 0 sums 0/0/0; "
                                 "Bob 2 ready 1 team -1 tag 2 race 300 fleet 0/0 limit 1500 sums 11/0/0; "
                                 "Cid 3 ready 0 team 1 tag 0 race 600 fleet 0/0 limit 0 sums 11/0/0; ";
    for (auto& peer : fPeers) {
        EXPECT_EQ(ListOf(peer->fNet), expected);
        // Both forged messages are counted on every machine, the sender's own included.
        EXPECT_EQ(peer->fSession->Refused(), 2u);
    }
    EXPECT_FALSE(Ann().fNet.AreAllPlayersReady());
}

// Who may speak for whom, one row per frame: a guest only for its own player, the host
// for its computer players and for a newcomer's team and tag; every machine runs or
// drops the same frames and counts each one it drops.
TEST_F(SessionLobby, TheHostSpeaksForItsComputerPlayersAndAGuestOnlyForItself)
{
    // Ids go on from the three joined players, so the computer player gets 4 and Bob's spectator
    // 5.
    const int32_t computer = static_cast<int32_t>(Ann().fNet.AddAIPlayer("Computer 1"));
    ASSERT_EQ(computer, 4);
    // A guest's own spectator is no computer player.
    const int32_t watcher = static_cast<int32_t>(Bob().fNet.AddAIPlayer("Watcher"));
    ASSERT_EQ(watcher, 5);
    for (auto& peer : fPeers) {
        // The two new players were added through Ann's and Bob's controls, so each machine
        // refreshes its list before it is asked about them.
        peer->fNet.RefreshPlayerList();
        EXPECT_TRUE(peer->fNet.IsComputerPlayer(computer));
        EXPECT_FALSE(peer->fNet.IsComputerPlayer(watcher));
        EXPECT_FALSE(peer->fNet.IsComputerPlayer(1));
        EXPECT_FALSE(peer->fNet.IsComputerPlayer(2));
    }
    struct tRow {
        std::size_t fFrom;  // 0 Ann (the host), 1 Bob, 2 Cid
        uint8_t fId;
        int32_t fPlayer;
        bool fRuns;
    };
    using I = tNetMsgId;
    // The order of rows counts for the ready flag: player 4's refused row comes before the one
    // that runs. A refused ready row for player 4 placed later would find the flag already 1 and
    // fail.
    const tRow kRows[] = {
        {1, I::kSetPlayerRace, 1, false},      {1, I::kSetPlayerRace, 3, false},
        {1, I::kSetPlayerRace, 4, false},      {1, I::kSetPlayerReady, 1, false},
        {1, I::kSetPlayerReady, 3, false},     {1, I::kSetPlayerReady, 4, false},
        {1, I::kSetPlayerFleetInfo, 1, false}, {1, I::kSetPlayerFleetInfo, 3, false},
        {1, I::kSetPlayerFleetInfo, 4, false}, {0, I::kSetPlayerRace, 2, false},
        {0, I::kSetPlayerReady, 2, false},     {0, I::kSetPlayerFleetInfo, 5, false},
        {0, I::kSetPlayerRace, 4, true},       {0, I::kSetPlayerReady, 4, true},
        {0, I::kSetPlayerFleetInfo, 4, true},  {0, I::kSetPlayerTeam, 3, true},
        {0, I::kSetPlayerTag, 3, true},        {1, I::kSetPlayerRace, 2, true},
        {1, I::kSetPlayerTeam, 3, false},      {1, I::kSetPlayerTag, 3, false},
        {1, I::kSetPlayerBPVLimit, 2, false},  {1, I::kRejectPlayer, 0, false},
    };
    // Each row sends a number no earlier row used, 11 for the first, so a field that equals it can
    // only have been set by that row.
    int32_t value = 10;
    for (const tRow& row : kRows) {
        ++value;
        const std::string what =
            std::to_string(row.fId) + " from " + std::to_string(row.fFrom + 1) + " for " + std::to_string(row.fPlayer);
        // Refused() counts up over the whole session, so the counts are noted before each row and
        // the row is judged by the difference.
        std::array<uint32_t, 3> refused{};
        for (std::size_t i = 0; i < fPeers.size(); ++i)
            refused[i] = fPeers[i]->fSession->Refused();
        tLobbyPeer& from = *fPeers[row.fFrom];
        // The field each id sets, as the entry shows it (none for 49).
        std::function<int32_t(const tNetPlayerEntry&)> field;
        switch (row.fId) {
        case I::kSetPlayerRace:
            field =
                SendSetter(from, row.fId, row.fPlayer, &tNetMsg_kSetPlayerRace::fRace, value, &tNetPlayerEntry::fRace);
            break;
        case I::kSetPlayerFleetInfo:
            field = SendSetter(from, row.fId, row.fPlayer, &tNetMsg_kSetPlayerFleetInfo::fFleetValue2, value,
                               &tNetPlayerEntry::fFleetValue2);
            break;
        case I::kSetPlayerTeam:
            field =
                SendSetter(from, row.fId, row.fPlayer, &tNetMsg_kSetPlayerTeam::fTeam, value, &tNetPlayerEntry::fTeam);
            break;
        case I::kSetPlayerTag:
            field = SendSetter(from, row.fId, row.fPlayer, &tNetMsg_kSetPlayerTag::fTag, value, &tNetPlayerEntry::fTag);
            break;
        case I::kSetPlayerBPVLimit:
            field = SendSetter(from, row.fId, row.fPlayer, &tNetMsg_kSetPlayerBPVLimit::fFleetPointLimit, value,
                               &tNetPlayerEntry::fFleetPointLimit);
            break;
        // Ready cannot go through SendSetter, which writes the row's number into the field,
        // because it is sent as the flag 1. Its reader turns a set flag back into the row's number
        // so that the common check below still fits.
        case I::kSetPlayerReady: {
            tNetMsg_kSetPlayerReady body;
            body.fPlayerId = row.fPlayer;
            body.fReady = 1;
            Send(from, row.fId, body);
            // Ready is a flag: every earlier row left it 0.
            field = [value](const tNetPlayerEntry& e) { return e.fReady != 0 ? value : 0; };
            break;
        }
        // The rejection row. Its body names no player, and field stays empty, which skips the
        // entry check below; the refused count, the pushed states and the session checks still
        // apply.
        default: {
            tNetMsg_kRejectPlayer body;
            body.fReasonKey = "Credits";
            Send(from, row.fId, body);
            break;
        }
        }
        Run();
        for (std::size_t i = 0; i < fPeers.size(); ++i) {
            tLobbyPeer& peer = *fPeers[i];
            // A dropped frame adds exactly one on each machine, the sender among them, and one
            // that runs adds none.
            EXPECT_EQ(peer.fSession->Refused(), refused[i] + (row.fRuns ? 0 : 1)) << what << " at " << i;
            if (field) {
                const tNetPlayerEntry* entry = peer.fNet.FindPlayer(row.fPlayer);
                ASSERT_NE(entry, nullptr) << what;
                // Checks both ways: a row that runs must show its number in the entry, and a
                // refused row must not.
                EXPECT_EQ(field(*entry) == value, row.fRuns) << what << " at " << i;
            }
            // This catches a rejection sent by a guest that is obeyed after all, since an obeyed
            // one pushes a state and ends the session.
            EXPECT_TRUE(peer.fPushed.empty()) << what << " at " << i;
            EXPECT_TRUE(peer.fNet.mInSession()) << what << " at " << i;
        }
    }
}

TEST_F(SessionLobby, APollingPlayerIsAnsweredFromTheLobby)
{
    tNetMsg_kSetPlayerTeam team;
    team.fPlayerId = 1;
    team.fTeam = 3;
    Ann().fNet.SetPlayerTeam(1, 3);  // Ann's own entry, not yet sent
    // Takes Cid out of the lobby before the poll goes out, so that Ann is the only one to answer.
    Cid().fInLobby = false;
    tNetMsg_kReadyPolling poll;
    poll.fPlayerId = 2;
    Send(Bob(), tNetMsgId::kReadyPolling, poll);
    Run();
    // Ann answers Bob alone with her entry; Cid is not in the lobby.
    EXPECT_EQ(Bob().fNet.FindPlayer(1)->fTeam, 3);
    // Cid still has Ann's old team, which shows that her answer went to the asker and not to
    // everyone.
    EXPECT_EQ(Cid().fNet.FindPlayer(1)->fTeam, -1);
    EXPECT_EQ(Bob().fNet.FindPlayer(3)->fTeam, -1);
}

TEST_F(SessionLobby, ABannedJoinerIsRejectedAndLeaves)
{
    SetTags();
    tNetMsg_kSetPlayerRace race;
    race.fPlayerId = 2;
    race.fRace = 300;
    Send(Bob(), tNetMsgId::kSetPlayerRace, race);
    Run();
    // The ban comes first; the call that otherwise hands player 3 the others' entries then ends
    // with Cid out of the session.
    Ann().fNet.BanPlayer(3);
    Ann().fNet.mSendPlayerInfo(3);
    Run();
    EXPECT_EQ(Cid().fPushed, std::vector<std::string>{"GameBrowser"});
    EXPECT_FALSE(Cid().fNet.mInSession());
    // The joined flag is gone but the connection flag remains: a rejection ends the session, not
    // the connection.
    EXPECT_EQ(Cid().fNet.GetSessionState(), tNetControl::kStateConnection);
    // The session left for good cannot be joined again.
    EXPECT_NE(Cid().fNet.mJoinSession(), 0);
    // A rejection from someone but the host is refused.
    tNetMsg_kRejectPlayer reject;
    reject.fReasonKey = "Credits";
    Send(Bob(), tNetMsgId::kRejectPlayer, reject);
    Run();
    EXPECT_TRUE(Ann().fPushed.empty());
    EXPECT_TRUE(Ann().fNet.mInSession());
}

TEST_F(SessionLobby, TheHostSendsAJoinerTheOthersEntries)
{
    SetTags();
    // Sent once with nothing changed, to show that repeated entries leave the joiner's list as it
    // was.
    Ann().fNet.mSendPlayerInfo(3);
    Run();
    // Cid learns nothing new (the tags were sent to all), and what it holds agrees.
    EXPECT_EQ(ListOf(Cid().fNet), ListOf(Ann().fNet));
    // A player set on the host alone reaches the joiner through the host's 46.
    Ann().fNet.SetPlayerRace(2, 900);
    Ann().fNet.mSendPlayerInfo(3);
    Run();
    EXPECT_EQ(Cid().fNet.FindPlayer(2)->fRace, 900);
    // Bob's own entry keeps race 0 although the host's copy says 900, because the entries went to
    // player 3 alone.
    EXPECT_EQ(Bob().fNet.FindPlayer(2)->fRace, 0);
}

TEST_F(SessionLobby, LeavingKeepsTheConnectionAndShrinksTheOthersLists)
{
    Bob().fNet.mLeaveSession();
    EXPECT_EQ(Bob().fNet.GetSessionState(), tNetControl::kStateConnected);
    EXPECT_FALSE(Bob().fNet.mInSession());
    // Called for its effect, with the result dropped, before Ann looks Bob up. No Run comes in
    // between, so his entry goes without her session dispatching a message.
    Ann().fNet.GetPlayerCount();
    EXPECT_EQ(Ann().fNet.FindPlayer(2), nullptr);
    EXPECT_NE(Ann().fNet.FindPlayer(3), nullptr);
    // Closing goes further than leaving: the state falls to 0 with no connection flag left, the
    // local player id becomes -1 and the list has no head.
    Cid().fNet.mCloseSession();
    EXPECT_EQ(Cid().fNet.GetSessionState(), 0u);
    EXPECT_EQ(Cid().fNet.GetLocalPlayerId(), -1);
    EXPECT_EQ(Cid().fNet.GetPlayerCount(), nullptr);
}

}  // namespace
