// The sample server settings read as the servers read them.
#include "QvTestPaths.h"
#include "common/DataStore/SettingsInstances.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class tSampleSettingsTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        fOld = std::filesystem::current_path();
        std::filesystem::current_path(QV_DATA_SRC_DIR);
        tServerSettings::Instance()->SelectProfile(GetParam());
    }
    void TearDown() override
    {
        std::filesystem::current_path(fOld);
        tServerSettings::ResetInstance();
    }
    std::filesystem::path fOld;
};

TEST_P(tSampleSettingsTest, TheProfileNamesTheServersAndTheirValues)
{
    tServerSettings* settings = tServerSettings::Instance();
    int32_t singleThreaded = -1;
    settings->GetInt("ServerSetup/Settings/SingleThreaded", &singleThreaded);
    EXPECT_EQ(singleThreaded, std::string(GetParam()) == "SinglePlayer" ? 1 : 0);
    std::vector<int32_t> launch;
    std::vector<std::string> names;
    settings->GetIntValues("ServerSetup/Launch", &launch, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"ClockServer", "NewsServer", "NotifyServer", "MessengerServer"}));
    int32_t perTurn = 0;
    settings->GetInt("Time/Clock/MilliSecondsPerTurn", &perTurn);
    EXPECT_EQ(perTurn, 60000);
    int32_t frequency = 0;
    settings->GetInt("News/General/TurnFrequency", &frequency);
    EXPECT_EQ(frequency, 1);
    size_t reals = 0;
    for (const char* category : {"System", "Empire", "PlayerSpecific"})
        for (const char* urgency : {"Ultra", "Top", "High", "Med", "Low", "VeryLow"})
            for (const char* channel : {"Red", "Green", "Blue"}) {
                float value = -1.0F;
                settings->GetFloat(std::string("News/Channel/Color/") + category + "/" + urgency + "/" + channel, &value);
                reals += value >= 0.0F && value <= 1.0F ? 1 : 0;
            }
    EXPECT_EQ(reals, 54U);
}

INSTANTIATE_TEST_SUITE_P(Profiles, tSampleSettingsTest, testing::Values("SinglePlayer", "Multiplayer"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
