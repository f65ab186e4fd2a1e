// The notification server on the bench: delivery order, duplicates, the registry's
// growth, unpublished subscribers and clients' events.
#include "Meta/Servers/Notify/NotifyRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/Servers/Notify/NotifyWatchdog.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Meta/Servers/testing/UnreadableRequests.h"
#include "common/Log/LogTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <gtest/gtest.h>

namespace nServerTest {
namespace {

using nStoredProcedureArguments::tNotifyEvent;
using nStoredProcedureArguments::tRegisterForNotify;
using nSwitch::tOrigin;

class tNotifyTest : public testing::Test {
protected:
    void SetUp() override
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fWatchdog.Launch();
        // Requests go to the relay's address, so a test may not start before that address is
        // published.
        fBench.WaitFor([this] { return !Notify()->IsTemporary(); }, "the server's publication");
    }
    void TearDown() override { fWatchdog.Shutdown(); }

    tRefPtr<nSwitch::tAddress> Notify() { return tAddressMgr::Instance()->GetNotifyRelayAddress(); }
    tNotifyCtrlS& Controller() { return static_cast<tNotifyRelayS*>(fWatchdog.GetRelay())->GetController(); }

    // The defaults make it a server's subscription to event 2, which the client rules let through.
    // The answer goes to fAnswers, where Results finds it.
    void Subscribe(int32_t extraID, const std::string& name, uint32_t dataID, uint8_t event = 2,
                   const tOrigin& origin = tOrigin::Server(1))
    {
        tNotify notify(kNotifyCharacters, event, extraID, nSwitchTest::NameOf(name), dataID);
        fBench.InjectRecord(*Notify(), 2, tRegisterForNotify(notify, fAnswers.GetAddress(), 0x44), origin);
        fBench.Pump();
    }
    void Spark(uint32_t category, uint8_t event, uint32_t extraID, const tOrigin& origin = tOrigin::Server(1))
    {
        fBench.InjectRecord(*Notify(), 3, tNotifyEvent(category, event, extraID), origin);
        fBench.Pump();
    }
    // "name dataID" of every delivery, in the order sent.
    void Watch(tFakeRelay& fake, const std::string& name)
    {
        // A delivery arrives under the subscription's data ID as its message code, so an ID
        // missing from this list would not be logged.
        for (uint16_t code : {10, 11, 20, 21, 30})
            fake.OnMessage(
                code, [this, name, code](const tReceived&) { fDeliveries.Add(name + " " + std::to_string(code)); });
    }
    // One result per answered request, in the order of arrival: 0 for stored, 2 for refused.
    std::vector<uint32_t> Results()
    {
        std::vector<uint32_t> results;
        for (const tReceived& received : fAnswers.Received()) {
            tRegisterForNotify::tRegisterForNotifyResponse response;
            EXPECT_TRUE(ReadRecord(received.fBytes, response));
            results.push_back(response.GetResult());
        }
        return results;
    }

    tTestLogFile fLog;
    tServerTestBench fBench;
    // Taken from fBench, so it has to be declared after it.
    tFakeRelay& fAnswers = fBench.Fake("answers");
    tNotifyWatchdog fWatchdog;
    nSwitchTest::tCallLog fDeliveries;
};

// ID 7's list holds a 10 and c 11, the list for any ID holds b 20 and a 21. Spark walks the first
// and then the second, so b 20 comes after c 11 although it was registered earlier. The entry for
// ID 8 is not looked up.
TEST_F(tNotifyTest, AnEventReachesItsIDsSubscribersThenTheAnyOnesInRegistrationOrder)
{
    Watch(fBench.Fake("a"), "a");
    Watch(fBench.Fake("b"), "b");
    Watch(fBench.Fake("c"), "c");
    Subscribe(7, "a", 10);
    Subscribe(-1, "b", 20);
    Subscribe(7, "c", 11);
    Subscribe(-1, "a", 21);
    Subscribe(8, "b", 30);
    Spark(0, 2, 7);
    EXPECT_EQ(fDeliveries.Get(), (std::vector<std::string>{"a 10", "c 11", "b 20", "a 21"}));
}

// The data ID is part of a subscription's identity: the second request equals the first and gets
// 2, while the third differs only in its data ID and is stored, so the one event is delivered
// under both 10 and 11.
TEST_F(tNotifyTest, ADuplicateIsRefusedAndAnotherDataIDKept)
{
    tFakeRelay& a = fBench.Fake("a");
    Subscribe(7, "a", 10);
    Subscribe(7, "a", 10);
    Subscribe(7, "a", 11);
    EXPECT_EQ(Results(), (std::vector<uint32_t>{0, 2, 0}));
    Spark(0, 2, 7);
    EXPECT_EQ(a.Count(10), 1U);
    EXPECT_EQ(a.Count(11), 1U);
}

// A subscription to event 12 of category 0 makes 1 category with 13 event slots. Event 11 then
// meets an empty slot, category 1 lies past the end, and 0xFFFFFFFF is the value for any ID, which
// Spark drops with a report. ID 3 has no list of its own and is served from the one for any ID.
TEST_F(tNotifyTest, TheRegistryGrowsOnDemandAndUnknownEventsSendNothing)
{
    tFakeRelay& a = fBench.Fake("a");
    Subscribe(-1, "a", 10, 12);
    EXPECT_EQ(Controller().CategoryCount(), 1U);
    EXPECT_EQ(Controller().EventCount(0), 13U);
    Spark(0, 11, 3);
    Spark(1, 12, 3);
    Spark(0, 12, 0xFFFFFFFF);
    EXPECT_EQ(a.Count(), 0U);
    EXPECT_NE(fLog.Messages().find("extraID != kNotifyAnyExtraID failed the validate"), std::string::npos);
    Spark(0, 12, 3);
    EXPECT_EQ(a.Count(10), 1U);
}

// The values lie just below the range, just above it and at the largest int32_t. Register turns
// them away before GetRecords runs, so the category count stays 0, yet each request is still
// answered with 2.
TEST_F(tNotifyTest, ASubscriptionOfAnUnknownCategoryIsRefusedAndGrowsNothing)
{
    fBench.Fake("a");
    for (const int32_t category : {-1, 4, 0x7FFFFFFF}) {
        tNotify notify(static_cast<eNotifyCategory>(category), 2, 7, nSwitchTest::NameOf("a"), 10);
        fBench.InjectRecord(*Notify(), 2, tRegisterForNotify(notify, fAnswers.GetAddress(), 0x44), tOrigin::Server(1));
        fBench.Pump();
    }
    EXPECT_EQ(Results(), (std::vector<uint32_t>{2, 2, 2}));
    EXPECT_EQ(Controller().CategoryCount(), 0U);
    EXPECT_NE(fLog.Messages().find("the category 2147483647 is unknown"), std::string::npos);
}

// The subscription is stored while no relay has the name. The first event is not held back for it,
// so the count is still 0 after the relay appears; the second reaches it with no new subscription.
TEST_F(tNotifyTest, AnUnpublishedSubscriberIsSkippedAndKept)
{
    Subscribe(7, "late", 10);
    Spark(0, 2, 7);
    tFakeRelay& late = fBench.Fake("late");
    fBench.Pump();
    EXPECT_EQ(late.Count(), 0U);
    Spark(0, 2, 7);
    EXPECT_EQ(late.Count(10), 1U);
}

// The subscriber is on switch 0. Event 13 from client 5 passes ClientMaySpark but is stopped by
// the switch comparison in Spark; event 2 is refused before it gets there; event 13 from client 0
// is delivered.
TEST_F(tNotifyTest, AClientsEventReachesOnlySubscribersOnItsSwitch)
{
    tFakeRelay& a = fBench.Fake("a");
    Subscribe(8, "a", 10, 13);
    Spark(0, 13, 8, tOrigin::Client(5, "mallory"));
    EXPECT_EQ(a.Count(), 0U);
    Spark(0, 2, 8, tOrigin::Client(0, "alice"));
    EXPECT_EQ(a.Count(), 0U);
    Spark(0, 13, 8, tOrigin::Client(0, "alice"));
    EXPECT_EQ(a.Count(10), 1U);
}

TEST_F(tNotifyTest, ClientSubscriptionsNameRelaysOnTheirSwitchAndAreCapped)
{
    fBench.Fake("other");
    // The answer address is on the client's own switch 5, so that check passes and the refusal
    // comes from the subscriber's address. The answer does not go to fAnswers and so is not among
    // the results counted below.
    tRefPtr<nSwitch::tAddress> elsewhere(new nSwitch::tAddress(5, 1));
    tNotify notify(kNotifyCharacters, 3, -1, nSwitchTest::NameOf("other"), 10);
    fBench.InjectRecord(*Notify(), 2, tRegisterForNotify(notify, elsewhere, 0x44), tOrigin::Client(5, "mallory"));
    fBench.Pump();
    EXPECT_EQ(Controller().CategoryCount(), 0U);
    fBench.Fake("mine");
    // Runs 257 times, for i from 0 to 256. Each data ID differs, so no request is a duplicate: the
    // one at index 255 is the last accepted and the one at index 256 meets the cap.
    for (uint32_t i = 0; i <= tNotifyCtrlS::kMaxClientSubscriptions; ++i)
        Subscribe(-1, "mine", 100 + i, 3, tOrigin::Client(0, "alice"));
    const std::vector<uint32_t> results = Results();
    ASSERT_EQ(results.size(), tNotifyCtrlS::kMaxClientSubscriptions + 1);
    EXPECT_EQ(results.back(), 2U);
    EXPECT_EQ(results[tNotifyCtrlS::kMaxClientSubscriptions - 1], 0U);
    const std::string log = fLog.Messages();
    EXPECT_NE(log.find("is not published on the client's switch"), std::string::npos) << log;
    EXPECT_NE(log.find("all its subscriptions"), std::string::npos) << log;
}

// The client-facing ids (a subscription, an event) each take more requests that do not
// read than a link has places; the client's subscription is answered after them.
class tNotifyUnreadableTest : public tNotifyTest, public testing::WithParamInterface<uint32_t> {};

// The final subscription can be stored only if the requests before it no longer hold alice's
// places. The single 0 also shows that none of them was answered through fAnswers.
TEST_P(tNotifyUnreadableTest, EachEndsAndTheClientsValidRequestIsAnswered)
{
    const tOrigin alice = tOrigin::Client(0, "alice");
    ExpectUnreadableRequestsEnd(fBench, *static_cast<tRelay*>(fWatchdog.GetRelay()), alice, GetParam(), fLog);
    fBench.Fake("mine");
    Subscribe(-1, "mine", 100, 3, alice);
    EXPECT_EQ(Results(), std::vector<uint32_t>{0});
}

// These are the codes the relay adds as client-facing; code 0 is refused for a client before a
// procedure is made.
INSTANTIATE_TEST_SUITE_P(ClientFacingIds, tNotifyUnreadableTest, testing::Values(2, 3));

}  // namespace
}  // namespace nServerTest
