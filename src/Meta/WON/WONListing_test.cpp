// The central switch's listing on the directory stand-in, over loopback in this process
// (the stand-in's loop stepped by the test while it waits).
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/WON/CampaignLinkAdmission.h"
#include "Meta/WON/WONInterSwitchServer.h"
#include "Meta/WON/WonLogon.h"
#include "Meta/WON/testing/CampaignListing.h"
#include "Meta/WON/testing/WONLinkFixture.h"
#include "common/DataStore/SettingsInstances.h"
#include "tools/fakesvc/DirectoryService.h"
#include "tools/fakesvc/DirectoryTree.h"
#include "tools/fakesvc/StandinLoop.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSwitch::tSwitch;

class WONListingTest : public nWONTest::tWONLinkFixture {
protected:
    void SetUp() override
    {
        nWONTest::tWONLinkFixture::SetUp();
        // Port 0 again takes a free port, and mListen stores the number in fPort for the tests to
        // pass on.
        ASSERT_EQ(fLoop.mListen(fService, 0, fPort), 0);
        fTree.mMake(u"/Campaigns");
    }
    // The central switch over a listener on a free port, listed as "Frontier" on the
    // directory at the port.
    void Central(uint16_t directoryPort)
    {
        tRefPtr<nSwitch::tLinkAdmission> admission(
            new tCampaignLinkAdmission(nWONTest::KeyBytes(32), tCampaignLinkAdmission::tClientCheck()));
        fServer = tRefPtr<tWONInterSwitchServer>(new tWONInterSwitchServer(admission, 0, false, "127.0.0.1"));
        // The listing's path, the directory's address and the record are in place before
        // SetupCentral takes the server over.
        fServer->SetListing("/Campaigns", "Frontier");
        fServer->SetDirectoryServers({WONAPI::NetAddress(nWONTest::kLoopback, directoryPort)});
        tCampaignInfo info;
        info.SetTemplateName("Frontier");
        fServer->SetServiceData(info);
        tSwitch::SetupCentral(tRefPtr<nSwitch::tInterSwitchServer>(fServer.Get()), 60);
        ASSERT_TRUE(fServer->IsListening());
    }
    // Waits for the condition, stepping the stand-in and pumping the pool.
    bool Until(const std::function<bool()>& condition)
    {
        return WaitFor([&] {
            fLoop.mStep(1);
            return condition();
        });
    }
    // Null when the folder is missing or empty. The pointer leads into the tree's own list, so it
    // must not be used after the listing has been removed.
    const nFakeSvc::tDirService* Listed()
    {
        nFakeSvc::tDirNode* node = fTree.mFind(u"/Campaigns");
        return node != nullptr && !node->fServices.empty() ? &node->fServices.front() : nullptr;
    }

    uint64_t fNow = 1000;
    nFakeSvc::tStandinLoop fLoop{nFakeSvc::kLoopbackAddress, [this] { return fNow; }};
    // Declared before fService, which is built on it, so the tree is also destroyed after the
    // service.
    nFakeSvc::tDirectoryTree fTree;
    nFakeSvc::tDirectoryService fService{fTree, [] { return 1600000000u; }};
    uint16_t fPort = 0;
    tRefPtr<tWONInterSwitchServer> fServer;
};

TEST_F(WONListingTest, ListsItselfWithItsRecordRenewsAndIsUnlistedOnClose)
{
    tTestLogFile log;
    Central(fPort);
    // The entry is in the tree before the switch has heard the reply, so both sides are waited
    // for.
    ASSERT_TRUE(Until([&] { return Listed() != nullptr && fServer->IsListed(); }));
    const nFakeSvc::tDirService& service = *Listed();
    EXPECT_EQ(service.fName, u"Frontier");
    EXPECT_EQ(service.fDisplayName, u"Frontier");
    EXPECT_EQ(service.fLifespan, tWONInterSwitchServer::kListingLifetimeSeconds);
    const uint16_t port = fServer->GetPort();
    // Six bytes, the port first with its high byte leading, then the address. Port 27100 would be
    // 0x69, 0xDC, 127, 0, 0, 1.
    EXPECT_EQ(service.fAddress,
              std::string({static_cast<char>(port >> 8), static_cast<char>(port & 0xFF), 127, 0, 0, 1}));
    ASSERT_EQ(service.fData.size(), 1u);
    EXPECT_EQ(service.fData[0].fType, "tCampaignInfo");
    EXPECT_NE(log.Messages().find("Listed on directory server, using IP:127.0.0.1:" + std::to_string(port)),
              std::string::npos);

    // Renewed once the period has passed.
    const std::string before = fService.mStats();
    fClock.Advance(tWONInterSwitchServer::kRenewPeriodMs + 1);
    EXPECT_TRUE(Until([&] { return fService.mStats() != before; })) << before;
    EXPECT_TRUE(fServer->IsListed());

    fServer->Close();
    // Close waits for the directory, which has not been stepped since the call, so the server
    // cannot be closed yet. Until lets the removal through.
    EXPECT_FALSE(fServer->IsClosed());
    EXPECT_TRUE(Until([&] { return fServer->IsClosed(); }));
    EXPECT_EQ(Listed(), nullptr);
}

TEST_F(WONListingTest, TheEleventhFailedListingIsReportedAndLinksAreStillTaken)
{
    tTestLogFile log;
    // Nothing listens on this port, so the attempts to list fail until the server gives up.
    Central(nWONTest::ClosedPort());
    ASSERT_TRUE(Until([&] { return fServer->HasListingFailed(); }));
    const std::string messages = log.Messages();
    size_t failures = 0;
    // Counts the occurrences in one copy of the log; starting one past the last match keeps the
    // search moving.
    for (size_t at = messages.find("No longer listed on WON Directory Server"); at != std::string::npos;
         at = messages.find("No longer listed on WON Directory Server", at + 1))
        ++failures;
    EXPECT_EQ(failures, tWONInterSwitchServer::kMaxFailedListings);
    EXPECT_NE(messages.find("Auth Status(100004:"), std::string::npos);
    EXPECT_NE(messages.find("Too many failed listing server add attempts"), std::string::npos);
    // The listener is still up: a link is challenged.
    nWONTest::tRawLinkPeer peer;
    ASSERT_TRUE(peer.Connect(fServer->GetPort()));
    const std::optional<std::vector<uint8_t>> challenge = peer.ReceiveBody();
    ASSERT_TRUE(challenge);
    EXPECT_EQ((*challenge)[0], 4);
}

TEST_F(WONListingTest, ARestartOnAnotherPortRemovesTheOlderListingOfItsNameOnly)
{
    // The older central switch's listing and another campaign's, both from this host.
    const auto list = [&](const std::string& name, uint16_t port) { nWONTest::ListCampaign(fTree, name, port, 1000); };
    // Put straight into the tree with different ports, so the two entries can be told apart from
    // each other and from the new switch's.
    list("Frontier", 27100);
    list("Rim", 27200);
    // The log-on's listing, from the directory of the settings.
    const std::filesystem::path old = std::filesystem::current_path();
    // The settings files are found relative to the current folder, so the process moves there for
    // the set-up.
    std::filesystem::current_path(fFolder.Path());
    const std::string n = "\r\n";
    fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles" + n);
    fFolder.Write("Profiles/Setup.gf", "Name = ServerSetup" + n + "[WONDirectoryServer]" + n +
                                           "ServerPath = \"/Campaigns\"" + n + "[WONDirectoryServer/Addresses]" + n +
                                           "First = \"127.0.0.1:" + std::to_string(fPort) + "\"" + n);
    // Drops settings loaded earlier in the process, so that the files just written are the ones
    // read.
    tServerSettings::ResetInstance();
    tServerSettings::Instance()->SelectProfile("");
    tWonLogon::Instance()->Start(false, false);
    const bool setUp = Until([] { return tWonLogon::Instance()->GetSetupState() != WONAPI::WS_Pending; });
    // Restored before the result is asserted, since a failed assertion leaves the test and later
    // tests would run in the wrong folder.
    std::filesystem::current_path(old);
    ASSERT_TRUE(setUp);
    // Both entries must be known to the log-on before Central starts, as the switch is to remove
    // one and spare the other.
    ASSERT_EQ(tWonLogon::Instance()->GetServerList().size(), 2u);

    Central(fPort);
    const auto names = [&] {
        std::vector<std::string> listed;
        for (const nFakeSvc::tDirService& service : fTree.mFind(u"/Campaigns")->fServices)
            listed.push_back(WONAPI::WStringToString(service.fName) + "@" +
                             std::to_string(static_cast<uint8_t>(service.fAddress[0]) * 256 +
                                            static_cast<uint8_t>(service.fAddress[1])));
        // Sorted to match the expected list, whatever order the directory holds the services in.
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    const std::vector<std::string> expected{"Frontier@" + std::to_string(fServer->GetPort()), "Rim@27200"};
    EXPECT_TRUE(Until([&] { return fServer->IsListed() && names() == expected; }));
    EXPECT_EQ(names(), expected);
    fServer->Close();
    EXPECT_TRUE(Until([&] { return fServer->IsClosed(); }));
}

TEST_F(WONListingTest, AWatchdogServerNeverContactsTheDirectory)
{
    tRefPtr<tWONInterSwitchServer> watchdog(new tWONInterSwitchServer(
        tRefPtr<nSwitch::tLinkAdmission>(new tCampaignLinkAdmission(nWONTest::KeyBytes(32), {})), 0, true,
        "127.0.0.1"));
    // The listing and a working directory address are both given, so silence towards the directory
    // can come only from the watchdog flag.
    watchdog->SetListing("/Campaigns", "Frontier");
    watchdog->SetDirectoryServers({WONAPI::NetAddress(nWONTest::kLoopback, fPort)});
    ASSERT_TRUE(watchdog->Listen());
    nWONTest::tRawLinkPeer peer;
    ASSERT_TRUE(peer.Connect(watchdog->GetPort()));
    ASSERT_TRUE(peer.SendBody({3, 1, 5, 1, 0, 0, 0}));
    EXPECT_TRUE(peer.ReceiveBody());
    for (int i = 0; i < 20; ++i)
        fLoop.mStep(1);
    EXPECT_EQ(fService.mStats(), "directory requests 0 refused 0 services 0");
    watchdog->Close();
}

}  // namespace
