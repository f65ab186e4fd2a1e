#pragma once
// Test support: a campaign folder for the landed servers run in process, made from the
// build's sample tree: its settings and campaign files, the Frontier map, and the
// single-player profile's set-up launching the servers named (single-threaded, with a
// central switch); the stack launched there in process, and the way back.
#include "Meta/ServerHost/testing/CampaignServers.h"
#include "Meta/Servers/ServerManager.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nMetaClientTest {

inline void WriteSampleCampaign(const std::filesystem::path& sample, const nPlatform::tTestFolder& folder,
                                const std::vector<std::string>& servers)
{
    const std::filesystem::path to(folder.Path());
    for (const char* file : {"ServerSettings.gf", "CommonSettings.gf", "ClientSettings.gf"})
        std::filesystem::copy_file(sample / file, to / file);
    std::filesystem::create_directories(to / "assets/maps");
    for (const char* part : {"Profiles", "Common", "Client", "assets/campaigns", "assets/specs"})
        std::filesystem::copy(sample / part, to / part, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(sample / "assets/maps/Frontier.mvm", to / "assets/maps/Frontier.mvm");
    const std::string n = "\r\n";
    std::string setup = "Name = ServerSetup" + n + "[Settings]" + n + "SingleThreaded = 1" + n +
                        "CampaignFile = \"Frontier.mct\"" + n + "CreateCentralSwitch = 1" + n + "[Launch]" + n;
    for (const std::string& server : servers)
        setup += server + " = 1" + n;
    folder.Write("Profiles/SinglePlayer/ServerSetup.gf", setup);
}

// Makes the folder current and launches the servers of its single-player profile (the
// caller waits for their registration); the manager.
inline std::unique_ptr<tServerManager> LaunchSampleStack(const nPlatform::tTestFolder& folder)
{
    std::filesystem::current_path(folder.Path());
    tServerSettings::ResetInstance();
    tCommonSettings::ResetInstance();
    tServerSettings::Instance()->SelectProfile("SinglePlayer");
    RegisterCampaignServers();
    auto manager = std::make_unique<tServerManager>();
    manager->Start();
    manager->LaunchServers();
    return manager;
}

// After the stack is down: back to the folder, the settings read anew.
inline void LeaveSampleStack(const std::filesystem::path& folder)
{
    std::filesystem::current_path(folder);
    tServerSettings::ResetInstance();
    tCommonSettings::ResetInstance();
}

}  // namespace nMetaClientTest
