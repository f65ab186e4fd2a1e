// The log-on's set-up against the stand-in directory, firewall detector and message
// service on loopback in this process (the stand-ins' loop stepped while a test waits).
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/WON/WonLogon.h"
#include "Meta/WON/testing/CampaignListing.h"
#include "Meta/WON/testing/RawLinkPeer.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/testing/LoopbackSettings.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fakesvc/DirectoryService.h"
#include "tools/fakesvc/DirectoryTree.h"
#include "tools/fakesvc/FirewallService.h"
#include "tools/fakesvc/MotdService.h"
#include "tools/fakesvc/StandinLoop.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nWonLogonSetupTest {

using namespace WONAPI;

using nWONTest::CampaignRecordBytes;

class WonLogonSetup : public testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        // The settings are written under relative names, so the test folder has to be the current
        // one before they are read.
        std::filesystem::current_path(fFolder.Path());
        // Port 0 lets the system choose; the chosen port comes back in the last argument. All
        // three must listen before WriteSettings, which puts the ports into the files.
        ASSERT_EQ(fLoop.mListen(fDirectory, 0, fDirectoryPort), 0);
        ASSERT_EQ(fLoop.mListen(fFirewall, 0, fFirewallPort), 0);
        ASSERT_EQ(fLoop.mListen(fMotd, 0, fMotdPort), 0);
        // The leading digit is part of the file and comes back as part of the text, as the message
        // test expects.
        fFolder.Write("motd/sys/motd.txt", "1The system message");
        fFolder.Write("motd/quorvanecommand2kx/motd.txt", "0The game message");
        WriteSettings("");
        fCore = std::make_unique<WONAPICore>(true, true);
    }
    void TearDown() override
    {
        // The log-on goes first, while the library its operations run on is still up. The settings
        // instance goes last, so the next test reads its own files.
        tWonLogon::ResetInstance();
        fCore.reset();
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }
    // The directory at the stand-in, the campaigns under "/Campaigns", the message
    // service; the central switch's port when given.
    void WriteSettings(const std::string& centralPort)
    {
        const std::string n = "\r\n";
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles" + n);
        std::string setup = "Name = ServerSetup" + n + "[WONDirectoryServer]" + n + "ServerPath = \"/Campaigns\"" + n +
                            "[WONDirectoryServer/Addresses]" + n + "First = " + nOnlineTest::Loopback(fDirectoryPort) +
                            n;
        // Without a port the whole section is missing, so the setting does not exist and Start
        // takes the default ports even when asked for the server's.
        if (!centralPort.empty())
            setup += "[CentralSwitchSetup]" + n + "CentralSwitchPort = " + centralPort + n;
        fFolder.Write("Profiles/Setup.gf", setup);
        fFolder.Write("Profiles/Online.gf", "Name = OnlineServices/MessageOfTheDay" + n +
                                                "Address = " + nOnlineTest::Loopback(fMotdPort) + n);
        // The old instance has read the earlier files; a new one is needed for the rewritten ones
        // to count.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("");
    }
    // The added time comes back as the entry's fTime, which the listing is sorted by.
    void List(const std::u16string& path, const std::string& name, uint16_t port, uint32_t added,
              std::vector<nFakeSvc::tDataObject> data)
    {
        nWONTest::ListCampaign(fTree, path, name, port, added, std::move(data));
    }
    void Version(const std::string& version)
    {
        // The version text stands as the data object's type; its data stays empty.
        fTree.mMake(u"/Version/QuorvaneCommand2KX").fData.push_back({version, ""});
    }
    // Steps the stand-ins until the condition holds; false after the bound.
    bool Until(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nOnlineTest::kHangMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            fLoop.mStep(5);
        }
        return true;
    }
    WONStatus SetUpOnce(bool checkVersion, bool serverPorts = false)
    {
        tWonLogon* logon = tWonLogon::Instance();
        // Start marks the state pending before it returns, so the wait below ends with this run's
        // outcome and not an earlier one's. After a success Start does nothing and the wait ends
        // at once.
        logon->Start(checkVersion, serverPorts);
        EXPECT_TRUE(Until([&] { return logon->GetSetupState() != WS_Pending; }));
        return logon->GetSetupState();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    nFakeSvc::tStandinLoop fLoop;
    nFakeSvc::tDirectoryTree fTree;
    // The directory's clock stands still, so its time does not depend on when the test runs.
    nFakeSvc::tDirectoryService fDirectory{fTree, [] { return 1600000000u; }};
    nFakeSvc::tFirewallService fFirewall;
    nFakeSvc::tMotdService fMotd{fFolder / "motd"};
    uint16_t fDirectoryPort = 0;
    uint16_t fFirewallPort = 0;
    uint16_t fMotdPort = 0;
    std::unique_ptr<WONAPICore> fCore;
};

TEST_F(WonLogonSetup, TheListingKeepsCampaignRecordsNewestFirstWithoutPasswords)
{
    // Six listings, of which three survive. This one is the oldest and the only one with a
    // password, which must show up neither in the entries nor in the log.
    List(u"/Campaigns", "Frontier", 27100, 1000, {{"tCampaignInfo", CampaignRecordBytes("Frontier", "hunter2")}});
    // The record comes second among the data objects, so the search has to go by type and not take
    // the first.
    List(u"/Campaigns", "Frontier", 27200, 3000, {{"Other", "x"}, {"tCampaignInfo", CampaignRecordBytes("Frontier")}});
    List(u"/Campaigns", "Rim", 27300, 2000, {{"tCampaignInfo", CampaignRecordBytes("Rim")}});
    // No data object at all: passed over without a log line, although its time is newer than those
    // of the three kept.
    List(u"/Campaigns", "Bare", 27400, 4000, {});
    // Cut to seven bytes, so reading runs out of data. This record and the next must each cost
    // only their own entry.
    List(u"/Campaigns", "Broken", 27500, 5000, {{"tCampaignInfo", CampaignRecordBytes("Broken").substr(0, 7)}});
    List(u"/Campaigns", "Alien", 27600, 6000, {{"tCampaignInfo", "\x03\x01\x02\x03\x04zzzz"}});
    tTestLogFile log;
    ASSERT_EQ(SetUpOnce(false), WS_Success);
    tWonLogon* logon = tWonLogon::Instance();
    EXPECT_EQ(logon->GetServerListStatus(), WS_Success);
    const std::vector<tWonLogon::tServerEntry> servers = logon->GetServerList();
    // By time 3000, 2000 and 1000: port 27200, then Rim, then port 27100.
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0].fAddress.GetPort(), 27200);
    EXPECT_EQ(servers[1].fCampaignInfo.GetCampaignName(), "Rim");
    EXPECT_EQ(servers[2].fAddress.GetPort(), 27100);
    EXPECT_EQ(servers[0].fTime.GetTime(), 3000);
    for (const tWonLogon::tServerEntry& entry : servers)
        EXPECT_EQ(entry.fCampaignInfo.GetServerPassword(), "");
    // Of two same-named campaigns, the newer.
    tWonLogon::tServerEntry entry;
    ASSERT_TRUE(logon->GetServerInfo("Frontier", &entry));
    EXPECT_EQ(entry.fAddress.GetHostAndPortString(), "127.0.0.1:27200");
    EXPECT_FALSE(logon->GetServerInfo("Bare", &entry));
    EXPECT_FALSE(logon->GetServerInfo("Nowhere", &entry));
    EXPECT_FALSE(logon->GetServerInfo("Frontier", nullptr));
    EXPECT_NE(log.Messages().find("Campaign listing Broken left out"), std::string::npos);
    EXPECT_NE(log.Messages().find("Campaign listing Alien left out"), std::string::npos);
    EXPECT_EQ(log.Messages().find("hunter2"), std::string::npos);
}

TEST_F(WonLogonSetup, StartAfterSuccessChangesNothingAfterAFailureRunsAgainWithTheSamePorts)
{
    tWonLogon* logon = tWonLogon::Instance();
    // No "/Campaigns" yet: the listing fails, and the set-up with it.
    const WONStatus failed = SetUpOnce(false);
    EXPECT_NE(failed, WS_Success);
    EXPECT_EQ(logon->GetServerListStatus(), failed);
    // The firewall part passes without a lookup, so the failure comes from the listing alone.
    EXPECT_EQ(logon->GetFirewallStatus(), WS_Success);
    const size_t ports = logon->GetFirewallPortCountForTesting();
    // Ten ports from 2300 to 2309 and the lobby port.
    EXPECT_EQ(ports, 11u);

    List(u"/Campaigns", "Frontier", 27100, 1000, {{"tCampaignInfo", CampaignRecordBytes("Frontier")}});
    // A failed set-up may start again. Were the port list not emptied first, the count below would
    // be 22.
    EXPECT_EQ(SetUpOnce(false), WS_Success);
    EXPECT_EQ(logon->GetFirewallPortCountForTesting(), ports);
    EXPECT_EQ(logon->GetServerList().size(), 1u);

    // After success: nothing runs, the list stays.
    fTree.mMake(u"/Campaigns").fServices.clear();
    // Asks for the version check as well, which would put the state back in doubt if Start went
    // on.
    logon->Start(true, false);
    EXPECT_EQ(logon->GetSetupState(), WS_Success);
    // Gives a request sent by mistake the time to be answered; the emptied directory would then
    // show as an empty list.
    for (int i = 0; i < 20; ++i)
        fLoop.mStep(1);
    EXPECT_EQ(logon->GetServerList().size(), 1u);
    EXPECT_EQ(logon->SetupComplete()->Get(), WS_Success);
}

TEST_F(WonLogonSetup, TheVersionCheckWaitsForItsAnswerAndKnowsTheLatest)
{
    // Empty but present: a missing directory would fail the listing and with it the set-up.
    fTree.mMake(u"/Campaigns");
    struct tCase {
        std::vector<std::string> fListed;
        bool fCurrent;
    };
    for (const tCase& c :
         {tCase{{"2.6.6.0"}, true}, tCase{{"2.6.6.0", "2.6.10.0"}, false}, tCase{{"2.6.10.0"}, false}}) {
        // Each case needs a new log-on, since Start does nothing on one whose set-up has
        // succeeded.
        tWonLogon::ResetInstance();
        fTree.mMake(u"/Version/QuorvaneCommand2KX").fData.clear();
        for (const std::string& version : c.fListed)
            Version(version);
        ASSERT_EQ(SetUpOnce(true), WS_Success) << c.fListed.back();
        EXPECT_EQ(tWonLogon::Instance()->IsVersionCurrent(), c.fCurrent) << c.fListed.back();
    }
}

TEST_F(WonLogonSetup, RequestMOTDGivesBothTexts)
{
    tWonLogon* logon = tWonLogon::Instance();
    EXPECT_EQ(logon->GetMOTDStatus(), WS_None);
    // Sent without a Start before it: the messages do not depend on the set-up.
    logon->RequestMOTD();
    EXPECT_TRUE(Until([&] { return logon->GetMOTDStatus() != WS_Pending; }));
    EXPECT_EQ(logon->GetMOTDStatus(), WS_Success);
    EXPECT_EQ(logon->GetSystemMOTD(), "1The system message");
    EXPECT_EQ(logon->GetMOTD(), "0The game message");
    logon->LogOff();
    // Logging off puts the message status back to where it was before the request.
    EXPECT_EQ(logon->GetMOTDStatus(), WS_None);
}

TEST_F(WonLogonSetup, TheFirewallTestThroughTheSeam)
{
    fTree.mMake(u"/Campaigns");
    List(u"/Servers/Firewall", "FirewallDetector", fFirewallPort, 1000, {});
    struct tCase {
        std::string fPort;  // the central switch's port to test
        bool fDetectorUp;
        WONStatus fSetup;
        // The detector lives as long as the fixture, so its counts carry over from case to case.
        // Only the first case reaches it: in the second the port cannot be listened on, in the
        // third the directory points elsewhere. That is why all three expect the same text.
        const char* fDetector;  // what the detector saw by then
    };
    // A free port the detector reaches; the directory's own port, in use (10048): both
    // pass. A detector that is not there fails the set-up.
    for (const tCase& c : {tCase{"0", true, WS_Success, "firewall requests 1 reached 1"},
                           tCase{std::to_string(fDirectoryPort), true, WS_Success, "firewall requests 1 reached 1"},
                           tCase{"0", false, WS_ServerReq_FailedAllServers, "firewall requests 1 reached 1"}}) {
        tWonLogon::ResetInstance();
        if (!c.fDetectorUp) {
            fTree.mMake(u"/Servers/Firewall").fServices.clear();
            // Listed at a port where nothing listens, so the lookup succeeds and the port test
            // itself fails.
            List(u"/Servers/Firewall", "FirewallDetector", nWONTest::ClosedPort(), 1000, {});
        }
        // Comes before the set-up, which reads the central port from the new settings.
        WriteSettings(c.fPort);
        tTestLogFile log;
        // Without this the test counts as passed and no detector is asked. It belongs to the
        // instance, so it is repeated after each reset.
        tWonLogon::Instance()->EnableFirewallTestForTesting();
        const WONStatus setup = SetUpOnce(false, true);
        // The central switch's port takes the place of the eleven default ports.
        EXPECT_EQ(tWonLogon::Instance()->GetFirewallPortCountForTesting(), 1u);
        if (c.fSetup == WS_Success) {
            EXPECT_EQ(setup, WS_Success) << c.fPort;
            EXPECT_EQ(tWonLogon::Instance()->GetFirewallStatus(), WS_Success);
        } else {
            // Only that the set-up failed is checked, not which status it failed with.
            EXPECT_NE(setup, WS_Success);
            EXPECT_NE(log.Messages().find("You are behind a firewall, closing down"), std::string::npos);
        }
        EXPECT_EQ(fFirewall.mStats(), c.fDetector) << c.fPort;
    }
}

}  // namespace nWonLogonSetupTest
