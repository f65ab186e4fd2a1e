/*
 * Checks the loading rules of the settings through a fake reader whose maps play the settings
 * file. The counts in fAsked show which keys were read and how often, which the answers alone
 * could not tell. A loaded instance keeps its values, so each case needs to start with none
 * loaded.
 */
#include "missions/records/DebugScriptSettings.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// A settings file of section "DebugScripts" that counts the questions asked.
class tFakeReader : public tDebugScriptSettings::tReader {
public:
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue) override
    {
        // Counted before the lookup, so a key that the maps lack is counted too; a new key starts
        // from 0.
        ++fAsked[key];
        EXPECT_STREQ(section, "DebugScripts");
        const auto found = fInts.find(key);
        return found == fInts.end() ? defaultValue : found->second;
    }
    std::string GetString(const char* section, const char* key, const std::string& defaultValue) override
    {
        ++fAsked[key];
        EXPECT_STREQ(section, "DebugScripts");
        const auto found = fTexts.find(key);
        return found == fTexts.end() ? defaultValue : found->second;
    }

    std::map<std::string, int32_t> fInts;
    std::map<std::string, std::string> fTexts;
    std::map<std::string, int> fAsked;
};

TEST(DebugScriptSettingsTest, WithoutAutoRunTheOtherKeysAreNotRead)
{
    tFakeReader reader;
    reader.fInts = {{"AutoRunScript", 0}, {"MultiPlayer", 1}};
    reader.fTexts = {{"MultiGameName", "Test Game"}};
    tDebugScriptSettings::SetReader(&reader);
    tDebugScriptSettings* settings = tDebugScriptSettings::Instance();
    // The file says 1 for this key, but loading stops at the 0 of "AutoRunScript", so the default
    // answers.
    EXPECT_FALSE(settings->IsMultiPlayer());
    EXPECT_FALSE(settings->IsAutoRun());
    EXPECT_EQ(settings->GetMultiGameName(), "");
    // Comparing the whole map proves two things: three questions caused one read, and no other key
    // was asked for.
    EXPECT_EQ(reader.fAsked, (std::map<std::string, int>{{"AutoRunScript", 1}}));
}

TEST(DebugScriptSettingsTest, AutoRunReadsAllOnceAndLaterChangesChangeNothing)
{
    tFakeReader reader;
    reader.fInts = {{"AutoRunScript", 1}, {"MultiPlayer", 1}};
    reader.fTexts = {{"MultiGameName", "Test Game"}};
    tDebugScriptSettings::SetReader(&reader);
    tDebugScriptSettings* settings = tDebugScriptSettings::Instance();
    EXPECT_TRUE(settings->IsAutoRun());
    EXPECT_TRUE(settings->IsMultiPlayer());
    EXPECT_EQ(settings->GetMultiGameName(), "Test Game");

    // Every value is now turned round or removed, so a second load would change all three answers
    // below.
    reader.fInts = {{"AutoRunScript", 0}, {"MultiPlayer", 0}};
    reader.fTexts.clear();
    EXPECT_TRUE(settings->IsAutoRun());
    EXPECT_TRUE(settings->IsMultiPlayer());
    EXPECT_EQ(settings->GetMultiGameName(), "Test Game");
    // Six questions in all, yet one read for each key.
    EXPECT_EQ(reader.fAsked,
              (std::map<std::string, int>{{"AutoRunScript", 1}, {"MultiPlayer", 1}, {"MultiGameName", 1}}));
}

TEST(DebugScriptSettingsTest, UnboundTheDefaultsHold)
{
    // No reader is bound here, so the load returns before it reads a key and the initial values of
    // the fields remain.
    tDebugScriptSettings* settings = tDebugScriptSettings::Instance();
    EXPECT_FALSE(settings->IsAutoRun());
    EXPECT_FALSE(settings->IsMultiPlayer());
    EXPECT_EQ(settings->GetMultiGameName(), "");
}

}  // namespace
