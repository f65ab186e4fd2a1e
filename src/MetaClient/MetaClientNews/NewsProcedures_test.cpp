// The news panel's procedures on the bench's switch: its start-up, the news flashes and
// the news server's answers, and who may send them.
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "MetaClient/MetaClientNews/testing/NewsFixture.h"

#include <gtest/gtest.h>

namespace nNewsProceduresTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;

// A failed read only marks the test as failed; the record is still returned, with whatever was
// read into it.
template <class tRecord>
tRecord DecodedNews(const tReceived& received)
{
    tRecord record;
    EXPECT_TRUE(ReadRecord(received.fBytes, record));
    return record;
}

class NewsProceduresTest : public NewsFixture {
protected:
    tFakeRelay& Fake(tAddressMgr::eServer server) { return fBench->Fake(tAddressMgr::NameOf(server).GetBytes()); }
    // The news server answers every request with the stories.
    void Answer(tFakeRelay& news, std::vector<tNewsStory> stories)
    {
        // The stories are captured by value, because the answer is given later, when a request
        // arrives and this call has long returned.
        news.AnswerWith(2, [stories](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tGetNewsRequest::tGetNewsResponse response;
            response.GetNewsStories() = stories;
            response.SetResult(0);
            request.Respond(response);
        });
    }
    // Sends the panel message 3 for the story with this id. Sender 1 stands for a server, 2 and 3
    // for clients. Pumping afterwards lets the panel handle the message before the test goes on.
    void Flash(tMetaClientNewsPanel& panel, uint32_t id, uint8_t sender)
    {
        fBench->InjectRecord(*panel.GetAddress(), 3, tNotifyEvent(3, 0, id), BenchOrigin(sender));
        PumpAll();
    }
};

TEST_F(NewsProceduresTest, StartUpPublishesSubscribesToNewsAndAsksForEveryStory)
{
    // The fakes and the answer are in place before the panel is made, because making it starts the
    // procedures that write to both servers.
    tFakeRelay& notify = Fake(tAddressMgr::kNotify);
    tFakeRelay& news = Fake(tAddressMgr::kNews);
    Answer(news, {Story("first", 0, 3, 1), Story("second", 1, 3, 2)});
    tMetaClientNewsPanel& panel = MakeServedNewsPanel();
    PumpUntil([&] { return panel.GetController()->GetIncomingCount() == 2; }, "the server's stories");

    EXPECT_EQ(panel.GetUniqueName().GetBytes(), "MetaClientNewsPanelalice");
    EXPECT_NE(nSwitch::tSwitch::Instance()->GetObjectDirectory().FindNameInfo(panel.GetUniqueName()), nullptr);
    const std::vector<tReceived> notices = notify.Received();
    // An ASSERT, since the next line reads the first entry.
    ASSERT_EQ(notices.size(), 1u);
    const tNotify subscription = DecodedNews<tRegisterForNotify>(notices[0]).GetNotify();
    EXPECT_EQ(subscription.GetNameToNotify(), panel.GetUniqueName());
    EXPECT_EQ(subscription.GetDataID(), 3u);
    ASSERT_EQ(news.Count(2), 1u) << "one flash for every story";
    const tGetNewsRequest asked = DecodedNews<tGetNewsRequest>(news.Received()[0]);
    EXPECT_EQ(asked.GetNewsID().Get(), tGetNewsRequest::kAllNews);
    EXPECT_EQ(asked.GetReturnMessageID(), 2u);

    // Merged at the next poll of the shown tab, in arrival order.
    EXPECT_TRUE(panel.GetController()->GetStoryTexts().empty());
    panel.Open();
    EXPECT_EQ(panel.GetController()->GetStoryTexts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(panel.RefusedCount(), 0u);
}

TEST_F(NewsProceduresTest, AFlashAsksForItsStoryWhichArrivesOnlyThroughTheAnswer)
{
    tFakeRelay& news = Fake(tAddressMgr::kNews);
    Fake(tAddressMgr::kNotify);
    // The start-up's request for all news is answered with no stories, so the single story that
    // arrives later can only come from the answer to the flash.
    Answer(news, {});
    tMetaClientNewsPanel& panel = MakeServedNewsPanel();
    PumpUntil([&] { return news.Count(2) == 1; }, "the start-up's request");
    Answer(news, {Story("fresh", 2)});
    // The flash carries only the id 42. The panel asks the news server for that id, and the
    // story's text comes with the answer.
    Flash(panel, 42, 1);
    PumpUntil([&] { return panel.GetController()->GetIncomingCount() == 1; }, "the flashed story");
    EXPECT_EQ(DecodedNews<tGetNewsRequest>(news.Received().back()).GetNewsID().Get(), 42u);
    panel.Poll();
    EXPECT_EQ(panel.GetController()->GetStoryTexts(), (std::vector<std::string>{"fresh"}));
}

TEST_F(NewsProceduresTest, AStartUpFromAServerAndAnythingFromAClientAreRefusedAndCounted)
{
    tFakeRelay& news = Fake(tAddressMgr::kNews);
    tFakeRelay& notify = Fake(tAddressMgr::kNotify);
    Answer(news, {});
    tMetaClientNewsPanel& panel = MakeServedNewsPanel();
    PumpUntil([&] { return news.Count(2) == 1; }, "the start-up's request");
    // Noted after the start-up has run, so that a second start-up would show as a higher count.
    const size_t subscriptions = notify.Count();

    // A server may send answers and flashes, but code 0 is one the panel accepts only from its own
    // process.
    fBench->Inject(*panel.GetAddress(), 0, "", BenchOrigin(1));
    tGetNewsRequest::tGetNewsResponse forged;
    forged.GetNewsStories() = {Story("forged", 0)};
    // Each client tries all three codes: an answer, a flash and a start-up.
    for (uint8_t client : {2, 3}) {
        fBench->InjectRecord(*panel.GetAddress(), 2, forged, BenchOrigin(client));
        Flash(panel, 7, client);
        fBench->Inject(*panel.GetAddress(), 0, "", BenchOrigin(client));
    }
    PumpAll();
    // One start-up from the server and three messages from each of two clients make 1 + 2 * 3 = 7.
    EXPECT_EQ(panel.RefusedCount(), 7u);
    EXPECT_EQ(notify.Count(), subscriptions) << "no second start-up";
    EXPECT_EQ(news.Count(2), 1u) << "no client's flash";
    EXPECT_EQ(panel.GetController()->GetIncomingCount(), 0u) << "stories come only through the answer";

    // The answer from a server is taken.
    fBench->InjectRecord(*panel.GetAddress(), 2, forged, BenchOrigin(1));
    PumpUntil([&] { return panel.GetController()->GetIncomingCount() == 1; }, "a server's answer");
}

}  // namespace nNewsProceduresTest
