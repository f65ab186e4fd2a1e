// The news server and sender on the bench with a fake clock and database.
#include "Meta/Servers/News/NewsRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/News/NewsWatchdog.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Meta/Servers/testing/UnreadableRequests.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "common/Timer/DateAndTime.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nSwitch::tOrigin;

// Makes a temporary folder the current directory, because the settings are found by relative path:
// ServerSettings.gf points to Profiles, and profile "Test" selects Profiles/Test/News.gf. The
// frequency of 2 differs from the relay's fallback of 1, so a test can tell that the file was
// read.
class tNewsFolder {
public:
    tNewsFolder() : fOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Test/News.gf",
                      "Name = News\r\n[General]\r\nTurnFrequency = 2\r\n"
                      "[Channel/Color/Empire/Med]\r\nRed = 1.0\r\nGreen = 0.5\r\nBlue = 0.0\r\n");
        tServerSettings::Instance()->SelectProfile("Test");
    }
    ~tNewsFolder()
    {
        // The old directory is restored in the destructor's body, before the members go, so
        // fFolder is no longer the current directory when it is destroyed. Resetting the settings
        // keeps this profile out of later tests.
        std::filesystem::current_path(fOld);
        tServerSettings::ResetInstance();
    }

private:
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOld;
};

// Runs the real news server, through its watchdog, between a fake clock and a fake database. Each
// test starts with the registration sent but unanswered, so a test that needs a published server
// calls AnswerTheClock() first.
class tNewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        // The fake database returns the reported story with result 0, which lets a test recognise
        // a story by its answer.
        fDatabase.AnswerWith(61, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tReportNewsRequest request;
            ASSERT_TRUE(ReadRecord(received.fBytes, request));
            tReportNewsRequest::tReportNewsRequestResponse response(request.GetNewsStory());
            response.SetResult(0);
            request.Respond(response);
        });
        // ID 9 gets result 0 and any other ID gets 3, so answers to different queries differ in
        // their bytes. Those bytes are kept to compare with what the asker receives.
        fDatabase.AnswerWith(62, [this](const nSwitch::tRequestWithResponse&, const tReceived& received) {
            tGetNewsRequest request;
            ASSERT_TRUE(ReadRecord(received.fBytes, request));
            tGetNewsRequest::tGetNewsResponse response;
            response.SetResult(request.GetNewsID().Get() == 9 ? 0 : 3);
            response.GetNewsStories().push_back(tNewsStory("story", 1, 3, 3, 0x123456));
            fDatabaseAnswers.push_back(BytesOfRecord(response));
            request.Respond(response);
        });
        fWatchdog.Launch();
        fBench.Pump();
    }
    void TearDown() override { fWatchdog.Shutdown(); }

    // Completes the start-up by answering the one registration, then waits until the news address
    // stops being temporary. The count is checked first because the registration is read from
    // index 0.
    void AnswerTheClock()
    {
        ASSERT_EQ(fClock.Count(2), 1U);
        tRegisterForTurnBreakRequest request;
        ASSERT_TRUE(ReadRecord(fClock.Received()[0].fBytes, request));
        request.Respond(tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse());
        fBench.WaitFor([this] { return !News()->IsTemporary(); }, "the news server's publication");
    }
    tRefPtr<nSwitch::tAddress> News() { return tAddressMgr::Instance()->GetNewsRelayAddress(); }
    // The index counts stories only, not everything the database received; message IDs are
    // compared by their low 16 bits. With too few stories the && stops before the vector is read
    // out of range, the expectation fails and a default request's story is returned.
    tNewsStory StoryAtDatabase(size_t index = 0)
    {
        std::vector<tReceived> added;
        for (const tReceived& received : fDatabase.Received())
            if ((received.fMessageID & 0xFFFF) == 61)
                added.push_back(received);
        tReportNewsRequest request;
        EXPECT_TRUE(index < added.size() && ReadRecord(added[index].fBytes, request));
        return request.GetNewsStory();
    }

    // Declaration order matters: the settings must exist before the bench and server are built,
    // and the bench before the fakes it hands out. Destruction runs the other way, with the
    // watchdog first.
    tNewsFolder fSettings;
    tTestLogFile fLog;
    tServerTestBench fBench;
    tFakeRelay& fClock = fBench.Fake(" *~Server~* tClockRelayS");
    tFakeRelay& fDatabase = fBench.Fake(" *~Server~* tDataBaseHandler");
    tFakeRelay& fAnswers = fBench.Fake("answers");
    std::vector<std::string> fDatabaseAnswers;
    tNewsWatchdog fWatchdog;
};

TEST_F(tNewsTest, ARequestBeforeInitialisationIsAnsweredOncePublished)
{
    tRegisterForTurnBreakRequest registration;
    ASSERT_TRUE(ReadRecord(fClock.Received().at(0).fBytes, registration));
    EXPECT_EQ(registration.GetTurnFrequency(), 2U);
    EXPECT_EQ(registration.GetUniqueName().GetBytes(), " *~Server~* tNewsRelayS");
    ASSERT_TRUE(News()->IsTemporary());
    // Sent while the address is still temporary. No answer after the pump and one after the
    // clock's reply show that the request was held, not dropped.
    fBench.InjectRecord(*News(), 2, tGetNewsRequest(fAnswers.GetAddress(), 0x31, nDatabase::tID(9)),
                        tOrigin::Server(1));
    fBench.Pump();
    EXPECT_EQ(fAnswers.Count(), 0U);
    AnswerTheClock();
    fBench.WaitFor([this] { return fAnswers.Count() == 1; }, "the early request's answer");
}

TEST_F(tNewsTest, RequestsReachTheDatabaseWithTheirIDsAndItsAnswersReturnUnchanged)
{
    AnswerTheClock();
    // The highest 32-bit ID must reach the database unaltered; it also draws the result 3, so a
    // failing answer is passed back as well.
    for (uint32_t id : {0xFFFFFFFFu, 9u})
        fBench.InjectRecord(*News(), 2, tGetNewsRequest(fAnswers.GetAddress(), 0x31, nDatabase::tID(id)),
                            tOrigin::Client(0, "alice"));
    fBench.Pump();
    std::vector<uint32_t> ids;
    for (const tReceived& received : fDatabase.Received()) {
        tGetNewsRequest request;
        if ((received.fMessageID & 0xFFFF) == 62 && ReadRecord(received.fBytes, request))
            ids.push_back(request.GetNewsID().Get());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{0xFFFFFFFFu, 9u}));
    ASSERT_EQ(fAnswers.Count(), 2U);
    // Comparing raw bytes would expose any change made on the way through the relay. The message
    // ID 0x31 is the one the asker put in its request.
    EXPECT_EQ(fAnswers.Received()[0].fBytes, fDatabaseAnswers.at(0));
    EXPECT_EQ(fAnswers.Received()[1].fBytes, fDatabaseAnswers.at(1));
    EXPECT_EQ(fAnswers.Received()[1].fMessageID, 0x31U);

    // The client sits on switch 0 but asks for its answer at another address. ID 9 would otherwise
    // succeed, so only that address can stop the query.
    tRefPtr<nSwitch::tAddress> elsewhere(new nSwitch::tAddress(5, 1));
    fBench.InjectRecord(*News(), 2, tGetNewsRequest(elsewhere, 0x31, nDatabase::tID(9)), tOrigin::Client(0, "mallory"));
    fBench.InjectRecord(*News(), 3, tReportNewsRequest(tNewsStory("forged", 0, 0, 3, 1)),
                        tOrigin::Client(0, "mallory"));
    fBench.Pump();
    // Still the two queries from the first half, and no story at all: procedure 3 does not run for
    // a client.
    EXPECT_EQ(fDatabase.Count(62), 2U);
    EXPECT_EQ(fDatabase.Count(61), 0U);
    EXPECT_NE(fLog.Messages().find("wants its answer on another switch"), std::string::npos);
}

TEST_F(tNewsTest, TheSenderFillsTheChannelColourAndEachTextAnswersEveryLanguage)
{
    AnswerTheClock();
    ReportNewsStory("plain", 1, 3, 3, 0);
    ReportNewsStory(tIdiom("kept"), 1, 3, 3, 0x00ABCDEF);
    fBench.WaitFor([this] { return fDatabase.Count(61) == 2; }, "both stories");
    // A colour of 0 is replaced by the channel's from News.gf, red in the lowest byte: 1.0 gives
    // FF, 0.5 gives 127.5 cut to 7F, and 0.0 gives 00. The second story's non-zero colour is kept.
    EXPECT_EQ(StoryAtDatabase(0).GetColor(), 0x00007FFFU);
    EXPECT_EQ(StoryAtDatabase(0).GetText(1), "plain");
    // The caller passed no time, so a non-zero value shows that the sender filled it in.
    EXPECT_NE(StoryAtDatabase(0).GetDetailTime().GetSeconds(), 0);
    EXPECT_EQ(StoryAtDatabase(1).GetColor(), 0x00ABCDEFU);
    fBench.Pump();
    EXPECT_EQ(fAnswers.Count(), 0U);
}

TEST_F(tNewsTest, AcceptNewsAnswersOnlyWhenAsked)
{
    AnswerTheClock();
    fBench.InjectRecord(*News(), 3, tReportNewsRequest(tNewsStory("asked", 1, 3, 3, 5), fAnswers.GetAddress(), 0x41),
                        tOrigin::Server(1));
    // This report names no return address. Both stories reach the database, but only the first,
    // sent with address and message ID 0x41, is answered.
    fBench.InjectRecord(*News(), 3, tReportNewsRequest(tNewsStory("quiet", 1, 3, 3, 5)), tOrigin::Server(1));
    fBench.Pump();
    EXPECT_EQ(fDatabase.Count(61), 2U);
    ASSERT_EQ(fAnswers.Count(), 1U);
    tReportNewsRequest::tReportNewsRequestResponse response;
    ASSERT_TRUE(ReadRecord(fAnswers.Received()[0].fBytes, response));
    EXPECT_EQ(response.GetNewsStory().GetText(0), "asked");
}

TEST_F(tNewsTest, ATurnBreakForgetsStoriesOlderThanTenMinutesAndAcknowledges)
{
    AnswerTheClock();
    // The relay reads the time somewhere between these two readings, so the cut-off is checked as
    // a range: readings of 10000 and 10001 allow 9400 to 9401.
    const int32_t before = tDateAndTime().GetTime();
    fBench.InjectRecord(*News(), 1, tTurnAnnouncement(tCurrentTime(4, 50, 60000, 2163, 0, 0, 0), true),
                        tOrigin::Server(1));
    fBench.Pump();
    const int32_t after = tDateAndTime().GetTime();
    ASSERT_EQ(fDatabase.Count(63), 1U);
    tKillNewsRequest kill;
    for (const tReceived& received : fDatabase.Received()) {
        if ((received.fMessageID & 0xFFFF) == 63) {
            ASSERT_TRUE(ReadRecord(received.fBytes, kill));
        }
    }
    EXPECT_GE(kill.GetTime().GetSeconds(), before - 600);
    EXPECT_LE(kill.GetTime().GetSeconds(), after - 600);
    EXPECT_EQ(kill.GetTime().GetCounter(), 0U);
    // The acknowledgement reaches the clock as message 5.
    fBench.WaitFor([this] { return fClock.Count(5) == 1; }, "the acknowledgement");
}

// The client-facing id takes more requests that do not read than a link has places; the
// client's valid request is answered after them.
TEST_F(tNewsTest, UnreadableRequestsEndAndTheClientsValidRequestIsAnswered)
{
    AnswerTheClock();
    const tOrigin alice = tOrigin::Client(0, "alice");
    ExpectUnreadableRequestsEnd(fBench, *static_cast<tRelay*>(fWatchdog.GetRelay()), alice, 2, fLog);
    // The same client asks again, so an answer shows that its unreadable requests no longer hold
    // places on its link.
    fBench.InjectRecord(*News(), 2, tGetNewsRequest(fAnswers.GetAddress(), 0x31, nDatabase::tID(9)), alice);
    EXPECT_TRUE(AnsweredNotRefused(fBench, fLog, [this] { return fAnswers.Count() == 1; }));
}

}  // namespace
}  // namespace nServerTest
