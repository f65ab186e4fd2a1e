/*
 * Puts the same session rules to the null connection and to a loopback pair, then tests what is
 * particular to one of them. A parameterised test gets a maker, builds a fresh tConnection with it
 * and, where it needs a session, calls Open to select, create and join. After sending, Drain
 * empties an end's queue, so a test compares the whole content and order of what arrived. The
 * loopback tests below add latency, spectators and player events, and the last test compares the
 * real clock with the process's tick.
 */
#include "network/transport/LoopbackNet.h"
#include "network/transport/NullNet.h"
#include "platform/Clock.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One connection under test with its clock: the null one, or end 1 of a loopback pair
// whose end 2 is in the session too.
struct tConnection {
    // Declared before the connections because they are built on this clock: members are destroyed
    // in reverse order, so it outlives them.
    tSteppingNetClock fClock;
    std::unique_ptr<tNullNet> fNull;
    std::unique_ptr<tLoopbackHub> fHub;
    // Not owned: points into fNull or at an end of fHub.
    tInProcessNet* fNet = nullptr;
    // Null for the null connection; tests check it before they expect anything at a second end.
    tLoopbackNet* fOther = nullptr;
    std::string fName;
};

std::unique_ptr<tConnection> MakeNull()
{
    // The record is on the heap, so the clock handed to the connection keeps its address when the
    // pointer is returned.
    auto made = std::make_unique<tConnection>();
    made->fNull = std::make_unique<tNullNet>(made->fClock);
    made->fNet = made->fNull.get();
    made->fName = "Null";
    return made;
}

std::unique_ptr<tConnection> MakeLoopback()
{
    auto made = std::make_unique<tConnection>();
    made->fHub = std::make_unique<tLoopbackHub>(made->fClock);
    // The order of the two calls matters: the first end gets id 1 and creates the session in Open,
    // the second gets id 2 and joins it.
    made->fNet = made->fHub->mAddEnd();
    made->fOther = made->fHub->mAddEnd();
    made->fName = "Loopback";
    return made;
}

// A failed ASSERT here leaves just this function, and the calling test runs on.
void Open(tConnection& c)
{
    ASSERT_EQ(c.fNet->mSelectConnection(c.fName), kNetOk);
    ASSERT_EQ(c.fNet->mCreateSession("s", 0x20000000, "", 6, nullptr, 0), kNetOk);
    if (c.fOther != nullptr) {
        ASSERT_EQ(c.fOther->mJoinSession(nullptr, 0, ""), kNetOk);
    }
}

// What one end receives now.
std::vector<std::vector<uint8_t>> Drain(tInProcessNet& net)
{
    std::vector<std::vector<uint8_t>> got;
    // An empty queue is no error: mReceive returns kNetOk with size 0, and that ends the loop. The
    // 64 bytes are ample, since the payloads drained in these tests have at most four.
    for (;;) {
        std::vector<uint8_t> buffer(64);
        int32_t to = 0;
        uint32_t from = 0;
        uint32_t size = 0;
        EXPECT_EQ(net.mReceive(0, 0, to, from, buffer.data(), 64, size), kNetOk);
        if (size == 0) {
            return got;
        }
        // Cut to the received length so that whole vectors can be compared: {1, 2} arrives in 64
        // bytes and is kept as two.
        buffer.resize(size);
        got.push_back(buffer);
    }
}

// The parameter is a maker and not a ready connection, so no test inherits the session, queue or
// clock of another.
class Transport : public ::testing::TestWithParam<std::function<std::unique_ptr<tConnection>()>> {};

// The two refusals of "IP" differ. While a connection is selected the answer is
// kNetAlreadySelected; after closing, the name itself is looked at and fails with kNetCheckFailed.
TEST_P(Transport, SelectingTwiceKeepsTheFirst)
{
    auto c = GetParam()();
    EXPECT_EQ(c->fNet->mSelectConnection(c->fName), kNetOk);
    EXPECT_EQ(c->fNet->mSelectConnection("IP"), kNetAlreadySelected);
    EXPECT_EQ(c->fNet->mConnect("", "", 0), kNetOk);
    EXPECT_EQ(c->fNet->mCloseConnection(), kNetOk);
    EXPECT_EQ(c->fNet->mSelectConnection("IP"), kNetCheckFailed);
}

// The record is filled with marks first, so a write during the refused call would show. The same
// record then takes "s" and 6 from the session that Open created, which proves that a valid guid
// does fill it.
TEST_P(Transport, SessionInfoWithoutGuidLeavesTheRecord)
{
    auto c = GetParam()();
    Open(*c);
    tNetSessionBase record;
    record.fName = "untouched";
    record.fMaxPlayers = 77;
    EXPECT_EQ(c->fNet->mGetSessionInfo(nullptr, record), kNetNoSessionGuid);
    EXPECT_EQ(record.fName, "untouched");
    EXPECT_EQ(record.fMaxPlayers, 77);
    const tNetGuid* guid = nullptr;
    ASSERT_EQ(c->fNet->mGetSessionGuid(0, &guid), kNetOk);
    EXPECT_EQ(c->fNet->mGetSessionInfo(guid, record), kNetOk);
    EXPECT_EQ(record.fName, "s");
    EXPECT_EQ(record.fMaxPlayers, 6);
}

// The sender is player 1. Its own queue must hold just {3}, because kNetToOthers skips the sender,
// while the loopback's second end gets {1, 2} and then {3}.
TEST_P(Transport, SendToOthersAndToAll)
{
    auto c = GetParam()();
    Open(*c);
    const uint32_t me = c->fNet->mGetLocalPlayerId();
    const uint8_t others[] = {1, 2};
    const uint8_t all[] = {3};
    EXPECT_EQ(c->fNet->mSend(kNetToOthers, me, others, 2, 0, 2, 0), kNetOk);
    EXPECT_EQ(c->fNet->mSend(kNetToAll, me, all, 1, 0, 2, 0), kNetOk);
    // Suppressed still means kNetOk; the single {3} in the queues below shows that nothing was
    // delivered.
    EXPECT_EQ(c->fNet->mSend(kNetToAll, me, all, 1, 1, 2, 0), kNetOk);  // suppressed
    // Sender 8 is not in the session, and on the next line receiver 5 is not; both give the same
    // code.
    EXPECT_EQ(c->fNet->mSend(kNetToAll, me + 7, all, 1, 0, 2, 0), kNetUnknownPlayer);
    EXPECT_EQ(c->fNet->mSend(5, me, all, 1, 0, 2, 0), kNetUnknownPlayer);
    EXPECT_EQ(Drain(*c->fNet), (std::vector<std::vector<uint8_t>>{{3}}));
    if (c->fOther != nullptr) {
        EXPECT_EQ(Drain(*c->fOther), (std::vector<std::vector<uint8_t>>{{1, 2}, {3}}));
    }
}

// No session is opened, so these calls must work on a fresh connection. The marks 11 and 12 show
// that neither call writes its outputs.
TEST_P(Transport, BaseClockStateWritesNothing)
{
    auto c = GetParam()();
    uint32_t last = 11;
    uint32_t base = 12;
    // The qualified name bypasses virtual dispatch and runs the base class's own body; the next
    // line goes through the connection's type.
    EXPECT_EQ(c->fNet->tNetBase::mGetClockState(last, base), 0u);
    EXPECT_EQ(c->fNet->mGetClockState(last, base), 0u);
    EXPECT_EQ(last, 11u);
    EXPECT_EQ(base, 12u);
    EXPECT_EQ(c->fNet->mSetSessionType("x", 1), 0u);
    EXPECT_EQ(c->fNet->mReserved(1, 2, 3, 4), 0u);
}

TEST_P(Transport, FirstEndIsHostWithIdOneAndASendReturnsAtTheNextReceive)
{
    auto c = GetParam()();
    Open(*c);
    EXPECT_EQ(c->fNet->mGetLocalPlayerId(), 1u);
    EXPECT_EQ(c->fNet->mIsHost(), 1);
    const uint8_t payload[] = {9, 8, 7};
    // Player 1 sends to itself by id. The message is queued and comes back at the next mReceive,
    // without the clock being stepped.
    ASSERT_EQ(c->fNet->mSend(1, 1, payload, 3, 0, 2, 0), kNetOk);
    std::vector<uint8_t> buffer(8);
    int32_t to = 0;
    uint32_t from = 0;
    uint32_t size = 0;
    ASSERT_EQ(c->fNet->mReceive(0, 0, to, from, buffer.data(), 8, size), kNetOk);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(to, 1);
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(buffer[2], 7);
    tNetBase::tPlayers players;
    ASSERT_EQ(c->fNet->mEnumPlayers(players, nullptr, 0), kNetOk);
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(players.front().fPlayerId, 1u);
    EXPECT_EQ(players.front().fHost, 1);
}

// A buffer of 3 for 4 bytes must fail without consuming the message: the Drain that follows, with
// room for 64, still gets all four bytes.
TEST_P(Transport, SmallBufferKeepsTheMessage)
{
    auto c = GetParam()();
    Open(*c);
    const uint8_t payload[] = {1, 2, 3, 4};
    ASSERT_EQ(c->fNet->mSend(kNetToAll, 1, payload, 4, 0, 2, 0), kNetOk);
    uint8_t small[3];
    int32_t to = 0;
    uint32_t from = 0;
    uint32_t size = 0;
    EXPECT_EQ(c->fNet->mReceive(0, 0, to, from, small, 3, size), kNetBufferTooSmall);
    EXPECT_EQ(Drain(*c->fNet), (std::vector<std::vector<uint8_t>>{{1, 2, 3, 4}}));
}

// The suffix is chosen by position, so the order of the makers must match: index 0 is MakeNull.
INSTANTIATE_TEST_SUITE_P(NullAndLoopback, Transport, ::testing::Values(MakeNull, MakeLoopback),
                         [](const auto& info) { return info.index == 0 ? "Null" : "Loopback"; });

// Ids follow the order of creation, 1 to 6, and a seventh end is refused with null. ends[2] is
// therefore player 3, which the player list and the send below rely on.
TEST(LoopbackNet, LatencyHoldsPayloadsAndSixEndsAtMost)
{
    tSteppingNetClock clock;
    tLoopbackHub hub(clock, 30);
    std::vector<tLoopbackNet*> ends;
    for (int i = 0; i < 6; ++i) {
        ends.push_back(hub.mAddEnd());
        ASSERT_NE(ends.back(), nullptr);
        EXPECT_EQ(ends.back()->mId(), static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(hub.mAddEnd(), nullptr);
    ASSERT_EQ(ends[0]->mCreateSession("s", 0, "", 6, nullptr, 0), kNetOk);
    ASSERT_EQ(ends[2]->mJoinSession(nullptr, 0, ""), kNetOk);
    EXPECT_EQ(ends[2]->mIsHost(), 0);
    // One hub holds one session: with end 1 hosting, end 2 cannot create another.
    EXPECT_EQ(ends[1]->mCreateSession("t", 0, "", 6, nullptr, 0), kNetCheckFailed);
    tNetBase::tPlayers players;
    ASSERT_EQ(ends[2]->mEnumPlayers(players, nullptr, 0), kNetOk);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].fPlayerId, 1u);
    EXPECT_EQ(players[1].fPlayerId, 3u);
    const uint8_t payload[] = {5};
    ASSERT_EQ(ends[0]->mSend(3, 1, payload, 1, 0, 2, 0), kNetOk);
    EXPECT_EQ(ends[0]->mSend(2, 1, payload, 1, 0, 2, 0), kNetUnknownPlayer);  // not in the session
    // The payload was sent before the clock moved. With a latency of 30 it is still held at 29 and
    // is due at exactly 30.
    clock.mStep(29);
    EXPECT_TRUE(Drain(*ends[2]).empty());
    clock.mStep(1);
    EXPECT_EQ(Drain(*ends[2]), (std::vector<std::vector<uint8_t>>{{5}}));
}

// The player events an end hears, as "joined 4" or "left 2".
class tHeardPlayers : public tNetCallback {
public:
    void mPlayerEvent(uint32_t code, const tPlayer& player) override
    {
        fHeard.push_back((code == kNetPlayerJoined ? "joined "
                          : code == kNetPlayerLeft ? "left "
                                                   : "other ") +
                         std::to_string(player.fPlayerId));
    }
    void mSessionEvent(uint32_t, const iString&, uint32_t, const tNetGuid&) override {}
    uint32_t mConnectionEvent(uint32_t) override { return 0; }
    // Hands over the events and empties the record, so a check sees just what happened since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(fHeard, {}); }
    std::vector<std::string> fHeard;
};

// Writes an end's view of the players as one line, in the order mEnumPlayers gives. The number
// after "@" tells whose machine a player is on: spectator 5, added by end 2, reads "5 W spectator
// @2; ".
std::string PlayersOf(tLoopbackNet& end)
{
    tNetBase::tPlayers players;
    EXPECT_EQ(end.mEnumPlayers(players, nullptr, 0), kNetOk);
    std::string text;
    for (const tPlayer& p : players)
        text += std::to_string(p.fPlayerId) + " " + p.fName + (p.fSpectator != 0 ? " spectator" : "") +
                (p.fHostMachine != 0 ? " host's" : "") + " @" + std::to_string(p.fAddress[3]) + "; ";
    return text;
}

TEST(LoopbackNet, SpectatorsTakeTheFreeIdsAndEveryEndHearsOfComingsAndGoings)
{
    tSteppingNetClock clock;
    tLoopbackHub hub(clock);
    std::array<tHeardPlayers, 3> heard;
    std::array<tLoopbackNet*, 3> ends{};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        ends[i] = hub.mAddEnd();
        ends[i]->mSetCallback(&heard[i]);
        ends[i]->mSetPlayerNames(std::string(1, static_cast<char>('A' + i)), "");
    }
    ASSERT_EQ(ends[0]->mCreateSession("s", 0, "", 6, nullptr, 0), kNetOk);
    ASSERT_EQ(ends[1]->mJoinSession(nullptr, 0, ""), kNetOk);
    // The creator hears its own joining and then the guest's; the guest hears its own but is not
    // told of players who were there before.
    EXPECT_EQ(heard[0].Take(), (std::vector<std::string>{"joined 1", "joined 2"}));
    EXPECT_EQ(heard[1].Take(), (std::vector<std::string>{"joined 2"}));
    EXPECT_TRUE(heard[2].Take().empty());  // not in the session

    // Id 3 belongs to the third end although it has not joined yet, so the first free id is 4.
    EXPECT_EQ(ends[0]->mAddSpectator("C1", 0), 4u);
    EXPECT_EQ(ends[1]->mAddSpectator("W", 0), 5u);
    EXPECT_EQ(ends[2]->mAddSpectator("X", 0), 0u);  // not in the session
    EXPECT_EQ(hub.mAddEnd(), nullptr);              // id 4 is taken
    ASSERT_EQ(ends[2]->mJoinSession(nullptr, 0, ""), kNetOk);
    // The list is ordered by id, not by arrival: C joins after both spectators and still stands
    // third. The events below keep the order of arrival, 4, 5, 3.
    const std::string all = "1 A host's @1; 2 B @2; 3 C @3; 4 C1 spectator host's @1; 5 W spectator @2; ";
    for (tLoopbackNet* end : ends)
        EXPECT_EQ(PlayersOf(*end), all);
    EXPECT_EQ(ends[2]->mFindPlayerByName(nullptr, "W"), 5u);
    EXPECT_EQ(heard[0].Take(), (std::vector<std::string>{"joined 4", "joined 5", "joined 3"}));
    EXPECT_EQ(heard[1].Take(), (std::vector<std::string>{"joined 4", "joined 5", "joined 3"}));
    EXPECT_EQ(heard[2].Take(), (std::vector<std::string>{"joined 3"}));

    // Only its maker renames a spectator; the host removes any player, a guest its own.
    EXPECT_EQ(ends[1]->mRenamePlayer(4, "Z"), kNetCheckFailed);
    EXPECT_EQ(ends[0]->mRenamePlayer(4, "C2"), kNetOk);
    EXPECT_EQ(ends[2]->mRemovePlayer(4), kNetCheckFailed);
    // The codes differ: another end's spectator gives a guest kNetCheckFailed, another end's own
    // player kNetNoSuchPlayer.
    EXPECT_EQ(ends[2]->mRemovePlayer(2), kNetNoSuchPlayer);
    EXPECT_EQ(ends[0]->mRemovePlayer(4), kNetOk);
    EXPECT_EQ(PlayersOf(*ends[2]), "1 A host's @1; 2 B @2; 3 C @3; 5 W spectator @2; ");
    for (tHeardPlayers& h : heard)
        EXPECT_EQ(h.Take(), std::vector<std::string>{"left 4"});
    // The host drops an end's player: that end hears it and is out; its spectator goes
    // with it.
    EXPECT_EQ(ends[0]->mRemovePlayer(2), kNetOk);
    EXPECT_FALSE(ends[1]->mInSession());
    // The order depends on the listener. The dropped end hears of its own player first and then of
    // its spectator; the host hears of the spectator first.
    EXPECT_EQ(heard[1].Take(), (std::vector<std::string>{"left 2", "left 5"}));
    EXPECT_EQ(heard[0].Take(), (std::vector<std::string>{"left 5", "left 2"}));
    EXPECT_EQ(PlayersOf(*ends[0]), "1 A host's @1; 3 C @3; ");
}

// Abandoning clears the local id to 0, so a later leave finds no player, and a new join is refused
// with a code of its own.
TEST(NullNet, JoinAfterAbandonIsRefusedForGood)
{
    tSteppingNetClock clock;
    tNullNet net(clock);
    ASSERT_EQ(net.mCreateSession("s", 0, "", 1, nullptr, 0), kNetOk);
    EXPECT_EQ(net.mAbandonSession(1), kNetOk);
    EXPECT_EQ(net.mGetLocalPlayerId(), 0u);
    EXPECT_EQ(net.mJoinSession(nullptr, 0, ""), kNetSessionAbandoned);
    EXPECT_EQ(net.mLeaveSession(1), kNetNoSuchPlayer);
}

}  // namespace

namespace {

// Two clock objects are read between two raw ticks. The readings may be equal but must not go
// back, which would fail if a clock counted from its own construction.
TEST(MonotonicNetClock, ReadsTheProcesssMillisecondTick)
{
    tMonotonicNetClock first;
    const uint32_t before = nPlatform::TickMillis();
    const uint32_t reading = first.mMillis();
    tMonotonicNetClock second;
    const uint32_t other = second.mMillis();
    const uint32_t after = nPlatform::TickMillis();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, other);
    EXPECT_LE(other, after);
}

}  // namespace
