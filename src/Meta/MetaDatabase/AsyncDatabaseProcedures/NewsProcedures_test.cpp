/*
 * Tests the database server's news and notify procedures by sending requests through its relay and
 * reading the answers and the stored records. A shared base launches the server, loads the fixture
 * and turns the story ids in an answer back into fixture positions, so expectations are short
 * index lists. Requests that are answered go through Ask; a kill, which answers nothing, is sent
 * and then pumped.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/GetNotifies.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"

#include <gtest/gtest.h>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kAllNews = 0xFFFFFFFFu;

// Not derived from the gtest Test class, so it can be combined with either Test or TestWithParam
// without bringing in a second Test base.
class tNewsServerTest {
protected:
    void Start()
    {
        ASSERT_TRUE(fServer.Launch());
        fIds = fServer.AddFixture();
    }
    // The answer to a request for news, and the fixture's story numbers it holds.
    tGetNewsRequest::tGetNewsResponse GetNews(uint32_t newsID, std::vector<int>* stories = nullptr)
    {
        tGetNewsRequest::tGetNewsResponse answer;
        EXPECT_TRUE(fServer.Ask(62, tGetNewsRequest(fServer.AskerAddress(), 62, nDatabase::tID(newsID)), answer));
        // Stories are appended in the order of the answer as positions in fIds.fNews, so the order
        // can be compared too; a caller that reuses the vector clears it first.
        if (stories != nullptr)
            for (const tNewsStory& story : answer.GetNewsStories())
                for (int i = 0; i < 5; ++i)
                    if (story.GetID() == fIds.fNews[i])
                        stories->push_back(i);
        return answer;
    }
    // Reads through the backend, not by a request, so it adds nothing to the asker's count of
    // answers.
    std::vector<tNewsStory> Stored()
    {
        std::vector<tNewsStory> news;
        fServer.Backend()->GetNews(nDatabase::tID(), news);
        return news;
    }

    tDatabaseServerBench fServer;
    nCampaignTest::tCampaignRecords fIds;
};

// All news under a maximum; the fixture's stories are at 100, 100 (counter 1), 200, 300, 400.
struct tMaximumCase {
    const char* fName;
    const char* fSetting;  // empty: no key
    std::vector<int> fStories;
};

class tAllNewsTest : public tNewsServerTest, public ::testing::TestWithParam<tMaximumCase> {};

TEST_P(tAllNewsTest, AnswersTheNewestFirstUpToTheMaximum)
{
    const tMaximumCase& c = GetParam();
    if (*c.fSetting != '\0')
        fServer.WriteProfile("News.gf",
                             std::string("Name = News/General\r\nMaximumItemsAtOnce = ") + c.fSetting + "\r\n");
    // Start comes after the profile is written, so the server is launched with the setting already
    // in place.
    Start();
    std::vector<int> stories;
    EXPECT_EQ(GetNews(kAllNews, &stories).GetResult(), 0u);
    EXPECT_EQ(stories, c.fStories);
}

// With 3, the stories at 400, 300 and 200 are answered, positions 4, 3, 2. Positions 1 and 0 share
// time 100, where the higher counter counts as newer, so 1 precedes 0. The names become part of
// the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Maxima, tAllNewsTest,
                         ::testing::Values(tMaximumCase{"Three", "3", {4, 3, 2}}, tMaximumCase{"Zero", "0", {}},
                                           tMaximumCase{"Negative", "-1", {}},
                                           tMaximumCase{"EqualTimesByDetail", "5", {4, 3, 2, 1, 0}},
                                           tMaximumCase{"MissingIsTwenty", "", {4, 3, 2, 1, 0}}),
                         [](const ::testing::TestParamInfo<tMaximumCase>& info) { return info.param.fName; });

class tNewsProceduresTest : public tNewsServerTest, public ::testing::Test {
protected:
    void SetUp() override { Start(); }
};

// Id 0 yields the fixture's first story with result 0, whereas an id that matches nothing yields
// result 1 and an empty list.
TEST_F(tNewsProceduresTest, OneStoryIsAnsweredByItsIdAndNewsIdZeroAnswersTheFirst)
{
    std::vector<int> stories;
    EXPECT_EQ(GetNews(fIds.fNews[2].Get(), &stories).GetResult(), 0u);
    EXPECT_EQ(stories, std::vector<int>{2});
    stories.clear();
    EXPECT_EQ(GetNews(0, &stories).GetResult(), 0u);
    EXPECT_EQ(stories, std::vector<int>{0});
    const tGetNewsRequest::tGetNewsResponse missing = GetNews(9999);
    EXPECT_EQ(missing.GetResult(), 1u);
    EXPECT_TRUE(missing.GetNewsStories().empty());
}

// The kill removes what is older than the given time. At 50 nothing is older and all five stay; at
// 200 both stories at 100 go, and the one at exactly 200 is the first of the three left.
TEST_F(tNewsProceduresTest, AKillKeepsAStoryAtItsExactTime)
{
    fServer.Send(63, tKillNewsRequest(tNewsStory::tDetailTime(50, 0)));
    fServer.Pump();
    EXPECT_EQ(Stored().size(), 5u);
    fServer.Send(63, tKillNewsRequest(tNewsStory::tDetailTime(200, 0)));
    fServer.Pump();
    const std::vector<tNewsStory> left = Stored();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].GetID(), fIds.fNews[2]);
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tNewsProceduresTest, AnAddedStoryIsStoredAnsweredAndPublished)
{
    // The fake relay takes this name before the story is sent, so that the event published for it
    // is recorded.
    nServerTest::tFakeRelay& notify = fServer.Bench().Fake(" *~Server~* tNotifyRelayS");
    tNewsStory story("Fresh", 0, 1, 1, 0);
    story.SetTime(500, 0);
    tReportNewsRequest::tReportNewsRequestResponse answer;
    ASSERT_TRUE(fServer.Ask(61, tReportNewsRequest(story, fServer.AskerAddress(), 61), answer));
    EXPECT_EQ(answer.GetResult(), 0u);
    ASSERT_TRUE(answer.GetNewsStory().GetID().IsValid());
    EXPECT_EQ(Stored().size(), 6u);
    fServer.Bench().WaitFor([&] { return notify.Count() == 1; }, "the news added");
    tNotifyEvent event;
    ASSERT_TRUE(nServerTest::ReadRecord(notify.Received()[0].fBytes, event));
    EXPECT_EQ(event.GetCategory(), 3u);
    EXPECT_EQ(event.GetNotifyEvent(), 0u);
    EXPECT_EQ(event.GetExtraID(), answer.GetNewsStory().GetID().Get());
}

// The second registration is answered with result 2; were it stored too, the list would hold four
// entries instead of three.
TEST_F(tNewsProceduresTest, ASubscriptionRegisteredTwiceIsStoredOnce)
{
    const tNotify subscription(kNotifyShips, 1, 42, nSwitch::tUniqueName("Map", "Server"), 5);
    tRegisterForNotify::tRegisterForNotifyResponse first;
    tRegisterForNotify::tRegisterForNotifyResponse second;
    ASSERT_TRUE(fServer.Ask(59, tRegisterForNotify(subscription, fServer.AskerAddress(), 59), first));
    ASSERT_TRUE(fServer.Ask(59, tRegisterForNotify(subscription, fServer.AskerAddress(), 59), second));
    EXPECT_EQ(first.GetResult(), 0u);
    EXPECT_TRUE(first.GetNotify().GetID().IsValid());
    EXPECT_EQ(second.GetResult(), 2u);
    tGetNotifies::tGetNotifiesResponse all;
    ASSERT_TRUE(fServer.Ask(60, tGetNotifies(fServer.AskerAddress(), 60), all));
    EXPECT_EQ(all.GetResult(), 0u);
    EXPECT_EQ(all.GetNotifies().size(), 3u);
}

}  // namespace
}  // namespace nDatabaseServerTest
