// The transport's players, sends and receives and its receive path over the scripted
// layer, where a case needs an answer or a record the real layer never gives.
#include "network/transport/ScriptedTransportTestSupport.h"
#include "platform/peer/PeerSystemMessages.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDirectPlayMessagesTest {

using namespace direct_play;
using namespace nPlatform;
using nTransportTest::kFirstOwnDpid;
using nTransportTest::kHostDpid;
using nTransportTest::kOtherDpid;

// Drives the transport over a scripted peer layer and checks what it sends, queues, translates and
// reports as events. The helpers build the bytes a remote machine or the layer would deliver, and
// read back what the transport handed to the layer. A test first hosts, joins or selects a
// connection, then changes the script or delivers messages, and compares results with the script's
// records, the transport's counters and fEvents. Script, transport and events keep their state
// through a test, so later expectations often build on earlier steps.
class ScriptedMessages : public nTransportTest::ScriptedTransport {
protected:
    std::vector<uint8_t> mData(const std::vector<uint8_t>& payload)
    {
        return WriteTransportMessage(kTransportData, payload.data(), static_cast<uint32_t>(payload.size()));
    }
    // The DPID inside the message names the player to renumber; it is independent of who delivers
    // the message and of who receives it.
    std::vector<uint8_t> mAssignment(uint32_t dpid, uint32_t id)
    {
        tIdAssignment assignment{dpid, id};
        const auto bytes = assignment.mWrite();
        return WriteTransportMessage(kAssignPlayerId, bytes.data(), tIdAssignment::kSize);
    }
    // What a player's record holds in a create or destroy message.
    std::vector<uint8_t> mPlayerRecord(uint32_t type, tDpid dpid, uint32_t playerId, uint32_t flags = 0)
    {
        tPlayerData data;
        data.fPlayerId = playerId;
        const auto bytes = data.mWrite();
        tPeerPlayerRecord record;
        record.fType = type;
        record.fId = dpid;
        record.fFlags = flags;
        record.fName = {"Joiner", "box"};
        record.fData.assign(bytes.begin(), bytes.end());
        return WritePlayerRecord(record);
    }
    // The assignments the transport sent, as (DPID, id, flags, addressee).
    struct tSent {
        uint32_t fDpid;
        uint32_t fId;
        uint32_t fFlags;
        tDpid fTo;
    };
    // Looks through fSent, not fSentEx where the payloads of mSend are recorded. Messages of
    // another kind or that do not parse are skipped. The record is not cleared, so the result
    // covers the whole test so far.
    std::vector<tSent> mAssignmentsSent() const
    {
        std::vector<tSent> sent;
        for (const auto& record : fScript.fSent) {
            tTransportView view;
            tIdAssignment assignment;
            if (ReadTransportMessage(record.fBytes.data(), static_cast<uint32_t>(record.fBytes.size()), view) &&
                view.fKind == kAssignPlayerId && tIdAssignment::Read(view.fPayload, view.fPayloadSize, assignment))
                sent.push_back({assignment.fDpid, assignment.fPlayerId, record.fFlags, record.fTo});
        }
        return sent;
    }
    // Adds the player to the layer's list only; the transport learns of it when it next
    // enumerates. The entry goes to the back, which lets a test take it away again with pop_back.
    void mAddPlayer(tDpid dpid, uint32_t playerId, const char* name = "Twin", uint32_t flags = 0)
    {
        tPlayerData data;
        data.fPlayerId = playerId;
        const auto bytes = data.mWrite();
        fScript.fPlayers.push_back({dpid, {name, ""}, {bytes.begin(), bytes.end()}, flags});
    }
    // Listing is not a passive read: mEnumPlayers enumerates the layer again and, on a host,
    // settles players whose ids clash or cannot be used.
    std::vector<uint32_t> mListedIds()
    {
        tNetBase::tPlayers players;
        EXPECT_EQ(fTransport->mEnumPlayers(players, nullptr, 0), 0u);
        std::vector<uint32_t> ids;
        for (const tPlayer& player : players)
            ids.push_back(player.fPlayerId);
        return ids;
    }
};

// Player 2, the joined local player, sends to player 1, the host, once for each reliability.
TEST_F(ScriptedMessages, SendFlagsFollowTheReliabilityAndTheMessageIsThePayloadAndTwelveBytes)
{
    mJoin();
    const std::vector<uint8_t> payload(40, 5);
    // Every send carries the plain flags 0x600. Reliabilities 1 and 2 add 0x1 for guaranteed, 3
    // adds 0x40 for encrypted and 4 adds 0x20 for signed; 5 is outside the known values and falls
    // back to the plain flags.
    const struct {
        uint32_t fReliability;
        uint32_t fFlags;
    } cases[] = {{0, 0x600}, {1, 0x601}, {2, 0x601}, {3, 0x640}, {4, 0x620}, {5, 0x600}};
    for (const auto& c : cases) {
        // Cleared for each case so that the one record expected below belongs to this send.
        fScript.fSentEx.clear();
        EXPECT_EQ(fTransport->mSend(1, 2, payload.data(), 40, 0, c.fReliability, 0), 0u) << c.fReliability;
        ASSERT_EQ(fScript.fSentEx.size(), 1u) << c.fReliability;
        const auto& sent = fScript.fSentEx[0];
        EXPECT_EQ(sent.fFlags, c.fFlags) << c.fReliability;
        EXPECT_EQ(sent.fFrom, fSelf);
        EXPECT_EQ(sent.fTo, kHostDpid);
        // 40 bytes of payload and the 12 bytes the transport puts around them.
        ASSERT_EQ(sent.fBytes.size(), 52u);
        tTransportView view;
        ASSERT_TRUE(ReadTransportMessage(sent.fBytes.data(), 52, view));
        EXPECT_EQ(view.fKind, kTransportData);
        EXPECT_EQ(view.fLength, 40u);
    }
}

TEST_F(ScriptedMessages, SendsThatAreRefusedOrSuppressedSendNothing)
{
    mJoin();
    const uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The local id is 2. A suppressed send returns 0 before sender or addressee are looked at; the
    // others return 2100. The last case goes to all, which would also queue a local copy, so it
    // shows that the sender is checked before that copy is made.
    const struct {
        const char* fWhat;
        int32_t fTo;
        uint32_t fFrom;
        uint32_t fSuppress;
        uint32_t fResult;
    } cases[] = {
        {"suppressed", 1, 2, 1, 0},
        {"to an unknown player", 5, 2, 0, 2100},
        {"from a player not local", 1, 1, 0, 2100},
        {"to all from a player not local", 0, 3, 0, 2100},
    };
    for (const auto& c : cases) {
        // Neither the layer, the byte count nor the receive queue may show a trace of the send.
        const uint32_t before = fTransport->mBytesSent();
        EXPECT_EQ(fTransport->mSend(c.fTo, c.fFrom, payload, 8, c.fSuppress, 1, 0), c.fResult) << c.fWhat;
        EXPECT_TRUE(fScript.fSentEx.empty()) << c.fWhat;
        EXPECT_EQ(fTransport->mBytesSent(), before) << c.fWhat;
        EXPECT_EQ(fTransport->mReceivedRecords(), 0u) << c.fWhat;
    }
}

TEST_F(ScriptedMessages, BusyAndPendingCountAsSentAndAFailureIsLogged)
{
    mJoin();
    const uint8_t payload[4] = {1, 2, 3, 4};
    // The script answers the three sends below in this order, one result for each SendEx.
    fScript.fResults["SendEx"] = {kDpErrBusy, kDpErrPending, kDpErrUnavailable};
    const uint32_t before = fTransport->mBytesSent();
    EXPECT_EQ(fTransport->mSend(1, 2, payload, 4, 0, 0, 0), 0u);
    EXPECT_EQ(fTransport->mSend(1, 2, payload, 4, 0, 1, 0), 0u);
    // Two messages of 4 + 12 bytes each make 32; the third send fails and must leave the count
    // there.
    EXPECT_EQ(fTransport->mBytesSent(), before + 32);
    testing::internal::CaptureStderr();
    EXPECT_EQ(fTransport->mSend(1, 2, payload, 4, 0, 1, 0), 2u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SendEx failed"), std::string::npos);
    EXPECT_EQ(fTransport->mBytesSent(), before + 32);
}

TEST_F(ScriptedMessages, ReceivedPayloadsAreTranslatedCutOrRefused)
{
    mJoin();
    int32_t to = 9;
    uint32_t from = 9;
    uint32_t size = 9;
    std::vector<uint8_t> buffer(200, 0xEE);
    // Empty.
    EXPECT_EQ(fTransport->mReceive(0, 0, to, from, buffer.data(), 200, size), 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0);
    // From the host to this player.
    std::vector<uint8_t> big(300);
    for (std::size_t at = 0; at < big.size(); ++at)
        big[at] = static_cast<uint8_t>(at);
    mDeliver(kHostDpid, mData(big));
    // The payload is 300 bytes and the buffer 200: the call returns 1025, fills the buffer up to
    // index 199 and still reports the full size of 300.
    EXPECT_EQ(fTransport->mReceive(0, 0, to, from, buffer.data(), 200, size), 1025u);
    EXPECT_EQ(size, 300u);
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(buffer[199], 199);
    EXPECT_EQ(fTransport->mReceivedRecords(), 0u);  // the rest is lost
    // From a DPID the table does not hold, and from a second claimant of the host's id.
    mDeliver(99, mData({1, 2, 3}));
    // The message is taken from the queue before its sender is looked up, so a refused one does
    // not come back at the next call.
    EXPECT_EQ(fTransport->mReceive(0, 0, to, from, buffer.data(), 200, size), 2101u);
    EXPECT_EQ(from, 0u);
    // DPID 30 publishes id 1, which the host's DPID already holds. The id leads back to the host
    // and not to 30, so the payload is refused instead of passing as the host's. This side is a
    // client and does not renumber the newcomer.
    mAddPlayer(30, 1, "Impostor");
    fTransport->mRefreshPlayers();
    mDeliver(30, mData({1, 2, 3}));
    EXPECT_EQ(fTransport->mReceive(0, 0, to, from, buffer.data(), 200, size), 2101u);
    EXPECT_EQ(from, 0u);
    // Its own payload to all comes back from and to this player.
    const uint8_t own[2] = {7, 7};
    // Addressee 0 is everyone, the sender included: the transport queues a local copy besides the
    // send to the layer.
    EXPECT_EQ(fTransport->mSend(0, 2, own, 2, 0, 1, 0), 0u);
    EXPECT_EQ(fTransport->mReceive(0, 0, to, from, buffer.data(), 200, size), 0u);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(from, 2u);
    EXPECT_EQ(to, 2);
}

// One run of the join and leave test. fFlags are the layer's flags of the joining player, and
// fConnectionLost is how many kNetConnectionLost events its leaving has to raise.
struct tJoinCase {
    const char* fWhat;
    bool fCallback;
    const char* fConnection;
    uint32_t fFlags;
    std::size_t fConnectionLost;
};

class ScriptedReceivePath : public ScriptedMessages, public ::testing::WithParamInterface<tJoinCase> {};

// The transport hosts, and the layer announces a player with DPID 40 and id 2 that later leaves
// again.
TEST_P(ScriptedReceivePath, APlayerJoinsAndLeavesAndUnknownKindsAreCounted)
{
    const tJoinCase& c = GetParam();
    mHost(c.fConnection, c.fCallback);
    const std::size_t requests = mRequests().size();
    mDeliver(kDpidSystem, mPlayerRecord(kSysCreatePlayerOrGroup, 40, 2, c.fFlags));
    // Without a callback the announcement has no effect: no request goes out, the table does not
    // gain the player and no event is recorded.
    if (!c.fCallback) {
        EXPECT_EQ(mRequests().size(), requests);
        EXPECT_EQ(fTransport->mPlayers().count(40), 0u);
        EXPECT_FALSE(fTransport->mProbing() && fTransport->mLatency(40) != 0);
        EXPECT_EQ(fEvents.mEvents().size(), 0u);
        return;
    }
    ASSERT_EQ(mRequests().size(), requests + 1);
    EXPECT_EQ(mRequests().back(), (std::pair<tDpid, int32_t>{40, 10}));
    // The join switches probing on, but no probe has been counted yet, so the latency still reads
    // 0.
    EXPECT_TRUE(fTransport->mProbing());
    EXPECT_EQ(fTransport->mProbeCount(), 0u);
    EXPECT_EQ(fTransport->mLatency(40), 0u);
    ASSERT_EQ(fTransport->mPlayers().count(40), 1u);
    EXPECT_EQ(fTransport->mPlayers().at(40)->fData.fPlayerId, 2u);
    ASSERT_EQ(fEvents.mCount(kNetPlayerJoined), 2u);  // the local player's and the joiner's
    EXPECT_EQ(fEvents.mEvents().back().fPlayer.fPlayerId, 2u);
    EXPECT_EQ(fEvents.mEvents().back().fPlayer.fDpid, 40u);

    // A change of its data raises nothing; its leaving raises 5001 (and on the modem
    // connection 5201 for a player), and its table entry stays until the next refresh.
    const auto joined = fEvents.mEvents().size();
    // Three bytes are far less than a full player record; even so the change must pass without an
    // event.
    mDeliver(kDpidSystem, WritePlayerDataRecord(kPlayerTypePlayer, 40, {1, 2, 3}));
    EXPECT_EQ(fEvents.mEvents().size(), joined);
    mDeliver(kDpidSystem, mPlayerRecord(kSysDestroyPlayerOrGroup, 40, 2, c.fFlags));
    EXPECT_EQ(fEvents.mCount(kNetPlayerLeft), 1u);
    // 1 only for the player on the modem; a spectator leaving the same connection gives 0.
    EXPECT_EQ(fEvents.mCount(kNetConnectionLost), c.fConnectionLost);
    EXPECT_EQ(fTransport->mPlayers().count(40), 1u);
    fTransport->mRefreshPlayers();
    EXPECT_EQ(fTransport->mPlayers().count(40), 0u);

    // A message of a kind no transport sends is only counted.
    const auto events = fEvents.mEvents().size();
    const uint32_t received = fTransport->mBytesReceived();
    // Kind 9 without a payload is 12 bytes long. They count as received, while nothing reaches the
    // queue or the callback.
    mDeliver(kHostDpid, WriteTransportMessage(9, nullptr, 0));
    EXPECT_EQ(fTransport->mReceiveCounts().fUnknownKinds, 1u);
    EXPECT_EQ(fTransport->mBytesReceived(), received + 12);
    EXPECT_EQ(fEvents.mEvents().size(), events);
    EXPECT_EQ(fTransport->mReceivedRecords(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Joins, ScriptedReceivePath,
                         ::testing::Values(tJoinCase{"PlayerOverIp", true, "IP", 0, 0},
                                           tJoinCase{"PlayerOverModem", true, "Modem", 0, 1},
                                           tJoinCase{"SpectatorOverModem", true, "Modem", kPlayerSpectator, 0},
                                           tJoinCase{"WithoutCallback", false, "IP", 0, 0}),
                         [](const ::testing::TestParamInfo<tJoinCase>& info) { return std::string(info.param.fWhat); });

// The host has id 1, and two further players both publish id 2.
TEST_F(ScriptedMessages, TheHostSettlesASecondPlayerOfOneId)
{
    mHost();
    mAddPlayer(40, 2, "First");
    mAddPlayer(41, 2, "Second");
    testing::internal::CaptureStderr();
    // The first holder keeps id 2. The second is left out of the list until it has an id of its
    // own.
    EXPECT_EQ(mListedIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: player should not have same id"), std::string::npos);
    const auto sent = mAssignmentsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fDpid, 41u);
    // Ids 1 and 2 are taken, so the host offers 3. The assignment goes guaranteed to all players,
    // not just to DPID 41.
    EXPECT_EQ(sent[0].fId, 3u);
    EXPECT_EQ(sent[0].fFlags, kSendGuaranteed);
    EXPECT_EQ(sent[0].fTo, kDpidAllPlayers);
    // An id the network control keeps no queue for is none: the host gives one.
    fScript.fPlayers.pop_back();
    // Second has left the layer's list, so 3 is free again and goes to DPID 42, whose published id
    // 9 cannot be used. That is no clash, hence no message about a same id.
    mAddPlayer(42, 9, "Far");
    testing::internal::CaptureStderr();
    EXPECT_EQ(mListedIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("same id"), std::string::npos);
    // The record still holds the first assignment, so the new one is at index 1.
    ASSERT_EQ(mAssignmentsSent().size(), 2u);
    EXPECT_EQ(mAssignmentsSent()[1].fDpid, 42u);
    EXPECT_EQ(mAssignmentsSent()[1].fId, 3u);
}

TEST_F(ScriptedMessages, AClientListsWithoutSettling)
{
    mJoin();
    // Id 3 already belongs to kOtherDpid after the join. The list shows it once, and the client
    // sends no assignment because settling is the host's task.
    mAddPlayer(40, 3, "Twin");
    EXPECT_EQ(mListedIds(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(mAssignmentsSent().empty());
}

TEST_F(ScriptedMessages, AnAssignmentFromTheHostRenumbersThisPlayerAndOnlyIt)
{
    mJoin();
    ASSERT_EQ(fTransport->mGetLocalPlayerId(), 2u);
    // The cases run in order on one transport: fLocalId and fSolved are running values, so moving
    // a case changes what the next ones must expect. The first two are refused. The third moves
    // the player from 2 to 4. The last two leave the id at 4 but still raise the event, which
    // takes the count to 2 and 3.
    const struct {
        const char* fWhat;
        tDpid fFrom;
        tDpid fDpid;
        uint32_t fId;
        uint32_t fLocalId;    // after it
        std::size_t fSolved;  // events 5005 after it
        const char* fLog;     // written, or null for nothing
    } cases[] = {
        {"from a player not the host", kOtherDpid, kFirstOwnDpid, 3, 2, 0, nullptr},
        {"to an id without a queue", kHostDpid, kFirstOwnDpid, 7, 2, 0, nullptr},
        {"for this player", kHostDpid, kFirstOwnDpid, 4, 4, 1, "Change assign ID to 4 from 2"},
        {"a repeat of its own id", kHostDpid, kFirstOwnDpid, 4, 4, 2, nullptr},
        {"for another player", kHostDpid, kOtherDpid, 5, 4, 3, nullptr},
    };
    for (const auto& c : cases) {
        // Taken before each delivery, because only a real change of the local id may publish the
        // player data again.
        const int published = fScript.fCalls["SetPlayerData"];
        testing::internal::CaptureStderr();
        mDeliver(c.fFrom, mAssignment(c.fDpid, c.fId));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fTransport->mGetLocalPlayerId(), c.fLocalId) << c.fWhat;
        EXPECT_EQ(fEvents.mCount(kNetPlayerIdSolved), c.fSolved) << c.fWhat;
        if (c.fLog != nullptr) {
            EXPECT_NE(log.find(c.fLog), std::string::npos) << c.fWhat;
            EXPECT_EQ(fScript.fCalls["SetPlayerData"], published + 1) << c.fWhat;
            // The layer's copy of the player's data, 36 bytes long, must carry the new id as well,
            // since other machines read it from there.
            EXPECT_EQ(tPlayerData::Read(fScript.fPlayers.back().fData.data(), 36).fPlayerId, c.fId);
        } else {
            EXPECT_EQ(log, "") << c.fWhat;
            EXPECT_EQ(fScript.fCalls["SetPlayerData"], published) << c.fWhat;
        }
    }
    EXPECT_EQ(fTransport->mReceiveCounts().fRefusedAssignments, 2u);
    EXPECT_EQ(fTransport->mLocalPlayer().fData.fPlayerId, 4u);
    EXPECT_EQ(fTransport->mFindPlayerById(4), kFirstOwnDpid);
    // The assignment of id 5 to the other player did not touch this client's table; that player is
    // still found under 3.
    EXPECT_EQ(fTransport->mFindPlayerById(3), kOtherDpid);
}

TEST_F(ScriptedMessages, ChatNeedsASessionAndATextAndIsCut)
{
    // The first case runs without a session and the second with an empty text. Each must be logged
    // and stop before the layer's chat call.
    const struct {
        bool fSession;
        const char* fText;
        const char* fLog;
    } cases[] = {
        {false, "hello", "!::IsEqualGUID( fCurrentSession.fDpID, kNullGUID )"},
        {true, "", "message"},
    };
    ASSERT_EQ(fTransport->mSelectConnection("IP"), 0u);
    ASSERT_EQ(fTransport->mConnect("", "127.0.0.1", 2300), 0u);
    for (const auto& c : cases) {
        // The session is created only now, after the first case has run without one, and stays
        // open for the chats below.
        if (c.fSession) {
            fScript.fDesc.fInstance = nTransportTest::kOpen;
            ASSERT_EQ(fTransport->mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
            fSelf = fTransport->mLocalPlayer().fDpid;
        }
        testing::internal::CaptureStderr();
        fTransport->mDPSendChat(fSelf, 0, 0, c.fText);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.fLog), std::string::npos) << c.fLog;
        EXPECT_EQ(fScript.fCalls["SendChatMessage"], 0);
    }
    fTransport->mDPSendChat(fSelf, 0, 0, "hello");
    EXPECT_EQ(fScript.fCalls["SendChatMessage"], 1);
    // A long text goes out cut at 255 characters.
    fTransport->mDPSendChat(fSelf, 0, 0, std::string(400, 'x'));
    ASSERT_EQ(fScript.fChats.size(), 2u);
    EXPECT_EQ(fScript.fChats[0], "hello");
    EXPECT_EQ(fScript.fChats[1], std::string(255, 'x'));
}

TEST_F(ScriptedMessages, TheQueueOfReceivedMessagesIsBounded)
{
    mJoin();
    const std::vector<uint8_t> message = mData({1, 2, 3, 4});
    // Five more messages than the transport keeps, all waiting in the layer before it reads once.
    for (std::size_t at = 0; at < tDirectPlay::kMostReceivedRecords + 5; ++at)
        fScript.fQueued.push_back({kHostDpid, fSelf, message});
    testing::internal::CaptureStderr();
    fTransport->mReceiveMessages();
    const std::string log = testing::internal::GetCapturedStderr();
    // The queue stops at its limit and the five left over are counted as dropped, with a single
    // line in the log for all of them.
    EXPECT_EQ(fTransport->mReceivedRecords(), tDirectPlay::kMostReceivedRecords);
    EXPECT_EQ(fTransport->mReceiveCounts().fQueueDropped, 5u);
    // Logged once.
    const auto first = log.find("dropped");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("dropped", first + 1), std::string::npos);
}

}  // namespace nDirectPlayMessagesTest

namespace nDirectPlayMessagesTest {

// A local game: every payload comes back from and to the local player, without the layer.
TEST_F(ScriptedMessages, TheNullConnectionHandsEverySendBackFromTheLocalPlayer)
{
    // The callback is set before the connection is selected so that the events of creating and
    // joining are recorded.
    fTransport->mSetCallback(&fEvents);
    ASSERT_EQ(fTransport->mSelectConnection("Null"), 0u);
    // Copied after the connection was selected. Comparing with it at the end shows that creating,
    // joining, sending, receiving and leaving made no call to the layer.
    const auto calls = fScript.fCalls;
    const uint8_t parameters[4] = {9, 8, 7, 6};
    ASSERT_EQ(fTransport->mCreateSession("Solo", 0, "", 1, parameters, 4), 0u);
    EXPECT_EQ(fEvents.mCount(kNetConnected), 1u);
    const tNetGuid* open = nullptr;
    fTransport->mGetSessionGuid(0, &open);
    ASSERT_NE(open, nullptr);
    // A local game still gets a GUID of its own, by which its session record is found.
    EXPECT_FALSE(*open == tNetGuid{});
    tNetSessionBase record;
    ASSERT_EQ(fTransport->mGetSessionInfo(open, record), 0u);
    EXPECT_EQ(record.fName, "Solo");
    EXPECT_EQ(record.fMaxPlayers, 1);
    EXPECT_EQ(record.fUserDataLength, 4);
    EXPECT_EQ(record.fUserData[3], 6);
    EXPECT_EQ(fTransport->mJoinSession(open, 0, ""), 2u);
    ASSERT_EQ(fEvents.mCount(kNetPlayerJoined), 1u);
    EXPECT_EQ(fEvents.mEvents().back().fPlayer.fPlayerId, 1u);
    tNetBase::tPlayers players;
    EXPECT_EQ(fTransport->mEnumPlayers(players, nullptr, 0), 0u);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].fPlayerId, 1u);
    EXPECT_EQ(players[0].fHost, 1);
    // An id and everyone lead to the same result here: both copies come back from player 1 and
    // addressed to player 1, not to kNetToAll.
    for (const int32_t to : {1, kNetToAll}) {
        const uint8_t payload[3] = {1, 2, 3};
        EXPECT_EQ(fTransport->mSend(to, 1, payload, 3, 0, 2, 0), 0u);
        int32_t addressee = 0;
        uint32_t from = 0;
        uint32_t size = 0;
        uint8_t buffer[8] = {};
        EXPECT_EQ(fTransport->mReceive(0, 0, addressee, from, buffer, 8, size), 0u);
        EXPECT_EQ(size, 3u);
        EXPECT_EQ(from, 1u);
        EXPECT_EQ(addressee, 1);
        EXPECT_EQ(buffer[2], 3);
    }
    EXPECT_EQ(fTransport->mLeaveSession(1), 0u);
    EXPECT_EQ(fTransport->mGetLocalPlayerId(), 0u);
    // The first leave reset the local id to 0, so a second one finds no session and is refused
    // with 2110.
    EXPECT_EQ(fTransport->mLeaveSession(1), 2110u);
    EXPECT_EQ(fScript.fCalls, calls);
    // Closing the connection ends a local game still open.
    ASSERT_EQ(fTransport->mCreateSession("Solo", 0, "", 1, nullptr, 0), 0u);
    // No mLeaveSession comes before this; the open GUID has to be null afterwards all the same.
    fTransport->mCloseConnection();
    fTransport->mGetSessionGuid(0, &open);
    EXPECT_TRUE(*open == tNetGuid{});
}

}  // namespace nDirectPlayMessagesTest
