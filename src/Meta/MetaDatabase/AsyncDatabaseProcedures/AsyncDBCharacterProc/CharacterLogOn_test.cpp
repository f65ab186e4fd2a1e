// Log-on and log-off of characters on the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "common/Timer/DateAndTime.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using nStoredProcedureArguments::tCharacterRequest;
using tCharacterResponse = tCharacterRequest::tCharacterResponse;

// The two procedure numbers match the template arguments of tLogOnCharacter and tLogOffCharacter;
// the third constant is counted in what the fake relay receives.
constexpr uint32_t kLogOn = 15;
constexpr uint32_t kLogOff = 16;
constexpr uint16_t kNotifyEvent = 3;

// GoogleTest builds a new fixture for each test, so the server, its characters and the fake relay
// start fresh and a changed count does not reach the next test.
class tLogOnTest : public testing::Test {
protected:
    tCharacterRequest Request(const std::string& logOn, const std::string& address = "10.1.2.3")
    {
        return tCharacterRequest(fServer.AskerAddress(), 5, logOn, "", "", address);
    }
    // Sets both numbers in one change of the campaign, so a test states exactly how far it is from
    // its maximum.
    void SetLoggedOnCount(int32_t current, int32_t maximum)
    {
        fServer.ChangeCampaign([&](tCampaignInfo& campaign) {
            campaign.SetPlayersLoggedOnCurrent(current);
            campaign.SetPlayersLoggedOnMax(maximum);
        });
    }
    int32_t LoggedOnCount() { return fServer.Campaign().GetPlayersLoggedOnCurrent(); }
    // Logged off, in a mission and marked to play.
    nDatabase::tID AddAway(tCharacterServerBench& server)
    {
        // Every value set here is one that a log-on must change: the old time 1000, the mission
        // and the must-play mark. LogsOnOnceAndCountsOnce checks each of them afterwards.
        return server.Add("Gus", false, 0, [](tServCharacter& character) {
            character.SetLoggedOn(false);
            character.SetLastLoggedOn(1000);
            character.SetInMission();
            character.SetFlags(character.GetFlags() | tServCharacter::kMustPlay);
        });
    }

    tCharacterServerBench fServer;
    // Must stay below fServer, since members are initialised in the order of declaration and this
    // reference comes out of the bench.
    nServerTest::tFakeRelay& fNotify = fServer.Bench().Fake(" *~Server~* tNotifyRelayS");
};

// The name has no character and would answer 8 by itself, so the 3 shows that the count is tested
// first. A count equal to the maximum, 2 of 2, is full already.
TEST_F(tLogOnTest, AtTheMaximumAnswersThreeBeforeTheNameIsLookedAt)
{
    ASSERT_TRUE(fServer.Launched());
    SetLoggedOnCount(2, 2);
    EXPECT_EQ(fServer.Answer<tCharacterResponse>(kLogOn, Request("nobody")).GetResult(), 3u);
    EXPECT_EQ(LoggedOnCount(), 2);
}

TEST_F(tLogOnTest, LogsOnOnceAndCountsOnce)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID gus = AddAway(fServer);
    SetLoggedOnCount(1, 10);
    // Taken before the request, and compared with "at least" below, so that a log-on within the
    // same second passes.
    const uint32_t before = uint32_t(tDateAndTime().GetTime());

    const auto answer = fServer.Answer<tCharacterResponse>(kLogOn, Request("Gus"));
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetCharacter().GetID(), gus);
    EXPECT_EQ(answer.GetCharacter().GetIPAddress(), "10.1.2.3");
    // Read back from the server, because a correct answer alone would not show that the change was
    // stored.
    const tServCharacter stored = fServer.Character(gus);
    EXPECT_TRUE(stored.IsLoggedOn());
    EXPECT_EQ(stored.GetIPAddress(), "10.1.2.3");
    EXPECT_GE(stored.GetLastLoggedOn(), before);
    EXPECT_TRUE(stored.IsAvailable());
    EXPECT_FALSE(stored.IsInMission());
    EXPECT_FALSE(stored.IsHostingMission());
    EXPECT_FALSE(stored.IsMustPlay());
    EXPECT_EQ(LoggedOnCount(), 2);
    // The event goes to the relay and not to the asker, so having the answer does not mean that it
    // has arrived. The wait also ensures that back() below has an element.
    fServer.Bench().WaitFor([&] { return fNotify.Count(kNotifyEvent) == 1; }, "the character event");
    nStoredProcedureArguments::tNotifyEvent event;
    ASSERT_TRUE(nServerTest::ReadRecord(fNotify.Received().back().fBytes, event));
    EXPECT_EQ(event.GetCategory(), 0u);
    EXPECT_EQ(event.GetNotifyEvent(), 2u);
    EXPECT_EQ(event.GetExtraID(), gus.Get());

    // A second log-on answers 10 and must leave no trace: the count stays at 2 and the relay still
    // has one event.
    EXPECT_EQ(fServer.Answer<tCharacterResponse>(kLogOn, Request("Gus")).GetResult(), 10u);
    EXPECT_EQ(LoggedOnCount(), 2);
    EXPECT_EQ(fNotify.Count(kNotifyEvent), 1u);
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST(tConcurrentLogOnTest, TwoLogOnsOfOneAccountAtOnceCountOnce)
{
    tCharacterServerBench server(nServerTest::tServerTestBench::kUnlimited);
    ASSERT_TRUE(server.Launched());
    const nDatabase::tID gus = server.Add("Gus", false, 0, [](tServCharacter& c) { c.SetLoggedOn(false); });
    server.ChangeCampaign([](tCampaignInfo& campaign) {
        campaign.SetPlayersLoggedOnCurrent(0);
        campaign.SetPlayersLoggedOnMax(10);
    });
    // Both requests go out before any answer is awaited, which lets them overlap in the server;
    // Answer() would run them one after the other.
    for (int i = 0; i < 2; ++i)
        server.Send(kLogOn, tCharacterRequest(server.AskerAddress(), 5, "Gus", "", "", "10.0.0.1"));
    server.WaitForAnswers(2);
    std::vector<uint32_t> results;
    for (const tReceived& received : server.Asker().Received()) {
        tCharacterResponse answer;
        ASSERT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
        results.push_back(answer.GetResult());
    }
    // Either request may win, so the results are sorted before they are compared. A count of 2
    // below would mean that both had passed the logged-on test.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 10}));
    EXPECT_EQ(server.Campaign().GetPlayersLoggedOnCurrent(), 1);
    EXPECT_TRUE(server.Character(gus).IsLoggedOn());
    EXPECT_TRUE(server.NothingHeld());
}

// Covers both refusals: Bob exists but is not logged on (9), and "nobody" has no character (8).
// Neither lowers the count of 3, and the answer 9 carries no valid character ID.
TEST_F(tLogOnTest, LogOffOfACharacterNotLoggedOnAnswersNine)
{
    ASSERT_TRUE(fServer.Launched());
    SetLoggedOnCount(3, 10);
    const auto answer = fServer.Answer<tCharacterResponse>(kLogOff, Request("Bob"));
    EXPECT_EQ(answer.GetResult(), 9u);
    EXPECT_FALSE(answer.GetCharacter().GetID().IsValid());
    EXPECT_EQ(fServer.Answer<tCharacterResponse>(kLogOff, Request("nobody")).GetResult(), 8u);
    EXPECT_EQ(LoggedOnCount(), 3);
}

// Ann is logged on while the campaign counts 0. The log-off must still succeed, and the signed
// count must stop at 0 and not become -1.
TEST_F(tLogOnTest, LogOffAtCountZeroKeepsZero)
{
    ASSERT_TRUE(fServer.Launched());
    SetLoggedOnCount(0, 10);
    const auto answer = fServer.Answer<tCharacterResponse>(kLogOff, Request("Ann"));
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetCharacter().GetID(), fServer.Ids().fOnLine);
    EXPECT_FALSE(fServer.Character(fServer.Ids().fOnLine).IsLoggedOn());
    EXPECT_EQ(LoggedOnCount(), 0);
    EXPECT_TRUE(fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
