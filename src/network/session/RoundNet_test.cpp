// The round connection over two transports on loopback: each round trades the held
// payloads and the hashes, both machines take the round's payloads in one order, the
// host's first, with the senders the transports reported, and a machine whose other
// player left runs alone.
#include "network/session/testing/RoundNet.h"

#include "network/transport/TransportTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using nTransportTest::LoopbackTransports;

// One payload as a machine took it, with the sender and the address it was sent to. The defaulted
// equality lets a test compare whole lists, order included.
struct tTaken {
    uint32_t fFrom = 0;
    int32_t fTo = 0;
    std::string fText;
    bool operator==(const tTaken&) const = default;
};

// Empties the inbox: an empty one reports success with size 0, which ends the loop. The 64-byte
// buffer has to hold the longest payload a test sends.
std::vector<tTaken> TakeAll(tRoundNet& net)
{
    std::vector<tTaken> taken;
    for (;;) {
        char buffer[64];
        tTaken one;
        uint32_t size = 0;
        EXPECT_EQ(net.mReceive(0, 0, one.fTo, one.fFrom, buffer, sizeof buffer, size), 0u);
        if (size == 0)
            return taken;
        one.fText.assign(buffer, size);
        taken.push_back(one);
    }
}

void Send(tRoundNet& net, int32_t to, uint32_t from, const std::string& text)
{
    EXPECT_EQ(net.mSend(to, from, text.data(), static_cast<uint32_t>(text.size()), 0, 2, 0), 0u);
}

class RoundNetOnLoopback : public LoopbackTransports {
protected:
    void SetUp() override
    {
        LoopbackTransports::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the join would go on with transports that never came up.
        if (HasFatalFailure())
            return;
        mJoin();
        fA.mSetCallback(&fHostEvents);
        fB.mSetCallback(&fGuestEvents);
    }

    // Declared before the two connections because members are built in this order and both are
    // given the clock; they are also destroyed before it.
    tSteppingNetClock fClock;
    tRoundNet fA{fHost, fClock};
    tRoundNet fB{fGuest, fClock};
};

TEST_F(RoundNetOnLoopback, BothMachinesTakeEachRoundsPayloadsInOneOrder)
{
    ASSERT_EQ(fA.mOtherId(), 2u);
    ASSERT_EQ(fB.mOtherId(), 1u);
    for (uint32_t frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        const std::string n = std::to_string(frame);
        // The letters mark the address: "a" and "b" go to all, "p" to player 2 alone, "s" from
        // player 1 to itself, and "o" to everyone but its sender.
        Send(fA, kNetToAll, 1, "a" + n);
        Send(fA, 2, 1, "p" + n);
        Send(fA, 1, 1, "s" + n);
        Send(fB, kNetToAll, 2, "b" + n);
        Send(fB, kNetToOthers, 2, "o" + n);
        // Nothing reaches an inbox before the round.
        EXPECT_TRUE(TakeAll(fA).empty());
        uint64_t fromB = 0;
        tRoundNet::tRound a = tRoundNet::tRound::kBroken;
        // A round waits for the other machine's half, so the two calls need two threads; made one
        // after the other, the first would not return. The result is read only after the join, and
        // it starts as kBroken so that a round that never ran cannot pass.
        std::thread host([&] { a = fA.mRound(frame, 100 + frame, fromB); });
        uint64_t fromA = 0;
        const tRoundNet::tRound b = fB.mRound(frame, 200 + frame, fromA);
        host.join();
        ASSERT_EQ(a, tRoundNet::tRound::kDone);
        ASSERT_EQ(b, tRoundNet::tRound::kDone);
        // Each side receives the other's hash: in frame 3 the host gets 203 and the guest 103.
        EXPECT_EQ(fromB, 200u + frame);
        EXPECT_EQ(fromA, 100u + frame);
        // The host's payloads come first on both machines, each sender's in the order sent. "p" is
        // missing here because it went to player 2 alone.
        EXPECT_EQ(TakeAll(fA),
                  (std::vector<tTaken>{
                      {1, kNetToAll, "a" + n}, {1, 1, "s" + n}, {2, kNetToAll, "b" + n}, {2, kNetToOthers, "o" + n}}));
        // "s" and "o" are missing: one was for the host only, the other leaves out its sender.
        EXPECT_EQ(TakeAll(fB),
                  (std::vector<tTaken>{{1, kNetToAll, "a" + n}, {1, 2, "p" + n}, {2, kNetToAll, "b" + n}}));
    }
    fClock.mSet(4242);
    uint32_t time = 0;
    fB.mGetTime(nullptr, time);
    EXPECT_EQ(time, 4242u);
}

TEST_F(RoundNetOnLoopback, AMachineWhoseOtherLeftRunsAlone)
{
    ASSERT_EQ(fA.mOtherId(), 2u);
    EXPECT_EQ(fGuest.mLeaveSession(2), 0u);
    // The host's round waits until the guest's leaving comes, then goes on alone.
    Send(fA, kNetToAll, 1, "alone");
    uint64_t theirs = 0;
    // No second thread is needed, since the guest's leaving ends the wait. The host's own payload
    // still comes back through its inbox.
    EXPECT_EQ(fA.mRound(1, 1, theirs), tRoundNet::tRound::kAlone);
    EXPECT_TRUE(fA.mAlone());
    EXPECT_EQ(TakeAll(fA), (std::vector<tTaken>{{1, kNetToAll, "alone"}}));
    EXPECT_GE(fHostEvents.mCount(kNetPlayerLeft), 1u);
    Send(fA, kNetToAll, 1, "still");
    // Once alone, a later round goes on delivering the machine's own payloads.
    EXPECT_EQ(fA.mRound(2, 1, theirs), tRoundNet::tRound::kAlone);
    EXPECT_EQ(TakeAll(fA), (std::vector<tTaken>{{1, kNetToAll, "still"}}));
}

}  // namespace
