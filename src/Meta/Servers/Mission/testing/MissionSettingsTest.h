#pragma once
// Test support: a test folder that is the working folder meanwhile, its
// "ServerSettings.gf" naming the folder "Profiles"; a test writes the profile "Test"
// there and selects it (Select) before it makes a controller.
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nMissionTest {

class tMissionSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
    }
    void TearDown() override
    {
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }
    // Writes the profile's file (its section named) and selects the profile afresh.
    void WriteProfile(const std::string& file, const std::string& section, const std::string& body)
    {
        fFolder.Write("Profiles/Test/" + file, "Name = " + section + "\r\n" + body);
        Select();
    }
    void Select()
    {
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Test");
    }

    tTestLogFile fLog;
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

}  // namespace nMissionTest
