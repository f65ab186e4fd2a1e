// The presence kit against the project's presence stand-in in this process, and against a
// bare peer where a test needs bytes the stand-in never writes.
#include "online/presence/gp.h"

#include "online/presence/gpiConnect.h"
#include "online/presence/gpiOperation.h"
#include "online/presence/gpiProfile.h"
#include "online/presence/gpiSearch.h"
#include "online/presence/testing/PresenceTestSupport.h"
#include "platform/Digest.h"
#include "tools/fakesvc/Accounts.h"
#include "tools/fakesvc/PresenceService.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace nPresenceTest;

struct PresenceKit : tStandInTest {};

// One hash, nick and email go through the digest twice with the two challenges in opposite order.
// Equal results would mean that the log-on response could pass for the server's proof.
TEST(PresenceProof, TheResponseAndTheExpectedProofOfTheKnownVector)
{
    const std::string hash = nPlatform::Md5Hex("secret");
    EXPECT_EQ(gpiLogOnDigest(hash, "ann", "ann@example.org", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", "SRVCHALLENGE"),
              "58c4a2346727da86959456c71f44f170");
    // With the server's challenge first, the digest is the proof the kit expects back; GoodReply
    // below builds its proof in this same order.
    EXPECT_EQ(gpiLogOnDigest(hash, "ann", "ann@example.org", "SRVCHALLENGE", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"),
              "8bdad9a127541b7495608fa24490d158");
    // Room for 32 characters and the terminating zero, which the conversion to std::string below
    // depends on.
    char challenge[33];
    ASSERT_TRUE(gpiUserChallenge(challenge));
    EXPECT_EQ(std::string(challenge).size(), 32u);
    EXPECT_EQ(std::string(challenge).find_first_not_of(kGpiChallengeAlphabet), std::string::npos);
}

TEST_F(PresenceKit, ALogOnAnswersTheChallengeAndEndsConnectedUntilItLogsOut)
{
    ASSERT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_NO_ERROR);
    EXPECT_EQ(Kit().mRecord()->connectState, GPI_CONNECTING);
    // The challenges are read only once the log-on is queued, because by then the server's
    // challenge has been taken in and the user's has been drawn.
    const std::string login = QueuedLogin();
    const GPIConnectData& data = ConnectData();
    EXPECT_STREQ(data.serverChallenge, "SRVCHALLENGE");
    const std::string challenge = data.userChallenge;
    EXPECT_EQ(challenge.find_first_not_of(kGpiChallengeAlphabet), std::string::npos);
    EXPECT_EQ(login, "\\login\\\\challenge\\" + challenge + "\\user\\ann@ann@example.org\\response\\" +
                         gpiLogOnDigest(kSecretMd5, "ann", "ann@example.org", challenge, "SRVCHALLENGE") +
                         "\\firewall\\1\\port\\0\\id\\1\\final\\");
    ASSERT_TRUE(UntilState(GPI_CONNECTED));
    const GPIConnection* record = Kit().mRecord();
    EXPECT_EQ(Kit().fEvents, std::vector<std::string>{"connect 0 " + std::to_string(record->profileid)});
    EXPECT_GT(record->profileid, 0);
    EXPECT_TRUE(fAccounts.mSessionLive("ann@example.org", record->sessKey));
    // Kept apart from the record, so that the wait after the disconnect asks about the session
    // that was really opened.
    const int session = record->sessKey;
    PresenceDisconnect(&Kit().fConnection);
    EXPECT_EQ(Kit().mRecord()->connectState, GPI_DISCONNECTED);
    ASSERT_TRUE(Until([&] { return !fAccounts.mSessionLive("ann@example.org", session); }));
    // The profile of the log-on carried no info: it is not written.
    fKit.reset();
    // Read after the kit is gone, so that anything written during its teardown would show up as
    // well.
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "gp.info"), "");
}

TEST_F(PresenceKit, CachedIdsGoInTheLogOnAndADeletedProfileLogsOnAgainWithout)
{
    // The profile id comes first and the user id second: 5 and 9 turn up in the log-on as
    // profileid 5 and userid 9.
    CacheAnn(5, 9);
    // 262 is 0x106, GP_LOGIN_PROFILE_DELETED. It makes the kit drop the cached ids and log on a
    // second time instead of reporting a failure.
    Script("error 262");
    // The capitals show that the cached entry is found, and the log-on written, with the email in
    // lower case.
    ASSERT_EQ(Kit().mConnect("ann", "ANN@example.org", "secret"), GP_NO_ERROR);
    EXPECT_NE(QueuedLogin().find("\\user\\ann@ann@example.org\\userid\\9\\profileid\\5\\response\\"),
              std::string::npos);
    ASSERT_TRUE(UntilState(GPI_CONNECTED));
    // A single event: the refused first attempt stays hidden from the caller, who sees neither an
    // error nor a second connect result.
    EXPECT_EQ(Kit().fEvents, std::vector<std::string>{"connect 0 " + std::to_string(Kit().mRecord()->profileid)});
    EXPECT_EQ(gpiGetProfile(Kit().mRecord(), 5), nullptr);
}

TEST_F(PresenceKit, ANewUserIsCreatedThenLogsOnWithTheSameServerChallenge)
{
    ASSERT_EQ(Kit().mConnect("new", "New@Example.org", "secret", true), GP_NO_ERROR);
    // Stops at the step where the creation request is queued but not yet sent, so that the output
    // buffer can still be compared.
    ASSERT_TRUE(Until([&] { return Connecting()->state == GPI_CONNECT_STEP_NEWUSER; }));
    EXPECT_EQ(Kit().mRecord()->outputBuffer.data,
              "\\newuser\\\\email\\new@example.org\\nick\\new\\password\\secret\\id\\1\\final\\");
    // Copied now because the log-on that follows the creation draws a new user challenge, while
    // the server's challenge is kept from the start of the link.
    const std::string first = ConnectData().userChallenge;
    const std::string login = QueuedLogin();
    EXPECT_STREQ(ConnectData().serverChallenge, "SRVCHALLENGE");
    EXPECT_NE(ConnectData().userChallenge, first);
    EXPECT_NE(login.find("\\user\\new@new@example.org\\userid\\"), std::string::npos) << login;
    ASSERT_TRUE(UntilState(GPI_CONNECTED));
    EXPECT_TRUE(fAccounts.mKnowsEmail("new@example.org"));
    // Creation and log-on count as one request, so the caller hears of them once.
    EXPECT_EQ(Kit().fEvents.size(), 1u);
}

// Error events read as result, code, fatal flag and text; connect events as result and profile id.
// A fatal error closes the link, while one that is not fatal fails the log-on but leaves the link
// open in the negotiating state.
TEST_F(PresenceKit, ServerRepliesEndTheLogOnAsTheirKindSays)
{
    struct tCase {
        const char* fScript;
        std::vector<std::string> fEvents;
        int fState;
    };
    // The codes are decimal here: 264 is 0x108, GP_LOGIN_SERVER_AUTH_FAILED, and 513 is 0x201,
    // GP_NEWPROFILE_BAD_OLD_NICK. With 513, the profile id sent by the server, 42, is passed on in
    // the connect event.
    const std::vector<tCase> cases = {
        {"wrongproof", {"error 3 264 1 Could not authenticate server.", "connect 3 0"}, GPI_DISCONNECTED},
        {"error 260 fatal", {"error 4 260 1 Scripted error.", "connect 4 0"}, GPI_DISCONNECTED},
        {"error 513 pid 42", {"error 4 513 0 Scripted error.", "connect 4 42"}, GPI_NEGOTIATING},
        {"error 300", {"error 4 300 0 Scripted error.", "connect 4 0"}, GPI_NEGOTIATING},
    };
    for (const tCase& c : cases) {
        // Events pile up in the kit and a failed log-on leaves its state behind, so every case
        // starts with a fresh one.
        fKit.reset();
        Script(c.fScript);
        ASSERT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_NO_ERROR);
        // Waits for the events and not for a state, as two of the cases end in a state they also
        // pass through. The state is final by then: gpiProcess runs the callbacks and drops a
        // fatally failed link in the same call.
        ASSERT_TRUE(Until([&] { return Kit().fEvents.size() >= c.fEvents.size(); })) << c.fScript;
        EXPECT_EQ(Kit().fEvents, c.fEvents) << c.fScript;
        EXPECT_EQ(Kit().mRecord()->connectState, c.fState) << c.fScript;
        EXPECT_EQ(Kit().mRecord()->cmSocket.IsOpen(), c.fState != GPI_DISCONNECTED) << c.fScript;
    }
}

TEST_F(PresenceKit, KeepAlivesAreNotAnsweredAndBuddyMessagesOnlyChangeTheTable)
{
    ASSERT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_NO_ERROR);
    ASSERT_TRUE(UntilState(GPI_CONNECTED));
    // Removes the connect event, so that the checks below see only what the scripted messages
    // cause.
    Kit().fEvents.clear();
    Script("keepalive");
    Script("buddy 100 77 |s|3|ls|home");
    // The keep-alive was scripted first and the stream keeps its order, so once profile 77 exists
    // the keep-alive has been read too. That makes the empty event list and output buffer below
    // meaningful.
    ASSERT_TRUE(Until([&] { return gpiGetProfile(Kit().mRecord(), 77) != nullptr; }));
    EXPECT_TRUE(Kit().fEvents.empty());
    EXPECT_TRUE(Kit().mRecord()->outputBuffer.data.empty());
    EXPECT_EQ(gpiGetProfile(Kit().mRecord(), 77)->buddyStatus->locationString, "home");
    // A buddy message without the signature part counts as unexpected data and is fatal. No log-on
    // is pending any more, so an error event comes without a connect event.
    Script("buddy 2 78 no signature");
    ASSERT_TRUE(UntilState(GPI_DISCONNECTED));
    EXPECT_EQ(Kit().fEvents, std::vector<std::string>{"error 3 1 1 Unexpected data was received from the server."});
    // The disconnect also forgets the buddy data, and profile 77 existed for nothing else.
    EXPECT_EQ(gpiGetProfile(Kit().mRecord(), 77), nullptr);
}

TEST_F(PresenceKit, RequestsTheKitRefusesChangeOnlyTheErrorText)
{
    struct tCase {
        std::string fNick, fEmail, fPassword;
        bool fNewUser;
        const char* fText;
    };
    // A backslash separates the fields of a message, so a value holding one could add fields of
    // its own; a line break is refused as well. The password with a backslash is tried with a new
    // user, because only that message carries the password itself and not a digest.
    const std::vector<tCase> cases = {
        {"", "ann@example.org", "secret", false, "Invalid nick."},
        {"ann", "", "secret", false, "Invalid email."},
        {"ann", "ann@example.org", "", false, "Invalid password."},
        {"an\\n", "ann@example.org", "secret", false, "Invalid nick."},
        {"ann", "ann@example.org\\x\\1", "secret", false, "Invalid email."},
        {"ann", "ann@exa\nmple.org", "secret", false, "Invalid email."},
        {"ann", "ann@example.org", "se\\cret", true, "Invalid password."},
    };
    for (const tCase& c : cases) {
        // One kit serves all cases, since a refused request leaves the record in the not-connected
        // state.
        EXPECT_EQ(Kit().mConnect(c.fNick, c.fEmail, c.fPassword, c.fNewUser), GP_RESULT_PARAMETER) << c.fText;
        EXPECT_STREQ(Kit().mRecord()->errorString, c.fText);
        EXPECT_EQ(Kit().mRecord()->connectState, GPI_NOT_CONNECTED);
    }
    EXPECT_EQ(PresenceConnect(&Kit().fConnection, "ann", "ann@example.org", "secret", GP_FIREWALL, GP_NON_BLOCKING,
                              nullptr, nullptr),
              GP_RESULT_PARAMETER);
    EXPECT_STREQ(Kit().mRecord()->errorString, "No callback.");
    EXPECT_EQ(PresenceSetCallback(&Kit().fConnection, 5, nullptr, nullptr), GP_RESULT_PARAMETER);
    EXPECT_STREQ(Kit().mRecord()->errorString, "Invalid func.");
    ASSERT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_NO_ERROR);
    // A second request during a log-on is refused without disturbing the first, which still
    // connects below with exactly one event.
    EXPECT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_RESULT_PARAMETER);
    EXPECT_STREQ(Kit().mRecord()->errorString, "Invalid connection.");
    EXPECT_EQ(PresenceProcess(nullptr), GP_RESULT_PARAMETER);
    ASSERT_TRUE(UntilState(GPI_CONNECTED));
    EXPECT_EQ(Kit().fEvents.size(), 1u);
}

TEST_F(PresenceKit, ALongEmailIsCutToFiftyAndLoweredInTheProofToo)
{
    // 48 letters and the 12 characters of @example.org make 60. The record keeps the first 50,
    // which are the 48 letters and "@e".
    const std::string email = std::string(48, 'X') + "@example.org";
    ASSERT_EQ(Kit().mConnect("ann", email, "secret"), GP_NO_ERROR);
    const std::string cut = std::string(48, 'x') + "@e";
    EXPECT_STREQ(Kit().mRecord()->email, cut.c_str());
    const std::string login = QueuedLogin();
    // The digest has to be made from the cut, lowered email that the message names; with the
    // caller's 60 characters the server would compute another response.
    EXPECT_NE(login.find("\\user\\ann@" + cut + "\\response\\" +
                         gpiLogOnDigest(kSecretMd5, "ann", cut, ConnectData().userChallenge, "SRVCHALLENGE")),
              std::string::npos)
        << login;
}

TEST_F(PresenceKit, AClosedPortIsARefusalAndAClosingServerFailsThePendingLogOn)
{
    {
        // The peer is gone at the end of this block, which leaves a port number that nothing
        // listens on.
        tBarePeer closed;
        UseServices(closed.mPort(), fSearchPort);
    }
    ASSERT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_NO_ERROR);
    ASSERT_TRUE(Until([&] { return Kit().fEvents.size() >= 2; }));
    // 263 is 0x107, GP_LOGIN_CONNECTION_FAILED: the link never came up, so the state goes from
    // connecting straight to disconnected.
    EXPECT_EQ(Kit().fEvents,
              (std::vector<std::string>{"error 4 263 1 The server has refused the connection.", "connect 4 0"}));
    EXPECT_EQ(Kit().mRecord()->connectState, GPI_DISCONNECTED);

    fKit.reset();
    UseServices(fPresencePort, fSearchPort);
    // Holds the log-on in the negotiating state, so that the close below is sure to meet a pending
    // operation.
    Script("stall");
    ASSERT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_NO_ERROR);
    ASSERT_TRUE(UntilState(GPI_NEGOTIATING));
    Script("close");
    ASSERT_TRUE(Until([&] { return Kit().fEvents.size() >= 2; }));
    // FailLink reports code 5, GP_NETWORK, as fatal and gives its result to the log-on; that is
    // why the connect event carries 3 too.
    EXPECT_EQ(Kit().fEvents,
              (std::vector<std::string>{"error 3 5 1 There was an error reading from the server.", "connect 3 0"}));
    EXPECT_EQ(Kit().mRecord()->connectState, GPI_DISCONNECTED);
    EXPECT_FALSE(Kit().mRecord()->cmSocket.IsOpen());
}

// Puts a peer in place of the presence service that sends only what the test writes, and offers
// the shared steps of a log-on against it.
struct PresenceKitBarePeer : PresenceKit {
    void SetUp() override
    {
        PresenceKit::SetUp();
        // The base set-up has to run first, as it provides the search port that is passed on here
        // unchanged.
        UseServices(fPeer.mPort(), fSearchPort);
    }
    // The peer runs in this same thread of steps, so it is handed to the wait to be pumped along
    // with the kit.
    bool UntilPeer(const std::function<bool()>& done) { return Kit().mUntil(done, nullptr, &fPeer); }
    // Connects and answers the challenge; the log-on message has reached the peer.
    void Negotiate()
    {
        // A failed assertion here leaves only this helper; the test that called it goes on.
        ASSERT_EQ(Kit().mConnect("ann", "ann@example.org", "secret"), GP_NO_ERROR);
        ASSERT_TRUE(UntilPeer([&] { return fPeer.mConnected(); }));
        fPeer.mSend("\\lc\\1\\challenge\\SRV\\id\\1\\final\\");
        ASSERT_TRUE(UntilPeer([&] { return fPeer.fReceived.find("\\final\\") != std::string::npos; }));
        // Drops the log-on message, so that later checks of the received bytes cover only what the
        // kit sends afterwards.
        fPeer.fReceived.clear();
    }
    // The proof depends on the user challenge of the pending log-on, so this can only be called
    // between Negotiate and the end of that log-on. The server's challenge comes first, opposite
    // to the order in the kit's response.
    std::string GoodReply(const std::string& sessionKey)
    {
        return "\\lc\\2\\sesskey\\" + sessionKey + "\\proof\\" +
               gpiLogOnDigest(kSecretMd5, "ann", "ann@example.org", "SRV", ConnectData().userChallenge) +
               "\\userid\\3\\profileid\\7\\id\\1\\final\\";
    }

    tBarePeer fPeer;
};

TEST_F(PresenceKitBarePeer, AMessageSplitOverReceivesIsHandledOnceAndTwoInOneInOrder)
{
    Negotiate();
    const std::string reply =
        "\\bm\\100\\f\\9\\msg\\|s|2\\final\\" + GoodReply("55") + "\\bm\\100\\f\\9\\msg\\|s|3" + "\\final\\";
    // The three messages take 27, 88 and 27 bytes, 142 in all. The first 71 bytes therefore hold
    // the first buddy message and 44 bytes of the reply, which breaks off inside the proof.
    const std::size_t half = reply.size() / 2;
    fPeer.mSend(reply.substr(0, half));
    // The complete first message is handled although the one behind it is cut short, and that half
    // reply must not raise an event.
    ASSERT_TRUE(UntilPeer([&] { return gpiGetProfile(Kit().mRecord(), 9) != nullptr; }));
    EXPECT_TRUE(Kit().fEvents.empty());
    fPeer.mSend(reply.substr(half));
    ASSERT_TRUE(UntilPeer([&] { return Kit().mRecord()->connectState == GPI_CONNECTED; }));
    EXPECT_EQ(Kit().fEvents, std::vector<std::string>{"connect 0 7"});
    EXPECT_EQ(Kit().mRecord()->sessKey, 55);
    // Status 3 replaces the 2 of the first message, which shows that the message behind the reply
    // was handled, and in order.
    ASSERT_TRUE(UntilPeer([&] { return gpiGetProfile(Kit().mRecord(), 9)->buddyStatus->status == 3; }));
    // A reply naming no pending operation is dropped; logging out tells the key.
    fPeer.mSend("\\lc\\2\\sesskey\\1\\id\\1\\final\\\\error\\\\err\\1\\id\\8\\final\\\\ka\\\\final\\");
    // Dropped messages leave nothing to wait for, so a fixed number of rounds gives the kit time
    // to read them before the checks that nothing changed.
    for (int i = 0; i < 20; ++i)
        UntilPeer([] { return true; }), PresenceProcess(&Kit().fConnection), fPeer.mPump();
    EXPECT_EQ(Kit().fEvents.size(), 1u);
    EXPECT_EQ(Kit().mRecord()->connectState, GPI_CONNECTED);
    PresenceDisconnect(&Kit().fConnection);
    ASSERT_TRUE(UntilPeer([&] { return fPeer.fClosed; }));
    // The key is still 55: the late reply with key 1 named operation 1, which had already ended.
    EXPECT_EQ(fPeer.fReceived, "\\logout\\\\sesskey\\55\\final\\");
}

// gpiDisconnect writes a logout only in the connected state, as there is no session key to give
// back before that. The pending log-on is removed without a callback.
TEST_F(PresenceKitBarePeer, DisconnectingWhileNegotiatingSendsNothing)
{
    Negotiate();
    PresenceDisconnect(&Kit().fConnection);
    ASSERT_TRUE(UntilPeer([&] { return fPeer.fClosed; }));
    EXPECT_EQ(fPeer.fReceived, "");
    EXPECT_TRUE(Kit().fEvents.empty());
}

TEST_F(PresenceKitBarePeer, InputWithoutAnEndPastTheBoundIsFatal)
{
    Negotiate();
    // 100 characters past the bound and no end mark, so no message can be cut out and the rest
    // trips the overflow check. The pending log-on takes over the result, hence the second event.
    fPeer.mSend(std::string(kGpiMaxPending + 100, 'x'));
    ASSERT_TRUE(UntilPeer([&] { return Kit().fEvents.size() >= 2; }));
    EXPECT_EQ(Kit().fEvents,
              (std::vector<std::string>{"error 3 1 1 Unexpected data was received from the server.", "connect 3 0"}));
    EXPECT_EQ(Kit().mRecord()->connectState, GPI_DISCONNECTED);
}

TEST_F(PresenceKit, TheStandInsSearchTellsAKnownEmailFromAnUnknownOne)
{
    ASSERT_EQ(Kit().mCheck("ANN@example.org"), GP_NO_ERROR);
    ASSERT_EQ(Kit().mCheck("bob@example.org"), GP_NO_ERROR);
    ASSERT_TRUE(Until([&] { return Kit().fEvents.size() >= 2; }));
    // The two checks may finish in either order. Sorting puts bob first, because the found flag, 0
    // or 1, stands before the address.
    std::sort(Kit().fEvents.begin(), Kit().fEvents.end());
    EXPECT_EQ(Kit().fEvents, (std::vector<std::string>{"email 0 0 bob@example.org", "email 0 1 ann@example.org"}));
    EXPECT_EQ(Kit().mRecord()->numSearches, 0);
    EXPECT_EQ(Kit().mRecord()->operationList, nullptr);
}

struct PresenceSearchBarePeer : PresenceKit {
    void SetUp() override
    {
        PresenceKit::SetUp();
        UseServices(fPresencePort, fPeer.mPort());
    }
    bool UntilPeer(const std::function<bool()>& done) { return Kit().mUntil(done, nullptr, &fPeer); }
    // Takes the newest operation, or null when none is left. The cast holds because these tests
    // start checks and never a log-on.
    GPISearchData* Search()
    {
        GPIOperation* operation = Kit().mRecord()->operationList;
        return operation == nullptr ? nullptr : static_cast<GPISearchData*>(operation->data);
    }

    tBarePeer fPeer;
};

TEST_F(PresenceSearchBarePeer, TheRequestGoesOutOneStepAfterTheLinkAndTheReplyDecides)
{
    struct tCase {
        std::string fReply;
        std::vector<std::string> fEvents;
        bool fDisconnects;
    };
    // A value other than 0 counts as valid, as the 2 shows. A wrong key or a missing leading
    // backslash is a fatal parse failure, while an error sent by the server is not fatal and
    // brings no email event. The last reply has no end mark and fails with 3329, 0xD01, once the
    // peer closes.
    const std::vector<tCase> cases = {
        {"\\vr\\1\\final\\", {"email 0 1 ann@example.org"}, false},
        {"\\vr\\0\\final\\", {"email 0 0 ann@example.org"}, false},
        {"\\vr\\2\\other\\0\\final\\", {"email 0 1 ann@example.org"}, false},
        {"\\nv\\1\\final\\", {"error 3 1 1 Error reading from the search server.", "email 3 0 ann@example.org"}, true},
        {"vr\\1\\final\\", {"error 3 1 1 Parse Error.", "email 3 0 ann@example.org"}, true},
        {"\\error\\\\err\\12\\errmsg\\Busy.\\final\\", {"error 4 12 0 Busy."}, false},
        {"\\vr\\", {"error 3 3329 0 There was an error reading from the server.", "email 3 0 ann@example.org"}, false},
    };
    for (const tCase& c : cases) {
        fKit.reset();
        tBarePeer peer;
        UseServices(fPresencePort, peer.mPort());
        ASSERT_EQ(Kit().mCheck("Ann@Example.org"), GP_NO_ERROR);
        // Stops as soon as the request is queued; the single process step below must then be
        // enough to send it and empty the buffer.
        ASSERT_TRUE(Kit().mUntil([&] { return Search()->outputBuffer.data.size() > 0; }, nullptr, &peer));
        EXPECT_EQ(Search()->outputBuffer.data, "\\valid\\\\email\\ann@example.org\\final\\");
        EXPECT_EQ(Kit().mRecord()->numSearches, 1);
        PresenceProcess(&Kit().fConnection);
        EXPECT_TRUE(Search()->outputBuffer.data.empty());
        ASSERT_TRUE(Kit().mUntil(
            [&] { return peer.fReceived.size() > 0 && peer.fReceived.find("\\final\\") != std::string::npos; }, nullptr,
            &peer));
        peer.mSend(c.fReply);
        // Without the close the kit would go on waiting for the rest of this reply.
        if (c.fReply == "\\vr\\")
            peer.mClose();
        ASSERT_TRUE(Kit().mUntil([&] { return Kit().mRecord()->operationList == nullptr; }, nullptr, &peer))
            << c.fReply;
        EXPECT_EQ(Kit().fEvents, c.fEvents) << c.fReply;
        EXPECT_EQ(Kit().mRecord()->numSearches, 0);
        // Holds after the fatal cases too: gpiProcess clears the flag once it has disconnected, so
        // the record can take another request.
        EXPECT_FALSE(Kit().mRecord()->fatalError);
    }
}

TEST_F(PresenceSearchBarePeer, FiftyCharactersAreCheckedAndFiftyOneOpenNoLink)
{
    // 38 letters and the 12 characters of @example.org make exactly the longest address that is
    // accepted.
    const std::string fifty = std::string(38, 'a') + "@example.org";
    ASSERT_EQ(fifty.size(), 50u);
    // A check refuses the 51st character, whereas a log-on cuts the address; no operation is
    // created, so no link is opened.
    EXPECT_EQ(Kit().mCheck(fifty + "x"), GP_RESULT_PARAMETER);
    EXPECT_STREQ(Kit().mRecord()->errorString, "Email too long.");
    EXPECT_EQ(Kit().mRecord()->operationList, nullptr);
    EXPECT_EQ(PresenceCheckEmail(&Kit().fConnection, "a@b.c", GP_NON_BLOCKING, nullptr, nullptr), GP_RESULT_PARAMETER);
    EXPECT_STREQ(Kit().mRecord()->errorString, "No callback.");
    ASSERT_EQ(Kit().mCheck(fifty), GP_NO_ERROR);
    ASSERT_TRUE(UntilPeer([&] { return fPeer.fReceived.find("\\final\\") != std::string::npos; }));
    EXPECT_EQ(fPeer.fReceived, "\\valid\\\\email\\" + fifty + "\\final\\");
}

}  // namespace
