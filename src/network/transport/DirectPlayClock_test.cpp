/*
 * Drives the transport's clock, latency probes, receive path and system messages through a
 * scripted session layer and a clock that moves when a test steps it. The tests of incoming
 * traffic join first, deliver hand-made wire messages with mDeliver, and read the effect from the
 * messages recorded as sent, the recorded events and the transport's getters. Joining itself sends
 * a broadcast time request, so sent messages are counted against a baseline or after fSent is
 * cleared. Probes and the traffic rate advance when mService is called, so a clock step shows
 * there only after that call.
 */
#include "network/transport/DirectPlay.h"
#include "network/transport/NetClock.h"
#include "network/transport/ScriptedTransportTestSupport.h"
#include "platform/peer/PeerSystemMessages.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace nDirectPlayClockTest {

using namespace direct_play;
using namespace nPlatform;
using nTransportTest::tRecordedEvents;

using nTransportTest::kHostDpid;
using nTransportTest::kOpen;
using nTransportTest::kOtherDpid;

// Wraps a probe as it would come over the wire. Callers brace the probe as time sent, host time
// and rounds left, so {sent, 5000, 9} answers the request made at that send time with a host time
// of 5000.
std::vector<uint8_t> Message(uint32_t kind, const tTimeProbe& probe)
{
    const auto payload = probe.mWrite();
    return WriteTransportMessage(kind, payload.data(), tTimeProbe::kSize);
}

// The empty subclass gives these tests their own suite name, since TEST_F takes the fixture's
// class name for it.
class ScriptedClock : public nTransportTest::ScriptedTransport {};

TEST_F(ScriptedClock, TheClockAndItsService)
{
    tNetTime time(&fClock);
    // Setting the base counts from the clock's present reading, so elapsed time starts at 0
    // whatever the scripted clock shows.
    time.mSetBase(0);
    EXPECT_EQ(time.mElapsed(), 0u);
    fClock.mStep(25);
    EXPECT_EQ(time.mElapsed(), 25u);
    EXPECT_EQ(time.mLastReading(), fClock.mMillis());
    tNetTime monotonic;
    EXPECT_TRUE(monotonic.mHighResolution());
    EXPECT_EQ(monotonic.mFrequency(), 1000000);

    // The depths start at 7 so that the zeros below prove the call wrote them.
    uint32_t messages = 7;
    uint32_t bytes = 7;
    EXPECT_EQ(fTransport->mGetSendQueue(messages, bytes), 0u);
    EXPECT_EQ(messages + bytes, 0u);
    EXPECT_EQ(fTransport->mService(1), 0u);  // the clock stands still; the wait does not
    for (const auto& [rate, shown] : {std::pair{999.99f, 999u}, std::pair{1234.9f, 1234u}}) {
        fTransport->mSetAverageRate(rate);
        uint32_t got = 0;
        fTransport->mGetAverageRate(got);
        EXPECT_EQ(got, shown);
    }
}

TEST_F(ScriptedClock, TheTrafficRate)
{
    ASSERT_EQ(fTransport->mSelectConnection("IP"), 0u);
    ASSERT_EQ(fTransport->mConnect("", "127.0.0.1", 2300), 0u);
    const uint32_t start = fClock.mMillis();
    fTransport->mSetAverageRate(0);
    fTransport->mSetTraffic(300, 200, start);
    // One millisecond short of a second leaves the rate as it was, and the traffic set above stays
    // for the next reading.
    fClock.mStep(999);
    fTransport->mService(0);
    uint32_t rate = 0;
    fTransport->mGetAverageRate(rate);
    EXPECT_EQ(rate, 0u);
    fClock.mStep(1001);  // two seconds: 200 received, 300 sent and gone
    fTransport->mService(0);
    fTransport->mGetAverageRate(rate);
    // 200 and 300 bytes over 2 seconds make 250, and the sent counter is cleared once its bytes
    // have been counted.
    EXPECT_EQ(rate, 250u);
    EXPECT_EQ(fTransport->mBytesSent(), 0u);
    // More queued than sent: only the received bytes count, the sent ones are kept.
    fScript.fQueued.push_back({1, 2, std::vector<uint8_t>(500)});
    // 500 bytes wait against 300 sent, so the rate is 400 / 2 = 200 and the 300 stay for a later
    // reading.
    fTransport->mSetTraffic(300, 400, fClock.mMillis());
    fClock.mStep(2000);
    fTransport->mService(0);
    fTransport->mGetAverageRate(rate);
    EXPECT_EQ(rate, 200u);
    EXPECT_EQ(fTransport->mBytesSent(), 300u);
    fScript.fQueued.clear();
}

TEST_F(ScriptedClock, ProbingSendsAHundredRequestsAtMost)
{
    mJoin();
    ASSERT_TRUE(fTransport->mProbing());
    const std::size_t before = mRequests().size();
    std::vector<std::size_t> sentAt;
    // Steps of 101 just pass the probe interval of 100, so a call after the first can send. The
    // loop makes 199 calls, 0 to 198, well beyond the limit, to show that calls 101 to 198 send
    // nothing.
    for (int call = 0; call * 101 <= 20000; ++call) {
        const std::size_t was = mRequests().size();
        fTransport->mService(0);
        if (mRequests().size() != was)
            sentAt.push_back(static_cast<std::size_t>(call));
        fClock.mStep(101);
    }
    ASSERT_EQ(sentAt.size(), 100u);
    // Call 0 only starts the probe timer, so the first request leaves on call 1.
    EXPECT_EQ(sentAt.front(), 1u);
    const auto requests = mRequests();
    // Each probe goes to destination 0, which is all players, and asks for a single round.
    for (std::size_t i = before; i < requests.size(); ++i)
        EXPECT_EQ(requests[i], (std::pair<tDpid, int32_t>{0, 1}));
}

TEST_F(ScriptedClock, RepliesMeasureAndOnlyTheHostsMoveTheClock)
{
    mJoin();
    // Joining asks all players for ten rounds. The first replies below answer this one broadcast,
    // so they must carry its send time.
    ASSERT_EQ(mRequests(), (std::vector<std::pair<tDpid, int32_t>>{{0, 10}}));
    const uint32_t sent = fClock.mMillis();
    fClock.mStep(20);
    // A non-host's reply with a host time is counted but moves nothing.
    const uint32_t baseBefore = fTransport->mNetTime().mBase();
    mDeliver(kOtherDpid, Message(kTimeReply, {sent, 4000, 9}));
    EXPECT_EQ(fTransport->mNetTime().mBase(), baseBefore);
    EXPECT_EQ(fTransport->mLatency(kOtherDpid), 5u);
    EXPECT_TRUE(fTransport->mProbing());  // the host is not measured yet
    // The host's reply: the guest reads the host's time plus half the average.
    mDeliver(kHostDpid, Message(kTimeReply, {sent, 5000, 9}));
    EXPECT_EQ(fTransport->mLatency(kHostDpid), 5u);
    EXPECT_FALSE(fTransport->mProbing());
    uint32_t now = 0;
    fTransport->mGetTime(nullptr, now);
    // 5000 plus half the latency of 5, which is 2 in whole numbers, makes 5002.
    EXPECT_EQ(now, 5002u);
    EXPECT_EQ(fEvents.mCount(5004), 2u);
    // Each reply asks its sender again with one round less; a second answer to the same
    // request counts nothing.
    EXPECT_EQ(mRequests().back(), (std::pair<tDpid, int32_t>{kHostDpid, 9}));
    const std::size_t requests = mRequests().size();
    mDeliver(kHostDpid, Message(kTimeReply, {sent, 9000, 9}));
    EXPECT_EQ(mRequests().size(), requests);
    EXPECT_EQ(fEvents.mCount(5004), 2u);
    // The chain runs its rounds down and ends: nine more replies, none asked after the last.
    for (int round = 9; round > 0; --round) {
        // The request is read back from the last sent message because the next reply must echo its
        // send time to count.
        tTimeProbe asked;
        tTransportView view;
        const auto& last = fScript.fSent.back().fBytes;
        ASSERT_TRUE(ReadTransportMessage(last.data(), static_cast<uint32_t>(last.size()), view));
        ASSERT_TRUE(tTimeProbe::Read(view.fPayload, view.fPayloadSize, asked));
        EXPECT_EQ(asked.fRoundsLeft, round);
        mDeliver(kHostDpid, Message(kTimeReply, {asked.fTimeSent, 5000, 99}));  // rounds never grow
    }
    // Two counted replies before the loop and nine in it make 11. The ninth answers a request with
    // one round left, so only eight new requests follow.
    EXPECT_EQ(fEvents.mCount(5004), 11u);
    EXPECT_EQ(mRequests().size(), requests + 8);
}

TEST_F(ScriptedClock, RequestsAreAnsweredFromTheAddresseeWithinARate)
{
    mJoin();
    fScript.fSent.clear();
    mDeliver(kHostDpid, Message(kTimeRequest, {1234, 0, 10}));
    ASSERT_EQ(fScript.fSent.size(), 1u);
    EXPECT_EQ(fScript.fSent[0].fFrom, fSelf);
    EXPECT_EQ(fScript.fSent[0].fTo, kHostDpid);
    tTransportView view;
    tTimeProbe reply;
    // The 24 bytes are the 12-byte message header and the probe's three 32-bit fields.
    ASSERT_TRUE(ReadTransportMessage(fScript.fSent[0].fBytes.data(), 24, view));
    ASSERT_TRUE(tTimeProbe::Read(view.fPayload, view.fPayloadSize, reply));
    EXPECT_EQ(view.fKind, 3u);
    EXPECT_EQ(reply.fTimeSent, 1234u);
    EXPECT_EQ(reply.fHostTime, 0u);  // not the host
    EXPECT_EQ(reply.fRoundsLeft, 9);
    // With the clock standing still, 50 of these 60 are answered and 10 dropped; the host's
    // earlier answer makes the 51 sent.
    for (int i = 0; i < 60; ++i)
        mDeliver(kOtherDpid, Message(kTimeRequest, {1, 0, 1000}));
    EXPECT_EQ(fScript.fSent.size(), 51u);
    EXPECT_EQ(fTransport->mDroppedRequests(), 10u);
}

TEST_F(ScriptedClock, TheReceiveBufferGrowsToWhatTheLayerReports)
{
    mJoin();
    const uint8_t small[3] = {1, 2, 3};
    mDeliver(kHostDpid, WriteTransportMessage(kTransportData, small, 3));
    // The buffer must take the whole message: 12 bytes of header and 3 of payload make 15, and
    // with 100 of payload it is 112 below. It does not shrink for the smaller message after that,
    // so the growth count stays at 2.
    EXPECT_EQ(fTransport->mReceiveBufferSize(), 15u);
    EXPECT_EQ(fTransport->mReceiveBufferGrowths(), 1u);
    std::vector<uint8_t> large(100, 9);
    mDeliver(kHostDpid, WriteTransportMessage(kTransportData, large.data(), 100));
    EXPECT_EQ(fTransport->mReceiveBufferSize(), 112u);
    mDeliver(kHostDpid, WriteTransportMessage(kTransportData, small, 3));
    EXPECT_EQ(fTransport->mReceiveBufferGrowths(), 2u);
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t size = 0;
    uint8_t buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    // Messages leave in the order they came: 3 bytes, 100 bytes, then 3 again.
    fTransport->mPopReceivedMessage(from, to, buffer, size, 8);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(from, kHostDpid);
    EXPECT_EQ(buffer[2], 3);
    fTransport->mPopReceivedMessage(from, to, buffer, size, 8);
    EXPECT_EQ(size, 100u);  // the full length; the buffer takes its capacity
    EXPECT_EQ(buffer[7], 9);
    fTransport->mPopReceivedMessage(from, to, buffer, size, 8);
    // The third message is gone by now. The marker shows that an empty queue sets the size to 0
    // and leaves the caller's buffer alone.
    buffer[0] = 0x55;
    fTransport->mPopReceivedMessage(from, to, buffer, size, 8);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(buffer[0], 0x55);
    // A length field above what came drops the message, counted.
    std::vector<uint8_t> lying = WriteTransportMessage(kTransportData, small, 3);
    // This byte lies in the length field; 200 claims more than the 3 payload bytes that came.
    lying[4] = 200;
    mDeliver(kHostDpid, lying);
    fTransport->mPopReceivedMessage(from, to, buffer, size, 8);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(fTransport->mReceiveCounts().fOverlong, 1u);
}

TEST_F(ScriptedClock, SystemMessagesOfTheSession)
{
    mJoin();
    tPeerSessionDesc other;
    // A description whose instance is not that of the open session raises no event; the same
    // record with the open instance does.
    other.fInstance = tPeerGuid{{1}};
    other.fFlags = 0x24;
    mDeliver(kDpidSystem, WriteSessionDescRecord(other));
    EXPECT_EQ(fEvents.mCount(kNetSessionDataChanged), 0u);
    other.fInstance = kOpen;
    other.fName = "Duel";
    mDeliver(kDpidSystem, WriteSessionDescRecord(other));
    ASSERT_EQ(fEvents.mCount(kNetSessionDataChanged), 1u);
    EXPECT_EQ(fEvents.mEvents().back().fFlags, 0x24u);
    fScript.fDesc.fName = "Duel";
    mDeliver(kDpidSystem, WriteTypeRecord(kSysHost));
    mDeliver(kDpidSystem, WriteTypeRecord(kSysSessionLost));
    EXPECT_EQ(fEvents.mCount(kNetSessionHostChanged), 1u);
    EXPECT_EQ(fEvents.mCount(kNetSessionRemoved), 1u);
    // The lost-session message came last, so the newest event is the removal, and it carries the
    // session's name.
    EXPECT_EQ(fEvents.mEvents().back().fName, "Duel");
    tPeerPlayerRecord joined;
    joined.fType = kSysCreatePlayerOrGroup;
    joined.fId = 30;
    joined.fName = {"Newcomer", ""};
    // Clearing the sent list leaves the newcomer's request alone in it: ten rounds to player 30
    // only, not a broadcast.
    fScript.fSent.clear();
    mDeliver(kDpidSystem, WritePlayerRecord(joined));
    EXPECT_EQ(fEvents.mCount(kNetPlayerJoined), 2u);  // the local player's, then this one
    EXPECT_EQ(mRequests(), (std::vector<std::pair<tDpid, int32_t>>{{30, 10}}));
    EXPECT_TRUE(fTransport->mProbing());
    // Lobby settings do not stop the receiving; mShutdown does.
    mDeliver(kDpidSystem, WriteTypeRecord(kSysLobbySettings));
    EXPECT_TRUE(fTransport->mReceiving());
    fTransport->mShutdown();
    EXPECT_FALSE(fTransport->mReceiving());
}

TEST_F(ScriptedClock, WithoutACallbackSystemMessagesChangeNothing)
{
    // The false joins without an event callback. The player record then adds no player and sends
    // no time request, unlike in the test above.
    mJoin(false);
    tPeerPlayerRecord joined;
    joined.fType = kSysCreatePlayerOrGroup;
    joined.fId = 30;
    fScript.fSent.clear();
    mDeliver(kDpidSystem, WritePlayerRecord(joined));
    mDeliver(kDpidSystem, WriteTypeRecord(kSysHost));
    EXPECT_TRUE(fScript.fSent.empty());
    EXPECT_EQ(fTransport->mPlayers().count(30), 0u);
    EXPECT_TRUE(fEvents.mEvents().empty());
}

}  // namespace nDirectPlayClockTest
