/*
 * Checks the byte form of a round and the trading of rounds between two players. The first tests
 * write a round and read it back, then feed in damaged rounds, which must be refused without
 * leaving any frames. The others drive tSessionLinkNet, against a child process or, for the outbox
 * limit, over a link that is never started. A player creates or joins the session, sends,
 * exchanges and only then receives, because payloads wait for mExchange, which also trades the two
 * hashes and whose result tells how a round failed.
 */
#include "network/session/testing/SessionLinkNet.h"

#include "network/session/testing/SessionLinkRound.h"
#include "network/transport/NetBase.h"
#include "platform/testing/ProcessTestSupport.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nSessionLink::tFrame;
using tExchange = tSessionLinkNet::tExchange;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(SessionLinkRound, ARoundIsItsHeaderThenEachFrameAndReadsBack)
{
    // The middle frame has no payload and a negative address, so an empty body and the sign must
    // both survive the trip.
    const std::vector<tFrame> frames = {{0, Bytes("ab")}, {-1, {}}, {2, Bytes("xyz")}};
    const std::string round = nSessionLink::WriteRound(frames, 0x1122334455667788ull);
    // Numbers are written lowest byte first. The header is 17 bytes: the tag, the count 3, the
    // body's length and the hash. The length 0x1D is 29, the frames' 10, 8 and 11 bytes, each with
    // an 8-byte head. The explicit lengths are needed because a plain literal would end at its
    // first zero byte.
    const std::string expected = std::string("R\x03\0\0\0\x1D\0\0\0\x88\x77\x66\x55\x44\x33\x22\x11", 17) +
                                 std::string("\0\0\0\0\x02\0\0\0ab", 10) + std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8) +
                                 std::string("\x02\0\0\0\x03\0\0\0xyz", 11);
    ASSERT_EQ(round, expected);
    const std::vector<uint8_t> bytes(round.begin(), round.end());
    nSessionLink::tHeader header;
    ASSERT_TRUE(
        nSessionLink::ReadHeader(std::span<const uint8_t, nSessionLink::kHeaderSize>(bytes.data(), 17), header));
    EXPECT_EQ(header.fHash, 0x1122334455667788ull);
    std::vector<tFrame> read;
    ASSERT_TRUE(nSessionLink::ReadBody(header, std::span<const uint8_t>(bytes).subspan(17), read));
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].fTo, frames[i].fTo) << i;
        EXPECT_EQ(read[i].fBytes, frames[i].fBytes) << i;
    }
}

struct tBadRound {
    const char* fName;
    std::string fBytes;
};

void PrintTo(const tBadRound& round, std::ostream* os)
{
    *os << round.fName;
}

class SessionLinkBadRound : public ::testing::TestWithParam<tBadRound> {};

TEST_P(SessionLinkBadRound, IsRefused)
{
    const std::string& text = GetParam().fBytes;
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    // The fixed-size span below reads a whole header, so a shorter case would run past its bytes.
    ASSERT_GE(bytes.size(), nSessionLink::kHeaderSize);
    nSessionLink::tHeader header;
    std::vector<tFrame> frames;
    const bool read =
        nSessionLink::ReadHeader(std::span<const uint8_t, nSessionLink::kHeaderSize>(bytes.data(), 17), header) &&
        nSessionLink::ReadBody(header, std::span<const uint8_t>(bytes).subspan(17), frames);
    EXPECT_FALSE(read);
    // Holds even when an early frame was whole, as in BytesAfterTheFrames: a refused round hands
    // over nothing.
    EXPECT_TRUE(frames.empty());
}

// Builds the 17 bytes by hand so that its numbers may be false: a body of 20 becomes 14 00 00 00
// in hex. The hash is eight zero bytes.
std::string Header(char tag, uint32_t frames, uint32_t body)
{
    std::string bytes(1, tag);
    for (uint32_t word : {frames, body})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(word >> shift));
    return bytes + std::string(8, '\0');
}

// The size the frame claims and the bytes it carries are given apart, so Frame(0, 5, 4) promises
// one byte more than it has.
std::string Frame(int32_t to, uint32_t size, std::size_t actual)
{
    std::string bytes;
    for (uint32_t word : {static_cast<uint32_t>(to), size})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(word >> shift));
    return bytes + std::string(actual, 'x');
}

// Where a case is about the body, the sum shows the damage: 20 is promised but 8 + 4 = 12 follow;
// 14 is 10 for a whole frame and 4 of the next one's 8-byte head; 13 is a whole frame of 12 and a
// stray byte. In FrameBeyondAPacket the lengths agree and only the frame's size is over the limit.
const tBadRound kBadRounds[] = {
    {"WrongTag", Header('H', 0, 0)},
    {"TooManyFrames", Header('R', nSessionLink::kMostFrames + 1, 0)},
    {"TooLongABody", Header('R', 1, nSessionLink::kMostBodyBytes + 1)},
    {"BodyShorterThanItsLength", Header('R', 1, 20) + Frame(0, 4, 4)},
    {"FrameLongerThanTheBody", Header('R', 1, 12) + Frame(0, 5, 4)},
    {"FrameHeadCut", Header('R', 2, 14) + Frame(0, 2, 2) + std::string(4, '\0')},
    {"BytesAfterTheFrames", Header('R', 1, 13) + Frame(0, 4, 4) + "z"},
    {"FrameBeyondAPacket", Header('R', 1, 8 + nSessionLink::kMostFrameBytes + 1) +
                               Frame(0, nSessionLink::kMostFrameBytes + 1, nSessionLink::kMostFrameBytes + 1)},
};

INSTANTIATE_TEST_SUITE_P(Rounds, SessionLinkBadRound, ::testing::ValuesIn(kBadRounds),
                         [](const ::testing::TestParamInfo<tBadRound>& info) { return info.param.fName; });

// One received payload, empty when none is due.
struct tReceived {
    int32_t fTo = 0;
    uint32_t fFrom = 0;
    std::string fText;
};

tReceived Receive(tSessionLinkNet& net)
{
    std::array<char, 64> buffer{};
    tReceived got;
    uint32_t size = 0;
    // Any result other than kNetOk leaves the text empty, so the tests read an empty text as
    // nothing due.
    if (net.mReceive(0, 0, got.fTo, got.fFrom, buffer.data(), buffer.size(), size) == kNetOk)
        got.fText.assign(buffer.data(), size);
    return got;
}

uint32_t Send(tSessionLinkNet& net, int32_t to, uint32_t from, const std::string& text)
{
    return net.mSend(to, from, text.data(), static_cast<uint32_t>(text.size()), 0, 2, 0);
}

TEST(SessionLinkNet, TwoProcessesTradeTheirFramesAndHashesEachFrameAndTheLinksEndIsSeen)
{
    // The child reports through its exit code, a different number for each step that fails, and
    // the host checks for 0 at the end.
    nPlatform::tChildProcess guest([](nPlatform::tChildLink& parent) {
        tSteppingNetClock clock;
        tSessionLinkNet net(clock, parent, 2);
        if (net.mJoinSession(nullptr, 0, "") != kNetOk)
            return 1;
        // What it sends reaches the host at the round; its claim of a sender changes
        // nothing: the host stamps the link's other player.
        Send(net, kNetToAll, 2, "guest to all");
        Send(net, 1, 2, "guest to host");
        uint64_t theirs = 0;
        // Each side must get the other's hash: the guest gives 22 and sees 11, the host the
        // reverse.
        if (net.mExchange(22, theirs) != tExchange::kDone || theirs != 11)
            return 2;
        // The host's payloads first, then its own to-all one, which waited for the round.
        for (const char* text : {"host to others", "host to all"}) {
            const tReceived host = Receive(net);
            if (host.fText != text || host.fFrom != 1)
                return 4;
        }
        // Both sides thus read player 1's payloads before player 2's, whichever of them is their
        // own.
        if (Receive(net).fText != "guest to all")
            return 3;
        return Receive(net).fText.empty() ? 0 : 5;
    });
    ASSERT_TRUE(guest.mStarted());
    tSteppingNetClock clock;
    tSessionLinkNet net(clock, guest.mLink(), 1);
    ASSERT_EQ(net.mCreateSession("battle", 0, "", 2, nullptr, 0), kNetOk);
    tNetBase::tPlayers players;
    net.mEnumPlayers(players, nullptr, 0);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].fPlayerId, 1u);
    EXPECT_EQ(players[1].fPlayerId, 2u);
    EXPECT_EQ(Send(net, kNetToOthers, 1, "host to others"), kNetOk);
    // An unknown player is refused at once, and the guest's reads show that nothing of it travels.
    EXPECT_EQ(Send(net, 5, 1, "nobody"), kNetUnknownPlayer);
    EXPECT_EQ(Send(net, kNetToAll, 1, "host to all"), kNetOk);
    // Nothing before the round, not even its own.
    EXPECT_TRUE(Receive(net).fText.empty());
    uint64_t theirs = 0;
    ASSERT_EQ(net.mExchange(11, theirs), tExchange::kDone);
    EXPECT_EQ(theirs, 22u);
    // Its own first, then the guest's.
    for (const auto& [text, from] :
         {std::pair{"host to all", 1u}, std::pair{"guest to all", 2u}, std::pair{"guest to host", 2u}}) {
        // The host's payload to the others is absent from this list, as it does not come back to
        // its sender.
        const tReceived got = Receive(net);
        EXPECT_EQ(got.fText, text);
        EXPECT_EQ(got.fFrom, from) << text;
    }
    EXPECT_TRUE(Receive(net).fText.empty());
    // Waiting for the child first makes sure that its end of the link is closed before the next
    // round is tried.
    EXPECT_TRUE(guest.mWait().mExitedWith(0));
    // The guest has ended: the next round finds the link closed.
    EXPECT_EQ(net.mExchange(11, theirs), tExchange::kGone);
}

TEST(SessionLinkNet, ASilentOrGarblingPeerEndsTheRound)
{
    // The guest reads the host's round and answers nothing.
    nPlatform::tChildProcess silent([](nPlatform::tChildLink& parent) {
        char byte = 0;
        // Keeps reading until the link closes, so the host's round is taken in but never answered.
        while (parent.mReceive(byte)) {}
        return 0;
    });
    ASSERT_TRUE(silent.mStarted());
    tSteppingNetClock clock;
    tSessionLinkNet quiet(clock, silent.mLink(), 1, 50);
    quiet.mCreateSession("battle", 0, "", 2, nullptr, 0);
    uint64_t theirs = 0;
    EXPECT_EQ(quiet.mExchange(1, theirs), tExchange::kSilent);
    // The child is still in its read loop, so it is ended here and not waited for.
    silent.mKill();

    nPlatform::tChildProcess garbling([](nPlatform::tChildLink& parent) {
        // Seventeen bytes, a whole header with the wrong tag, so the host has enough to judge it
        // and reports kBroken, not kSilent.
        const std::string bytes = "H" + std::string(16, '\0');
        return parent.mSendAll(bytes.data(), bytes.size()) ? 0 : 1;
    });
    ASSERT_TRUE(garbling.mStarted());
    tSessionLinkNet garbled(clock, garbling.mLink(), 1);
    garbled.mCreateSession("battle", 0, "", 2, nullptr, 0);
    EXPECT_EQ(garbled.mExchange(1, theirs), tExchange::kBroken);
    EXPECT_TRUE(garbling.mWait().mExitedWith(0));
}

TEST(SessionLinkNet, AnOutboxBeyondARoundIsRefusedAndEndsTheRun)
{
    // Never started: sending only fills the outbox, and the exchange must fail with kOverflow.
    nPlatform::tChildLink unused;
    tSteppingNetClock clock;
    tSessionLinkNet net(clock, unused, 1);
    net.mCreateSession("battle", 0, "", 2, nullptr, 0);
    const std::string payload(100, 'p');
    for (uint32_t i = 0; i < nSessionLink::kMostFrames; ++i)
        ASSERT_EQ(Send(net, 2, 1, payload), kNetOk) << i;
    // The outbox holds exactly kMostFrames payloads; the next one is refused.
    EXPECT_EQ(Send(net, 2, 1, payload), kNetCheckFailed);
    uint64_t theirs = 0;
    // The refusal is remembered, so the exchange reports it even though the payloads already held
    // would fit the frame limit.
    EXPECT_EQ(net.mExchange(1, theirs), tExchange::kOverflow);
}

}  // namespace
