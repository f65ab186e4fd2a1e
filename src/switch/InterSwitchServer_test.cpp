/*
 * Runs link admission against a real central switch, with a listener that has no transport.
 * Central sets up the switch with an admission the test chose, Accepted hands over a link as a
 * transport would, and the tests then look at the link, the waiting list, the directory and the
 * log. Time moves only through the test clock, so the ten-second limit is reached without waiting.
 */
#include "switch/InterSwitchServer.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/Switch.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "switch/testing/LinkTestSupport.h"
#include "switch/testing/NodeTestSupport.h"
#include "switch/testing/SwitchFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nSwitch;
using nSwitchTest::tMemoryLink;

// A listener without a transport: the test hands it the accepted links.
class tMemoryServer : public tInterSwitchServer {
public:
    using tInterSwitchServer::tInterSwitchServer;
    bool IsListening() const override { return fListening; }
    void Close() override
    {
        fListening = false;
        fClosed = true;
        // The base leaves Close to the derived listener, which has to call this itself; without it
        // a shutdown would leave the waiting links open.
        ClosePending();
    }
    bool IsClosed() const override { return fClosed; }
    bool Listen() override
    {
        fListening = true;
        return true;
    }

private:
    bool fListening = false;
    bool fClosed = false;
};

class InterSwitchServerTest : public nSwitchTest::tSwitchFixture {
protected:
    tRefPtr<tMemoryServer> Central(tLinkAdmission* admission)
    {
        // The tRefPtr takes over the raw pointer, so callers pass a new admission and never delete
        // it.
        tRefPtr<tMemoryServer> server(new tMemoryServer(tRefPtr<tLinkAdmission>(admission)));
        tSwitch::SetupCentral(tRefPtr<tInterSwitchServer>(server.Get()), 60);
        return server;
    }
    tRefPtr<tMemoryLink> Accepted(tMemoryServer& server)
    {
        tRefPtr<tMemoryLink> link(new tMemoryLink);
        // The reference count lives in the object, so a second tRefPtr made from the raw pointer
        // shares the link with the first.
        server.AddPendingConnection(tRefPtr<tInterSwitchConnection>(link.Get()));
        return link;
    }

    nSwitchTest::tHeartbeatClock fClock;
};

struct tDecisionCase {
    const char* fName;
    tAdmissionDecision fDecision;
    bool fEntered;
    // Read only when fEntered is true; the refused row leaves it at its default.
    tOrigin fOrigin;
};

class InterSwitchServerDecisionTest : public InterSwitchServerTest,
                                      public testing::WithParamInterface<tDecisionCase> {};

TEST_P(InterSwitchServerDecisionTest, EntersTheLinkWithTheDecidedOrigin)
{
    const tDecisionCase& which = GetParam();
    tTestLogFile log;
    tRefPtr<tMemoryServer> server = Central(new nSwitchTest::tFixedAdmission(which.fDecision));
    EXPECT_TRUE(server->IsListening());
    tRefPtr<tMemoryLink> link = Accepted(*server);
    // The fixed admission answers at once, so the link is off the waiting list by the time
    // Accepted returns.
    EXPECT_EQ(server->PendingCount(), 0u);
    EXPECT_EQ(link->IsClosed(), !which.fEntered);
    tSwitchDirectory& directory = tSwitch::Instance()->GetSwitchDirectory();
    // The first link admitted becomes switch 1. After a refusal the lookup must give null.
    EXPECT_EQ(directory.GetConnection(1).Get(), which.fEntered ? link.Get() : nullptr);
    if (which.fEntered) {
        EXPECT_EQ(link->GetOrigin(), which.fOrigin);
        EXPECT_NE(log.Messages().find("Connection assigned to switch ID: 1"), std::string::npos);
    } else {
        EXPECT_NE(log.Messages().find("Link from 127.0.0.1 refused: not ours"), std::string::npos) << log.Messages();
    }
}

// The decision carries just the kind and the account. The 1 in the expected origins is the switch
// ID the directory assigned.
INSTANTIATE_TEST_SUITE_P(Decisions, InterSwitchServerDecisionTest,
                         testing::Values(tDecisionCase{"Refused", tAdmissionDecision::Refuse("not ours"), false, {}},
                                         tDecisionCase{"Server", tAdmissionDecision::Server(), true,
                                                       tOrigin::Server(1)},
                                         tDecisionCase{"Client", tAdmissionDecision::Client("mallory"), true,
                                                       tOrigin::Client(1, "mallory")}),
                         [](const testing::TestParamInfo<tDecisionCase>& info) { return info.param.fName; });

TEST_F(InterSwitchServerTest, AtMost64WaitAndEachAtMostTenSeconds)
{
    // Kept as a raw pointer to reach the stored answers. The server holds the reference, so it
    // stays valid as long as the server keeps its admission.
    auto* held = new nSwitchTest::tHeldAdmission;
    tRefPtr<tMemoryServer> server = Central(held);
    std::vector<tRefPtr<tMemoryLink>> links;
    // The <= makes 65 links, one more than the list takes. The last is closed on arrival and the
    // 64 before it stay.
    for (size_t i = 0; i <= tInterSwitchServer::kMaxWaiting; ++i)
        links.push_back(Accepted(*server));
    EXPECT_EQ(server->PendingCount(), tInterSwitchServer::kMaxWaiting);
    EXPECT_TRUE(links.back()->IsClosed());
    EXPECT_FALSE(links.front()->IsClosed());
    // One decided in time; the rest run out.
    held->fWaiting[0](tAdmissionDecision::Server());
    // 9,999 ms, one short of the limit: the 63 undecided links must still be waiting.
    fClock.Advance(tInterSwitchServer::kAdmissionTimeoutMs - 1);
    EXPECT_EQ(server->PendingCount(), tInterSwitchServer::kMaxWaiting - 1);
    // 251 ms more make 10,250 in total, past the limit by one whole check period, so a sweep has
    // to fall due after the links ran out.
    fClock.Advance(tInterSwitchServer::kCheckPeriodMs + 1);
    EXPECT_EQ(server->PendingCount(), 0u);
    EXPECT_TRUE(links[1]->IsClosed());
    EXPECT_FALSE(links[0]->IsClosed());
    // A late decision changes nothing.
    held->fWaiting[1](tAdmissionDecision::Server());
    // links[0] is counted in the 2. Had the late answer entered links[1] as well, the count would
    // be 3.
    EXPECT_EQ(tSwitch::Instance()->GetSwitchDirectory().ConnectionCount(), 2u);
}

TEST_F(InterSwitchServerTest, ShutdownClosesTheListenerAndTheWaitingLinks)
{
    // The held admission gives no answer by itself, so the link is still on the waiting list when
    // the shutdown begins.
    tRefPtr<tMemoryServer> server = Central(new nSwitchTest::tHeldAdmission);
    tRefPtr<tMemoryLink> waiting = Accepted(*server);
    // Has to reach the listener's Close, which in turn closes the waiting link through
    // ClosePending.
    tSwitch::BeginShutdown();
    EXPECT_TRUE(server->IsClosed());
    EXPECT_TRUE(waiting->IsClosed());
}

}  // namespace
