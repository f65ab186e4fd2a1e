/*
 * Drives a network control by hand over in-process transports and checks when frames leave, arrive
 * and fall due. Queued frames wait in one queue per player, numbered from 1; mPollNetwork flushes
 * them to the transport, takes arrivals into queue 0, and mPopDueMessage hands out those whose
 * stamp has been reached. Two clocks run separately and move when a test steps them: the
 * transport's, in milliseconds, decides stamps and due times, and gMicros, in microseconds,
 * decides when a flush is allowed. The later tests cover what protects the queues: dropping
 * players who fall behind, refusing bad stamps and limiting what one sender may have waiting.
 */
#include "network/NetControl.h"

#include "Vantor/Base/File/ErrInfo.h"
#include "app/PauseClock.h"
#include "network/msg/NetMsgId.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/LoopbackNet.h"
#include "network/transport/NullNet.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace nNetControlTest;

namespace {

constexpr uint32_t kIp = 1;  // any connection type but the null one

// A network control over a transport on a stepping clock, with a stepping flush timer.
struct tControl {
    // gMicros is shared by all tests, so it is reset here; otherwise a test would start at
    // whatever time the one before it reached.
    explicit tControl() : fTimer(SteppedMicros) { gMicros = 1; }

    // The control is built with this timer's address, so the timer must be declared before it.
    tPauseClock fTimer;
    tNetControl fControl{&fTimer};
    std::vector<std::string> fReports;

    void mCatchReports()
    {
        // The callback holds this object's address, so the setup must stay where it is once
        // reports are caught.
        fControl.mSetReport([this](const tErrInfo& info) { fReports.emplace_back(info.fMessage); });
    }
};

struct tNullSetup : tControl {
    tNullSetup()
    {
        // The clock is set before the session opens, so stamps and network time in these tests
        // count from 1000.
        fClock.mSet(1000);
        fNet.mCreateSession("s", 0, "", 1, nullptr, 0);
        fControl.mOpenSession(fNet, kNetConnectionNull);
    }
    tSteppingNetClock fClock;
    tNullNet fNet{fClock};
};

// Three loopback ends; the control sits on the end given.
struct tLoopSetup : tControl {
    // The first end creates the session and the others join in order, so end number and player
    // number are the same: end 2 is player 2. Tests rely on this when they name a sender, a queue
    // or the host, which is player 1.
    explicit tLoopSetup(uint32_t controlEnd = 1, uint32_t ends = 3)
    {
        fClock.mSet(10000);
        for (uint32_t i = 0; i < ends; ++i) {
            fEnds.push_back(fHub.mAddEnd());
        }
        fEnds[0]->mCreateSession("s", 0, "", 6, nullptr, 0);
        for (uint32_t i = 1; i < ends; ++i) {
            fEnds[i]->mJoinSession(nullptr, 0, "");
        }
        fControl.mOpenSession(*fEnds[controlEnd - 1], kIp);
    }
    // A payload sent from the end given to the control's end.
    void mSendFrom(uint32_t end, const std::vector<uint8_t>& payload)
    {
        // The receiver comes first and the sender second. The payload goes straight to the
        // transport, past the control's own queues, so a test can send frames the control would
        // never build.
        fEnds[end - 1]->mSend(fControl.mLocalPlayer(), end, payload.data(), static_cast<uint32_t>(payload.size()), 0, 2,
                              0);
    }
    tSteppingNetClock fClock;
    tLoopbackHub fHub{fClock};
    std::vector<tLoopbackNet*> fEnds;
};

// Frames that one end takes in, per transport message.
std::vector<std::vector<tNetMsg_Header>> Messages(tInProcessNet& net)
{
    // Reading empties the end, so a second call shows only what has arrived since. Each transport
    // message gets its own entry, which lets a test tell one message of eleven frames from eleven
    // messages.
    std::vector<std::vector<tNetMsg_Header>> got;
    std::vector<uint8_t> buffer(12000);
    for (;;) {
        int32_t to = 0;
        uint32_t from = 0;
        uint32_t size = 0;
        net.mReceive(0, 0, to, from, buffer.data(), 12000, size);
        // A size of zero means nothing is waiting and ends the loop.
        if (size == 0) {
            return got;
        }
        got.emplace_back();
        tNetFrameSplitter splitter(std::span<const uint8_t>(buffer.data(), size));
        tNetFrame frame;
        // Splitting stops at the first result that is not a whole frame, be it the end of the data
        // or a cut frame.
        while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
            got.back().push_back(frame.fHeader);
        }
    }
}

// Takes out every frame that is due at the last polled time, in the order the control gives them.
// Frames still ahead stay queued, so an empty result does not mean an empty queue.
std::vector<double> PopStamps(tNetControl& control)
{
    std::vector<double> stamps;
    uint32_t length = 0;
    while (const uint8_t* data = control.mPopDueMessage(&length)) {
        stamps.push_back(HeaderOf(data, length).fTimeStamp);
    }
    return stamps;
}

TEST(NetControlQueues, DelaysStampNowNowAndLater)
{
    tNullSetup s;
    // A delay of -1 and a delay of 0 both stamp the frame with the current time, 1000, while 250
    // stamps it 1250. After 249 ms that one is still waiting; one more millisecond makes it due
    // exactly on its stamp.
    s.fControl.mQueueMsg(nullptr, nullptr, 5, 1, -1.0);
    s.fControl.mQueueMsg(nullptr, nullptr, 5, 2, 0.0);
    s.fControl.mQueueMsg(nullptr, nullptr, 5, 3, 250.0);
    s.fControl.mPollNetwork();
    EXPECT_EQ(PopStamps(s.fControl), (std::vector<double>{1000, 1000}));
    s.fClock.mStep(249);
    s.fControl.mPollNetwork();
    EXPECT_TRUE(PopStamps(s.fControl).empty());
    s.fClock.mStep(1);
    s.fControl.mPollNetwork();
    EXPECT_EQ(PopStamps(s.fControl), (std::vector<double>{1250}));
}

TEST(NetControlQueues, AFrameOf1024IsQueuedAndOneOf1025IsReported)
{
    tLoopSetup s;
    s.mCatchReports();
    const tBlob fits = BlobForFrame(1024);
    s.fControl.QueueMsg(fits, 5, 1, -1.0);
    EXPECT_EQ(s.fControl.mQueued(1), 1u);
    const tBlob over = BlobForFrame(1025);
    s.fControl.QueueMsg(over, 5, 1, -1.0);
    // The oversized frame is refused on both ways in, for all players and for one. Each call
    // reports once, not once per player, which gives two lines, and nothing of it is queued.
    s.fControl.QueueMsgToPlayer(2, over, 5, 1, -1.0);
    // Queues 1 to 3 hold the frame that fitted, one copy for each player; the receive queue 0 and
    // the rest stay empty.
    for (int32_t queue = 0; queue < tNetControl::kQueues; ++queue) {
        EXPECT_EQ(s.fControl.mQueued(queue), queue >= 1 && queue <= 3 ? 1u : 0u) << queue;
    }
    EXPECT_EQ(s.fReports, (std::vector<std::string>(2, "tNetControl::mQueueMsg(): Message buffer overrun\n")));
}

TEST(NetControlQueues, ThreePlayersGiveThreeNodes)
{
    tLoopSetup s;
    s.fControl.mQueueMsg(nullptr, nullptr, 5, 1, -1.0);
    EXPECT_EQ(s.fControl.mQueued(1) + s.fControl.mQueued(2) + s.fControl.mQueued(3), 3u);
    EXPECT_EQ(s.fControl.mQueued(1), 1u);
    EXPECT_EQ(s.fControl.mQueued(2), 1u);
    EXPECT_EQ(s.fControl.mQueued(3), 1u);
}

TEST(NetControlQueues, TheNullConnectionUsesAndFlushesQueueOneOnly)
{
    tNullSetup s;
    s.fControl.mQueueMsg(nullptr, nullptr, 5, 1, -1.0);
    // A frame put into queue 2 by hand stays there after the poll, since the null connection
    // flushes queue 1 alone. That flush happens on the first poll, with gMicros not moved at all.
    s.fControl.mQueueMsgToQueue(nullptr, nullptr, 5, 2, 1, -1.0);
    EXPECT_EQ(s.fControl.mQueued(1), 1u);
    EXPECT_EQ(s.fControl.mQueued(2), 1u);
    s.fControl.mPollNetwork();
    EXPECT_EQ(s.fControl.mQueued(1), 0u);
    EXPECT_EQ(s.fControl.mQueued(2), 1u);
    EXPECT_EQ(s.fControl.mQueued(0), 1u);
}

TEST(NetControlQueues, TwentyFramesLeaveInTwoFlushesFiftyMillisecondsApart)
{
    tLoopSetup s(1, 2);
    const tBlob blob = BlobForFrame(300);
    for (int i = 0; i < 20; ++i) {
        s.fControl.QueueMsgToPlayer(2, blob, 5, 1, -1.0);
    }
    s.fControl.mPollNetwork();  // the first poll starts the flush clock
    EXPECT_TRUE(Messages(*s.fEnds[1]).empty());
    // Exactly 50000 microseconds are not enough. The flush needs more than that, so the single
    // microsecond added next releases it.
    gMicros += 50000;
    s.fControl.mPollNetwork();
    EXPECT_TRUE(Messages(*s.fEnds[1]).empty());
    gMicros += 1;
    s.fControl.mPollNetwork();
    auto first = Messages(*s.fEnds[1]);
    ASSERT_EQ(first.size(), 1u);
    // The limit is checked before a frame is added: ten frames of 302 bytes make 3020, below 3216,
    // so an eleventh still goes and brings the message to 3322. The other nine wait for the next
    // flush.
    EXPECT_EQ(first[0].size(), 11u);
    gMicros += 50000;
    s.fControl.mPollNetwork();
    EXPECT_TRUE(Messages(*s.fEnds[1]).empty());
    gMicros += 1;
    s.fControl.mPollNetwork();
    auto second = Messages(*s.fEnds[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].size(), 9u);
}

TEST(NetControlQueues, TheLocalQueueEmptiesAtEveryFlush)
{
    tLoopSetup s(1, 2);
    const tBlob blob = BlobForFrame(300);
    // Forty frames are far more than one flush sends to another player. With nothing waiting for
    // the other player, the local queue is not held to that limit and all forty move to the
    // receive queue at once.
    for (int i = 0; i < 40; ++i) {
        s.fControl.QueueMsgToPlayer(1, blob, 5, 1, -1.0);
    }
    s.fControl.mPollNetwork();
    gMicros += 50001;
    s.fControl.mPollNetwork();
    EXPECT_EQ(s.fControl.mQueued(1), 0u);
    EXPECT_EQ(s.fControl.mQueued(0), 40u);
}

// A burst beyond the send limit leaves for the other players over two flushes; the local
// player's copies leave with them, never before, whichever player is local, and a frame
// queued for the local player alone waits behind the frames queued before it.
TEST(NetControlQueues, TheLocalCopiesOfABurstLeaveInTheFlushesThatSendTheOthers)
{
    for (const uint32_t local : {1u, 2u}) {
        tLoopSetup s(local);
        const tBlob blob = BlobForFrame(300);
        for (int i = 0; i < 20; ++i) {
            s.fControl.QueueMsg(blob, 5, 1, -1.0);
        }
        for (int i = 0; i < 3; ++i) {
            s.fControl.QueueMsgToPlayer(static_cast<int32_t>(local), blob, 5, 1, -1.0);
        }
        s.fControl.mPollNetwork();  // the first poll starts the flush clock
        const uint32_t other = local == 1 ? 2 : 1;
        std::vector<std::size_t> sent;
        std::vector<std::size_t> taken;
        for (int flush = 0; flush < 2; ++flush) {
            gMicros += 50001;
            s.fControl.mPollNetwork();
            const auto messages = Messages(*s.fEnds[other - 1]);
            // A flush that gives no message, or more than one, is recorded as 0 and fails the
            // comparison, so this also checks that the frames travel together.
            sent.push_back(messages.size() == 1 ? messages[0].size() : 0);
            taken.push_back(s.fControl.mQueued(0));
        }
        // 11 frames of 302 bytes fill the slow link's 3216; the local receive queue holds
        // the frames taken so far.
        EXPECT_EQ(sent, (std::vector<std::size_t>{11, 9})) << local;
        // The first flush takes 11 local copies along with the 11 sent. The second takes the other
        // 9 and the 3 frames queued for the local player alone, so 11 + 9 + 3 = 23.
        EXPECT_EQ(taken, (std::vector<std::size_t>{11, 23})) << local;
        EXPECT_EQ(s.fControl.mQueued(static_cast<int32_t>(local)), 0u) << local;
    }
}

// Two peers on loopback: the control's machine queues for both more than a flush sends
// the other in every flush. The other's queue (and the local one, which waits for it)
// grows only until the queue has stayed above the limit for the bound; then the other is
// dropped with one line, its queue emptied, and what is queued afterwards leaves the
// local queue at once and nothing more waits for the dropped player. A burst that clears
// within the bound drops no one.
struct tFloodCase {
    const char* fName;
    // Flushes of 50 ms with twenty 302-byte frames queued before each (about twice the
    // slow link's 3216 bytes), then flushes with none.
    int32_t fFloodFlushes;
    // Whether the flood outlasts the bound. Frames queue at 20 a flush and leave at 11, so 80
    // flushes leave 80 x 9 = 720 waiting, which clear in about 66 more. That is some 146 flushes
    // or 7.3 seconds, under the 10 allowed. The long case floods for 60 seconds.
    bool fDropped;
};

class NetControlFlood : public ::testing::TestWithParam<tFloodCase> {};

TEST_P(NetControlFlood, APlayerKeptAboveTheSendLimitIsDroppedWithOneLineAndTheQueuesStayBounded)
{
    const tFloodCase& c = GetParam();
    tLoopSetup s(1, 2);
    s.mCatchReports();
    const tBlob blob = BlobForFrame(300);
    s.fControl.mPollNetwork();  // the first poll starts the flush clock
    std::size_t most = 0;
    // The 400 flushes without new frames last 20 seconds, time enough for a backlog that was not
    // dropped to drain before the queues are checked for zero.
    for (int32_t flush = 0; flush < c.fFloodFlushes + 400; ++flush) {
        if (flush < c.fFloodFlushes)
            for (int i = 0; i < 20; ++i)
                s.fControl.QueueMsg(blob, 5, 1, -1.0);
        gMicros += 50001;
        s.fControl.mPollNetwork();
        (void)Messages(*s.fEnds[1]);
        // Measured after the flush, when a flooded queue has grown by 20 - 11 = 9 frames. Ten
        // seconds are 200 flushes, so the peak is about 1800.
        most = std::max({most, s.fControl.mQueued(1), s.fControl.mQueued(2)});
        (void)PopStamps(s.fControl);
    }
    EXPECT_EQ(s.fControl.mDroppedPlayers(), c.fDropped ? 1u : 0u);
    // Ten seconds of flushes at about ten frames more than the limit each, at most.
    EXPECT_LE(most, 2100u);
    EXPECT_EQ(s.fControl.mQueued(2), 0u);
    EXPECT_EQ(s.fControl.mQueued(1), 0u);
    if (!c.fDropped) {
        EXPECT_TRUE(s.fReports.empty());
        return;
    }
    // The flood goes on long after the drop, so a single line shows that later frames for the
    // dropped player are not reported again.
    ASSERT_EQ(s.fReports.size(), 1u);
    EXPECT_NE(s.fReports[0].find("network: player 2 dropped: its queue stayed above the send limit for 10 s ("),
              std::string::npos)
        << s.fReports[0];
    // Afterwards a frame leaves the local queue at the next flush, and none waits for player 2.
    s.fControl.QueueMsg(blob, 5, 1, -1.0);
    // The frame is never queued for the dropped player, so the local copy has nothing to wait for
    // and leaves at the next flush.
    EXPECT_EQ(s.fControl.mQueued(2), 0u);
    gMicros += 50001;
    s.fControl.mPollNetwork();
    EXPECT_EQ(s.fControl.mQueued(1), 0u);
    EXPECT_TRUE(Messages(*s.fEnds[1]).empty());
}

INSTANTIATE_TEST_SUITE_P(Floods, NetControlFlood,
                         ::testing::Values(tFloodCase{"KeptForAMinute", 1200, true},
                                           tFloodCase{"ABurstOfFourSeconds", 80, false}),
                         [](const ::testing::TestParamInfo<tFloodCase>& info) {
                             // The name becomes part of the test's name, so fName may hold nothing
                             // but letters, digits and underscores.
                             return std::string(info.param.fName);
                         });

TEST(NetControlQueues, AQueueThatReachesItsMostFramesDropsItsPlayerAtOnce)
{
    tLoopSetup s(1, 2);
    s.mCatchReports();
    const tBlob blob = BlobForFrame(20);
    // There is no poll in this test, so the drop comes from queuing itself and not from a flush or
    // the ten-second bound. The extra ten frames go past the limit without a second report.
    for (std::size_t i = 0; i < tNetControl::kMaxQueuedPerPlayer + 10; ++i)
        s.fControl.QueueMsg(blob, 5, 1, -1.0);
    EXPECT_EQ(s.fControl.mDroppedPlayers(), 1u);
    EXPECT_EQ(s.fControl.mQueued(2), 0u);
    ASSERT_EQ(s.fReports.size(), 1u);
    EXPECT_NE(s.fReports[0].find("network: player 2 dropped: its queue holds the most frames it may (4096 frames"),
              std::string::npos)
        << s.fReports[0];
}

TEST(NetControlQueues, PacketMultiplierAddsTheComputerPlayers)
{
    tNetControl control;
    EXPECT_EQ(control.GetPacketMultiplier(), 6);
    control.SetComputerPlayerCount(2);
    // With two computer players, 3 gives 5 and 1 gives 3; 4 reaches 6 exactly, and 9 would give 11
    // but is held at 6.
    for (auto [value, expected] : {std::pair<uint8_t, uint8_t>{3, 5}, {9, 6}, {4, 6}, {1, 3}}) {
        control.SetPacketMultiplier(value);
        EXPECT_EQ(control.GetPacketMultiplier(), expected) << int(value);
    }
    control.SetComputerPlayerCount(0);
    // A sum of zero does not stand: the result is 6, the same as before anything was set.
    control.SetPacketMultiplier(0);
    EXPECT_EQ(control.GetPacketMultiplier(), 6);
}

TEST(NetControlReceive, ACutLastFrameIsDroppedAndTheFramesBeforeKept)
{
    tLoopSetup s(2);
    std::vector<uint8_t> payload;
    AppendFrame(payload, 10000, 5, 1);
    AppendFrame(payload, 10000, 5, 2);
    AppendFrame(payload, 10000, 5, 3);
    // One byte less leaves the third frame incomplete. The two before it are whole and must still
    // be taken.
    payload.pop_back();
    s.mSendFrom(1, payload);
    s.fControl.mPollNetwork();
    EXPECT_EQ(PopStamps(s.fControl).size(), 2u);
}

TEST(NetControlReceive, AFrameAheadWaitsWhileADueOneBehindItIsTaken)
{
    tLoopSetup s(2);
    std::vector<uint8_t> payload;
    // The frame that is 5 ms ahead comes first in the message, so a control that stopped at the
    // first frame not yet due would miss the one behind it.
    AppendFrame(payload, 10005, 5, 1);
    AppendFrame(payload, 10000, 5, 2);
    s.mSendFrom(1, payload);
    s.fControl.mPollNetwork();
    EXPECT_EQ(PopStamps(s.fControl), (std::vector<double>{10000}));
    s.fClock.mStep(4);
    s.fControl.mPollNetwork();
    EXPECT_TRUE(PopStamps(s.fControl).empty());
    s.fClock.mStep(1);
    s.fControl.mPollNetwork();
    EXPECT_EQ(PopStamps(s.fControl), (std::vector<double>{10005}));
}

TEST(NetControlReceive, DueFramesComeByStampThenSenderThenArrival)
{
    tLoopSetup s(1);
    std::vector<uint8_t> fromThree;
    AppendFrame(fromThree, 9000, 5, 31);
    AppendFrame(fromThree, 9000, 5, 32);
    std::vector<uint8_t> fromTwo;
    AppendFrame(fromTwo, 9000, 5, 21);
    AppendFrame(fromTwo, 8000, 5, 22);
    s.mSendFrom(3, fromThree);
    s.mSendFrom(2, fromTwo);
    s.fControl.mPollNetwork();
    std::vector<int32_t> targets;
    uint32_t length = 0;
    while (const uint8_t* data = s.fControl.mPopDueMessage(&length)) {
        targets.push_back(HeaderOf(data, length).fTarget);
    }
    // Target 22 has the oldest stamp, 8000, and comes first. The rest share 9000, so player 2's
    // frame precedes player 3's, although player 3 sent first, and player 3's two keep their order
    // of arrival.
    EXPECT_EQ(targets, (std::vector<int32_t>{22, 21, 31, 32}));
}

TEST(NetControlReceive, OnlyTheHostsCorrectionsAheadMoveTheClockLead)
{
    struct tCase {
        uint32_t fFrom;
        double fAhead;
        int32_t fTarget;
        uint32_t fLead;
    };
    // A correction 40 ms ahead from player 1, the host, sets the lead to 40 for targets 100 and
    // 1100. The lead stays 0 when the stamp is level with the clock or behind it, when player 3
    // sends it, and for target 6000.
    for (const tCase& c : {tCase{1, 40, 100, 40}, tCase{1, 40, 1100, 40}, tCase{1, 0, 100, 0}, tCase{1, -5, 100, 0},
                           tCase{3, 40, 100, 0}, tCase{1, 40, 6000, 0}}) {
        tLoopSetup s(2);
        std::vector<uint8_t> payload;
        AppendFrame(payload, 10000 + c.fAhead, tNetMsgId::kCorrectPos, c.fTarget);
        s.mSendFrom(c.fFrom, payload);
        s.fControl.mPollNetwork();
        EXPECT_EQ(s.fControl.GetClockLead(), c.fLead) << c.fFrom << " " << c.fAhead << " " << c.fTarget;
    }
}

TEST(NetControlReceive, AfterAPauseACorrectionBehindTheTransportClockLeavesTheLead)
{
    tLoopSetup s(2);
    s.fControl.mPollNetwork();
    // This marks the start of the pause and mAdjustClock its end. The 3000 ms between them are
    // left out of the network time, which stays at 10000 while the transport's clock reads 13000.
    s.fControl.mPollClock();
    s.fClock.mStep(3000);
    s.fControl.mAdjustClock();
    s.fControl.mPollNetwork();
    ASSERT_EQ(s.fControl.GetNetTime(), 10000u);
    // Stamp 10040 is 40 ahead of the network time but behind the transport's 13000, so measuring
    // against the wrong clock would give a lead of 40. The second stamp is far more milliseconds
    // than 32 bits can hold and must not become a lead either.
    for (double stamp : {10040.0, 1e12}) {
        std::vector<uint8_t> payload;
        AppendFrame(payload, stamp, tNetMsgId::kCorrectPos, 100);
        s.mSendFrom(1, payload);
        s.fControl.mPollNetwork();
        EXPECT_EQ(s.fControl.GetClockLead(), 0u) << stamp;
    }
}

TEST(NetControlReceive, TwoPlayerInfoFramesWithinSevenSecondsResyncOnce)
{
    tLoopSetup s(2);
    for (double ahead : {10.0, 20.0}) {
        std::vector<uint8_t> payload;
        AppendFrame(payload, 10000 + ahead, tNetMsgId::kPlayerInfo, -1);
        s.mSendFrom(1, payload);
        s.fControl.mPollNetwork();
        // The step puts the second frame 3000 ms after the first, inside the seven seconds, so it
        // asks for no further sync.
        s.fClock.mStep(3000);
    }
    EXPECT_EQ(s.fEnds[1]->mSyncRequests(), 1u);
}

TEST(NetControlReceive, APauseLeavesTheNetworkTimeBehindTheTransportClock)
{
    tNullSetup s;
    s.fControl.mPollNetwork();
    EXPECT_EQ(s.fControl.GetNetTime(), 1000u);
    s.fControl.mPollClock();
    s.fClock.mStep(3000);
    s.fControl.mPollNetwork();
    // Polling during the pause does not move the time, even before mAdjustClock has worked out how
    // long the pause was.
    EXPECT_EQ(s.fControl.GetNetTime(), 1000u);
    s.fControl.mAdjustClock();
    s.fControl.mPollNetwork();
    EXPECT_EQ(s.fControl.GetNetTime(), 1000u);
    s.fClock.mStep(10);
    s.fControl.mPollNetwork();
    // The transport's clock reads 1000 + 3000 + 10 = 4010; less the pause of 3000 the network time
    // is 1010, so it goes on from where it stopped.
    EXPECT_EQ(s.fControl.GetNetTime(), 4010u - 3000u);
    EXPECT_EQ(s.fControl.GetPauseOffset(), 3000u);
}

// A film that is playing but has no record to give, so during playback nothing but the clock acts
// on the control.
class tPlayingFilm : public tNetFilm {
public:
    tState mState() const override { return kPlaying; }
    void mWriteRecord(const uint8_t*, uint32_t) override {}
    bool mReadRecord(uint8_t*, uint32_t, uint32_t&) override { return false; }
    bool mAtEnd() const override { return true; }
};

TEST(NetControlReceive, PlaybackAtFactorTwoAdvancesTwoMillisecondsPerMillisecond)
{
    tNullSetup s;
    tPlayingFilm film;
    s.fControl.mSetTimeFactor([] { return 2.0f; });
    s.fControl.mStartPlayback();
    s.fControl.mSetFilm(&film);
    const uint32_t start = s.fControl.GetNetTime();
    s.fClock.mStep(10);
    s.fControl.mPollNetwork();
    // Ten milliseconds at factor 2 advance the time by 20. The start is read after playback
    // begins, so the difference holds nothing else.
    EXPECT_EQ(s.fControl.GetNetTime(), start + 20);
    EXPECT_EQ(s.fControl.GetTimeRate(), 2.0f);
}

TEST(NetControlReceive, AReturnedFrameStaysIntactWhileFramesAreQueued)
{
    tNullSetup s;
    const tBlob blob = Blob(200);
    s.fControl.QueueMsg(blob, 5, 77, -1.0);
    s.fControl.mPollNetwork();
    uint32_t length = 0;
    const uint8_t* data = s.fControl.mPopDueMessage(&length);
    ASSERT_NE(data, nullptr);
    // The bytes are copied before more frames pass through, to compare with what the returned
    // pointer shows afterwards.
    const std::vector<uint8_t> copy(data, data + length);
    for (int i = 0; i < 50; ++i) {
        // Sizes run from 0 to 147 bytes, and the polls bring these frames into the receive queue
        // too. Nothing is popped meanwhile, so the frame handed out before must keep its memory
        // and contents throughout.
        s.fControl.QueueMsg(Blob(static_cast<std::size_t>(i) * 3), 6, i, -1.0);
        s.fControl.mPollNetwork();
    }
    EXPECT_EQ(std::vector<uint8_t>(data, data + length), copy);
}

TEST(NetControlReceive, StampsThatAreNoTimeAreDroppedOnArrival)
{
    tLoopSetup s(2);
    std::vector<uint8_t> payload;
    AppendFrame(payload, std::numeric_limits<double>::quiet_NaN(), 5, 1);
    AppendFrame(payload, std::numeric_limits<double>::infinity(), 5, 1);
    AppendFrame(payload, -1.0, 5, 1);
    AppendFrame(payload, 10000, 5, 1);
    s.mSendFrom(1, payload);
    s.fControl.mPollNetwork();
    // NaN, infinity and a negative stamp are dropped and counted one by one. The good frame behind
    // them is still taken, so a bad stamp does not cost the rest of the message.
    EXPECT_EQ(s.fControl.mDroppedStamps(), 3u);
    EXPECT_EQ(s.fControl.mQueued(0), 1u);
}

TEST(NetControlReceive, ASendersFramesAheadAreBounded)
{
    tLoopSetup s(2);
    const uint32_t total = tNetControl::kMaxWaitingPerSender + 10;
    for (uint32_t sent = 0; sent < total;) {
        std::vector<uint8_t> payload;
        for (int i = 0; i < 500 && sent < total; ++i, ++sent) {
            // Stamp 20000 is 10 seconds ahead of the clock, so these frames all have to wait and
            // count towards the sender's bound.
            AppendFrame(payload, 20000, 5, 1);
        }
        s.mSendFrom(3, payload);
    }
    std::vector<uint8_t> other;
    AppendFrame(other, 20000, 5, 1);
    s.mSendFrom(1, other);
    s.fControl.mPollNetwork();
    // Player 3 fills its bound and loses the ten frames beyond it. The one frame from player 1 is
    // still accepted, which shows that the bound is kept per sender and a flood from one does not
    // shut out another.
    EXPECT_EQ(s.fControl.mQueued(0), tNetControl::kMaxWaitingPerSender + 1);
    EXPECT_EQ(s.fControl.mDroppedFlood(), 10u);
}

}  // namespace
