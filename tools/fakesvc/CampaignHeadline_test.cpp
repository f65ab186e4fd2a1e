// The campaign server list as separate processes: fakesvc with the master, its heartbeat
// sink and 20 campaign stand-ins; online_probe reporting a campaign of its own; this
// test's acquisition listing them all; and online_probe chatting in a channel of the
// test's ngircd.
#include "QvTestPaths.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/Campaigns/ServerListAquisition.h"
#include "online/serverlist/testing/ServerListTestSupport.h"
#include "platform/IrcConnection.h"
#include "platform/testing/IrcTestServer.h"
#include "platform/testing/ProcessTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace nFakeSvc {
namespace {

using namespace nServerListTest;

// Upper limit for each wait, in milliseconds. A passing run ends its waits as soon as the
// condition holds.
constexpr int kBoundMs = 60000;

// Starts one fakesvc process for each test and gives the reporter and the client separate settings
// folders, so that the two can hold different query ports.
struct CampaignHeadline : testing::Test {
    void SetUp() override
    {
        // WriteSettings moves the whole test process into a test folder, so the starting folder is
        // kept for TearDown.
        fOldFolder = std::filesystem::current_path();
        // The game key must equal the GameKey in WriteSettings, because the answer to a challenge
        // is computed from it. The 20 campaigns are part of the 21 expected below.
        fServices.Write("fakesvc.conf", "gamekey qv2kx7\ncampaigns 20\n");
        fProgram = std::make_unique<nPlatform::tSpawnedProgram>(
            QV_FAKESVC, std::vector<std::string>{"--config", fServices / "fakesvc.conf"});
        // Fills fPorts, from which WriteSettings takes the "master" and "heartbeat" entries, so
        // this has to succeed before any settings are written.
        ASSERT_TRUE(ReadStandinPorts(*fProgram, fPorts));
    }
    void TearDown() override
    {
        // The acquisition goes first, while the settings it was made under still exist. The folder
        // is restored before the fixture's members, among them the test folders, are destroyed.
        fAcquisition.reset();
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
        tClientSettings::ResetInstance();
    }
    // The settings of a client (and of the reporter: the same folder) with the query port.
    void WriteSettings(const nPlatform::tTestFolder& folder, int queryPort)
    {
        std::filesystem::current_path(folder.Path());
        WriteOnlineSettings(
            folder,
            {{"OnlineServices/MasterServer",
              {"Address = " + Loopback(fPorts["master"]), "HeartbeatAddress = " + Loopback(fPorts["heartbeat"])}},
             {"OnlineServices/ServerInfo", {"GameName = quorvane2", "EngineName = quorvane2"}},
             {"OnlineServices/ServerList", {"GameKey = qv2kx7", "LanBroadcastAddress = 127.255.255.255"}}},
            {{"OnlineServices/Connection", {"Port = " + std::to_string(queryPort)}}});
    }
    // One refresh pumped by heartbeats until it ended; false on a hang.
    bool Refresh()
    {
        // The acquisition advances through the heartbeats sent in this loop, so the test has to
        // keep pumping instead of just waiting. The steady clock keeps the limit independent of
        // changes to the system time.
        fAcquisition->Start();
        EXPECT_TRUE(fAcquisition->IsUpdating());
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (fAcquisition->IsUpdating()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            tHeartbeatTimer::Heartbeat();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    nPlatform::tTestFolder fServices;
    nPlatform::tTestFolder fReporterFolder;
    nPlatform::tTestFolder fClientFolder;
    std::filesystem::path fOldFolder;
    std::unique_ptr<nPlatform::tSpawnedProgram> fProgram;
    std::map<std::string, uint16_t> fPorts;
    std::unique_ptr<tServerListAquisition> fAcquisition;
};

TEST_F(CampaignHeadline, TheMasterAndTheLocalSearchListTheReportedCampaignOnceAndTheLocalListOutlivesTheMaster)
{
    // The reporter binds from a free base port upward and says which one it took.
    tDatagramPeer free(0, 0);
    // The peer serves only to find a port that is free. It must be closed before the reporter
    // starts, or it would itself occupy the base port.
    const uint16_t base = free.mPort();
    free.mSocket().Close();
    WriteSettings(fReporterFolder, base);
    nPlatform::tSpawnedProgram reporter(QV_ONLINE_PROBE, {"--settings", fReporterFolder.Path(), "report", "Frontier"});
    std::string line;
    ASSERT_TRUE(reporter.mReadLine(line));
    ASSERT_EQ(line.rfind("reporting Frontier port ", 0), 0u) << line;
    // The prefix checked above is 24 characters long, so the port number starts at index 24.
    const int queryPort = std::stoi(line.substr(24));

    // The client gets the port the reporter printed, not the base: had base 40000 been taken and
    // 40001 printed, a local search on 40000 would miss the campaign.
    WriteSettings(fClientFolder, queryPort);
    fAcquisition = std::make_unique<tServerListAquisition>();
    // The master lists a campaign once its answer to the master's challenge validated.
    std::vector<tServerListAquisition::tServerInfo> merged;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (ServerListSize(fAcquisition->GetInternetList()) < 21 && std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(Refresh());
        merged = fAcquisition->MergeServerInfos();
    }
    // Frontier is in both lists, 21 entries from the master and 1 from the local search, yet the
    // merge must give 21 and not 22.
    ASSERT_EQ(merged.size(), 21u);
    EXPECT_EQ(ServerListSize(fAcquisition->GetInternetList()), 21);
    ASSERT_EQ(ServerListSize(fAcquisition->GetLanList()), 1);
    EXPECT_EQ(ListedServerGetQueryPort(ServerListGetServer(fAcquisition->GetLanList(), 0)), queryPort);
    int frontiers = 0;
    for (const auto& info : merged) {
        if (info.GetName() != "Frontier")
            continue;
        ++frontiers;
        const tCampaignInfo& campaign = info.GetCampaignInfo();
        EXPECT_EQ(info.GetQueryPort(), queryPort);
        EXPECT_EQ(campaign.GetMapNamesText(), "Sol Vega Rigel");
        EXPECT_EQ(campaign.GetRaceList(), (std::vector<int32_t>{0, 1, 2}));
        EXPECT_EQ(campaign.GetPlayersCurrent(), 2);
        EXPECT_EQ(campaign.GetPlayersMax(), 16);
        EXPECT_EQ(campaign.GetPlayersLoggedOnCurrent(), 5);
        EXPECT_EQ(campaign.GetPlayersLoggedOnMax(), 64);
        EXPECT_EQ(campaign.GetServerPassword(), "");
    }
    EXPECT_EQ(frontiers, 1);

    // The master killed: the next refresh still ends, from the local list alone.
    ASSERT_TRUE(fProgram->mKill());
    (void)fProgram->mWait();
    ASSERT_TRUE(Refresh());
    merged = fAcquisition->MergeServerInfos();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].GetName(), "Frontier");
    // The end of its input is the reporter's signal to finish, and it must then exit with 0.
    reporter.mCloseInput();
    EXPECT_TRUE(reporter.mWait().mExitedWith(0));
}

// What the tester's callbacks saw. Its address is handed to Join as the context, so it must
// outlive the connection.
struct tHeard {
    std::vector<std::string> fLines;
    bool fJoined = false;
};
void OnLine(nPlatform::tIrcConnection*, const std::string&, const std::string& user, const std::string& text, int,
            void* context)
{
    // User and text are joined by one blank, the form the search for "Probe hello tester" relies
    // on.
    static_cast<tHeard*>(context)->fLines.push_back(user + " " + text);
}
void OnJoined(nPlatform::tIrcConnection*, bool success, const std::string&, void* context)
{
    static_cast<tHeard*>(context)->fJoined = success;
}

TEST_F(CampaignHeadline, TheProbeAndATestConnectionExchangeALineInAChannel)
{
    // The skip comes before anything is started on the IRC side, so a machine without the server
    // program passes over this test.
    if (nPlatform::tIrcTestServer::FindProgram().empty())
        GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh)";
    nPlatform::tIrcTestServer server;
    std::string error;
    ASSERT_TRUE(server.mStart(error)) << error;
    tHeard heard;
    nPlatform::tIrcConnection* tester =
        nPlatform::tIrcConnection::Connect("127.0.0.1", server.mPort(), "Tester", "tester", "Tester",
                                           nPlatform::tIrcGlobalHandlers{}, nullptr, nullptr, nullptr, true);
    ASSERT_NE(tester, nullptr);
    nPlatform::tIrcChannelHandlers handlers;
    handlers.fMessage = OnLine;
    ASSERT_TRUE(tester->Join("#General", "", handlers, OnJoined, &heard));
    // Runs the connection by calling Think until the condition holds or time is up. The condition
    // is evaluated once more at the end, so success in the last pass still counts.
    const auto until = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (!done() && std::chrono::steady_clock::now() < end) {
            tester->Think();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return heard.fJoined; }));

    // This test writes no settings into the client folder; the server, nickname and channel all
    // come from the arguments.
    nPlatform::tSpawnedProgram probe(QV_ONLINE_PROBE,
                                     {"--settings", fClientFolder.Path(), "chat",
                                      "127.0.0.1:" + std::to_string(server.mPort()), "Probe", "#General"});
    std::string line;
    ASSERT_TRUE(probe.mReadLine(line));
    EXPECT_EQ(line, "connected Probe");
    // The join has to be confirmed before the tester speaks, since an IRC server passes a channel
    // message only to those already in the channel.
    ASSERT_TRUE(probe.mReadLine(line));
    EXPECT_EQ(line, "joined #General");
    EXPECT_TRUE(tester->SendToChannel("#General", "hello probe", nPlatform::kIrcMessage));
    bool heardByProbe = false;
    // Other lines the probe may print first are skipped. The loop also ends when no further line
    // can be read, and then the check fails.
    while (!heardByProbe && probe.mReadLine(line))
        heardByProbe = line == "#General <Tester> hello probe";
    EXPECT_TRUE(heardByProbe);
    // A line on the probe's input is sent on to the channel, so this covers the opposite
    // direction.
    ASSERT_TRUE(probe.mWriteLine("hello tester"));
    EXPECT_TRUE(until([&] {
        return std::find(heard.fLines.begin(), heard.fLines.end(), "Probe hello tester") != heard.fLines.end();
    }));
    probe.mCloseInput();
    EXPECT_TRUE(probe.mWait().mExitedWith(0));
    nPlatform::tIrcConnection::Disconnect(tester);
}

}  // namespace
}  // namespace nFakeSvc
