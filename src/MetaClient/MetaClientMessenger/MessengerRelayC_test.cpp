// The messenger relay on the bench's switch, in the entered panel manager over the
// recording UI: a message's chat line, dialog and news story in that order, the types
// that show nothing, the bounds of the texts, and who may send it a message.
#include "MetaClient/MetaClientMessenger/MessengerRelayC.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/Servers/Messenger/MessengerRelayS.h"
#include "MetaClient/MessageDialog.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientMessenger/AsyncClientMessengerProcedures/AcceptMessage.h"
#include "MetaClient/MetaClientMessenger/MessengerRelayCreator.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMessengerRelayCTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;
using namespace nAsyncClientMessengerProcedures;

constexpr uint32_t kNewsReport = 3;

// The chat lines noted in the recording UI's log, so that their order with the
// dialog's texts shows.
class tNotingServices : public tMapServices {
public:
    explicit tNotingServices(tRecordingClientUI& ui) : fUI(ui) {}
    void AddChatLine(const std::string& text, uint32_t value) override
    {
        // The colour follows the text, so a chat line "*** t ***" in colour 255 is logged as "chat
        // *** t *** 255", the form the tests compare with.
        fUI.fLog.push_back("chat " + text + " " + std::to_string(value));
    }

private:
    tRecordingClientUI& fUI;
};

class MessengerRelayCTest : public MapPanelFixture {
protected:
    // The noting services and the news handler are in place before the panel manager is entered
    // and the relay is made, so nothing shown later can miss the log. The final pump lets the work
    // queued by the relay's creation finish before a test delivers anything.
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        nMetaClient::SetPanelMgrServices(&fNoting);
        fNews = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kNews).GetBytes());
        fNews->OnMessage(kNewsReport, [this](const tReceived&) { fUI.fLog.push_back("news"); });
        EnterAs(4);
        fRelay = dynamic_cast<tMessengerRelayC*>(tMessengerRelayCreator().CreateHandler());
        ASSERT_NE(fRelay, nullptr);
        PumpAll();
    }
    void TearDown() override
    {
        // The relay is deleted here only when RequestDelete answers true. It goes before the base
        // fixture is torn down.
        if (fRelay != nullptr && fRelay->RequestDelete(nullptr))
            delete fRelay;
        tMessageDialogGlobal::ResetInstance();
        MapPanelFixture::TearDown();
    }
    // The sender stands for the packet's origin: 0 and 1 are accepted as servers, while 2 and 3
    // count as clients and are refused.
    void Deliver(const std::string& text, uint32_t type, uint8_t sender = 1)
    {
        fBench->InjectRecord(*fRelay->GetAddress(), kAcceptMessage,
                             tRelayMessageRequest(tMetaMessage(text, nDatabase::tID(1), type)), BenchOrigin(sender));
        PumpAll();
        // The news report sent from the main thread's work.
        PumpAll();
    }
    // The chat lines, the dialog's title "Messenger" (its last text) and the news
    // reports of the UI's log, in order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        // The search is pinned to position 0, so only an entry that begins with "chat " counts.
        // The log's other entries are dropped, which leaves just the order of the three ways of
        // showing.
        for (const std::string& entry : fUI.fLog)
            if (entry.rfind("chat ", 0) == 0 || entry == "news")
                shown.push_back(entry);
            else if (entry == "text ErrorTitle Messenger")
                shown.push_back("dialog");
        return shown;
    }

    tNotingServices fNoting{fUI};
    tFakeRelay* fNews = nullptr;
    tMessengerRelayC* fRelay = nullptr;
};

// Type 7 is 1 + 2 + 4, so one message must take all three ways.
TEST_F(MessengerRelayCTest, TypeSevenGivesTheChatLineTheDialogAndTheNewsStoryInOrder)
{
    // The stem already ends in C and the log-on name is "alice", which together give
    // "MessengerRelayNameCalice". The next check ties the stem to the server's constant, since the
    // two sides must build the same name.
    EXPECT_EQ(fRelay->GetUniqueName().GetBytes(), "MessengerRelayNameCalice");
    EXPECT_STREQ(tMessengerRelayCreator::kName, tMessengerRelayS::kClientRelayName);
    const tTestLogFile log;
    Deliver("t", 7);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"chat *** t *** 255", "dialog", "news"}));
    EXPECT_EQ(fUI.fTexts["ErrorMessage"], "t");
    // Shown on panel 5 with restore: the tab shown before is selected again.
    EXPECT_EQ(tPanelMgr::Instance().GetCurrentTab(), 0);
    EXPECT_TRUE(tTopmostWindowList::Instance().Contains(&tMessageDialogGlobal::Instance()));
    EXPECT_EQ(tMessageDialogGlobal::Instance().GetTitle(), "Messenger");
    // The story is read back from what the news server received, so its fields are checked after
    // the trip over the switch.
    const std::vector<tReportNewsRequest> stories = RecordsOf<tReportNewsRequest>(*fNews, kNewsReport);
    ASSERT_EQ(stories.size(), 1u);
    const tNewsStory& story = stories[0].GetNewsStory();
    EXPECT_EQ(story.GetIdiom().GetText(0), "*** t ***");
    EXPECT_EQ(story.GetPersistence(), 0);
    EXPECT_EQ(story.GetUrgency(), 3);
    EXPECT_EQ(story.GetCategory(), 3);
    EXPECT_NE(log.Messages().find("MetaClient: kAcceptMessage"), std::string::npos);
    // No procedure may stay behind in the relay once its message has been shown.
    EXPECT_EQ(fRelay->ProcedureCount(), 0u);
}

struct tTypeCase {
    uint32_t fType;
    std::vector<std::string> fShown;
};

// Type 5 is 1 + 4 and must skip the dialog. Type 8 and type 0x18, which is 8 + 16, hold none of
// the three known bits and must show nothing.
class MessengerRelayCType : public MessengerRelayCTest, public testing::WithParamInterface<tTypeCase> {};

TEST_P(MessengerRelayCType, EachBitShowsItsOwnWay)
{
    Deliver("hi", GetParam().fType);
    EXPECT_EQ(Shown(), GetParam().fShown);
}

INSTANTIATE_TEST_SUITE_P(Types, MessengerRelayCType,
                         testing::Values(tTypeCase{1, {"chat *** hi *** 255"}}, tTypeCase{2, {"dialog"}},
                                         tTypeCase{4, {"news"}}, tTypeCase{5, {"chat *** hi *** 255", "news"}},
                                         tTypeCase{8, {}}, tTypeCase{0x18, {}}));

TEST_F(MessengerRelayCTest, TypeNoneIsLoggedAndAMeaninglessBitNot)
{
    const tTestLogFile log;
    Deliver("x", 0);
    EXPECT_NE(log.Messages().find(kNoneText), std::string::npos);
    EXPECT_TRUE(Shown().empty());
    // A log of its own for the second delivery keeps the error of type 0 out of the checks on type
    // 8.
    const tTestLogFile second;
    Deliver("x", 8);
    EXPECT_EQ(second.Messages().find(kNoneText), std::string::npos);
    EXPECT_EQ(second.Messages().find("Error"), std::string::npos) << second.Messages();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MessengerRelayCTest, ALongTextIsCutToTheChatLineAndTheDialog)
{
    const std::string text(3000, 'w');
    // Type 3 is 1 + 2, so the same 3000 bytes meet both bounds: the chat line's, which counts the
    // marks, and the dialog's 1024, which applies to the bare text.
    Deliver(text, 3);
    const std::string marked = MarkedText(text);
    EXPECT_LE(marked.size(), tClientChatData::kMaxLineBytes);
    EXPECT_EQ(marked.substr(0, 4), "*** ");
    EXPECT_EQ(marked.substr(marked.size() - 4), " ***");
    EXPECT_EQ(fUI.fTexts["ErrorMessage"].size(), kMaxDialogBytes);
    // A cut never splits a character of several bytes.
    std::string wide;
    for (int i = 0; i < 400; ++i)
        wide += "\xC3\xA9";
    // Each character takes two bytes and the marks take 4 + 4 = 8. What remains after subtracting
    // them must be even, as an odd rest would mean half a character.
    const std::string cut = MarkedText(wide);
    EXPECT_EQ((cut.size() - 8) % 2, 0u);
}

TEST_F(MessengerRelayCTest, AClientsMessageRunsNothingAndAServersRuns)
{
    // Both deliveries carry type 7, so a message that got through would show in every way. The
    // refused count rises by one for each, to 2.
    for (uint8_t forged : {uint8_t{2}, uint8_t{3}})
        Deliver("forged", 7, forged);
    EXPECT_EQ(fRelay->RefusedCount(), 2u);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(fNews->Count(), 0u);
    Deliver("real", 1, 1);
    EXPECT_EQ(fRelay->RefusedCount(), 2u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"chat *** real *** 255"}));
    Deliver("own", 1, 0);
    // The log is not cleared between deliveries, so the size of 2 is the line of "real" plus that
    // of "own".
    EXPECT_EQ(Shown().size(), 2u);
}

}  // namespace nMessengerRelayCTest
