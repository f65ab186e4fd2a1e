// The clock server on the bench: registrations, announcements by frequency, requested
// turn breaks with their acknowledgements, the timer and who may ask.
#include "Meta/Servers/Time/ClockRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/ToggleTimeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Time/ClockWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Meta/Servers/testing/UnreadableRequests.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace nServerTest {
namespace {

using nStoredProcedureArguments::tRegisterForTurnBreakRequest;
using nSwitch::tOrigin;

// Milliseconds in a turn on the test clock. Tests advance by two less than this and then by 3, so
// 998 ms must bring no turn and 1001 ms must bring one.
constexpr uint32_t kPerTurn = 1000;

// Runs a real clock relay against fake relays for the database, the registrants and the asker.
// SetUp starts a clock with time stop on and a 5000 ms time-out; a test that needs other settings
// or another start turn calls Start again, which replaces the bench and everything on it.
class tClockTest : public testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        Start("TimeStopWhenInTactical = 1\r\nTurnBreakRSVPTimeOut = 5000\r\n");
    }
    // The watchdog goes before the bench, as in Start. The settings instance is process-wide, so
    // it is dropped here to keep this test's profile out of the next one.
    void TearDown() override
    {
        fWatchdog.reset();
        fBench.reset();
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }

    // The settings files, the profile and the database fake must be in place before Launch,
    // because the relay's settings are read just once, when it is constructed. References obtained
    // from Relay() or Registrant() before a repeated Start no longer hold after it.
    void Start(const std::string& clock, const tCurrentTime& start = tCurrentTime(0, 50, 60000, 2163, 0, 0, 0))
    {
        fWatchdog.reset();
        fBench.reset();
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        // The passed text continues the [Clock] section, so its keys are read as "Time/Clock/...".
        // Without a DelayBeforeFirstTurn among them, the first turn is due after kPerTurn.
        fFolder.Write("Profiles/Test/Time.gf",
                      "Name = Time\r\n[Clock]\r\nMilliSecondsPerTurn = " + std::to_string(kPerTurn) + "\r\n" + clock);
        tServerSettings::Instance()->SelectProfile("Test");
        fBench.emplace();
        fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
        fTurns.emplace(*fDatabase, start);
        fAnswers = &fBench->Fake("answers");
        fWatchdog = std::make_unique<tClockWatchdog>();
        fWatchdog->Launch();
        // Tests address their requests to Clock(), so Start returns only once that address is no
        // longer a temporary one.
        fBench->WaitFor([this] { return !Clock()->IsTemporary(); }, "the clock's publication");
    }

    tClockRelayS& Relay() { return *static_cast<tClockRelayS*>(fWatchdog->GetRelay()); }
    tRefPtr<nSwitch::tAddress> Clock() { return tAddressMgr::Instance()->GetClockRelayAddress(); }
    tRefPtr<nSwitch::tAddress> Answers() { return fAnswers->GetAddress(); }

    // A registrant that acknowledges every announcement unless held.
    tFakeRelay& Registrant(const std::string& name, uint32_t frequency, bool acknowledges = true)
    {
        tFakeRelay& registrant = fBench->Fake(name);
        if (acknowledges)
            registrant.OnMessage(1, [](const tReceived& received) {
                // An announcement that does not read gets no acknowledgement, so a requested turn
                // break would then run into its time-out.
                nStoredProcedureArguments::tTurnAnnouncement announcement;
                if (ReadRecord(received.fBytes, announcement))
                    announcement.Acknowledge();
            });
        Register(name, frequency, tOrigin::Server(1));
        return registrant;
    }
    // The origin decides how the relay judges the request: Server(1) is free of the per-client
    // limit. The result goes to the answers fake as message 0x20 unless another address is given,
    // and the request has been pumped through on return.
    void Register(const std::string& name, uint32_t frequency, const tOrigin& origin,
                  tRefPtr<nSwitch::tAddress> answers = {})
    {
        tRegisterForTurnBreakRequest request(answers.IsValid() ? answers : Answers(), 0x20, nSwitchTest::NameOf(name),
                                             frequency);
        fBench->InjectRecord(*Clock(), 2, request, origin);
        fBench->Pump();
    }
    void Cause(uint32_t returnID)
    {
        nStoredProcedureArguments::tCauseTurnBreak request(Answers(), returnID);
        fBench->InjectRecord(*Clock(), 4, request, tOrigin::Server(1));
        fBench->Pump();
    }
    // Counts only messages without data under this ID. Tests compare with exactly 0 or 1, so an
    // early completion fails as well as a repeated one.
    size_t Completions(uint32_t returnID)
    {
        size_t count = 0;
        for (const tReceived& received : fAnswers->Received())
            count += received.fMessageID == returnID && !received.fHasData ? 1 : 0;
        return count;
    }
    // Makes one turn without the timer by asking for the lock directly. The wait ends when the
    // database's turn has moved by one; the last Pump then delivers announcements still under way,
    // so callers can count them.
    void Turn()
    {
        const int32_t before = fTurns->Turn();
        Relay().RequestTurnLock();
        fBench->WaitFor([&] { return fTurns->Turn() == before + 1; }, "the turn");
        fBench->Pump();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    tTestLogFile fLog;
    std::optional<tServerTestBench> fBench;
    // Both fakes come from fBench and are fetched anew by each Start.
    tFakeRelay* fDatabase = nullptr;
    tFakeRelay* fAnswers = nullptr;
    std::optional<tFakeTurns> fTurns;
    std::unique_ptr<tClockWatchdog> fWatchdog;
};

// Ten turns from turn 0 reach turn 10: frequency 1 divides all ten, frequency 5 only turns 5 and
// 10.
TEST_F(tClockTest, FrequenciesChooseTheTurnsAnnounced)
{
    tFakeRelay& every = Registrant("every", 1, false);
    tFakeRelay& fifth = Registrant("fifth", 5, false);
    for (int turn = 1; turn <= 10; ++turn)
        Turn();
    EXPECT_EQ(every.Count(1), 10U);
    EXPECT_EQ(fifth.Count(1), 2U);
    // Turn 0 is divisible by every frequency, so announcing it reaches both registrants: 10 + 1
    // and 2 + 1. No requested turn break is running, so the announcement must not ask for an
    // acknowledgement.
    Relay().SetCurrentTime(tCurrentTime(0, 50, 60000, 2163, 0, 0, 0));
    Relay().AnnounceTurn();
    fBench->Pump();
    EXPECT_EQ(every.Count(1), 11U);
    EXPECT_EQ(fifth.Count(1), 3U);
    nStoredProcedureArguments::tTurnAnnouncement last;
    ASSERT_TRUE(ReadRecord(fifth.Received().back().fBytes, last));
    EXPECT_FALSE(last.WantsAcknowledge());
}

TEST_F(tClockTest, ARequestedTurnBreakCompletesAfterEveryRSVP)
{
    Registrant("a", 1);
    Registrant("b", 1);
    tFakeRelay& held = Registrant("held", 1, false);
    Cause(77);
    fBench->WaitFor([&] { return held.Count(1) == 1; }, "the announcement");
    fBench->Pump();
    // Two of the three acknowledgements are in, which must not be enough.
    EXPECT_EQ(Completions(77), 0U);
    // Sent by hand in place of the held registrant's acknowledgement. Message 5 names no sender,
    // so the relay can only count it against the origin's switch.
    fBench->Inject(*Clock(), 5, "", tOrigin::Local());
    fBench->WaitFor([&] { return Completions(77) == 1; }, "the completion");
    fBench->Pump();
    EXPECT_EQ(Completions(77), 1U);
    EXPECT_EQ(fTurns->Turn(), 1);
    // Answered by the acknowledgements, not by a time-out.
    EXPECT_EQ(fLog.Messages().find("timed out"), std::string::npos) << fLog.Messages();
}

// The break leads to turn 1, which 1000 does not divide. Nothing is announced, no acknowledgement
// is awaited, and completion must not depend on the time-out.
TEST_F(tClockTest, ARequestedTurnBreakWithNoneDueCompletesAtOnce)
{
    Registrant("rare", 1000);
    Cause(78);
    fBench->WaitFor([&] { return Completions(78) == 1; }, "the completion");
    fBench->Pump();
    EXPECT_EQ(fLog.Messages().find("timed out"), std::string::npos) << fLog.Messages();
}

TEST_F(tClockTest, AMissingRSVPEndsTheWaitAtTheTimeOut)
{
    Registrant("a", 1);
    tFakeRelay& held = Registrant("held", 1, false);
    Cause(79);
    fBench->WaitFor([&] { return held.Count(1) == 1; }, "the announcement");
    fBench->Pump();
    EXPECT_EQ(Completions(79), 0U);
    // One millisecond past the 5000 ms time-out that SetUp configures.
    fBench->Clock().Advance(5001);
    fBench->WaitFor([&] { return Completions(79) == 1; }, "the time-out");
    const std::string log = fLog.Messages();
    // One acknowledgement is missing, yet both names appear: the relay keeps a count per switch
    // and cannot tell which registrant there stayed silent.
    EXPECT_NE(log.find("timed out without 1 RSVP; announced there: a, held"), std::string::npos) << log;
}

// The second request is queued behind the first instead of sharing its turn, so the turn goes from
// 0 to 2.
TEST_F(tClockTest, OverlappingRequestsBothCompleteTwoTurnsLater)
{
    Registrant("a", 1);
    Cause(80);
    Cause(81);
    fBench->WaitFor([&] { return Completions(80) == 1 && Completions(81) == 1; }, "both completions");
    EXPECT_EQ(fTurns->Turn(), 2);
}

TEST_F(tClockTest, StopThenRunPutsTheNextTurnOnePeriodAfterTheRun)
{
    fBench->InjectRecord(*Clock(), 3, nStoredProcedureArguments::tToggleTimeRequest(false), tOrigin::Server(1));
    fBench->Pump();
    fBench->Clock().Advance(3 * kPerTurn);
    fBench->Pump();
    // Message 3 at the database is the lock request that opens a turn; three periods pass without
    // one while the clock is stopped.
    EXPECT_EQ(fDatabase->Count(3), 0U);
    fBench->InjectRecord(*Clock(), 3, nStoredProcedureArguments::tToggleTimeRequest(true), tOrigin::Server(1));
    fBench->Pump();
    // The run sets a full new period, so 998 ms later nothing is due; the 3 ms below make it 1001.
    fBench->Clock().Advance(kPerTurn - 2);
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(3), 0U);
    fBench->Clock().Advance(3);
    fBench->WaitFor([&] { return fTurns->Turn() == 1; }, "the timer's turn");
}

TEST_F(tClockTest, WithoutTimeStopToggleChangesNothingAndTheFirstTurnWaitsOnePeriod)
{
    // With no keys given, TimeStopWhenInTactical is 0, so the stop request below must leave the
    // timer running.
    Start("");
    fBench->InjectRecord(*Clock(), 3, nStoredProcedureArguments::tToggleTimeRequest(false), tOrigin::Server(1));
    fBench->Pump();
    fBench->Clock().Advance(kPerTurn - 2);
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(3), 0U);
    fBench->Clock().Advance(3);
    fBench->WaitFor([&] { return fTurns->Turn() == 1; }, "the timer's turn");
}

// Registrations are keyed by name, so the second replaces the first and leaves a count of 1. The
// last answer belongs to the second request, and 0 means stored.
TEST_F(tClockTest, ANameRegisteredTwiceKeepsTheLaterFrequency)
{
    Register("twice", 1, tOrigin::Server(1));
    Register("twice", 5, tOrigin::Server(1));
    ASSERT_EQ(Relay().RegistrationCount(), 1U);
    EXPECT_EQ(Relay().GetRegistrations()[0].fFrequency, 5U);
    tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse answer;
    ASSERT_TRUE(ReadRecord(fAnswers->Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 0U);
}

// From turn 124 the break leads to 125. At 50 turns a year that is 2 years and 25 turns, so base
// year 2163 gives "2165.25" in the log line.
TEST_F(tClockTest, TheLockAnswerStartsTheTurnBreakAndTheUnlockCarriesTheNextTurn)
{
    Start("", tCurrentTime(124, 50, 60000, 2163, 0, 0, 0));
    Turn();
    ASSERT_EQ(fDatabase->Count(4), 1U);
    for (const tReceived& received : fDatabase->Received()) {
        // The message number is compared in the low 16 bits only. Message 4 is the unlock, which
        // must already carry the new turn.
        if ((received.fMessageID & 0xFFFF) != 4)
            continue;
        nStoredProcedureArguments::tTurnRequest unlock;
        ASSERT_TRUE(ReadRecord(received.fBytes, unlock));
        EXPECT_EQ(unlock.GetCampaignInfo().GetCurrentTime().GetTurn(), 125);
    }
    EXPECT_EQ(Relay().GetCurrentTime().GetTurn(), 125);
    const std::string line = "Turn 125 Year 2 Cyclemark 2165.25 (50 Turns/Year 60000 ms/Turn) Server started: ";
    EXPECT_NE(fLog.Messages().find(line + Relay().GetStartedText()), std::string::npos) << fLog.Messages();
    EXPECT_EQ(Relay().GetStartedText().back(), '\n');
}

TEST_F(tClockTest, ClientRequestsOutsideTheRulesAreRefused)
{
    // A client on switch 0, where the bench's fakes are published, so its later registrations pass
    // the rule about the client's own switch.
    const tOrigin mallory = tOrigin::Client(0, "mallory");
    fBench->Fake("mallory relay");
    // Frequency 0, another switch's relay: refused, nothing stored.
    Register("mallory relay", 0, tOrigin::Server(1));
    Register("mallory relay", 1, tOrigin::Client(5, "mallory"),
             tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 1)));
    EXPECT_EQ(Relay().RegistrationCount(), 0U);
    // Servers' requests.
    fBench->InjectRecord(*Clock(), 3, nStoredProcedureArguments::tToggleTimeRequest(false), mallory);
    fBench->InjectRecord(*Clock(), 4, nStoredProcedureArguments::tCauseTurnBreak(Answers(), 82), mallory);
    fBench->Inject(*Clock(), 5, "", mallory);
    fBench->Pump();
    // An accepted turn break request would have sent a lock request. The acknowledgement may come
    // from a client, but none is awaited, so it only leaves a Warning.
    EXPECT_EQ(fDatabase->Count(3), 0U);
    // Eight registrations of relays on the client's switch, the ninth refused.
    for (int i = 0; i < 9; ++i) {
        // Relays 0 to 7 fill the limit of kMaxClientRegistrations, and number 8 is refused.
        fBench->Fake("client relay " + std::to_string(i));
        Register("client relay " + std::to_string(i), 1, mallory);
    }
    EXPECT_EQ(Relay().RegistrationCount(), 8U);
    // Registering a held name again at the limit must not add a ninth entry.
    Register("client relay 0", 3, mallory);
    EXPECT_EQ(Relay().RegistrationCount(), 8U);
    const std::string log = fLog.Messages();
    for (const char* reason : {"a turn frequency of 0", "is not published on the client's switch",
                               "all its registrations", "no acknowledgement is awaited"})
        EXPECT_NE(log.find(reason), std::string::npos) << reason << "\n" << log;
}

// The client-facing ids each take more requests that do not read than a link has places;
// the client's registration is taken after them.
class tClockUnreadableTest : public tClockTest, public testing::WithParamInterface<uint32_t> {};

// The parameter is the message ID that gets the unreadable requests. Refusals are counted after
// that batch, so the final comparison shows that the valid registration added none.
TEST_P(tClockUnreadableTest, EachEndsAndTheClientsValidRequestIsTaken)
{
    const tOrigin mallory = tOrigin::Client(0, "mallory");
    ExpectUnreadableRequestsEnd(*fBench, Relay(), mallory, GetParam(), fLog);
    fBench->Fake("client relay");
    const size_t refused = RefusalsIn(fLog);
    Register("client relay", 1, mallory);
    EXPECT_EQ(Relay().RegistrationCount(), 1U);
    EXPECT_EQ(RefusalsIn(fLog), refused);
}

// IDs 2 and 5 are the ones the relay accepts from clients; the others it handles are for servers
// or itself.
INSTANTIATE_TEST_SUITE_P(ClientFacingIds, tClockUnreadableTest, testing::Values(2, 5));

}  // namespace
}  // namespace nServerTest
