// Entries of the campaign server list read from stored answers, their order and merging.
#include "common/Log/LogTestSupport.h"
#include "online/Campaigns/ServerListAquisition.h"
#include "online/serverlist/testing/ServerListTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tServerInfo = tServerListAquisition::tServerInfo;

// The list is created with a callback, but these tests look at the servers directly and need none
// of its messages.
void Ignore(ServerList*, int, void*, void*, void*) {}

// Gives a test its own list, created with the fixture and destroyed after the test body. The
// servers belong to that list, so entries built from them stay valid throughout the test.
struct ServerInfoTest : testing::Test {
    ~ServerInfoTest() override { ServerListDestroy(fList); }
    // Adds a server and stores the answer text as if it had replied, so no network is needed. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    const ListedServer* Server(uint32_t address, uint16_t port, const std::string& answer)
    {
        ListedServer* server = ServerListAddServer(fList, address, port, qt_status);
        EXPECT_NE(server, nullptr);
        ListedServerStoreAnswer(server, answer.data(), answer.size());
        return server;
    }
    ServerList* fList = ServerListCreate("quorvane2", "quorvane2", "qv2kx7", 10, Ignore, 0, nullptr);
};

TEST_F(ServerInfoTest, TheKeysFillTheCampaignInformation)
{
    const tServerInfo info(Server(0x0A000001, 6500,
                                  "\\hostname\\Frontier\\mapname\\Early Mid Late Far\\gametype\\Conquest\\gamemode\\x"
                                  "\\racelist\\3 0 7\\password\\x\\numloggedonplayers\\9\\maxnumloggedonplayers\\64"
                                  "\\numplayers\\3\\maxnumplayers\\16\\serverver\\2.6\\validclientver\\2.5"
                                  "\\final\\\\queryid\\2.1"));
    const tCampaignInfo& campaign = info.GetCampaignInfo();
    EXPECT_EQ(info.GetName(), "Frontier");
    EXPECT_EQ(info.GetAddressText(), "10.0.0.1");
    EXPECT_EQ(info.GetQueryPort(), 6500);
    EXPECT_EQ(info.GetAddress(), ListedServerGetAddress(ServerListGetServer(fList, 0)));
    EXPECT_EQ(campaign.GetCampaignName(), "Frontier");
    EXPECT_EQ(campaign.GetEarlyMapName(), "Early");
    EXPECT_EQ(campaign.GetMidMapName(), "Mid");
    // The first two spaces separate the names; what follows stays together as the third, with its
    // space.
    EXPECT_EQ(campaign.GetLateMapName(), "Late Far");
    EXPECT_EQ(campaign.GetDescription(), "Conquest");
    EXPECT_EQ(campaign.GetRaceList(), (std::vector<int32_t>{3, 0, 7}));
    EXPECT_EQ(campaign.GetServerPassword(), "");  // the reported one stays out
    EXPECT_EQ(campaign.GetPlayersLoggedOnCurrent(), 9);
    EXPECT_EQ(campaign.GetPlayersLoggedOnMax(), 64);
    EXPECT_EQ(campaign.GetPlayersCurrent(), 3);
    EXPECT_EQ(campaign.GetPlayersMax(), 16);
    EXPECT_EQ(campaign.GetServerVersion(), "2.6");
    EXPECT_EQ(campaign.GetValidClientVersion(), "2.5");
}

// With fewer than three names none is taken over, not even the ones present: "A B" leaves all
// three empty. The answers carry no hostname, so the default name is checked as well.
TEST_F(ServerInfoTest, MapNamesNeedThreeAndAMissingNameHasItsDefault)
{
    struct tCase {
        std::string fMapName;
        std::vector<std::string> fMaps;
    } cases[] = {
        {"A B C", {"A", "B", "C"}},
        {"A", {"", "", ""}},
        {"A B", {"", "", ""}},
        {"", {"", "", ""}},
    };
    for (const tCase& c : cases) {
        const tServerInfo info(Server(0x0A000001, 6500, "\\mapname\\" + c.fMapName));
        EXPECT_EQ(info.GetName(), tServerInfo::kNoName);
        const tCampaignInfo& campaign = info.GetCampaignInfo();
        EXPECT_EQ(
            (std::vector<std::string>{campaign.GetEarlyMapName(), campaign.GetMidMapName(), campaign.GetLateMapName()}),
            c.fMaps)
            << c.fMapName;
    }
    EXPECT_EQ(tServerInfo().GetName(), tServerInfo::kNoName);
}

// Names and campaigns are equal here, so the address text decides. The texts first differ at the
// eighth character, where '1' sorts before '9', the reverse of the numeric order.
TEST_F(ServerInfoTest, NamelessServersStayApartOrderedByAddressText)
{
    const tServerInfo high(Server(0x0A000009, 6500, "\\numplayers\\1"));
    const tServerInfo low(Server(0x0A00000A, 6500, "\\numplayers\\1"));  // "10.0.0.10" < "10.0.0.9"
    EXPECT_FALSE(high == low);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    // A second entry for the first server added must be equal to high and less in neither
    // direction.
    const tServerInfo same(ServerListGetServer(fList, 0));
    EXPECT_TRUE(same == high);
    EXPECT_FALSE(same < high);
    EXPECT_FALSE(high < same);
}

TEST_F(ServerInfoTest, EqualAnswersMergeToOneAndADifferentCampaignKeepsBoth)
{
    nPlatform::tTestFolder folder;
    // Written before the acquisition is made, because its constructor reads the settings.
    nServerListTest::WriteOnlineSettings(folder, {});
    tTestLogFile log;
    tServerListAquisition acquisition;
    const std::string answer = "\\hostname\\Frontier\\numplayers\\3\\final\\";
    const ListedServer* first = Server(0x7F000001, 6500, answer);
    const ListedServer* twice = Server(0x7F000001, 6500, answer);
    const ListedServer* other = Server(0x7F000001, 6500, "\\hostname\\Frontier\\numplayers\\4\\final\\");
    // Calls the callback directly with the fixture's list. That works because a LIST_PROGRESS
    // message uses just the server in param1. The const_cast is there because the parameter is a
    // plain void pointer; OnServer turns it back into a const server.
    acquisition.OnServer(fList, LIST_PROGRESS, const_cast<ListedServer*>(first), nullptr);
    acquisition.OnServer(fList, LIST_PROGRESS, const_cast<ListedServer*>(twice), nullptr);
    EXPECT_EQ(acquisition.MergeServerInfos().size(), 1u);
    acquisition.OnServer(fList, LIST_PROGRESS, const_cast<ListedServer*>(other), nullptr);
    const auto merged = acquisition.MergeServerInfos();
    ASSERT_EQ(merged.size(), 2u);
    // The sum 3 + 4 = 7 proves that both campaigns were kept without relying on which comes first.
    EXPECT_EQ(merged[0].GetCampaignInfo().GetPlayersCurrent() + merged[1].GetCampaignInfo().GetPlayersCurrent(), 7);
    // Each merge logs its own count, so the log holds the 2 of the second call and the 1 of the
    // first.
    EXPECT_NE(log.Messages().find("There are 2 unique server infos"), std::string::npos) << log.Messages();
    EXPECT_NE(log.Messages().find("There are 1 unique server infos"), std::string::npos);
}

}  // namespace
