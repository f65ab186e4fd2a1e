// The notifier agent's messages, read back at a fake notification server.
#include "Meta/Servers/NotifierAgent.h"

#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace nServerTest {
namespace {

using nDatabase::tID;

// One row of the publisher table: the call to make and the three fields its event must carry. The
// name becomes part of the test's name.
struct tPublishCase {
    const char* fName;
    std::function<void(tNotifierAgent&)> fPublish;
    uint32_t fCategory;
    uint8_t fEvent;
    uint32_t fExtraID;
};

class tNotifierPublishTest : public testing::TestWithParam<tPublishCase> {};

// Each row gets its own bench, so a count of exactly one shows that the call sent nothing else.
// That check is an ASSERT because the next lines read index 0.
TEST_P(tNotifierPublishTest, EachPublisherSendsItsEventAsMessageThree)
{
    tServerTestBench bench;
    tFakeRelay& notify = bench.Fake(" *~Server~* tNotifyRelayS");
    tNotifierAgent agent;
    GetParam().fPublish(agent);
    bench.Pump();
    ASSERT_EQ(notify.Count(), 1U);
    EXPECT_EQ(notify.Received()[0].fMessageID, 3U);
    nStoredProcedureArguments::tNotifyEvent event;
    ASSERT_TRUE(ReadRecord(notify.Received()[0].fBytes, event));
    EXPECT_EQ(event.GetCategory(), GetParam().fCategory);
    EXPECT_EQ(event.GetNotifyEvent(), GetParam().fEvent);
    EXPECT_EQ(event.GetExtraID(), GetParam().fExtraID);
}

// The method's name serves both as the row's label and as the call. The ID 42 is passed in and
// expected back as the extra ID, so the macro fits only publishers that take a tID.
#define QV_PUBLISH(method, category, event)                                                                            \
    tPublishCase                                                                                                       \
    {                                                                                                                  \
#method, [](tNotifierAgent & agent) { agent.method(tID(42)); }, category, event, 42                            \
    }

// The last two rows are written out because their methods take no tID: the list change expects
// extra ID 0, and hex (3, 7) expects 3 in the high half and 7 in the low half. GoogleTest accepts
// only letters, digits and underscores in the generated names, which method names satisfy, and the
// names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Publishers, tNotifierPublishTest,
    testing::Values(QV_PUBLISH(NotifyLoggedOn, 0, 0), QV_PUBLISH(NotifyLoggedOff, 0, 1),
                    QV_PUBLISH(NotifyCharacterEvent2, 0, 2), QV_PUBLISH(NotifyCharacterUpdated, 0, 3),
                    QV_PUBLISH(NotifyCharacterMoved, 0, 4), QV_PUBLISH(NotifyCharacterEvent5, 0, 5),
                    QV_PUBLISH(NotifyCharacterEvent6, 0, 6), QV_PUBLISH(NotifyCharacterPrestigeChanged, 0, 7),
                    QV_PUBLISH(NotifyCharacterBidsChanged, 0, 8), QV_PUBLISH(NotifyCharactersCreated, 0, 9),
                    QV_PUBLISH(NotifyCharacterEvent10, 0, 10), QV_PUBLISH(NotifyCharacterEvent11, 0, 11),
                    QV_PUBLISH(NotifyCharacterEvent12, 0, 12), QV_PUBLISH(NotifyCharacterEvent13, 0, 13),
                    QV_PUBLISH(NotifyCharacterEvent14, 0, 14), QV_PUBLISH(NotifyShipChanged, 1, 0),
                    QV_PUBLISH(NotifyShipRemoved, 1, 1), QV_PUBLISH(NotifyNewsAdded, 3, 0),
                    tPublishCase{"NotifyCharacterListChanged",
                                 [](tNotifierAgent& agent) { agent.NotifyCharacterListChanged(); }, 0, 15, 0},
                    tPublishCase{"NotifyHexChanged",
                                 [](tNotifierAgent& agent) { agent.NotifyHexChanged(tCompressedPosition(3, 7)); }, 2, 0,
                                 0x00030007}),
    [](const testing::TestParamInfo<tPublishCase>& info) { return std::string(info.param.fName); });

#undef QV_PUBLISH

class tNotifierAgentTest : public testing::Test {
protected:
    // Reads back what the fake received, in order of arrival, checking on the way that each
    // message is a subscription, number 2, and asks for no answer. Pump the bench first, or
    // messages still under way are missed.
    std::vector<tNotify> Subscriptions()
    {
        std::vector<tNotify> result;
        for (const tReceived& received : fNotify.Received()) {
            EXPECT_EQ(received.fMessageID, 2U);
            nStoredProcedureArguments::tRegisterForNotify request;
            EXPECT_TRUE(ReadRecord(received.fBytes, request));
            EXPECT_FALSE(request.WantsResponse());
            result.push_back(request.GetNotify());
        }
        return result;
    }

    tServerTestBench fBench;
    // Refers to a relay handed out by fBench, which therefore has to be declared before it.
    tFakeRelay& fNotify = fBench.Fake(" *~Server~* tNotifyRelayS");
    nSwitch::tUniqueName fName = nSwitchTest::NameOf("subscriber");
};

TEST_F(tNotifierAgentTest, TheEventBytesAreFixed)
{
    tNotifierAgent().NotifyCharacterBidsChanged(tID(42));
    fBench.Pump();
    ASSERT_EQ(fNotify.Count(), 1U);
    // Four bytes of category 0, one byte of event 8, then 42 as 2A 00 00 00, lowest byte first.
    // The length 9 is given because a string built from the literal alone would end at its first
    // zero byte.
    EXPECT_EQ(fNotify.Received()[0].fBytes, std::string("\x00\x00\x00\x00\x08\x2A\x00\x00\x00", 9));
}

TEST_F(tNotifierAgentTest, SubscriptionsCarryTheirIDOrAny)
{
    tNotifierAgent agent;
    agent.SubscribeCharacterPrestigeChanged(tID(9), fName, 17);
    agent.SubscribeAnyNewsAdded(fName, 61);
    agent.SubscribeHexChanged(tCompressedPosition(3, 7), fName, 5);
    agent.SubscribeAnyCharacterListChanged(fName, 6);
    fBench.Pump();
    // The whole vector is compared, so order counts too. The two any forms carry -1, and the hex
    // carries its packed position.
    EXPECT_EQ(Subscriptions(),
              (std::vector<tNotify>{tNotify(kNotifyCharacters, 7, 9, fName, 17), tNotify(kNotifyNews, 0, -1, fName, 61),
                                    tNotify(kNotifyMapHexes, 0, 0x00030007, fName, 5),
                                    tNotify(kNotifyCharacters, 15, -1, fName, 6)}));
}

TEST_F(tNotifierAgentTest, ListFormsSendOnePerElementInOrderAndNoneWhenEmpty)
{
    tNotifierAgent agent;
    // The element type is spelled out since an empty list offers nothing to deduce it from. The
    // bench is pumped before the count, so a message sent by mistake would have arrived.
    agent.NotifyShipRemovedList(std::vector<tID>{});
    agent.SubscribeShipChangedList(std::vector<tID>{}, fName, 1);
    fBench.Pump();
    EXPECT_EQ(fNotify.Count(), 0U);
    // The IDs are deliberately out of order, so sending them sorted would fail the comparison
    // below.
    agent.NotifyCharactersCreatedList(std::vector<tID>{tID(5), tID(3), tID(8)});
    fBench.Pump();
    std::vector<uint32_t> ids;
    for (const tReceived& received : fNotify.Received()) {
        nStoredProcedureArguments::tNotifyEvent event;
        ASSERT_TRUE(ReadRecord(received.fBytes, event));
        EXPECT_EQ(event.GetNotifyEvent(), 9);
        ids.push_back(event.GetExtraID());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 3, 8}));
}

TEST(tNotifierAgentEarlyTest, AnEventSparkedBeforeTheServerPublishesArrives)
{
    tServerTestBench bench;
    // The agent is a temporary, gone by the end of this line, and no notify relay exists yet. The
    // event has to outlast its sender and wait for the relay created after the pump.
    tNotifierAgent().NotifyNewsAdded(tID(4));
    bench.Pump();
    tFakeRelay& notify = bench.Fake(" *~Server~* tNotifyRelayS");
    bench.WaitFor([&] { return notify.Count() == 1; }, "the held event");
}

}  // namespace
}  // namespace nServerTest
