#pragma once
// Test support: one server of kind tWatchdog on a bench of its own, its settings read from
// a test folder that is the working folder meanwhile ("ServerSettings.gf" naming the
// folder "Profiles"; a test writes its profile "Test" there before it launches), the
// switch in its one-thread mode. The server goes down before the bench, then the folder.
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace nServerTest {

// The refusals (Warnings naming "refused") in the log so far.
inline size_t RefusalsIn(const tTestLogFile& log)
{
    const std::string text = log.Messages();
    size_t count = 0;
    for (size_t at = text.find("refused"); at != std::string::npos; at = text.find("refused", at + 1))
        ++count;
    return count;
}

template <class tWatchdog>
class tServerBenchTest : public testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    }
    void TearDown() override
    {
        if (fWatchdog)
            fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }

    // The profile "Test" selected and a fresh bench (one pool thread unless asked),
    // before the fakes and the launch.
    void NewBench(tServerTestBench::ePool pool = tServerTestBench::kOneThread)
    {
        tServerSettings::Instance()->SelectProfile("Test");
        fBench.emplace(pool);
    }
    // Launches the server; its relay's name stays temporary until its start ends.
    void LaunchServer()
    {
        fWatchdog = std::make_unique<tWatchdog>();
        fWatchdog->Launch();
    }

    size_t Refusals() const { return RefusalsIn(fLog); }

    tTestLogFile fLog;
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    std::optional<tServerTestBench> fBench;
    std::unique_ptr<tWatchdog> fWatchdog;
};

}  // namespace nServerTest
