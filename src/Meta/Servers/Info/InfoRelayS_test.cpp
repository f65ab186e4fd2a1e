// The info server: its answer texts over a fixture campaign, and on the bench its start
// with and without a reporter, its refresh and who may ask for one.
#include "Meta/Servers/Info/InfoRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/ServerInfoRequest.h"
#include "Meta/Servers/Info/InfoWatchdog.h"
#include "Meta/Servers/Info/testing/FixtureCampaign.h"
#include "Meta/Servers/testing/ServerBenchTest.h"

#include <cstring>
#include <gtest/gtest.h>
#include <mutex>

namespace nServerTest {
namespace {

using nStoredProcedureArguments::tCampaignInfoRequest;

const std::string kSettings = "Name = OnlineServices\r\n[ServerInfo]\r\nGameName = \"quorvane2\"\r\n"
                              "GameVersion = \"1.0\"\r\n[Connection]\r\nLocationID = 3\r\n";

// Tests the answer texts on a controller alone, without launching the server or making a reporter.
class tInfoTextTest : public tServerBenchTest<tInfoWatchdog> {
protected:
    void SetUp() override
    {
        tServerBenchTest::SetUp();
        fFolder.Write("Profiles/Test/Online.gf", kSettings);
        fFolder.Write("Profiles/Test/Setup.gf",
                      "Name = ServerSetup\r\n[CentralSwitchSetup]\r\nCentralSwitchPort = 27200\r\n");
        tServerSettings::Instance()->SelectProfile("Test");
        // The constructor reads its settings once, so the profile has to be written and selected
        // before this.
        fController = std::make_unique<tInfoCtlrS>();
    }
    void TearDown() override
    {
        fController.reset();
        tServerBenchTest::TearDown();
    }
    std::string Info(const tCampaignInfo& info)
    {
        fController->SetCampaignInfo(info);
        return fController->InfoText();
    }
    std::unique_ptr<tInfoCtlrS> fController;
};

TEST_F(tInfoTextTest, TheBasicAndInfoAnswersAsTheyAreSent)
{
    tCampaignInfo versioned = nInfoTest::FixtureCampaign();
    // The campaign gets versions unlike the server's own, to show that the basic answer does not
    // take them from there.
    versioned.SetServerVersion("9.9.9.9");
    versioned.SetValidClientVersion("9.9.9.9");
    fController->SetCampaignInfo(versioned);
    EXPECT_EQ(fController->BasicText(),
              "\\gamename\\quorvane2\\gamever\\1.0\\location\\3\\serverver\\2.6.6.0\\validclientver\\2.6.6.0");
    // The port is 27200 from the written profile, not the default 27100, and the race list ends
    // with a space.
    EXPECT_EQ(Info(nInfoTest::FixtureCampaign()),
              "\\hostname\\Frontier\\hostport\\27200\\mapname\\Early Mid Late\\gametype\\Conquest\\maxnumplayers\\16"
              "\\numplayers\\3\\maxnumloggedonplayers\\64\\numloggedonplayers\\2\\gamemode\\Open\\racelist\\1 3 "
              "\\password\\0\\maxloggedonplayers\\64");
}

TEST_F(tInfoTextTest, RacesPasswordsAndMapNames)
{
    tCampaignInfo none = nInfoTest::FixtureCampaign();
    none.SetRaceListFromText("");
    // With no races nothing stands between the two backslashes, and the next key follows directly.
    EXPECT_NE(Info(none).find("\\racelist\\\\password\\0"), std::string::npos);

    tCampaignInfo locked = nInfoTest::FixtureCampaign();
    locked.SetServerPassword("opensesame");
    ASSERT_FALSE(locked.GetServerPassword().empty());
    const std::string text = Info(locked);
    EXPECT_NE(text.find("\\password\\1\\"), std::string::npos);
    EXPECT_EQ(text.find("opensesame"), std::string::npos);
    // Neither the password as typed nor the form in which the campaign stores it may appear in the
    // answer.
    EXPECT_EQ(text.find(locked.GetServerPassword()), std::string::npos);

    tCampaignInfo gap = nInfoTest::FixtureCampaign();
    // Two spaces in a row stand for an empty middle name, and the answer has to keep both.
    gap.SetMapNamesFromText("Early  Late");
    EXPECT_NE(Info(gap).find("\\mapname\\Early  Late\\"), std::string::npos);
}

TEST_F(tInfoTextTest, AnswersAreCutToTheBufferWithAZeroAndRulesAndPlayersAreEmpty)
{
    fController->SetCampaignInfo(nInfoTest::FixtureCampaign());
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    // The size given is smaller than the array: 15 characters and the zero fill places 0 to 15,
    // and place 16 must keep its x.
    tInfoCtlrS::OnInfoQuery(buffer, 16, fController.get());
    EXPECT_EQ(std::string(buffer), fController->InfoText().substr(0, 15));
    EXPECT_EQ(buffer[16], 'x');
    // Size 1 has room for the zero alone.
    tInfoCtlrS::OnBasicQuery(buffer, 1, fController.get());
    EXPECT_EQ(buffer[0], '\0');
    // Size 0 has no room even for the zero, so the handler must return without writing.
    tInfoCtlrS::OnBasicQuery(buffer, 0, fController.get());
    // Filled again, so that a zero found below can only come from the handler under test.
    std::memset(buffer, 'x', sizeof buffer);
    tInfoCtlrS::OnRulesQuery(buffer, 16, fController.get());
    EXPECT_EQ(buffer[0], '\0');
    tInfoCtlrS::OnPlayersQuery(buffer, 16, fController.get());
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_NE(fLog.Messages().find("Client querying server."), std::string::npos);
}

// Launches the whole info server on the bench against a fake database handler. The handler answers
// with fInfo, so a test changes the campaign by changing that member, under fMutex once the server
// runs.
class tInfoServerTest : public tServerBenchTest<tInfoWatchdog> {
protected:
    void Launch(bool withKey)
    {
        std::string online = kSettings + "[ServerList]\r\n";
        if (withKey)
            online += "GameKey = \"Xk3pQ9\"\r\n";
        // The heartbeat address is always set, so a launch without a key fails for the key alone.
        // It points at this machine.
        online += "[MasterServer]\r\nHeartbeatAddress = \"127.0.0.1:1\"\r\n";
        fFolder.Write("Profiles/Test/Online.gf", online);
        fFolder.Write("Profiles/Test/Setup.gf",
                      "Name = ServerSetup\r\n[CentralSwitchSetup]\r\nCentralSwitchPort = 0\r\n");
        NewBench();
        // The fake has to exist before the launch, because the server asks the database as part of
        // its start.
        fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
        AnswerRequest<tCampaignInfoRequest>(*fDatabase, 64, [this](const tCampaignInfoRequest&) {
            tCampaignInfoRequest::tCampaignInfoResponse response;
            std::scoped_lock lock(fMutex);
            response.SetCampaignInfo(fInfo);
            return response;
        });
        fInfo = nInfoTest::FixtureCampaign();
        LaunchServer();
        // The relay registers after it has stored the first answer, so from here on the controller
        // holds the fixture campaign.
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the info server's publication");
    }
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetInfoRelayAddress(); }
    tInfoCtlrS& Controller() { return *static_cast<tInfoRelayS*>(fWatchdog->GetRelay())->GetController(); }

    std::mutex fMutex;
    tCampaignInfo fInfo;
    tFakeRelay* fDatabase = nullptr;
};

TEST_F(tInfoServerTest, WithoutAKeyNoTimerRunsAndTheRelayIsPublished)
{
    Launch(false);
    EXPECT_FALSE(Controller().TimersRunning());
    EXPECT_EQ(Controller().GetQueryPort(), 0);
    EXPECT_NE(fLog.Messages().find("no game key is set"), std::string::npos);
    // One request is the start's own; without timers no refresh adds another.
    EXPECT_EQ(fDatabase->Count(64), 1U);
}

TEST_F(tInfoServerTest, AChangeOfLoggedOnPlayersShowsWithinASecondOfTheHeartbeat)
{
    Launch(true);
    EXPECT_TRUE(Controller().TimersRunning());
    // The configured port is 0 here, so any other number comes from the running reporter and not
    // from the setting.
    EXPECT_NE(Controller().GetQueryPort(), 0);
    // The game key must not reach the log, even when reporting starts.
    EXPECT_EQ(fLog.Messages().find("Xk3pQ9"), std::string::npos);
    EXPECT_NE(Controller().InfoText().find("\\numloggedonplayers\\2\\"), std::string::npos);
    {
        // The fake handler reads fInfo under the same mutex when it answers a refresh.
        std::scoped_lock lock(fMutex);
        fInfo.SetPlayersLoggedOnCurrent(5);
    }
    // Twenty-two steps of 50 ms make 1,100 ms: one refresh falls due at 1,000 ms, and the steps
    // after it leave time for the answer to come back. Pumping after each step lets the messages
    // travel as the clock moves.
    for (uint32_t elapsed = 0; elapsed < 1100; elapsed += tInfoCtlrS::kQueryPeriodMs) {
        fBench->Clock().Advance(tInfoCtlrS::kQueryPeriodMs);
        fBench->Pump();
    }
    EXPECT_NE(Controller().InfoText().find("\\numloggedonplayers\\5\\"), std::string::npos);
}

TEST_F(tInfoServerTest, ARefreshFromAnyoneButThisProcessIsRefused)
{
    // Without a key no timer runs, so no refresh of the server's own disturbs the counts below.
    Launch(false);
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "ClientRelayName");
    const size_t before = Refusals();
    const size_t asked = fDatabase->Count(64);
    // Two kinds of outsider are tried, another origin on the bench and a connected client, and
    // each has to add one refusal.
    fBench->InjectRecord(*Server(), 2, nStoredProcedureArguments::tServerInfoRequest(), BenchOrigin(1));
    mallory.SendRecord(*Server(), 2, nStoredProcedureArguments::tServerInfoRequest());
    fBench->WaitFor([&] { return Refusals() == before + 2; }, "two refusals");
    // One more pump gives a request that was wrongly let through the chance to reach the database
    // before the count is compared.
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(64), asked);
    // The same record with the process's own origin passes, which shows that the sender decides
    // and not the content.
    fBench->InjectRecord(*Server(), 2, nStoredProcedureArguments::tServerInfoRequest(), BenchOrigin(0));
    fBench->WaitFor([&] { return fDatabase->Count(64) == asked + 1; }, "the own refresh");
}

}  // namespace
}  // namespace nServerTest
