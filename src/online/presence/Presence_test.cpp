#include "online/presence/Presence.h"

#include "common/Timer/HeartbeatTimer.h"
#include "online/presence/testing/PresenceTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nPresenceTest;

// Owns the client under test and lends the heartbeat a stepped clock for the length of one test.
struct PresenceClient : tStandInTest {
    void SetUp() override
    {
        tStandInTest::SetUp();
        auto clock = std::make_unique<tSteppedClock>();
        // The raw pointer stays usable after the move because the heartbeat data owns the clock
        // until TearDown swaps it out.
        fClock = clock.get();
        fRealClock = tHeartbeatData::Instance()->ReplaceClock(std::move(clock));
    }
    void TearDown() override
    {
        fClientObject.reset();
        tHeartbeatData::Instance()->ReplaceClock(std::move(fRealClock));
        tStandInTest::TearDown();
    }
    // Built on first use, so a test can write settings or a script before the client exists. After
    // a reset the next call makes a fresh client, as one object serves one attempt.
    tPresence& Client()
    {
        if (!fClientObject)
            fClientObject = std::make_unique<tPresence>();
        return *fClientObject;
    }
    // Frames of 50 ms until the attempt has finished; false on a hang.
    bool UntilFinished()
    {
        // The limit is measured in real time, since the stepped clock moves on with every frame
        // and says nothing about a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (!Client().IsFinished()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            Frame();
        }
        return true;
    }
    void Frame()
    {
        // The services step before the heartbeat, so that an answer they send can be picked up
        // within the same frame.
        fLoop.mStep(1);
        fClock->fNow += 50;
        tHeartbeatTimer::Heartbeat();
    }

    tSteppedClock* fClock = nullptr;
    std::unique_ptr<tClock> fRealClock;
    std::unique_ptr<tPresence> fClientObject;
};

TEST(PresenceEmailForm, TheLocalTestLooksAtTheFirstAtAndTheFirstDot)
{
    const std::pair<const char*, bool> cases[] = {
        {"@a.com", false}, {"a@b.com", true}, {"a@b.co", false}, {"a.b@c.co", true},
        {"x@.", true},     {"ab", false},     {"a@bcom", false}, {"", false},
    };
    for (const auto& [email, wellFormed] : cases)
        EXPECT_EQ(tPresence::IsEmailWellFormed(email), wellFormed) << email;
}

TEST_F(PresenceClient, EntriesTheClientRefusesNameTheirFaultAndReachNoService)
{
    // One character more than fits: GP_NICK_LEN is 31 with the terminating zero, which leaves 30
    // for the name.
    const std::string nick31(31, 'n');
    // 38 letters and the 12 characters of "@example.org" make 50, the longest address that
    // GP_EMAIL_LEN (51 with the zero) can hold; mail51 is one over.
    const std::string mail50 = std::string(38, 'a') + "@example.org";
    const std::string mail51 = "a" + mail50;
    struct tCase {
        bool fCreate;
        std::string fEmail, fPassword, fNick;
        const char* fText;
    };
    // A log-on has one text for all three lengths, while a creation names the entry at fault. The
    // row with both nickname and password empty fixes the order: the nickname is reported first.
    const std::vector<tCase> cases = {
        {false, "ann@example.org", "secret", nick31, "Email address or password too long.\n"},
        {false, mail51, "secret", "ann", "Email address or password too long.\n"},
        {false, "ann@example.org", std::string(31, 'p'), "ann", "Email address or password too long.\n"},
        {true, "ann@example.org", "secret", nick31, "Nickname is too long.\n"},
        {true, mail51, "secret", "ann", "Email address is too long.\n"},
        {true, "ann@example.org", std::string(31, 'p'), "ann", "Password is too long.\n"},
        {true, "ann@example.org", "", "", "You must enter a nickname.\n"},
        {true, "ann@example.org", "", "ann", "You must enter a password.\n"},
        {true, "@example.org", "secret", "ann", "Email address does not appear to be valid.\n"},
        {true, "", "secret", "ann", "Email address does not appear to be valid.\n"},
    };
    for (const tCase& c : cases) {
        fClientObject.reset();
        if (c.fCreate)
            Client().CreateAccount(c.fEmail, c.fPassword, c.fNick);
        else
            Client().LogOn(c.fEmail, c.fPassword, c.fNick);
        // A few frames give a wrongly started request the chance to show up in the connection
        // count below.
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_TRUE(Client().IsFinished()) << c.fText;
        EXPECT_TRUE(Client().GetErrorFlag()) << c.fText;
        EXPECT_EQ(Client().GetStatusText(), c.fText);
        EXPECT_FALSE(Client().IsLoggedOn());
        EXPECT_EQ(fLoop.mConnectionCount(), 0u) << c.fText;
    }
    // Fifty characters pass the length test and reach the search.
    fClientObject.reset();
    Client().LogOn(mail50, "secret", "ann");
    ASSERT_TRUE(UntilFinished());
    EXPECT_EQ(Client().GetStatusText(), "The email supplied is not valid.\n");
    EXPECT_EQ(fClientObject->GetErrorFlag(), true);
}

// The profile cache is written by the kit's destroy step and not by the log-on, so the file must
// be absent until the client is gone.
TEST_F(PresenceClient, ALogOnEndsLoggedOnAndTheDestructionWritesTheCache)
{
    Client().LogOn("ann@example.org", "secret", "ann");
    ASSERT_TRUE(UntilFinished());
    EXPECT_TRUE(Client().IsLoggedOn());
    EXPECT_FALSE(Client().GetErrorFlag());
    EXPECT_EQ(Client().GetStatusText(), "");
    EXPECT_FALSE(std::filesystem::exists(fFolder / "gp.info"));
    fClientObject.reset();
    EXPECT_TRUE(std::filesystem::exists(fFolder / "gp.info"));
    // The timer went first: frames after the destruction find nothing of it.
    for (int i = 0; i < 3; ++i)
        Frame();
}

// One row for each stage. Bob's address fails the e-mail check, an empty nickname passes that
// check but fails at the connect, and the scripted error comes from the service itself.
TEST_F(PresenceClient, FailuresOfTheCheckTheConnectAndTheServerBecomeTheStatusText)
{
    struct tCase {
        const char* fScript;  // for the presence stand-in, or null
        std::string fEmail, fNick;
        const char* fText;
    };
    const std::vector<tCase> cases = {
        {nullptr, "bob@example.org", "bob", "The email supplied is not valid.\n"},
        {nullptr, "ann@example.org", "", "Invalid email/password combo.\n"},
        {"error 260 fatal", "ann@example.org", "ann", "Scripted error.\n"},
    };
    for (const tCase& c : cases) {
        fClientObject.reset();
        if (c.fScript != nullptr)
            Script(c.fScript);
        Client().LogOn(c.fEmail, "secret", c.fNick);
        ASSERT_TRUE(UntilFinished()) << c.fText;
        EXPECT_EQ(Client().GetStatusText(), c.fText);
        EXPECT_TRUE(Client().GetErrorFlag());
        EXPECT_FALSE(Client().IsLoggedOn());
        if (c.fScript == nullptr) {
            // Refused before the connect: the service saw no log-on.
            EXPECT_EQ(tStandInTest::fPresence.mStats(), "presence logons 0 refused 0") << c.fText;
        }
    }
}

// A creation sends the password in the clear, so by default it may only go to a service on this
// machine. The second half points the settings elsewhere without the permission.
TEST_F(PresenceClient, AnAccountIsCreatedOnlyOnThisMachineUnlessTheSettingsAllowMore)
{
    Client().CreateAccount("new@example.org", "secret", "new");
    ASSERT_TRUE(UntilFinished());
    EXPECT_TRUE(Client().IsAccountCreated());
    EXPECT_FALSE(Client().GetErrorFlag());
    EXPECT_TRUE(fAccounts.mKnowsEmail("new@example.org"));

    fClientObject.reset();
    WritePresenceSettings(fFolder, {"Address = \"192.0.2.1:29900\""});
    Client().CreateAccount("other@example.org", "secret", "other");
    // No frame has run: the refusal has to be complete when CreateAccount returns.
    EXPECT_TRUE(Client().IsFinished());
    EXPECT_EQ(Client().GetStatusText(), "Unable to create account.  Please try again later.\n");
}

// A client whose kit connection failed to start.
class tPresenceWithoutKit : public tPresence {
public:
    // Frees the record and leaves the handle null, the same state that a failed start of the kit
    // gives.
    tPresenceWithoutKit() { PresenceDestroy(&fConnection); }
};

// These entries log on in an earlier test, so the failure can only come from the missing
// connection. The second request also shows that its text replaces the first one.
TEST_F(PresenceClient, WithoutAKitConnectionEveryRequestFailsAtOnce)
{
    tPresenceWithoutKit client;
    client.LogOn("ann@example.org", "secret", "ann");
    EXPECT_EQ(client.GetStatusText(), "Email address is not valid.\n");
    client.CreateAccount("ann@example.org", "secret", "ann");
    EXPECT_EQ(client.GetStatusText(), "Unable to create account.  Please try again later.\n");
    // A heartbeat with no record behind the handle must pass without harm.
    Frame();
    EXPECT_FALSE(client.IsLoggedOn());
}

}  // namespace
