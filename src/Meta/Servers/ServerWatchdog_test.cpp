// Relays, procedures and watchdogs on the real local switch: start-up order, answers
// that overtake their sender, reused procedure IDs, procedure 0, and shutdown.
#include "Meta/Servers/ServerTable.h"
#include "Meta/Servers/testing/ProbeRelay.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Log/LogTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>

namespace nServerTest {
namespace {

using nSwitch::tOrigin;

// Packs the procedure ID into the upper 16 bits and the message code into the lower 16: Message(2,
// 6) is 0x00020006. The tests use procedure 0 for a request that is not addressed to a running
// procedure.
constexpr uint32_t Message(uint16_t procedure, uint16_t code)
{
    return static_cast<uint32_t>(procedure) << 16 | code;
}

// The probe relay writes through a static log pointer, so SetUp aims it at this fixture's fLog and
// TearDown calls Reset while fLog still exists. Objects local to a test body, such as the bench
// and the watchdog, are already gone by then.
class tWatchdogTest : public testing::Test {
protected:
    void SetUp() override { tProbeRelayS::sLog = &fLog; }
    void TearDown() override { tProbeRelayS::Reset(); }

    tRefPtr<nSwitch::tAddress> ProbeAddress()
    {
        return nSwitch::tSwitch::Instance()->FindAddress(nSwitch::ServerName<tProbeRelayS>());
    }
    // Compares whole lines, so looking for "ran 1" does not match an entry "ran 12".
    bool Logged(const std::string& line)
    {
        for (const std::string& entry : fLog.Get())
            if (entry == line)
                return true;
        return false;
    }

    nSwitchTest::tCallLog fLog;
    tTestLogFile fLogFile;
};

// The database question holds the relay's initialisation open, so the request injected meanwhile
// meets a temporary address and has to wait. Once the database has answered, "published 1" must
// come before "ran 1".
TEST_F(tWatchdogTest, ARequestBeforeInitialisationEndsIsAnsweredAfterPublication)
{
    tServerTestBench bench;
    tFakeRelay* database = &bench.Fake("probe db");
    tProbeRelayS::sInitAsksDatabase = true;
    tRelayWatchdog<tProbeRelayS> watchdog("ProbeServer");
    EXPECT_EQ(watchdog.GetUniqueName().GetBytes(), " *~Server~* tProbeRelayS");
    watchdog.Launch();
    tRefPtr<nSwitch::tAddress> early = ProbeAddress();
    EXPECT_TRUE(early->IsTemporary());
    bench.Inject(*early, Message(0, 7), "", tOrigin::Server(3));
    bench.Pump();
    EXPECT_FALSE(Logged("ran 1"));
    ASSERT_EQ(database->Count(), 1U);

    database->AnswerResult(9, 0);
    nSwitch::tRequestWithResponse request;
    // The relay's question has already been recorded by the fake, so the test reads it back and
    // responds to it by hand.
    ASSERT_TRUE(ReadRecord(database->Received()[0].fBytes, request));
    request.Respond(nSwitch::tResponse());
    bench.WaitFor([&] { return Logged("ran 1"); }, "the early request");
    // The reference taken before publication is the one that stops being temporary, so a sender
    // that holds it need not look the address up again.
    EXPECT_FALSE(early->IsTemporary());
    EXPECT_EQ(fLog.Get(), (std::vector<std::string>{"published 1", "ran 1"}));
}

// Forces the race: the hook after the send blocks until the database has responded, so the answer
// is on its way before the sending state has ended. The wait occupies a pool thread, and the
// answer needs another one to run on.
TEST_F(tWatchdogTest, AnAnswerThatOvertakesItsSenderGoesToTheNextState)
{
    tServerTestBench bench(tServerTestBench::kUnlimited);
    tFakeRelay* database = &bench.Fake("probe db");
    std::atomic<bool> answered{false};
    database->AnswerWith(9, [&](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        request.Respond(nSwitch::tResponse());
        answered = true;
    });
    tProbeRelayS::sAfterSend = [&] { nSwitchTest::WaitUntil([&] { return answered.load(); }, "the answer"); };
    tRelayWatchdog<tProbeRelayS> watchdog("ProbeServer");
    watchdog.Launch();
    bench.WaitFor([&] { return Logged("published 1"); }, "publication");
    bench.Inject(*ProbeAddress(), Message(0, 2), "", tOrigin::Local());
    // The start-up procedure frees its ID only after its end hook has published the
    // relay, so the asking procedure may have ID 1 or 2.
    bench.WaitFor([&] { return Logged("answered 1") || Logged("answered 2"); }, "the answer's state");
    const std::string id = Logged("answered 1") ? "1" : "2";
    EXPECT_EQ(fLog.Get(), (std::vector<std::string>{"published 1", "asked " + id, "answered " + id}));
    watchdog.Shutdown();
}

// Procedures 1, 2 and 3 are ended in the order 2, 1, 3, and the next three must get the IDs 2, 1,
// 3. Freed IDs therefore queue first in, first out; handing out the lowest free ID would give 1,
// 2, 3 and fail.
TEST_F(tWatchdogTest, FreedProcedureIDsComeBackInTheOrderTheyEnded)
{
    tServerTestBench bench;
    tRelayWatchdog<tProbeRelayS> watchdog("ProbeServer");
    watchdog.Launch();
    bench.Pump();
    tRefPtr<nSwitch::tAddress> probe = ProbeAddress();
    for (int i = 0; i < 3; ++i)
        bench.Inject(*probe, Message(0, 5), "", tOrigin::Local());
    bench.Pump();
    for (uint16_t id : {2, 1, 3})
        bench.Inject(*probe, Message(id, 6), "", tOrigin::Local());
    bench.Pump();
    // A second log keeps the first three "holding" lines out of the comparison. It is local to the
    // test, so the static pointer goes back to fLog before the end.
    nSwitchTest::tCallLog again;
    tProbeRelayS::sLog = &again;
    for (int i = 0; i < 3; ++i)
        bench.Inject(*probe, Message(0, 5), "", tOrigin::Local());
    bench.Pump();
    EXPECT_EQ(again.Get(), (std::vector<std::string>{"holding 2", "holding 1", "holding 3"}));
    tProbeRelayS::sLog = &fLog;
}

// Message 0 of procedure 0 is the relay's own start message. Sent by a server, a client or the
// local origin, it must neither run a procedure nor publish the relay a second time.
TEST_F(tWatchdogTest, ProcedureZeroFromAnotherSenderRunsNothing)
{
    tServerTestBench bench;
    tRelayWatchdog<tProbeRelayS> watchdog("ProbeServer");
    watchdog.Launch();
    bench.Pump();
    ASSERT_EQ(fLog.Get(), std::vector<std::string>{"published 1"});
    for (const tOrigin& origin : {tOrigin::Server(2), tOrigin::Client(3, "mallory"), tOrigin::Local()})
        bench.Inject(*ProbeAddress(), Message(0, 0), "", origin);
    bench.Pump();
    EXPECT_EQ(fLog.Get(), std::vector<std::string>{"published 1"});
    const std::string log = fLogFile.Messages();
    EXPECT_NE(log.find("only the relay starts itself"), std::string::npos) << log;
    EXPECT_NE(log.find("the relay was not started"), std::string::npos) << log;
}

TEST_F(tWatchdogTest, BeginShutdownWithAQueuedPacketDeletesTheRelayAtTheNextPump)
{
    tServerTestBench bench;
    tRelayWatchdog<tProbeRelayS> watchdog("ProbeServer");
    watchdog.Launch();
    bench.Pump();
    // Left unpumped on purpose: the waiting packet keeps the relay busy, so BeginShutdown can only
    // ask, and the deletion comes with the next Pump.
    bench.Inject(*ProbeAddress(), Message(0, 7), "", tOrigin::Local());
    watchdog.BeginShutdown();
    EXPECT_FALSE(watchdog.IsShutDown());
    EXPECT_EQ(fLogFile.Messages().find("Shutdown complete"), std::string::npos);
    bench.Pump();
    EXPECT_TRUE(watchdog.IsShutDown());
    EXPECT_FALSE(watchdog.IsRunning());
    const std::string log = fLogFile.Messages();
    // The two spaces are right: one ends the log text, the other begins the unique name itself.
    const size_t begun = log.find("Shutting down  *~Server~* tProbeRelayS");
    const size_t complete = log.find("Shutdown complete  *~Server~* tProbeRelayS");
    ASSERT_NE(begun, std::string::npos) << log;
    ASSERT_NE(complete, std::string::npos) << log;
    EXPECT_LT(begun, complete);
}

TEST_F(tWatchdogTest, AnIdleRelayGoesAtOnceAndANeverLaunchedOneWritesNothing)
{
    tServerTestBench bench;
    tRelayWatchdog<tProbeRelayS> idle("ProbeServer");
    tRelayWatchdog<tProbeRelayS> never("NeverServer");
    never.Shutdown();
    EXPECT_TRUE(never.IsShutDown());
    // Checked before the other watchdog is launched, since its shutdown does write to the same log
    // file.
    EXPECT_EQ(fLogFile.Messages(), "");
    idle.Launch();
    bench.Pump();
    // With nothing queued the relay is deleted inside BeginShutdown, so the first Complete in
    // Shutdown succeeds and the wait loop is not reached.
    idle.Shutdown();
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_NE(fLogFile.Messages().find("Shutdown complete"), std::string::npos);
}

// The hook calls Shutdown from inside a message of the very relay it shuts down. Waiting there
// would hold up the job that has to delete the relay, so Shutdown warns and returns, and the
// deletion is done by the time Pump ends.
TEST_F(tWatchdogTest, TheBlockingShutdownOnThePumpingThreadIsReportedAndOnlyRequests)
{
    tServerTestBench bench;
    tRelayWatchdog<tProbeRelayS> watchdog("ProbeServer");
    watchdog.Launch();
    bench.Pump();
    tProbeRelayS::sHook = [&] { watchdog.Shutdown(); };
    bench.Inject(*ProbeAddress(), Message(0, 8), "", tOrigin::Local());
    bench.Pump();
    EXPECT_TRUE(Logged("ran 1"));
    EXPECT_NE(fLogFile.Messages().find("requested on the pumping thread"), std::string::npos);
    EXPECT_TRUE(watchdog.IsShutDown());
}

// A null from MakeHandler leaves Launch without a relay. The watchdog keeps the reason, built from
// the server name and not the unique name, and its destructor then finds nothing to shut down.
TEST_F(tWatchdogTest, ARelayThatCannotBeMadeIsAStartFailure)
{
    class tFailing : public tServerWatchdog {
    public:
        tFailing() : tServerWatchdog("FailingServer", nSwitch::ServerName<tProbeRelayS>()) {}
        nSwitch::tDataHandler* MakeHandler() override { return nullptr; }
    };
    tServerTestBench bench;
    tFailing failing;
    failing.Launch();
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_EQ(failing.GetStartFailure(), "the relay of FailingServer could not be made");
}

}  // namespace
}  // namespace nServerTest
