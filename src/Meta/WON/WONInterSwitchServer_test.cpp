// The central switch's listener and the accepted side of its links, over loopback in
// this process: the far end is a plain socket the test scripts byte by byte.
#include "Meta/WON/WONInterSwitchServer.h"

#include "Meta/WON/CampaignLinkAdmission.h"
#include "Meta/WON/LinkMessages.h"
#include "Meta/WON/testing/WONLinkFixture.h"
#include "platform/Digest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSwitch::tAdmissionRequest;
using nSwitch::tOrigin;
using nSwitch::tSwitch;
using nWONTest::tRawLinkPeer;
using tBytes = std::vector<uint8_t>;
using tChallenge = std::array<uint8_t, tAdmissionRequest::kChallengeBytes>;

// A helper that returns a value cannot use ASSERT_TRUE, which needs a void function, so a failed
// build is recorded by EXPECT_TRUE and the test goes on with whatever body there is.
tBytes ServerRequest(const std::array<uint8_t, tAdmissionRequest::kProofBytes>& proof)
{
    tAdmissionRequest request;
    request.fRole = tAdmissionRequest::kServer;
    request.fProof = proof;
    tBytes body;
    EXPECT_TRUE(nLinkMessages::BuildRequest(request, body));
    return body;
}

// The session key is a plain number here; whether it is the right one is decided by the client
// check passed to Central, not by the request's form.
tBytes ClientRequest(const std::string& email, uint32_t sessionKey)
{
    tAdmissionRequest request;
    request.fRole = tAdmissionRequest::kClient;
    request.fEmail = email;
    request.fSessionKey = sessionKey;
    tBytes body;
    EXPECT_TRUE(nLinkMessages::BuildRequest(request, body));
    return body;
}

// Kind byte 3, two type bytes, then the value with its low byte first: Ping(1, 5, 9) is 3, 1, 5,
// 9, 0, 0, 0. The tests send type 1, 5 and expect 1, 6 back.
tBytes Ping(uint8_t first, uint8_t second, uint32_t value)
{
    return {3,
            first,
            second,
            static_cast<uint8_t>(value),
            static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// Central must run first in a test, because Challenged and the connections take the port from
// fServer. The peers then play the far end, while Admitted looks at the same link from the
// switch's side.
class WONInterSwitchServerTest : public nWONTest::tWONLinkFixture {
protected:
    // The central switch over a listener on a free port, admitting by the key file.
    void Central(const std::string& keyFile, tCampaignLinkAdmission::tClientCheck clientCheck = {},
                 bool watchdog = false)
    {
        fAdmission = tRefPtr<tCampaignLinkAdmission>(new tCampaignLinkAdmission(keyFile, std::move(clientCheck)));
        // Port 0 lets the system pick a free port, so tests do not collide; the real number is
        // known only from GetPort once the server listens.
        fServer = tRefPtr<tWONInterSwitchServer>(
            new tWONInterSwitchServer(tRefPtr<nSwitch::tLinkAdmission>(fAdmission.Get()), 0, watchdog, "127.0.0.1"));
        tSwitch::SetupCentral(tRefPtr<nSwitch::tInterSwitchServer>(fServer.Get()), 60);
        ASSERT_TRUE(fServer->IsListening());
        ASSERT_NE(fServer->GetPort(), 0);
    }
    // A peer connected to the listener that has read its challenge.
    bool Challenged(tRawLinkPeer& peer, tChallenge& challenge)
    {
        // Failures come back as false rather than as an assertion, so the test can stop itself
        // with ASSERT_TRUE. An assertion in a helper would leave just the helper.
        if (!peer.Connect(fServer->GetPort()))
            return false;
        const std::optional<tBytes> body = peer.ReceiveBody();
        // The order matters: the size is checked before the first byte is read, and an exact size
        // is what makes the copy below fit the array.
        if (!body || body->size() != 1 + challenge.size() || (*body)[0] != nLinkMessages::kChallenge)
            return false;
        std::copy(body->begin() + 1, body->end(), challenge.begin());
        return true;
    }
    // With no link admitted the directory already counts one connection, so Admitted(0) expects 1
    // and Admitted(1) expects 2. It is an exact match: a link too many fails as well.
    bool Admitted(size_t links) { return tSwitch::Instance()->GetSwitchDirectory().ConnectionCount() == links + 1; }
    // The peer is still served: its ping is answered.
    static bool Answers(tRawLinkPeer& peer, uint32_t value)
    {
        // The value comes back in the answer, so giving a new value to each ping in a test keeps
        // an earlier answer from passing for this one.
        if (!peer.SendBody(Ping(1, 5, value)))
            return false;
        const std::optional<tBytes> answer = peer.ReceiveControl();
        return answer && *answer == Ping(1, 6, value);
    }

    tRefPtr<tCampaignLinkAdmission> fAdmission;
    tRefPtr<tWONInterSwitchServer> fServer;
};

// A row describes the key file and what the peer gets wrong. The refused rows differ from
// RightProof in one respect, so a refusal points to that one rule.
struct tServerCase {
    const char* fName;
    size_t fKeyBytes;
    std::filesystem::perms fMode;
    bool fOtherKey;        // the peer proves with another key
    bool fOtherChallenge;  // the peer proves another challenge
    bool fAdmitted;
};

class WONServerAdmissionTest : public WONInterSwitchServerTest, public testing::WithParamInterface<tServerCase> {};

TEST_P(WONServerAdmissionTest, AdmitsOnlyTheKeyedProofOfItsOwnChallenge)
{
    const tServerCase& which = GetParam();
    tTestLogFile log;
    const tBytes key = nWONTest::KeyBytes(which.fKeyBytes);
    Central(KeyFile(key, which.fMode));
    tRawLinkPeer peer;
    tChallenge challenge{};
    ASSERT_TRUE(Challenged(peer, challenge));
    // Flipping the lowest bit of one byte, 0x40 to 0x41 for example, gives a proof that is well
    // formed and made with the right key but belongs to a challenge the switch did not send.
    tChallenge proven = challenge;
    if (which.fOtherChallenge)
        proven[0] ^= 1;
    // For the rows with a short or readable key file the proof is made from the very bytes in the
    // file, so the refusal comes from the file's length or mode and not from a wrong proof.
    const auto proof = nLinkMessages::Proof(which.fOtherKey ? nWONTest::KeyBytes(32, 'A') : key, proven);
    ASSERT_TRUE(peer.SendBody(ServerRequest(proof)));
    if (which.fAdmitted) {
        const std::optional<tBytes> accepted = peer.ReceiveControl();
        ASSERT_TRUE(accepted);
        EXPECT_EQ(*accepted, tBytes{nLinkMessages::kAccepted});
        // The peer can read the acceptance before this thread sees the link in the directory,
        // hence the wait. The first link is then found under number 1.
        ASSERT_TRUE(WaitFor([&] { return Admitted(1); }));
        tRefPtr<nSwitch::tInterSwitchConnection> link = tSwitch::Instance()->GetSwitchDirectory().GetConnection(1);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->GetOrigin(), tOrigin::Server(1));
        EXPECT_TRUE(Answers(peer, 9));
    } else {
        EXPECT_TRUE(peer.WaitClosed());
        // The peer may see the close before the log line is written, so the line is waited for
        // instead of being read once.
        EXPECT_TRUE(WaitFor([&] {
            return log.Messages().find("Connection failed to authenticate (") != std::string::npos;
        })) << log.Messages();
        EXPECT_TRUE(Admitted(0));
    }
    // Read again after both branches. The accept and authenticate lines are expected whatever the
    // outcome; the "authenticated" line must be there exactly when the row is admitted.
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("Connection accepted ("), std::string::npos) << messages;
    EXPECT_NE(messages.find("Authenticating Connection ("), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Connection authenticated (") != std::string::npos, which.fAdmitted) << messages;
    // Neither the key nor the proof reaches the log, as bytes or as text.
    EXPECT_EQ(messages.find(std::string(key.begin(), key.end())), std::string::npos);
    EXPECT_EQ(messages.find(nPlatform::LowerHex(key)), std::string::npos);
    EXPECT_EQ(messages.find(nPlatform::LowerHex(proof.data(), proof.size())), std::string::npos);
}

// As octal modes these are 0600 and 0644; the second differs just by the read bits for group and
// others, which is enough for the key to be refused.
constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
constexpr auto kReadable = kOwnerOnly | std::filesystem::perms::group_read | std::filesystem::perms::others_read;

// Keys of 32 and 40 bytes are admitted and one of 31 is not, so the length is a lower bound, not a
// fixed size. The names become test names and must stay unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Proofs, WONServerAdmissionTest,
                         testing::Values(tServerCase{"RightProof", 32, kOwnerOnly, false, false, true},
                                         tServerCase{"OwnerReadOnly", 40, std::filesystem::perms::owner_read, false,
                                                     false, true},
                                         tServerCase{"AnotherKey", 32, kOwnerOnly, true, false, false},
                                         tServerCase{"AnotherChallenge", 32, kOwnerOnly, false, true, false},
                                         tServerCase{"KeyFileOf31Bytes", 31, kOwnerOnly, false, false, false},
                                         tServerCase{"KeyFileReadableByOthers", 32, kReadable, false, false, false}),
                         [](const testing::TestParamInfo<tServerCase>& info) { return info.param.fName; });

TEST_F(WONInterSwitchServerTest, AClientIsAdmittedUnderTheNameThePresenceCheckGives)
{
    std::vector<std::pair<std::string, uint32_t>> asked;
    Central(KeyFile(nWONTest::KeyBytes(32)), [&asked](const std::string& email, uint32_t sessionKey,
                                                      const tCampaignLinkAdmission::tClientAnswer& answer) {
        // Answers within the call and gives the name "alice" even when it refuses: key 54 yields
        // false with "alice". The switch must therefore go by the flag, not by whether a name
        // came.
        asked.emplace_back(email, sessionKey);
        answer(email == "alice@example.org" && sessionKey == 55, "alice", "");
    });
    tTestLogFile log;
    tRawLinkPeer alice;
    tRawLinkPeer mallory;
    tChallenge challenge{};
    ASSERT_TRUE(Challenged(alice, challenge));
    ASSERT_TRUE(alice.SendBody(ClientRequest("alice@example.org", 55)));
    const std::optional<tBytes> accepted = alice.ReceiveControl();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(*accepted, tBytes{nLinkMessages::kAccepted});
    ASSERT_TRUE(WaitFor([&] { return Admitted(1); }));
    // The name in the origin is the one from the check's answer. The request carried just the
    // e-mail and the key.
    EXPECT_EQ(tSwitch::Instance()->GetSwitchDirectory().GetConnection(1)->GetOrigin(), tOrigin::Client(1, "alice"));
    // A stale session key is refused.
    ASSERT_TRUE(Challenged(mallory, challenge));
    ASSERT_TRUE(mallory.SendBody(ClientRequest("alice@example.org", 54)));
    EXPECT_TRUE(mallory.WaitClosed());
    EXPECT_TRUE(Admitted(1));
    EXPECT_TRUE(Answers(alice, 3));
    // Two calls show that the refused request reached the check too, so it was turned down by the
    // answer and not earlier for its form. The size is asserted before an element is read.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("alice@example.org"), 55u));
    const std::string messages = log.Messages();
    EXPECT_EQ(messages.find("alice@example.org"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("sesskey"), std::string::npos) << messages;
}

struct tFaultCase {
    const char* fName;
    tBytes fBody;  // sent after the challenge
};

class WONAcceptedFaultTest : public WONInterSwitchServerTest, public testing::WithParamInterface<tFaultCase> {};

TEST_P(WONAcceptedFaultTest, ClosesTheLinkWithoutAdmission)
{
    Central(KeyFile(nWONTest::KeyBytes(32)));
    tRawLinkPeer peer;
    tChallenge challenge{};
    ASSERT_TRUE(Challenged(peer, challenge));
    ASSERT_TRUE(peer.SendBody(GetParam().fBody));
    EXPECT_TRUE(peer.WaitClosed());
    // The peer can see the close before the server has dropped the link from its pending ones, so
    // the count is waited for.
    EXPECT_TRUE(WaitFor([&] { return fServer->PendingCount() == 0; }));
    EXPECT_TRUE(Admitted(0));
}

// Fills up with 0x5A: Padded({1, 1, 1}, 20) is the three bytes and 17 of filler. A size below the
// body's own would cut it instead.
tBytes Padded(tBytes body, size_t size)
{
    body.resize(size, 0x5A);
    return body;
}

// In a request the first byte is the kind 1, the second the version and the third the role.
// CutClientBody announces an e-mail of 10 bytes, low byte first, and carries two. Acceptance and
// Challenge send kinds 2 and 4, which belong to the switch's side of the exchange.
INSTANTIATE_TEST_SUITE_P(Requests, WONAcceptedFaultTest,
                         testing::Values(tFaultCase{"BodyOf129Bytes", Padded({1, 1, 1}, 129)},
                                         tFaultCase{"Version2", Padded({1, 2, 1}, 35)},
                                         tFaultCase{"Role3", Padded({1, 1, 3}, 35)},
                                         tFaultCase{"CutServerBody", Padded({1, 1, 1}, 20)},
                                         tFaultCase{"CutClientBody", {1, 1, 2, 10, 0, 'a', 'b'}},
                                         tFaultCase{"EmptyRequest", {1}}, tFaultCase{"Acceptance", {2}},
                                         tFaultCase{"Challenge", Padded({4}, 33)}, tFaultCase{"LengthOf4", {}}),
                         [](const testing::TestParamInfo<tFaultCase>& info) { return info.param.fName; });

TEST_F(WONInterSwitchServerTest, ASecondRequestIsIgnoredAndPingsAreAnswered)
{
    tTestLogFile log;
    const tBytes key = nWONTest::KeyBytes(32);
    Central(KeyFile(key));
    tRawLinkPeer peer;
    tChallenge challenge{};
    ASSERT_TRUE(Challenged(peer, challenge));
    // Before admission: pings are answered, a malformed one too, and packet bytes and a
    // message one byte short of its kind are dropped.
    EXPECT_TRUE(Answers(peer, 7));
    // The first type byte is 2 where 1 is expected. The switch logs the failed condition, which is
    // looked for at the end, and still answers with the value 8.
    ASSERT_TRUE(peer.SendBody(Ping(2, 5, 8)));
    EXPECT_EQ(peer.ReceiveControl(), Ping(1, 6, 8));
    ASSERT_TRUE(peer.SendBody({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0}));
    // A ping takes seven bytes and this one has six, so reading the value runs past the end. The
    // exception ends in tWONMemberCallback, which logs "Message dropped" and leaves the link open.
    ASSERT_TRUE(peer.SendBody({3, 1, 5, 7, 0, 0}));
    EXPECT_TRUE(Answers(peer, 10));
    EXPECT_EQ(fServer->PendingCount(), 1u);
    EXPECT_TRUE(Admitted(0));
    // The proof still answers the challenge read at the start: the traffic in between has neither
    // used it up nor replaced it.
    ASSERT_TRUE(peer.SendBody(ServerRequest(nLinkMessages::Proof(key, challenge))));
    EXPECT_EQ(peer.ReceiveControl(), tBytes{nLinkMessages::kAccepted});
    // Before admission a request of 129 bytes closes the link, as the BodyOf129Bytes row shows.
    // Once the link is admitted the same kind of message is passed over, and the next ping is
    // answered.
    ASSERT_TRUE(peer.SendBody(Padded({1, 9, 9}, 129)));
    EXPECT_TRUE(Answers(peer, 11));
    EXPECT_TRUE(Admitted(1));
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("Message dropped: Attempt to read past end of buffer."), std::string::npos) << messages;
    EXPECT_NE(messages.find("pingType[0] == 1 && pingType[1] == 5"), std::string::npos) << messages;
}

TEST_F(WONInterSwitchServerTest, AReceivedLengthOf256000ClosesTheLink)
{
    tTestLogFile log;
    Central(KeyFile(nWONTest::KeyBytes(32)));
    tRawLinkPeer peer;
    tChallenge challenge{};
    ASSERT_TRUE(Challenged(peer, challenge));
    constexpr uint32_t kLength = 256000;
    // Write sends the bytes as they are, so the test can set the length itself: 256000 is 0x3E800,
    // sent as 00 E8 03 00. Only a seven-byte ping follows, so the close has to come from the
    // length, without waiting for the rest.
    ASSERT_TRUE(peer.Write({static_cast<uint8_t>(kLength), static_cast<uint8_t>(kLength >> 8),
                            static_cast<uint8_t>(kLength >> 16), 0, 3, 1, 5, 0, 0, 0, 0}));
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return log.Messages().find("Close with error (100019:") != std::string::npos; }))
        << log.Messages();
    EXPECT_TRUE(WaitFor([&] { return fServer->PendingCount() == 0; }));
}

TEST_F(WONInterSwitchServerTest, ASilentLinkIsClosedAfterTenSeconds)
{
    Central(KeyFile(nWONTest::KeyBytes(32)));
    tRawLinkPeer peer;
    tChallenge challenge{};
    ASSERT_TRUE(Challenged(peer, challenge));
    // The link must be pending before the clock moves, or the time would not count against it.
    ASSERT_TRUE(WaitFor([&] { return fServer->PendingCount() == 1; }));
    // This stops one check period short of the limit, and the link must still answer. The next
    // step brings the total to the limit plus one period, so a check falls beyond it. The ping in
    // between must not start the time afresh.
    fClock.Advance(nSwitch::tInterSwitchServer::kAdmissionTimeoutMs - nSwitch::tInterSwitchServer::kCheckPeriodMs);
    EXPECT_TRUE(Answers(peer, 1));
    fClock.Advance(2 * nSwitch::tInterSwitchServer::kCheckPeriodMs);
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(fServer->PendingCount(), 0u);
}

TEST_F(WONInterSwitchServerTest, AWatchdogLinkOnlyAnswersPings)
{
    tTestLogFile log;
    Central(KeyFile(nWONTest::KeyBytes(32)), {}, true);
    tRawLinkPeer peer;
    ASSERT_TRUE(peer.Connect(fServer->GetPort()));
    // No challenge comes: the first message back is the ping's answer.
    EXPECT_TRUE(Answers(peer, 4));
    ASSERT_TRUE(peer.SendBody({0, 1, 2, 3}));
    // On an ordinary listener a request like this leads to admission or a close. Here it does
    // neither, and the ping after it gets the next reply.
    ASSERT_TRUE(peer.SendBody(Padded({1, 1, 1}, 35)));
    EXPECT_TRUE(Answers(peer, 5));
    EXPECT_EQ(fServer->PendingCount(), 0u);
    EXPECT_TRUE(Admitted(0));
    EXPECT_NE(log.Messages().find("A Watchdog connection receved a switch message"), std::string::npos);
}

}  // namespace
