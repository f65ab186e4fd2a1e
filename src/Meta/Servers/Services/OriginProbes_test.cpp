// Who sent it, over the four service servers on one bench: each request a client may
// not make is refused with a Warning and runs nothing; the same from a server passes.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/ToggleTimeRequest.h"
#include "Meta/Servers/Messenger/MessengerWatchdog.h"
#include "Meta/Servers/News/NewsWatchdog.h"
#include "Meta/Servers/Notify/NotifyWatchdog.h"
#include "Meta/Servers/Time/ClockWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/FakeNews.h"
#include "Meta/Servers/testing/ServerBenchTest.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Log/LogTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <functional>
#include <gtest/gtest.h>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nSwitch::tOrigin;

struct tProbe {
    // Becomes the last part of the test's name, so it has to be unique among the probes and made
    // of letters and digits.
    const char* fName;
    tAddressMgr::eServer fServer;
    // The whole 32-bit message ID. The small values used here leave the upper 16 bits, the
    // procedure ID, at zero.
    uint32_t fMessageID;
    // The record's bytes; the other switch's address stands for a client elsewhere.
    std::function<std::string(const tRefPtr<nSwitch::tAddress>& here, const tRefPtr<nSwitch::tAddress>& elsewhere)>
        fBytes;
    // True adds a second half to the test: the same bytes from a server must cause no refusal.
    // False skips that half and so says nothing about what a server may do.
    bool fServerPasses;
};

// The four servers on one bench, with the database and a relay of the client mallory.
class tServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        for (tServerWatchdog* watchdog :
             {static_cast<tServerWatchdog*>(&fClock), static_cast<tServerWatchdog*>(&fNews),
              static_cast<tServerWatchdog*>(&fNotify), static_cast<tServerWatchdog*>(&fMessenger)})
            watchdog->Launch();
        // Launch returns before a server has finished starting. Waiting until none of the four
        // addresses is temporary makes sure that a probe meets a published server and is not held
        // back by its start-up.
        fBench.WaitFor(
            [] {
                for (auto server :
                     {tAddressMgr::kClock, tAddressMgr::kNews, tAddressMgr::kNotify, tAddressMgr::kMessenger})
                    if (tAddressMgr::Instance()->GetAddress(server)->IsTemporary())
                        return false;
                return true;
            },
            "the servers' publication");
    }
    // Stops the servers in the reverse order of their launch, while the bench and the fakes they
    // talk to still exist.
    void TearDown() override
    {
        fMessenger.Shutdown();
        fNotify.Shutdown();
        fNews.Shutdown();
        fClock.Shutdown();
    }

    size_t Refusals() const { return RefusalsIn(fLog); }
    // Messages that reached the fakes: anything a refused request sent would be here.
    size_t Sent() const { return fDatabase.Count() + fRelay.Count() + fMallory.Count(); }

    // The order of these members matters. They are built from top to bottom and destroyed from
    // bottom to top, so the log, the bench and the fakes exist before the watchdogs and outlive
    // them. The fakes are references obtained from fBench, and fTurns needs fDatabase, so neither
    // may move above what it uses.
    tTestLogFile fLog;
    tServerTestBench fBench;
    tFakeRelay& fDatabase = fBench.Fake(" *~Server~* tDataBaseHandler");
    tFakeRelay& fRelay = fBench.Fake("relay");
    tFakeClientRelay& fMallory = fBench.FakeClient("mallory", "ClientRelayName");
    tFakeTurns fTurns{fDatabase, tCurrentTime(0, 50, 60000, 2163, 0, 0, 0)};
    tClockWatchdog fClock;
    tNewsWatchdog fNews;
    tNotifyWatchdog fNotify;
    tMessengerWatchdog fMessenger;
};

// The permitted counterpart of the NewsAnswerElsewhere probe: the client names its own relay as
// the place for the answer. It shows that the server refuses by address and not every news request
// of a client.
TEST_F(tServicesTest, AClientsOwnNewsRequestIsAnsweredAtItsRelay)
{
    const tFakeNews news(fDatabase);
    const size_t refusals = Refusals();
    // The 5 inside the record is the message ID under which the answer comes back, which is why
    // the wait below counts messages 5 at the client's relay.
    fMallory.SendRecord(*tAddressMgr::Instance()->GetNewsRelayAddress(), 2,
                        tGetNewsRequest(fMallory.GetAddress(), 5, nDatabase::tID(9)));
    fBench.WaitFor([&] { return fMallory.Count(5) == 1; }, "the news answer at mallory's relay");
    EXPECT_EQ(fDatabase.Count(62), 1U);
    EXPECT_EQ(Refusals(), refusals) << fLog.Messages();
    const tReceived answer = fMallory.Received().back();
    tGetNewsRequest::tGetNewsResponse response;
    ASSERT_TRUE(ReadRecord(answer.fBytes, response));
    EXPECT_EQ(response.GetResult(), 0U);
}

class tOriginProbeTest : public tServicesTest, public testing::WithParamInterface<tProbe> {
protected:
    // Sends the parameter's record under the given origin. The origin tells the server who is
    // asking, while addresses inside the record are merely what the sender wrote there. Pumping
    // before the return lets the caller compare counts at once.
    void Probe(const tOrigin& origin)
    {
        tRefPtr<nSwitch::tAddress> elsewhere(new nSwitch::tAddress(5, 1));
        const std::string bytes = GetParam().fBytes(fMallory.GetAddress(), elsewhere);
        fBench.Inject(*tAddressMgr::Instance()->GetAddress(GetParam().fServer), GetParam().fMessageID, bytes, origin);
        fBench.Pump();
    }
};

// The client's try must add exactly one refusal and send nothing to a fake. The server's try must
// add none: with 2 refusals at the start, the count is 3 after the client and still 3 after the
// server. Sent is not compared in the second half, because an accepted request may well send
// something.
TEST_P(tOriginProbeTest, AClientIsRefusedAndAServerPasses)
{
    const size_t refusals = Refusals();
    const size_t sent = Sent();
    Probe(fMallory.Origin());
    EXPECT_EQ(Refusals(), refusals + 1) << fLog.Messages();
    EXPECT_EQ(Sent(), sent);
    if (!GetParam().fServerPasses)
        return;
    Probe(tOrigin::Server(1));
    EXPECT_EQ(Refusals(), refusals + 1) << fLog.Messages();
}

// Has the signature of fBytes, so probes without a record can name it directly.
std::string Nothing(const tRefPtr<nSwitch::tAddress>&, const tRefPtr<nSwitch::tAddress>&)
{
    return {};
}

// The rows cover start messages with ID 0, records whose address lies on another switch, and
// orders such as toggling the time or reporting news. ClockCause carries the client's own address,
// so its refusal cannot come from a foreign one. Just ClockToggle and NotifySparkOfAnotherEvent go
// on to the server's half.
INSTANTIATE_TEST_SUITE_P(
    Probes, tOriginProbeTest,
    testing::Values(
        tProbe{"ClockToggle", tAddressMgr::kClock, 3,
               [](auto&, auto&) { return BytesOfRecord(tToggleTimeRequest(true)); }, true},
        tProbe{"ClockCause", tAddressMgr::kClock, 4,
               [](auto& here, auto&) { return BytesOfRecord(tCauseTurnBreak(here, 7)); }, false},
        tProbe{"ClockStart", tAddressMgr::kClock, 0, &Nothing, false},
        tProbe{"ClockRSVPWithNothingPending", tAddressMgr::kClock, 5, &Nothing, false},
        tProbe{"ClockRegistrationElsewhere", tAddressMgr::kClock, 2,
               [](auto&, auto& elsewhere) {
                   // Accepting this would register a receiver that did not ask. Sent counts just
                   // the three fakes and would miss a message to that address, so here the refusal
                   // count is the check that matters.
                   return BytesOfRecord(tRegisterForTurnBreakRequest(elsewhere, 7, nSwitchTest::NameOf("relay"), 1));
               },
               false},
        tProbe{"NotifySparkOfAnotherEvent", tAddressMgr::kNotify, 3,
               [](auto&, auto&) { return BytesOfRecord(tNotifyEvent(0, 2, 7)); }, true},
        tProbe{"NotifySubscriptionElsewhere", tAddressMgr::kNotify, 2,
               [](auto&, auto& elsewhere) {
                   // The subscription also carries its own delivery address, so the server has to
                   // hold that address against the origin before it stores anything.
                   return BytesOfRecord(tRegisterForNotify(
                       tNotify(kNotifyCharacters, 3, -1, nSwitchTest::NameOf("relay"), 9), elsewhere, 7));
               },
               false},
        tProbe{"NotifyStart", tAddressMgr::kNotify, 0, &Nothing, false},
        tProbe{"NewsReport", tAddressMgr::kNews, 3,
               [](auto&, auto&) { return BytesOfRecord(tReportNewsRequest(tNewsStory("forged", 0, 0, 3, 1))); }, false},
        tProbe{"NewsAnswerElsewhere", tAddressMgr::kNews, 2,
               [](auto&, auto& elsewhere) { return BytesOfRecord(tGetNewsRequest(elsewhere, 7, nDatabase::tID(9))); },
               false},
        tProbe{"NewsStart", tAddressMgr::kNews, 0, &Nothing, false},
        tProbe{"MessengerRelay", tAddressMgr::kMessenger, 2,
               [](auto&, auto&) {
                   // This record holds no address at all, so there is no mismatch to find and the
                   // refusal has to rest on who sent it.
                   return BytesOfRecord(tRelayMessageRequest(tMetaMessage("forged", nDatabase::tID(0), 1)));
               },
               false}),
    [](const testing::TestParamInfo<tProbe>& info) { return std::string(info.param.fName); });

}  // namespace
}  // namespace nServerTest
