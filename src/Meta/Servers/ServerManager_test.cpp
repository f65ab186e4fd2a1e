// The server manager on the real switch with settings files in a temporary folder:
// pool modes, the launch section, the table, campaign information, the lost link,
// start failures and the stepped shutdown.
#include "Meta/Servers/ServerManager.h"

#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ServerTable.h"
#include "Meta/Servers/testing/ProbeRelay.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Meta/WON/WonLogon.h"
#include "Meta/WON/testing/CampaignListing.h"
#include "Meta/WON/testing/RawLinkPeer.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "common/Timer/HeartbeatTimer.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "tools/fakesvc/DirectoryService.h"
#include "tools/fakesvc/DirectoryTree.h"
#include "tools/fakesvc/StandinLoop.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace nServerTest {
namespace {

// Each probe server has a relay class of its own, because the switch name from nSwitch::ServerName
// and the relay name in the log come from the class. The launch test tells the servers' shutdown
// lines apart by it.
class tProbeClockRelayS : public tProbeRelayS {
    QV_CLASS_KEY(tProbeClockRelayS, ".?AVtProbeClockRelayS@@")
};
class tProbeNotifyRelayS : public tProbeRelayS {
    QV_CLASS_KEY(tProbeNotifyRelayS, ".?AVtProbeNotifyRelayS@@")
};

// Keeps the rules mode in force when it is made.
class tRulesModeRelayS : public tProbeRelayS {
    // Records what a server sees of the rules mode at the moment its relay is constructed, which
    // is the latest point at which the mode may be switched on.
    QV_CLASS_KEY(tRulesModeRelayS, ".?AVtRulesModeRelayS@@")

public:
    // sSeen stays -1 until a relay is made, then holds 0 or 1. It is static because the test never
    // gets hold of the relay itself, so a test must set it back to -1 before it launches.
    tRulesModeRelayS() { sSeen = nCommon::ProcessSwitches().fRulesMode.load() ? 1 : 0; }
    static inline int sSeen = -1;
};

// Yields no handler, so a launch of this server fails; this is how a test gets a watchdog for
// FindFailedServer to find.
class tFailingWatchdog : public tServerWatchdog {
public:
    tFailingWatchdog() : tServerWatchdog("NewsServer", nSwitch::ServerName<tProbeRelayS>()) {}
    nSwitch::tDataHandler* MakeHandler() override { return nullptr; }
};

// Builds the table's maker for a server whose watchdog creates relays of the given class. The name
// is captured by value, so the maker stays valid after the argument is gone, and each call returns
// a new watchdog, which lets two managers in one test have their own.
template <class tRelayClass>
tServerTableEntry::tMaker MakerOf(const std::string& name)
{
    return [name] { return std::make_unique<tRelayWatchdog<tRelayClass>>(name); };
}

// Gives each test a temporary working folder with its own settings, and afterwards puts back the
// process-wide state that a manager changes: the pool, the log-on, the log-on check and the
// settings.
class tServerManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        // The old folder is noted before the change so that TearDown can return to it. The profile
        // path in the settings is relative, so it resolves inside the temporary folder only while
        // that is the current one.
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
    }
    void TearDown() override
    {
        // Shutdown advances only when IsFullyDown is called, and relays go away through queued
        // work, so each round runs the queue first. Tests that have already shut their manager
        // down come through here again, so both calls must bear repeating on a manager that is
        // down.
        if (fManager) {
            fManager->BeginShutdown();
            nSwitchTest::WaitUntil(
                [this] {
                    tThreadPool::Instance()->RunQueued(true);
                    return fManager->IsFullyDown();
                },
                "the manager's shutdown");
            fManager.reset();
        }
        tWonLogon::ResetInstance();
        tServerManager::SetOnlineLogonCheck({});
        // The manager's shutdown takes the pool down too, and the pool outlives the test, so it is
        // started again with one thread for whatever runs next.
        tThreadPool::Instance()->Start();
        tThreadPool::Instance()->SetMaxThreadCount(1);
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }

    // Writes the setup file and selects its profile. Every line passed in must end with its own
    // line break, since the [Launch] header follows the settings directly. Call it before making
    // the manager: the constructor already applies the pool values.
    void Settings(const std::string& settings, const std::string& launch = "")
    {
        fFolder.Write("Profiles/Test/Setup.gf",
                      "Name = ServerSetup\r\n[Settings]\r\n" + settings + "[Launch]\r\n" + launch);
        tServerSettings::Instance()->SelectProfile("Test");
    }
    // The orders 2, 7 and 11 differ from the order in which the tests list the servers under
    // [Launch], so launching by section and shutting down by table can be told apart.
    void RegisterProbes()
    {
        nServerTable::Register(2, "ClockServer", MakerOf<tProbeClockRelayS>("ClockServer"));
        nServerTable::Register(7, "NewsServer", MakerOf<tProbeRelayS>("NewsServer"));
        nServerTable::Register(11, "NotifyServer", MakerOf<tProbeNotifyRelayS>("NotifyServer"));
    }
    // Runs the queued work at a moment the test picks. Tests rely on this to check a state before
    // the work is done and again after it, such as servers that are launched but not yet
    // registered.
    void Pump() { tThreadPool::Instance()->RunQueued(true); }
    // Waits for the condition, running the pool's work and the heartbeat timers.
    void PumpUntil(const std::function<bool()>& done, const char* what)
    {
        // The heartbeat matters when the central switch is given by name: the start then resumes
        // from a heartbeat timer, and running the queue alone would never get it further.
        nSwitchTest::WaitUntil(
            [&] {
                Pump();
                tHeartbeatTimer::Heartbeat();
                return done();
            },
            what);
    }
    // The manager logs the lost link to the central switch and shuts down.
    void ExpectCentralLost()
    {
        // Does without the heartbeat, so it suits a central switch given by address, where the
        // start connects at once. The log is read only after the shutdown flag is seen, so the
        // message must have been written by then.
        nSwitchTest::WaitUntil(
            [this] {
                Pump();
                return fManager->IsShuttingDown();
            },
            "the lost link");
        EXPECT_NE(fLog.Messages().find("Lost connection to central switch!"), std::string::npos);
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    tTestLogFile fLog;
    // TearDown steps the shutdown only for a manager held here. The tests that make a manager as a
    // local variable never start it.
    std::unique_ptr<tServerManager> fManager;
};

// One settings text and the pool values expected once a manager has been made from it.
struct tPoolCase {
    const char* fName;
    const char* fSettings;
    uint32_t fThreads;
    float fDelayMultiple;
    uint32_t fBlockSize;
};

class tServerManagerPoolTest : public tServerManagerTest, public testing::WithParamInterface<tPoolCase> {};

TEST_P(tServerManagerPoolTest, SingleThreadedChoosesThePoolAndItsValues)
{
    tThreadPool* pool = tThreadPool::Instance();
    // These starting values differ from the 2.5 and 700 in the settings text, so a case that
    // leaves the pool's values alone shows 0.5 and 11, and one that applies them shows 2.5 and
    // 700.
    pool->SetDelayMultiple(0.5F);
    pool->SetBlockSize(11);
    Settings(GetParam().fSettings);
    tServerManager manager;
    EXPECT_EQ(pool->GetMaxThreadCount(), GetParam().fThreads);
    EXPECT_EQ(pool->GetDelayMultiple(), GetParam().fDelayMultiple);
    EXPECT_EQ(pool->GetBlockSize(), GetParam().fBlockSize);
}

// Without SingleThreaded, or with it at 0, the thread count becomes 0 and the delay and block size
// in the file are ignored. Only at 1 are they taken over, with a thread count of 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, tServerManagerPoolTest,
    testing::Values(tPoolCase{"Missing", "DelayMultiple = 2.5\r\nBlockSize = 700\r\n", 0, 0.5F, 11},
                    tPoolCase{"Zero", "SingleThreaded = 0\r\nDelayMultiple = 2.5\r\nBlockSize = 700\r\n", 0, 0.5F, 11},
                    tPoolCase{"One",
                              "SingleThreaded = 1\r\nDelayMultiple = 2.5\r\nBlockSize = 700\r\nPacketQueLimit = 9\r\n",
                              1, 2.5F, 700}),
    [](const testing::TestParamInfo<tPoolCase>& info) { return std::string(info.param.fName); });

// The section lists four entries, of which one is switched off and one has no registered server,
// so the test covers both kinds of entry that the launch passes over.
TEST_F(tServerManagerTest, LaunchFollowsTheSectionAndShutdownTheTableInReverse)
{
    RegisterProbes();
    Settings("SingleThreaded = 1\r\nCreateCentralSwitch = 1\r\n",
             "NotifyServer = 1\r\nNewsServer = 0\r\nUnknown = 1\r\nClockServer = 1\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    std::vector<std::string> progress;
    fManager->LaunchServers([&](const tServerManager::tServerInitInfo& info) {
        progress.push_back(info.fServerName + " " + std::to_string(info.fIndex) + "/" + std::to_string(info.fCount));
    });
    // The index is the place in the section, not a count of launches: NewsServer at 1 and Unknown
    // at 2 are skipped but still counted, which makes ClockServer 3 of 4.
    EXPECT_EQ(progress, (std::vector<std::string>{"NotifyServer 0/4", "ClockServer 3/4"}));
    EXPECT_NE(fLog.Messages().find("serverWatchdog failed the validate in ServerManager"), std::string::npos);
    // Launching only queues the registration with the switch; the servers count as registered once
    // the queue has run.
    EXPECT_FALSE(fManager->AreServersRegistered());
    Pump();
    EXPECT_TRUE(fManager->AreServersRegistered());
    EXPECT_FALSE(fManager->FindWatchdog("NewsServer")->IsRunning());

    fManager->BeginShutdown();
    EXPECT_TRUE(fManager->IsShuttingDown());
    nSwitchTest::WaitUntil(
        [this] {
            Pump();
            return fManager->IsFullyDown();
        },
        "the manager's shutdown");
    const std::string log = fLog.Messages();
    // NotifyServer has table order 11 and ClockServer 2, so in reverse order the first must be
    // completely gone before the second begins. Comparing the end of one with the start of the
    // other proves that they do not overlap.
    const size_t notify = log.find("Shutdown complete  *~Server~* tProbeNotifyRelayS");
    const size_t clock = log.find("Shutting down  *~Server~* tProbeClockRelayS");
    ASSERT_NE(notify, std::string::npos) << log;
    ASSERT_NE(clock, std::string::npos) << log;
    EXPECT_LT(notify, clock);
    // This is the relay class of NewsServer, which was never launched. The names of the other two
    // relays do not contain this text, so they cannot match by accident.
    EXPECT_EQ(log.find("tProbeRelayS"), std::string::npos) << log;
    EXPECT_FALSE(tAddressMgr::Instance()->IsSetUp());
}

TEST_F(tServerManagerTest, TheStepwiseLaunchStartsOneServerACallAndEndsWithFalse)
{
    RegisterProbes();
    Settings("SingleThreaded = 1\r\nCreateCentralSwitch = 1\r\n",
             "NotifyServer = 1\r\nNewsServer = 0\r\nClockServer = 1\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    std::vector<std::string> progress;
    const auto note = [&](const tServerManager::tServerInitInfo& info) {
        progress.push_back(info.fServerName + " " + std::to_string(info.fIndex) + "/" + std::to_string(info.fCount));
    };
    ASSERT_TRUE(fManager->LaunchNextServer(note));
    EXPECT_EQ(progress, (std::vector<std::string>{"NotifyServer 0/3"}));
    EXPECT_TRUE(fManager->FindWatchdog("NotifyServer")->IsRunning());
    EXPECT_FALSE(fManager->FindWatchdog("ClockServer")->IsRunning());
    // One call passes over NewsServer, which is set to 0, and goes on to ClockServer at index 2,
    // so a true result always stands for a server launched.
    ASSERT_TRUE(fManager->LaunchNextServer(note));
    EXPECT_EQ(progress.back(), "ClockServer 2/3");
    EXPECT_FALSE(fManager->LaunchNextServer(note));
    // The loop launches nothing twice.
    fManager->LaunchServers(note);
    EXPECT_EQ(progress.size(), 2u);
    fManager->BeginShutdown();
    nSwitchTest::WaitUntil(
        [this] {
            Pump();
            return fManager->IsFullyDown();
        },
        "the manager's shutdown");
}

TEST_F(tServerManagerTest, LaunchOnlyLaunchesTheOneEntryInItsPlace)
{
    RegisterProbes();
    Settings("SingleThreaded = 1\r\nCreateCentralSwitch = 1\r\n",
             "NotifyServer = 1\r\nNewsServer = 0\r\nClockServer = 1\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    // Set after Start but before the first launch, as the manager requires. The progress still
    // reads 2/3, the entry's place among all three, though it is the only one launched.
    fManager->SetLaunchOnly("ClockServer");
    std::vector<std::string> progress;
    fManager->LaunchServers([&](const tServerManager::tServerInitInfo& info) {
        progress.push_back(info.fServerName + " " + std::to_string(info.fIndex) + "/" + std::to_string(info.fCount));
    });
    EXPECT_EQ(progress, (std::vector<std::string>{"ClockServer 2/3"}));
    EXPECT_TRUE(fManager->FindWatchdog("ClockServer")->IsRunning());
    EXPECT_FALSE(fManager->FindWatchdog("NotifyServer")->IsRunning());
    // An entry the section holds at 0 stays unlaunched even when named.
    fManager->SetLaunchOnly("NewsServer");
    fManager->LaunchServers();
    EXPECT_FALSE(fManager->FindWatchdog("NewsServer")->IsRunning());
    Pump();
    // NotifyServer and NewsServer were never launched, yet the answer is true: only launched
    // servers are waited for.
    EXPECT_TRUE(fManager->AreServersRegistered());
    fManager->BeginShutdown();
    PumpUntil([this] { return fManager->IsFullyDown(); }, "the manager's shutdown");
}

// The line for the map settings, the rules mode before the manager is made, and the mode expected
// after it.
struct tRulesCase {
    const char* fName;
    const char* fLine;
    bool fBefore;
    bool fAfter;
};

class tServerManagerRulesTest : public tServerManagerTest, public testing::WithParamInterface<tRulesCase> {};

TEST_P(tServerManagerRulesTest, TheMapSettingSwitchesTheRulesModeOnBeforeAServerIsMade)
{
    nServerTable::Register(2, "ClockServer", MakerOf<tRulesModeRelayS>("ClockServer"));
    fFolder.Write("Profiles/Test/MetaMap.gf", std::string("Name = MetaMap\r\n[General]\r\n") + GetParam().fLine);
    Settings("SingleThreaded = 1\r\nCreateCentralSwitch = 1\r\n", "ClockServer = 1\r\n");
    // The switch belongs to the process and keeps its value between cases, so each case sets it
    // explicitly.
    nCommon::ProcessSwitches().fRulesMode = GetParam().fBefore;
    tRulesModeRelayS::sSeen = -1;
    fManager = std::make_unique<tServerManager>();
    // Checked before Start: making the manager is enough to switch the mode on. The relay, made
    // later by LaunchServers, must then see the same value.
    EXPECT_EQ(nCommon::ProcessSwitches().fRulesMode.load(), GetParam().fAfter);
    fManager->Start();
    fManager->LaunchServers();
    EXPECT_EQ(tRulesModeRelayS::sSeen, GetParam().fAfter ? 1 : 0);
}

// Only the value 1 switches the mode on. A 0 does not switch it off again when something else had
// turned it on, and a 2 counts as not set.
INSTANTIATE_TEST_SUITE_P(Values, tServerManagerRulesTest,
                         testing::Values(tRulesCase{"Missing", "", false, false},
                                         tRulesCase{"One", "VQBMode = 1\r\n", false, true},
                                         tRulesCase{"ZeroLeavesItOn", "VQBMode = 0\r\n", true, true},
                                         tRulesCase{"Two", "VQBMode = 2\r\n", false, false}),
                         [](const testing::TestParamInfo<tRulesCase>& info) { return std::string(info.param.fName); });

TEST_F(tServerManagerTest, IsFullyDownWaitsForARelayBusyWithAPacket)
{
    RegisterProbes();
    Settings("SingleThreaded = 1\r\nCreateCentralSwitch = 1\r\n", "ClockServer = 1\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    fManager->LaunchServers();
    Pump();
    tRefPtr<nSwitch::tAddress> clock =
        nSwitch::tSwitch::Instance()->FindAddress(nSwitch::ServerName<tProbeClockRelayS>());
    // An address that is not temporary belongs to a registered relay, so the packet sent next goes
    // to the real server and not to a placeholder.
    ASSERT_FALSE(clock->IsTemporary());
    // The packet stays queued until the next Pump and keeps the relay busy, so the first
    // IsFullyDown must answer false with the watchdog still running.
    nSwitch::tSwitch::Instance()->SendBuffer(*clock, 7, nullptr, nSwitch::tOrigin::Local());
    fManager->BeginShutdown();
    EXPECT_FALSE(fManager->IsFullyDown());
    EXPECT_TRUE(fManager->FindWatchdog("ClockServer")->IsRunning());
    Pump();
    // With the packet handled, the wait calls nothing but IsFullyDown, which has to carry out the
    // remaining steps by itself.
    nSwitchTest::WaitUntil([this] { return fManager->IsFullyDown(); }, "the manager's shutdown");
    EXPECT_FALSE(fManager->FindWatchdog("ClockServer")->IsRunning());
}

TEST_F(tServerManagerTest, AnEntryMakesThirteenWatchdogsAndTheCampaignFlags)
{
    // Fourteen servers are registered so that the limit shows: a manager with a server-list entry
    // makes watchdogs for the first 13 only, while one without an entry makes all 14.
    for (uint8_t order = 1; order <= 14; ++order)
        nServerTable::Register(order, "Server" + std::to_string(order),
                               MakerOf<tProbeRelayS>("Server" + std::to_string(order)));
    Settings("");
    // Both defaults start at 3, a value that neither ends with, so the 0 for output and 8 for
    // input checked below must have been set by the manager.
    nDataStore::tOutput::SetDefaultFlags(3);
    nDataStore::tInput::SetDefaultFlags(3);
    tServerListEntry entry;
    entry.fCentralAddress = "127.0.0.1:1";
    tServerManager manager(&entry);
    EXPECT_EQ(manager.GetWatchdogs().size(), 13U);
    EXPECT_EQ(manager.GetWatchdogs().back()->GetServerName(), "Server13");
    // With nothing launched there is nothing to wait for, so the answer is true at once.
    EXPECT_TRUE(manager.AreServersRegistered());
    EXPECT_EQ(manager.GetServerListEntry()->fCentralAddress, "127.0.0.1:1");
    EXPECT_EQ(nDataStore::tOutput::GetDefaultFlags(), 0U);
    EXPECT_EQ(nDataStore::tInput::GetDefaultFlags(), 8U);
    tServerManager local;
    EXPECT_EQ(local.GetWatchdogs().size(), 14U);
}

TEST_F(tServerManagerTest, CampaignInformationReachesTheReceiverWithoutItsPassword)
{
    Settings("SingleThreaded = 1\r\nCreateCentralSwitch = 1\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    std::vector<tCampaignInfo> received;
    fManager->SetCampaignInfoReceiver([&](const tCampaignInfo& info) { received.push_back(info); });
    tCampaignInfo info;
    info.SetServerPassword("secret");
    ASSERT_FALSE(info.GetServerPassword().empty());
    // Three messages go out and one may reach the receiver: this one. Message 4 is unknown to the
    // manager and fails a validate, and the client's message 0 is refused for its origin although
    // its content is well formed.
    nSwitch::tSwitch::Instance()->Send(*fManager->GetAddress(), 0, info);
    nSwitch::tSwitch::Instance()->SendBuffer(*fManager->GetAddress(), 4, nullptr, nSwitch::tOrigin::Local());
    nDataStore::tBuffer bytes;
    {
        // The inner block ends the output stream before the buffer it writes to is sent.
        nDataStore::tOutput output(&bytes);
        nDataStore::WriteStreamable(output, info);
    }
    nSwitch::tSwitch::Instance()->SendBuffer(*fManager->GetAddress(), 0, &bytes,
                                             nSwitch::tOrigin::Client(3, "mallory"));
    Pump();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_NE(fLog.Messages().find("only this process and servers may send it"), std::string::npos);
    EXPECT_TRUE(received[0].GetServerPassword().empty());
    EXPECT_NE(fLog.Messages().find("false failed the validate in ServerManager"), std::string::npos);
    // Looking up an unregistered name gives a temporary address, which shows that the running
    // manager is not published under its own name.
    EXPECT_TRUE(
        nSwitch::tSwitch::Instance()->FindAddress(tAddressMgr::NameOf(tAddressMgr::kServerManager))->IsTemporary());
}

TEST_F(tServerManagerTest, ALostCentralLinkIsLoggedAndMarksTheShutdown)
{
    // A central switch that closes the link it accepted before admitting it.
    nWONTest::tRawLinkPeer central;
    const uint16_t port = central.Listen();
    ASSERT_NE(port, 0);
    Settings("SingleThreaded = 1\r\nCentralSwitchName = \"127.0.0.1:" + std::to_string(port) + "\"\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    // No log-on check is set in this test, so the check is logged as failed. The start must go on
    // all the same, as the accepted connection on the next line shows.
    EXPECT_NE(fLog.Messages().find("WONAPI::WS_Success failed the validate in ServerManager"), std::string::npos);
    ASSERT_TRUE(central.Accept());
    central.Close();
    ExpectCentralLost();
}

TEST_F(tServerManagerTest, AConnectThatFailsIsALostLink)
{
    // Nothing listens on this port, so the connection is never made. The outcome must match that
    // of a link that was made and then dropped.
    const uint16_t port = nWONTest::ClosedPort();
    ASSERT_NE(port, 0);
    Settings("SingleThreaded = 1\r\nCentralSwitchName = \"127.0.0.1:" + std::to_string(port) + "\"\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    ExpectCentralLost();
}

TEST_F(tServerManagerTest, TheCentralSwitchNameIsAnAddressOrACampaignName)
{
    // These include the upper limits, 255 for a part and 65535 for the port; the names below go
    // one past each, with 256 and 65536. A missing port, three parts, a host name or a trailing
    // space also make the text a campaign's name.
    for (const char* address : {"127.0.0.1:27100", "10.0.0.255:1", "0.0.0.0:65535"})
        EXPECT_TRUE(tServerManager::IsAddressText(address)) << address;
    for (const char* name : {"Frontier", "127.0.0.1", "127.0.0.1:", "256.0.0.1:80", "1.2.3.4:65536", "1.2.3:80",
                             "host.example.org:80", "1.2.3.4:80 ", ""})
        EXPECT_FALSE(tServerManager::IsAddressText(name)) << name;
}

// The stand-in directory on loopback, its loop run on a thread of its own; the campaigns
// are listed before it starts.
class tDirectoryStandin {
public:
    // Asks for port 0, which lets the system choose a free one, and keeps the result in fPort for
    // the settings text.
    tDirectoryStandin() { EXPECT_EQ(fLoop.mListen(fService, 0, fPort), 0); }
    ~tDirectoryStandin()
    {
        fStop = true;
        fLoop.mWake();
        if (fThread.joinable())
            fThread.join();
    }
    // Call it before Run: the tree has no lock here, and from Run on the loop's thread works with
    // it.
    void List(const std::string& campaign, uint16_t port, uint32_t added)
    {
        nWONTest::ListCampaign(fTree, campaign, port, added);
    }
    void Run()
    {
        fTree.mMake(u"/Campaigns");
        fThread = std::thread([this] {
            while (!fStop)
                fLoop.mStep(20);
        });
    }
    // The directory's settings lines of the setup file.
    std::string Settings() const
    {
        // The text opens new sections, so it has to follow the last line of [Settings] in the
        // setup file.
        return "[WONDirectoryServer]\r\nServerPath = \"/Campaigns\"\r\n[WONDirectoryServer/Addresses]\r\nFirst = "
               "\"127.0.0.1:" +
               std::to_string(fPort) + "\"\r\n";
    }

private:
    nFakeSvc::tStandinLoop fLoop;
    nFakeSvc::tDirectoryTree fTree;
    nFakeSvc::tDirectoryService fService{fTree, [] { return 1600000000u; }};
    uint16_t fPort = 0;
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

TEST_F(tServerManagerTest, ACampaignNameIsFoundOnTheDirectoryOnceTheLogOnCompletes)
{
    // The newer of two listings of the name is the one linked to.
    nWONTest::tRawLinkPeer central;
    const uint16_t port = central.Listen();
    ASSERT_NE(port, 0);
    tDirectoryStandin directory;
    // The older listing leads to a closed port. Picking it would lose the link at once, and the
    // listening peer would never be reached.
    directory.List("Frontier", nWONTest::ClosedPort(), 1000);
    directory.List("Frontier", port, 2000);
    directory.Run();
    fFolder.Write("Profiles/Test/Setup.gf", "Name = ServerSetup\r\n[Settings]\r\nSingleThreaded = 1\r\n"
                                            "CentralSwitchName = \"Frontier\"\r\n" +
                                                directory.Settings());
    tServerSettings::Instance()->SelectProfile("Test");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    std::atomic<bool> accepted{false};
    // Accept waits for the connection, which comes about only while this thread runs the queue and
    // the heartbeat, so it needs a thread of its own.
    std::thread acceptor([&] { accepted = central.Accept(); });
    PumpUntil([&] { return accepted.load(); }, "the link to the listed central switch");
    acceptor.join();
    EXPECT_FALSE(fManager->IsShuttingDown());
    central.Close();
    PumpUntil([&] { return fManager->IsShuttingDown(); }, "the lost link");
    EXPECT_NE(fLog.Messages().find("Lost connection to central switch!"), std::string::npos);
}

TEST_F(tServerManagerTest, ANameThatIsNotListedIsAClearErrorAndALostLink)
{
    tDirectoryStandin directory;
    // The directory answers and does hold a campaign, so the start fails because of the name asked
    // for and not because the listing is empty or out of reach.
    directory.List("Frontier", 27100, 1000);
    directory.Run();
    fFolder.Write("Profiles/Test/Setup.gf", "Name = ServerSetup\r\n[Settings]\r\nSingleThreaded = 1\r\n"
                                            "CentralSwitchName = \"Elsewhere\"\r\n" +
                                                directory.Settings());
    tServerSettings::Instance()->SelectProfile("Test");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    PumpUntil([&] { return fManager->IsShuttingDown(); }, "the lost link");
    const std::string messages = fLog.Messages();
    EXPECT_NE(messages.find("Central switch \"Elsewhere\" is neither an address (a.b.c.d:port) nor a campaign listed "
                            "on the directory"),
              std::string::npos);
    EXPECT_NE(messages.find("Lost connection to central switch!"), std::string::npos);
}

TEST_F(tServerManagerTest, ADirectoryThatNeverAnswersEndsTheStartAtTheLogOnTimeOut)
{
    // A directory that takes the connection and says nothing: the set-up stays pending
    // until the heartbeat clock passes the time-out.
    nWONTest::tRawLinkPeer silent;
    const uint16_t port = silent.Listen();
    ASSERT_NE(port, 0);
    fFolder.Write("Profiles/Test/Setup.gf",
                  "Name = ServerSetup\r\n[Settings]\r\nSingleThreaded = 1\r\nLogOnTimeoutMs = 200\r\n"
                  "CentralSwitchName = \"Frontier\"\r\n[WONDirectoryServer]\r\nServerPath = \"/Campaigns\"\r\n"
                  "[WONDirectoryServer/Addresses]\r\nFirst = \"127.0.0.1:" +
                      std::to_string(port) + "\"\r\n");
    tServerSettings::Instance()->SelectProfile("Test");
    // The test's clock must be in place before Start, which notes the time the log-on began. The
    // time-out then depends on Advance and not on how fast the test runs.
    nSwitchTest::tHeartbeatClock clock;
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    tHeartbeatTimer::Heartbeat();
    EXPECT_FALSE(fManager->IsShuttingDown());
    // One past the 200 in the settings. The heartbeat before it came with no time gone by and had
    // to leave the start waiting.
    clock.Advance(201);
    nSwitchTest::WaitUntil(
        [&] {
            Pump();
            // Each round moves the clock by one poll interval so that the log-on timer falls due
            // again.
            clock.Advance(tServerManager::kLogOnPollMs);
            return fManager->IsShuttingDown();
        },
        "the log-on's time-out");
    EXPECT_NE(fLog.Messages().find("The directory log-on did not complete (timed out)"), std::string::npos);
    // The set-up itself is still pending, so it was the time-out that ended the start and not a
    // set-up that failed.
    EXPECT_EQ(tWonLogon::Instance()->GetSetupState(), WONAPI::WS_Pending);
}

TEST_F(tServerManagerTest, FindFailedServerNamesTheServerThatDidNotStart)
{
    RegisterProbes();
    // Takes over order 7 from the probe registered just before, so NewsServer now gets the
    // watchdog whose launch fails.
    nServerTable::Register(7, "NewsServer", [] { return std::make_unique<tFailingWatchdog>(); });
    Settings("SingleThreaded = 1\r\nCreateCentralSwitch = 1\r\n", "ClockServer = 1\r\nNewsServer = 1\r\n");
    fManager = std::make_unique<tServerManager>();
    fManager->Start();
    // A server not launched yet is not a failed one. After the launch, ClockServer has started
    // properly and is passed over, which leaves NewsServer as the first failure.
    EXPECT_EQ(fManager->FindFailedServer(), nullptr);
    fManager->LaunchServers();
    ASSERT_NE(fManager->FindFailedServer(), nullptr);
    EXPECT_EQ(fManager->FindFailedServer()->GetServerName(), "NewsServer");
}

}  // namespace
}  // namespace nServerTest
