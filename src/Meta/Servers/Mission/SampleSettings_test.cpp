// The sample profiles hold every key of the matcher at its default, the scripts folder
// with its trailing separator and three sample backgrounds.
#include "Meta/Servers/Mission/MissionMatcherSettings.h"
#include "QvTestPaths.h"
#include "common/DataStore/SettingsInstances.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Loads the matcher's settings from the sample data folder, once for each of the two profiles, and
// compares them with an object that was never loaded. SetUp changes the working folder before it
// selects the profile, and TearDown restores the folder and drops the shared settings so that
// later tests do not see the sample values.
class tMatcherSampleSettingsTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        fOld = std::filesystem::current_path();
        std::filesystem::current_path(QV_DATA_SRC_DIR);
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile(GetParam());
    }
    void TearDown() override
    {
        std::filesystem::current_path(fOld);
        tServerSettings::ResetInstance();
    }
    std::filesystem::path fOld;
};

TEST_P(tMatcherSampleSettingsTest, EveryKeyStandsAtItsDefault)
{
    const tServerSettings& file = *tServerSettings::Instance();
    tMissionMatcherSettings read;
    read.Load();
    const tMissionMatcherSettings defaults;
    std::string text;
// The value alone proves little, since a missing key also yields the default; GetString shows that
// the key is really in the file.
#define QV_CHECK_KEY(type, name, key, value)                                                                           \
    EXPECT_TRUE(file.GetString(key, &text)) << key;                                                                    \
    EXPECT_EQ(read.Get##name(), defaults.Get##name()) << key;
    QV_MISSION_MATCHER_SETTINGS(QV_CHECK_KEY)
#undef QV_CHECK_KEY
    EXPECT_EQ(read.GetScriptsPath(), "assets\\scripts\\");
    EXPECT_EQ(read.GetBackgrounds(), (std::vector<std::string>{"space01.mod", "space02.mod", "space03.mod"}));
}

INSTANTIATE_TEST_SUITE_P(Profiles, tMatcherSampleSettingsTest, testing::Values("SinglePlayer", "Multiplayer"));

}  // namespace
