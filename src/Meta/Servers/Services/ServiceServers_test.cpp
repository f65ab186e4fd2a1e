// The registration function and a manager launching the real service servers.
#include "Meta/Servers/Services/ServiceServers.h"

#include "Meta/Servers/ServerManager.h"
#include "Meta/Servers/ServerTable.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/SwitchTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Checks what registration puts into the server table, then runs a manager over that table from
// launch to shutdown. The first test compares each entry's order, name and the unique name of the
// relay its maker builds. The second writes a small profile into a temporary folder, launches from
// it and runs the queued work by hand until the manager is down. The current directory and the
// settings singleton are shared by the process, so that test restores them at its end.
TEST(tServiceServersTest, RegistrationFillsTheTableInOrder)
{
    RegisterServiceServers();
    std::vector<std::string> names;
    for (const tServerTableEntry& entry : nServerTable::Entries())
        names.push_back(std::to_string(entry.fOrder) + " " + entry.fServerName + " " +
                        entry.fMaker()->GetUniqueName().GetBytes());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "2 ClockServer  *~Server~* tClockRelayS", "5 EconomyServer  *~Server~* tEconomyRelayS",
                         "7 NewsServer  *~Server~* tNewsRelayS", "10 ChatServer  *~Server~* tChatRelayS",
                         "11 NotifyServer  *~Server~* tNotifyRelayS", "12 MessengerServer  *~Server~* tMessengerRelayS",
                         "13 SecurityServer  *~Server~* tSecurityRelayS", "14 InfoServer  *~Server~* tInfoRelayS"}));
}

TEST(tServiceServersTest, AManagerLaunchesTheNamedServersAndShutsThemDownInReverse)
{
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    nPlatform::tTestFolder folder;
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    folder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
    // NewsServer is listed with 0, so the profile also covers a server that is named but not to be
    // launched.
    folder.Write("Profiles/Test/Setup.gf", "Name = ServerSetup\r\n[Settings]\r\nSingleThreaded = 1\r\n"
                                           "CreateCentralSwitch = 1\r\n[Launch]\r\nClockServer = 1\r\n"
                                           "NewsServer = 0\r\nNotifyServer = 1\r\n");
    // The settings are found through the current directory, so the folder must be entered and both
    // files written before this call.
    tServerSettings::Instance()->SelectProfile("Test");
    tTestLogFile log;
    RegisterServiceServers();
    {
        // The inner block destroys the manager before the log is read.
        tServerManager manager;
        manager.Start();
        std::vector<std::string> progress;
        manager.LaunchServers([&](const tServerManager::tServerInitInfo& info) {
            progress.push_back(info.fServerName + " " + std::to_string(info.fIndex) + " " +
                               std::to_string(info.fCount));
        });
        // The skipped NewsServer still takes its place in the numbering: NotifyServer has index 2,
        // not 1, and the count stays 3.
        EXPECT_EQ(progress, (std::vector<std::string>{"ClockServer 0 3", "NotifyServer 2 3"}));
        tThreadPool::Instance()->RunQueued(true);
        manager.BeginShutdown();
        nSwitchTest::WaitUntil(
            [&] {
                // Shutdown moves on through queued work, so the pool is run before each look at
                // the state.
                tThreadPool::Instance()->RunQueued(true);
                return manager.IsFullyDown();
            },
            "the manager's shutdown");
    }
    const std::string text = log.Messages();
    const size_t notify = text.find("Shutdown complete  *~Server~* tNotifyRelayS");
    const size_t clock = text.find("Shutdown complete  *~Server~* tClockRelayS");
    // Both messages must be found before their places are compared: npos is the largest size_t, so
    // a missing clock message would satisfy the less-than check below.
    EXPECT_NE(notify, std::string::npos) << text;
    EXPECT_NE(clock, std::string::npos) << text;
    EXPECT_LT(notify, clock);
    tThreadPool::Instance()->Start();
    tThreadPool::Instance()->SetMaxThreadCount(1);
    std::filesystem::current_path(old);
    tServerSettings::ResetInstance();
}

}  // namespace
