// The acquisition against the project's stand-in master and campaign servers in this
// process, with a real reporter for one campaign: the heartbeat timers pumped and the
// library's tick stepped by the test.
#include "online/Campaigns/ServerListAquisition.h"

#include "common/Timer/Clock.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/serverlist/gqueryreporting.h"
#include "online/serverlist/testing/ServerListTestSupport.h"
#include "tools/fakesvc/CampaignService.h"
#include "tools/fakesvc/MasterService.h"
#include "tools/fakesvc/StandinLoop.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace nServerListTest;

constexpr const char* kGameKey = "qv2kx7";

// Tells the time from a counter its owner keeps, so the heartbeat timers move on only when Pump
// raises it; 1000 reads as 1000 milliseconds and as 1.0 seconds. The pointer is not owned, so the
// clock must be taken out before the counter goes away.
class tPumpedClock : public tClock {
public:
    explicit tPumpedClock(uint32_t* now) : fNow(now) {}
    uint32_t GetTime() override { return *fNow; }
    double GetSeconds() override { return *fNow / 1000.0; }

private:
    uint32_t* fNow;
};

// The reporter's callbacks over a campaign information record, "password" empty.
struct tReportedCampaign {
    tCampaignInfo fInfo;
    int fHostPort = 6000;
};
void Put(char* buffer, int size, const std::string& text)
{
    // snprintf cuts the text to size - 1 characters and ends it with a zero byte. The text goes in
    // through "%s" so that a percent sign in a campaign name is not read as a format.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}
void Basic(char* buffer, int size, void*)
{
    Put(buffer, size, "\\gamename\\quorvane2\\gamever\\1.0\\location\\0\\serverver\\2.6\\validclientver\\2.6");
}
void Info(char* buffer, int size, void* user)
{
    const tCampaignInfo& info = static_cast<tReportedCampaign*>(user)->fInfo;
    std::string races = info.GetRaceListText();
    if (!races.empty() && races.back() == ' ')
        races.pop_back();
    // Keys and values alternate between backslashes with no escaping, so a backslash inside a name
    // would shift the pairs after it. With the fixture's record the text starts
    // \hostname\Frontier\hostport\6000, and the empty password leaves two backslashes in a row
    // before maxloggedonplayers.
    Put(buffer, size,
        "\\hostname\\" + info.GetCampaignName() + "\\hostport\\" +
            std::to_string(static_cast<tReportedCampaign*>(user)->fHostPort) + "\\mapname\\" + info.GetMapNamesText() +
            "\\gametype\\" + info.GetDescription() + "\\maxnumplayers\\" + std::to_string(info.GetPlayersMax()) +
            "\\numplayers\\" + std::to_string(info.GetPlayersCurrent()) + "\\maxnumloggedonplayers\\" +
            std::to_string(info.GetPlayersLoggedOnMax()) + "\\numloggedonplayers\\" +
            std::to_string(info.GetPlayersLoggedOnCurrent()) + "\\gamemode\\openplaying\\racelist\\" + races +
            "\\password\\\\maxloggedonplayers\\" + std::to_string(info.GetPlayersLoggedOnMax()));
}
void Empty(char*, int, void*) {}

struct ServerListAquisitionTest : tOnlineFolderTest {
    void SetUp() override
    {
        tOnlineFolderTest::SetUp();
        fOldClock = tHeartbeatData::Instance()->ReplaceClock(std::make_unique<tPumpedClock>(&fHeartbeatNow));
        // The master opens before the first settings are written because ServerSections asks it
        // for its ports.
        ASSERT_EQ(fMaster.mOpen(fLoop, 0, 0), 0);
        fCampaign.fInfo.SetCampaignName("Frontier");
        fCampaign.fInfo.SetMapNamesFromText("Early Mid Late");
        fCampaign.fInfo.SetDescription("Conquest");
        fCampaign.fInfo.SetRaceListFromText("3 0 7");
        fCampaign.fInfo.SetPlayersCurrent(3);
        fCampaign.fInfo.SetPlayersMax(16);
        fCampaign.fInfo.SetPlayersLoggedOnCurrent(9);
        fCampaign.fInfo.SetPlayersLoggedOnMax(64);
        WriteOnlineSettings(fFolder, ServerSections());
        ASSERT_EQ(
            QueryReporterCreate(&fReporter, nullptr, 0, "quorvane2", kGameKey, Basic, Info, Empty, Empty, &fCampaign),
            0);
        // The reporter must exist before its port can be asked for, so the settings are written
        // once without the Connection section and again with it.
        WriteOnlineSettings(
            fFolder, ServerSections(),
            {{"OnlineServices/Connection", {"Port = " + std::to_string(QueryReporterPort(fReporter))}}});
    }
    void TearDown() override
    {
        fAcquisition.reset();
        if (fReporter != nullptr)
            QueryReporterDestroy(fReporter);
        // The pumped clock points at fHeartbeatNow, so it has to be replaced before the fixture
        // and that member are destroyed.
        tHeartbeatData::Instance()->ReplaceClock(std::move(fOldClock));
        tOnlineFolderTest::TearDown();
    }
    tSections ServerSections() const
    {
        return {{"OnlineServices/MasterServer",
                 {"Address = " + Loopback(fMaster.mListPort()),
                  "HeartbeatAddress = " + Loopback(fMaster.mHeartbeatPort())}},
                {"OnlineServices/ServerInfo", {"GameName = quorvane2", "EngineName = quorvane2"}},
                {"OnlineServices/ServerList",
                 {"GameKey = " + std::string(kGameKey), "LanBroadcastAddress = 127.255.255.255"}}};
    }
    // One round: the stand-ins, the reporter, the heartbeat timers; the ticks move on.
    void Pump()
    {
        fLoop.mStep(0);
        if (fReporter != nullptr)
            QueryReporterStep(fReporter);
        // The two times move at different rates and apart from real time: 100 rounds add 1000 to
        // the heartbeat clock and 500 to gTick, however long they take.
        fHeartbeatNow += 10;
        gTick += 5;
        tHeartbeatTimer::Heartbeat();
    }
    bool Until(const std::function<bool()>& done)
    {
        // The limit is real time, which passes even if the pumped clocks lead nowhere. Each pass
        // pumps before it asks, so a condition that already holds still costs one round.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (done())
                return true;
        }
        return false;
    }
    uint32_t fHeartbeatNow = 1000;
    std::unique_ptr<tClock> fOldClock;
    uint64_t fNow = 5000;
    // fNow is declared before the loop that reads it, and fMaster after the loop it is opened on,
    // so destruction in reverse order takes the master away first.
    nFakeSvc::tStandinLoop fLoop{kLoopback, [this] { return fNow; }};
    nFakeSvc::tMasterService fMaster{kGameKey};
    tReportedCampaign fCampaign;
    QueryReporter* fReporter = nullptr;
    std::unique_ptr<tServerListAquisition> fAcquisition;
};

TEST_F(ServerListAquisitionTest, TheMasterAndTheLocalSearchBothFindAReportedCampaignListedOnce)
{
    nFakeSvc::tCampaignService campaigns(
        nFakeSvc::tCampaignService::tSettings{kGameKey, "quorvane2", "1.0", kLoopback, fMaster.mHeartbeatPort()});
    ASSERT_EQ(campaigns.mOpen(fLoop, 3), 0);
    ASSERT_TRUE(Until([&] { return fMaster.mListed(fNow).size() == 4; }));

    fAcquisition = std::make_unique<tServerListAquisition>();
    fAcquisition->Start();
    EXPECT_TRUE(fAcquisition->IsUpdating());
    ASSERT_TRUE(Until([&] { return !fAcquisition->IsUpdating(); }));
    EXPECT_EQ(ServerListLastError(fAcquisition->GetInternetList()), 0);
    EXPECT_EQ(ServerListSize(fAcquisition->GetInternetList()), 4);
    // The local search is expected to find just the fixture's reporter, whose port the Connection
    // section names. With four from the master and one from here, the merge gives 4 + 1 - 1 = 4,
    // as Frontier is on both lists.
    EXPECT_EQ(ServerListSize(fAcquisition->GetLanList()), 1);

    const auto merged = fAcquisition->MergeServerInfos();
    ASSERT_EQ(merged.size(), 4u);
    // Counting the matches makes the test independent of the merge order and catches both a
    // missing and a doubled Frontier.
    int frontiers = 0;
    for (const auto& info : merged) {
        if (info.GetName() != "Frontier")
            continue;
        ++frontiers;
        const tCampaignInfo& campaign = info.GetCampaignInfo();
        EXPECT_EQ(info.GetQueryPort(), QueryReporterPort(fReporter));
        EXPECT_EQ(campaign.GetMapNamesText(), "Early Mid Late");
        EXPECT_EQ(campaign.GetRaceList(), (std::vector<int32_t>{3, 0, 7}));
        EXPECT_EQ(campaign.GetPlayersCurrent(), 3);
        EXPECT_EQ(campaign.GetPlayersMax(), 16);
        EXPECT_EQ(campaign.GetPlayersLoggedOnCurrent(), 9);
        EXPECT_EQ(campaign.GetPlayersLoggedOnMax(), 64);
    }
    EXPECT_EQ(frontiers, 1);
}

TEST_F(ServerListAquisitionTest, WithoutAMasterOrAGameKeyTheLocalListAloneEndsTheUpdate)
{
    // The master's port closed: the refresh fails and counts as idle.
    WriteOnlineSettings(fFolder,
                        {{"OnlineServices/MasterServer", {"Address = " + Loopback(1)}},
                         {"OnlineServices/ServerInfo", {"GameName = quorvane2", "EngineName = quorvane2"}},
                         {"OnlineServices/ServerList",
                          {"GameKey = " + std::string(kGameKey), "LanBroadcastAddress = 127.255.255.255"}}},
                        {{"OnlineServices/Connection", {"Port = " + std::to_string(QueryReporterPort(fReporter))}}});
    fAcquisition = std::make_unique<tServerListAquisition>();
    fAcquisition->Start();
    EXPECT_TRUE(fAcquisition->IsUpdating());
    ASSERT_TRUE(Until([&] { return !fAcquisition->IsUpdating(); }));
    ASSERT_EQ(fAcquisition->MergeServerInfos().size(), 1u);
    EXPECT_EQ(fAcquisition->MergeServerInfos()[0].GetName(), "Frontier");

    // No game key and no query port: both skipped, nothing runs.
    WriteOnlineSettings(fFolder, {});
    fAcquisition = std::make_unique<tServerListAquisition>();
    fAcquisition->Start();
    // Checked with no round pumped: with nothing to wait for, the update is over as soon as Start
    // returns.
    EXPECT_FALSE(fAcquisition->IsUpdating());
    EXPECT_TRUE(fAcquisition->MergeServerInfos().empty());
}

}  // namespace
