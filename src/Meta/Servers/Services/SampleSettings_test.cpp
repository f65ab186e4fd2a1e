// The sample server settings read as the servers read them.
#include "QvTestPaths.h"
#include "common/DataStore/SettingsInstances.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs the same checks twice, once for each settings profile, through the process-wide settings
// singleton. The fixture enters the source data folder, then selects the profile named by the
// test's parameter, and puts both back afterwards. Expected values that differ between the two
// profiles are picked by comparing that parameter with a profile name. Before a number is read its
// variable holds a value the check would reject, so a read that leaves it untouched fails the test
// instead of passing by chance.
class tSampleSettingsTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The old directory has to be taken before the change, since TearDown has no other way
        // back.
        fOld = std::filesystem::current_path();
        // The change must come before SelectProfile and last for the whole test, because the
        // campaign template is opened later by a relative path.
        std::filesystem::current_path(QV_DATA_SRC_DIR);
        tServerSettings::Instance()->SelectProfile(GetParam());
    }
    void TearDown() override
    {
        std::filesystem::current_path(fOld);
        // The singleton outlives the test, so without this the chosen profile would still be there
        // for whatever runs next.
        tServerSettings::ResetInstance();
    }
    std::filesystem::path fOld;
};

TEST_P(tSampleSettingsTest, TheProfileNamesTheServersAndTheirValues)
{
    tServerSettings* settings = tServerSettings::Instance();
    // Both 0 and 1 are valid settings here, so the start value is neither of them.
    int32_t singleThreaded = -1;
    settings->GetInt("ServerSetup/Settings/SingleThreaded", &singleThreaded);
    // The parameter is a char pointer; wrapping it in a string compares the text and not the
    // addresses. The comparison binds before the ?:, which then gives 1 or 0.
    EXPECT_EQ(singleThreaded, std::string(GetParam()) == "SinglePlayer" ? 1 : 0);
    std::vector<int32_t> launch;
    std::vector<std::string> names;
    // Values and key names come back in two lists. Only the names are checked here, so the numbers
    // next to them in the Launch section may change without failing this test.
    settings->GetIntValues("ServerSetup/Launch", &launch, &names);
    std::vector<std::string> launched{"Database",      "ClockServer",          "DataServer",      "ShipServer",
                                      "NewsServer",    "NotifyServer",         "MessengerServer", "CharacterServer",
                                      "EconomyServer", "MissionMatcherServer", "MapServer"};
    // The online campaign's process also runs the chat, security and info servers.
    if (std::string(GetParam()) == "Multiplayer")
        launched.insert(launched.end(), {"ChatServer", "SecurityServer", "InfoServer"});
    // Vector equality covers order as well as content: 11 names for SinglePlayer and 14 for
    // Multiplayer, with the three extra servers last. Moving a line within the Launch section
    // fails here.
    EXPECT_EQ(names, launched);
    std::vector<std::string> draketh;
    settings->GetStringValues("Character/Create/Draketh", &draketh);
    EXPECT_FALSE(draketh.empty());
    float difficulty = 0.0F;
    settings->GetFloat("Economy/Cost/Difficulty/1", &difficulty);
    EXPECT_FLOAT_EQ(difficulty, 1.0F);
    std::vector<float> classTypes;
    settings->GetFloatValues("Economy/Cost/Ship/ClassType", &classTypes);
    // Only the number of entries is held fixed, not their values; an added or dropped class type
    // needs this count changed with it.
    EXPECT_EQ(classTypes.size(), 19U);
    int32_t perTurn = 0;
    settings->GetInt("Time/Clock/MilliSecondsPerTurn", &perTurn);
    // The single player's turns are two minutes, the online campaign's one.
    EXPECT_EQ(perTurn, std::string(GetParam()) == "SinglePlayer" ? 120000 : 60000);
    int32_t frequency = 0;
    settings->GetInt("News/General/TurnFrequency", &frequency);
    EXPECT_EQ(frequency, 1);
    size_t reals = 0;
    for (const char* category : {"System", "Empire", "PlayerSpecific"})
        for (const char* urgency : {"Ultra", "Top", "High", "Med", "Low", "VeryLow"})
            for (const char* channel : {"Red", "Green", "Blue"}) {
                // Declared in the innermost loop so that each channel starts again at -1. Declared
                // further out, a channel that was not read would be counted with the value of the
                // one before it.
                float value = -1.0F;
                settings->GetFloat(std::string("News/Channel/Color/") + category + "/" + urgency + "/" + channel,
                                   &value);
                // A channel counts only when it lies within 0 and 1, both ends included. Three
                // categories, six urgencies and three channels make 3 * 6 * 3 = 54, so one bad or
                // absent colour shows as 53.
                reals += value >= 0.0F && value <= 1.0F ? 1 : 0;
            }
    EXPECT_EQ(reals, 54U);
}

TEST_P(tSampleSettingsTest, TheProfileHoldsTheDatabasesKeysAndItsTemplate)
{
    tServerSettings* settings = tServerSettings::Instance();
    std::string path;
    std::string campaigns;
    std::string file;
    // The returned flag and the text are checked separately, so an empty path fails even when the
    // read itself reports success.
    EXPECT_TRUE(settings->GetString("Database/FileDB/Path", &path));
    EXPECT_FALSE(path.empty());
    EXPECT_TRUE(settings->GetString("Assets/Paths/Campaigns", &campaigns));
    EXPECT_TRUE(settings->GetString("ServerSetup/Settings/CampaignFile", &file));
    EXPECT_EQ(file, "Frontier.mct");
    // The servers keep a journal of the database's changes; the single-player game none.
    int32_t journal = -1;
    settings->GetInt("Database/FileDB/Journal", &journal);
    EXPECT_EQ(journal, std::string(GetParam()) == "SinglePlayer" ? 0 : 1);
    std::map<std::string, int32_t> values;
    for (const char* key :
         {"Database/FileDB/AutoSaveFrequency", "Database/FileDB/AutoSaveOnExit", "Language/Settings/English",
          "Character/General/PlayersMax", "Character/General/PlayersLoggedOnMax",
          "Character/General/PlayerMaximumInactivity", "Time/Clock/TurnsPerYear", "Time/Clock/StartingDate/BaseYear",
          "Time/Clock/StartingDate/1", "News/General/MaximumItemsAtOnce"}) {
        int32_t value = -1;
        settings->GetInt(key, &value);
        // The bound is strict, so 0 fails as well as the untouched -1; the switches among these
        // keys, such as AutoSaveOnExit, must therefore be on. The key is added to the message
        // because the loop's failures would otherwise look alike.
        EXPECT_GT(value, 0) << key;
    }
    // The template lies in the source tree's campaigns folder, as the settings name it below assets.
    std::ifstream campaign(std::filesystem::path("campaigns") / file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. If the file cannot be opened the text is simply empty, and the two searches
    // below fail.
    std::string text((std::istreambuf_iterator<char>(campaign)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Name = \"Frontier\""), std::string::npos);
    EXPECT_NE(text.find("Description = "), std::string::npos);
}

TEST_P(tSampleSettingsTest, TheProfileHoldsTheChatSecurityAndInfoKeys)
{
    tServerSettings* settings = tServerSettings::Instance();
    std::vector<std::string> addresses;
    settings->GetStringValues("Chat/IRCServers/Address", &addresses);
    // The whole list is compared, so a second address in the profile fails just as a different one
    // does.
    EXPECT_EQ(addresses, std::vector<std::string>{"127.0.0.1"});
    for (const char* key :
         {"Chat/IRCServers/Port", "Chat/Server/NumChannelsPerNick", "OnlineServices/Connection/LocationID"}) {
        int32_t value = -1;
        settings->GetInt(key, &value);
        // Zero is accepted here, unlike in the database test's loop; what fails is a negative
        // number, which includes the untouched -1.
        EXPECT_GE(value, 0) << key;
    }
    for (const char* key : {"Chat/Server/NickName", "Chat/Server/Name", "Chat/Server/VerboseName",
                            "Assets/Files/SecurityCheckFailureMessage", "OnlineServices/ServerInfo/GameName",
                            "OnlineServices/ServerInfo/GameVersion", "OnlineServices/ServerList/GameKey"}) {
        std::string value;
        EXPECT_TRUE(settings->GetString(key, &value)) << key;
        EXPECT_FALSE(value.empty()) << key;
    }
}

TEST_P(tSampleSettingsTest, TheProfileHoldsTheMoveKeys)
{
    // The single player's moves take twenty seconds, the online campaign's a minute.
    const int32_t delay = std::string(GetParam()) == "SinglePlayer" ? 20000 : 60000;
    // Only the movement delay depends on the profile; the other three values must be the same in
    // both.
    const std::map<std::string, int32_t> expected = {{"MetaMap/General/CauseTurnBreakOnMove", 0},
                                                     {"MetaMap/Movement/Radius", 1},
                                                     {"MetaMap/Movement/MovementDelayInMilliseconds", delay},
                                                     {"MetaMap/Movement/TurnBreakWaitMs", 30000}};
    for (const auto& [key, value] : expected) {
        // One of the expected values is 0, so a start of 0 would hide a key that was never read.
        int32_t read = -1;
        tServerSettings::Instance()->GetInt(key, &read);
        EXPECT_EQ(read, value) << key;
    }
}

TEST_P(tSampleSettingsTest, TheProfileHoldsTheShipServersKeysAndTheSupplyDocksPrices)
{
    tServerSettings* settings = tServerSettings::Instance();
    const std::map<std::string, int32_t> integers = {{"Ship/General/TurnFrequency", 1},
                                                     {"Ship/AssignShips/EmpireEconomicBonus", 1},
                                                     {"Ship/AssignShips/PrestigeModiferOnShipGrant", -100},
                                                     {"Ship/AssignShips/MinimumClassTypeSize", 3},
                                                     {"Ship/AssignShips/MaximumClassTypeSize", 11},
                                                     {"Ship/StartingShip/Misc/MinBPV", 70},
                                                     {"Ship/StartingShip/Misc/MaxBPV", 80},
                                                     {"Ship/StartingShip/Misc/EmpireEconomicBonus", 0}};
    for (const auto& [key, value] : integers) {
        // The start differs from all the expected values, including the negative -100 of the
        // prestige entry.
        int32_t read = -1000;
        settings->GetInt(key, &read);
        EXPECT_EQ(read, value) << key;
    }
    float ordinal = 0.0F;
    settings->GetFloat("Ship/AssignShips/EmpireStrengthBonusOrdinal", &ordinal);
    // 0.85 has no exact binary form, so the comparison allows the few units of rounding that
    // EXPECT_FLOAT_EQ permits.
    EXPECT_FLOAT_EQ(ordinal, 0.85F);
    std::vector<int32_t> deltas;
    std::vector<std::string> empires;
    settings->GetIntValues("Ship/StartingShip/EmpireDeltas", &deltas, &empires);
    // The names must come in this order; the deltas themselves are read but not compared. The
    // parentheses round the list keep the macro from splitting it at its commas.
    EXPECT_EQ(empires, (std::vector<std::string>{"Vehlani", "Draketh", "Sevrani", "Pardaxi", "Vessori", "Ruvash", "QEH",
                                                 "Tovashi"}));
    const std::map<std::string, float> prices = {{"Repair", 1.0F},   {"TradeIn", 0.5F},   {"Missiles", 1.0F},
                                                 {"Fighters", 1.0F}, {"Shuttles", 1.0F},  {"Marines", 2.0F},
                                                 {"Mines", 4.0F},    {"SpareParts", 4.0F}};
    for (const auto& [key, value] : prices) {
        float read = -1.0F;
        // The map's keys are strings, which is what lets the literal prefix be joined to them with
        // a plus.
        settings->GetFloat("Economy/Cost/Ship/SupplyDock/" + key, &read);
        EXPECT_FLOAT_EQ(read, value) << key;
    }
}

// The last argument turns the parameter into the test's suffix, so a failure is reported under
// SinglePlayer or Multiplayer and not under an index. Such names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, tSampleSettingsTest, testing::Values("SinglePlayer", "Multiplayer"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
