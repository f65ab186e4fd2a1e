/*
 * Exercises the first procedure of the database server, which prepares the campaign information
 * and then publishes the address. The fixture launches a server, changes or deletes the record
 * behind its back, and runs that procedure again to see what is kept, rebuilt or overwritten.
 * Other tests follow the information to the server manager and check how a failed start is
 * reported. Work on the pool is driven by Pump or by a wait, so a test can look at the state
 * between two steps.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Meta/Servers/ServerManager.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace nDatabaseServerTest {
namespace {

using nStoredProcedureArguments::tTurnRequest;

class tDatabaseStartTest : public ::testing::Test {
protected:
    // The campaign information record given these texts.
    void Rewrite(const std::string& name, const std::string& description)
    {
        // The record is read with false and then written back by UpdateCampaignInfo. Tests that
        // call this still expect nothing to be held at the end.
        std::vector<tCampaignInfo> infos;
        fServer.Backend()->GetCampaignInfo(infos, false);
        ASSERT_EQ(infos.size(), 1u);
        infos[0].SetCampaignName(name);
        infos[0].SetDescription(description);
        fServer.Backend()->UpdateCampaignInfo(&infos[0]);
    }
    // Runs the first procedure again.
    void Restart()
    {
        // Start puts the procedure to work and Pump runs it. The database stays open in between,
        // so records changed since the launch are what the second run finds.
        fServer.Handler()->Start();
        fServer.Pump();
    }

    tDatabaseServerBench fServer;
};

TEST_F(tDatabaseStartTest, TheAddressStaysTemporaryUntilStartedAndAnEarlyRequestIsAnsweredAfter)
{
    // Nothing is pumped yet, so the first procedure has not published the address and the request
    // below arrives early.
    fServer.Start();
    ASSERT_TRUE(fServer.Address()->IsTemporary());
    fServer.Bench().InjectRecord(*fServer.Address(), 2, tTurnRequest(fServer.AskerAddress(), 9),
                                 nSwitch::tOrigin::Local());
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    fServer.WaitForAnswers(1);
    EXPECT_TRUE(fServer.IsPublished());
    tTurnRequest::tTurnResponse answer;
    ASSERT_TRUE(nServerTest::ReadRecord(fServer.Asker().Received()[0].fBytes, answer));
    // The request travels as message 2, but its answer comes back as message 9, the number given
    // inside the request.
    EXPECT_EQ(fServer.Asker().Received()[0].fMessageID, 9u);
    EXPECT_EQ(answer.GetCampaignInfo().GetCampaignName(), "Alpha");
    EXPECT_TRUE(answer.GetCampaignInfo().GetCurrentTime().IsValid());
}

TEST_F(tDatabaseStartTest, WithARecordOnlyTheTemplatesDescriptionIsRead)
{
    ASSERT_TRUE(fServer.Launch());
    // Both texts differ from the template's, so the restart shows which one wins: the name "Kept"
    // stays, while "Old" gives way to "A tiny campaign".
    Rewrite("Kept", "Old");
    Restart();
    const std::vector<tCampaignInfo> infos = fServer.CampaignInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].GetCampaignName(), "Kept");
    EXPECT_EQ(infos[0].GetDescription(), "A tiny campaign");
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tDatabaseStartTest, WithoutARecordOneIsBuiltFromTheTemplateAndReleased)
{
    ASSERT_TRUE(fServer.Launch());
    {
        std::vector<tCampaignInfo> infos;
        fServer.Backend()->GetCampaignInfo(infos, false);
        ASSERT_EQ(infos.size(), 1u);
        fServer.Records().Delete(&infos[0]);
    }
    // Makes sure the record is really gone, so the one found after the restart can only be a newly
    // built one.
    ASSERT_TRUE(fServer.CampaignInfos().empty());
    Restart();
    const std::vector<tCampaignInfo> infos = fServer.CampaignInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].GetCampaignName(), "Alpha");
    EXPECT_EQ(infos[0].GetDescription(), "A tiny campaign");
    EXPECT_TRUE(fServer.NothingHeld());
    // A lock answers at once.
    tTurnRequest::tTurnResponse answer;
    // Request 3 takes the lock on the record, so it would not be answered if the start still held
    // it.
    ASSERT_TRUE(fServer.Ask(3, tTurnRequest(fServer.AskerAddress(), 3), answer));
    EXPECT_EQ(answer.GetCampaignInfo().GetID(), infos[0].GetID());
}

TEST_F(tDatabaseStartTest, TheSettingsMaximaAreWrittenAtEveryStart)
{
    fServer.WriteProfile("Character.gf", "Name = Character/General\r\nPlayersMax = 5\r\nPlayersLoggedOnMax = 3\r\n");
    ASSERT_TRUE(fServer.Launch());
    ASSERT_EQ(fServer.CampaignInfos().size(), 1u);
    EXPECT_EQ(fServer.CampaignInfos()[0].GetPlayersMax(), 5);
    EXPECT_EQ(fServer.CampaignInfos()[0].GetPlayersLoggedOnMax(), 3);
    // With the profile emptied, the maxima must fall back to 0. The 5 and 3 stored by the first
    // start must not survive in the record.
    fServer.WriteProfile("Character.gf", "");
    Restart();
    EXPECT_EQ(fServer.CampaignInfos()[0].GetPlayersMax(), 0);
    EXPECT_EQ(fServer.CampaignInfos()[0].GetPlayersLoggedOnMax(), 0);
}

TEST_F(tDatabaseStartTest, CampaignInformationGoesToAPublishedManagerOnlyAndWithoutPassword)
{
    ASSERT_TRUE(fServer.Launch());
    {
        std::vector<tCampaignInfo> infos;
        fServer.Backend()->GetCampaignInfo(infos, false);
        ASSERT_EQ(infos.size(), 1u);
        // Set directly in the stored record, so there is a password that could leak into the
        // message to the manager.
        infos[0].SetServerPassword("s3cret");
        fServer.Backend()->UpdateCampaignInfo(&infos[0]);
    }
    const auto turnCycle = [&] {
        // A full lock and unlock that writes back the information just received, which makes the
        // server report it as changed.
        tTurnRequest::tTurnResponse locked;
        tTurnRequest::tTurnResponse unlocked;
        ASSERT_TRUE(fServer.Ask(3, tTurnRequest(fServer.AskerAddress(), 3), locked));
        ASSERT_TRUE(fServer.Ask(4, tTurnRequest(fServer.AskerAddress(), 4, locked.GetCampaignInfo()), unlocked));
    };
    turnCycle();
    // Published only now: what went before was never sent, so nothing waits for it.
    nServerTest::tFakeRelay& manager = fServer.Bench().Fake(" *~Server~* tServerManager");
    fServer.Pump();
    // The first cycle ran without a manager, and its information was dropped, not queued.
    EXPECT_EQ(manager.Count(), 0u);
    turnCycle();
    // Only the second cycle counts: one message from two cycles.
    fServer.Bench().WaitFor([&] { return manager.Count() == 1; }, "the campaign information");
    EXPECT_EQ(manager.Received()[0].fMessageID, 0u);
    tCampaignInfo sent;
    ASSERT_TRUE(nServerTest::ReadRecord(manager.Received()[0].fBytes, sent));
    EXPECT_EQ(sent.GetCampaignName(), "Alpha");
    EXPECT_TRUE(sent.GetServerPassword().empty());
    // The stored record still accepts the password after both cycles, so it was cleared only in
    // what was sent.
    EXPECT_TRUE(fServer.CampaignInfos()[0].CheckServerPassword("s3cret"));
}

TEST(tDatabaseStartFailureTest, ABackendThatIsNotOpenPublishesNothingAndSaysWhy)
{
    nCampaignTest::tCampaignSettings settings;
    // Without the path setting the backend cannot open, and the failure text must name that
    // setting.
    settings.fHasPath = false;
    tDatabaseServerBench server(settings);
    // Opened before the launch so that it catches the message written during the failed start.
    tTestLogFile log;
    EXPECT_FALSE(server.Launch());
    EXPECT_TRUE(server.Address()->IsTemporary());
    EXPECT_EQ(server.Watchdog().GetServerName(), "Database");
    EXPECT_NE(server.Watchdog().GetStartFailure().find("Database/FileDB/Path"), std::string::npos);
    EXPECT_NE(log.Contents().find("Database server not started: "), std::string::npos);
}

TEST(tDatabaseStartFailureTest, TheServerManagerNamesTheDatabaseAsTheServerThatFailed)
{
    nCampaignTest::tCampaignSettings settings;
    settings.fHasPath = false;
    nCampaignTest::tCampaignFolder folder(settings);
    tTestLogFile log;
    std::ofstream(folder / "Profiles/Setup.gf", std::ios::binary)
        << "Name = ServerSetup\r\n[Settings]\r\nCampaignFile = \"a.mct\"\r\nSingleThreaded = 1\r\n"
           "CreateCentralSwitch = 1\r\n[Launch]\r\nDatabase = 1\r\n";
    tServerSettings::Instance()->SelectProfile("");
    // The manager launches servers from the server table, so the entry has to be there before
    // LaunchServers.
    RegisterDatabaseServer();
    tServerManager manager;
    manager.Start();
    manager.LaunchServers();
    // Wraps a condition so that each poll first runs the queued work on this thread; otherwise the
    // wait could watch a state that nothing moves forward. The condition is captured by copy
    // because the returned lambda outlives the parameter.
    const auto pumped = [&](const std::function<bool()>& done) {
        return [&, done] {
            tThreadPool::Instance()->RunQueued(true);
            return done();
        };
    };
    nSwitchTest::WaitUntil(pumped([&] { return manager.FindFailedServer() != nullptr; }), "the failed start");
    EXPECT_EQ(manager.FindFailedServer()->GetServerName(), "Database");
    manager.BeginShutdown();
    // The manager has to be fully down before it and the campaign folder go out of scope.
    nSwitchTest::WaitUntil(pumped([&] { return manager.IsFullyDown(); }), "the manager's shutdown");
    EXPECT_NE(log.Contents().find("Database server not started: "), std::string::npos);
}

}  // namespace
}  // namespace nDatabaseServerTest
