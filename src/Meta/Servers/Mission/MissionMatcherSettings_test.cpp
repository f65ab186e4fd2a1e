// The matcher's settings: the defaults without keys, values of the wrong type kept at
// their defaults, the background lists, the clamped turn-break ratio.
#include "Meta/Servers/Mission/MissionMatcherSettings.h"

#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nMissionTest {
namespace {

// Checks what tMissionMatcherSettings holds after Load when the profile's key files contain given
// text. A test writes such files into its test folder and selects the profile "Test" afresh, then
// makes a settings object, loads it and compares its getters. The selection has to come before
// Load, because Load takes no argument and sees just the profile selected at that moment. No
// server is launched here.
class tMissionMatcherSettingsTest : public tMissionMatcherTest {};

TEST_F(tMissionMatcherSettingsTest, WithoutKeysEveryValueIsItsDefault)
{
    Select();
    tMissionMatcherSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetScriptsPath(), "");
    EXPECT_EQ(settings.GetTurnBreakRatio(), 0.0f);
    EXPECT_EQ(settings.GetEnemyHexBonus(), 45);
    EXPECT_EQ(settings.GetNeutralHexBonus(), 25);
    EXPECT_EQ(settings.GetBonusForNearbyForeignCharacters(), 100);
    EXPECT_EQ(settings.GetChanceTurnBreak(), 0);
    EXPECT_EQ(settings.GetLookingForOwnHexInEnemy(), -10000);
    EXPECT_EQ(settings.GetLookingForEnemyHexInAlly(), -300);
    EXPECT_EQ(settings.GetPlaceBaseMissionScore(), 0);
    EXPECT_EQ(settings.GetBaseScoreBonus(), 10000);
    EXPECT_EQ(settings.GetWeightMissionsLastPlayed(), 0.2f);
    EXPECT_EQ(settings.GetWeightFleetScore(), 0.2f);
    EXPECT_EQ(settings.GetMinimumScoreToAssignToSlot(), 300);
    EXPECT_EQ(settings.GetGameSpeed(), 5);
    EXPECT_EQ(settings.GetSessionName(), "Metaverse");
    EXPECT_EQ(settings.GetTurnBreakMode(), 2);
    EXPECT_EQ(settings.GetTurnFrequency(), 1);
    EXPECT_EQ(settings.GetResponseWait(), 15000);
    EXPECT_EQ(settings.GetReadyWait(), 15000);
    EXPECT_EQ(settings.GetAdmiralDiff(), 1.0f);
    EXPECT_EQ(settings.GetBaseScore(), 30);
    EXPECT_EQ(settings.GetForfeitModifyRegularPrestige(), -100);
    EXPECT_EQ(settings.GetMarauthNeutralWeight(), 1.6f);
    EXPECT_EQ(settings.GetMarauthEnemyWeight(), 0.4f);
    EXPECT_EQ(settings.GetHasMustPlayMissions(), 1);
    EXPECT_EQ(settings.GetAllowHumanToHumanMatching(), 0);
    EXPECT_TRUE(settings.GetBackgrounds().empty());
}

TEST_F(tMissionMatcherSettingsTest, KeysOfTheirTypeAreTakenOthersKeepTheDefault)
{
    // The file's text is "assets\scripts\" with single backslashes, so the last one stands right
    // before the closing quote. The expected value shows that it is kept as a character and does
    // not escape the quote.
    fFolder.Write("Profiles/Test/Assets.gf", "Name = Assets\r\n[Paths]\r\nScripts = \"assets\\scripts\\\"\r\n");
    // AllyRatio is written as a whole number where a fraction is expected and so stays at 0.0,
    // while 0.25 has the right type and is taken.
    fFolder.Write("Profiles/Test/MetaMap.gf",
                  "Name = MetaMap\r\n[Politics]\r\nAllyRatio = 1\r\nNeutralRatio = 0.25\r\n");
    // NeutralHexBonus is the mirror case: 2.5 for a whole-number key leaves 25 and is not cut to
    // 2. The accepted values all differ from their defaults, such as 7 against 45, so a key that
    // was not read would show.
    WriteAndSelect("MissionMatching.gf", "MissionMatching",
                   "[ScreenForMatch]\r\nEnemyHexBonus = 7\r\nNeutralHexBonus = 2.5\r\n"
                   "[FleetScoring]\r\nPlaceBaseMissionScore = 400\r\n[Game]\r\nSessionName = \"Other\"\r\n"
                   "[General]\r\nTurnFrequency = 3\r\n[Turnbreak]\r\nTurnBreakRatio = 0.5\r\nMode = 5\r\n");
    tMissionMatcherSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetScriptsPath(), "assets\\scripts\\");
    EXPECT_EQ(settings.GetAllyRatio(), 0.0f);
    EXPECT_EQ(settings.GetNeutralRatio(), 0.25f);
    EXPECT_EQ(settings.GetEnemyHexBonus(), 7);
    EXPECT_EQ(settings.GetNeutralHexBonus(), 25);
    EXPECT_EQ(settings.GetPlaceBaseMissionScore(), 400);
    EXPECT_EQ(settings.GetSessionName(), "Other");
    EXPECT_EQ(settings.GetTurnFrequency(), 3);
    EXPECT_EQ(settings.GetTurnBreakRatio(), 0.5f);
    EXPECT_EQ(settings.GetTurnBreakMode(), 5);
}

TEST_F(tMissionMatcherSettingsTest, BackgroundsStopAtTheFirstEntryThatIsNoText)
{
    // Count holds a number and ends the reading there, so Stars is left out although its own value
    // is text. Values and names stay in step, one of each for Nebula.
    WriteAndSelect("MissionMatching.gf", "MissionMatching",
                   "[Backgrounds]\r\nNebula = \"bg_nebula\"\r\nCount = 4\r\nStars = \"bg_stars\"\r\n");
    tMissionMatcherSettings settings;
    settings.Load();
    EXPECT_EQ(settings.GetBackgrounds(), (std::vector<std::string>{"bg_nebula"}));
    EXPECT_EQ(settings.GetBackgroundNames(), (std::vector<std::string>{"Nebula"}));
}

TEST_F(tMissionMatcherSettingsTest, TheTurnBreakRatioIsKeptWithinZeroToFourWithAWarning)
{
    struct tCase {
        const char* fValue;
        float fRatio;
        bool fWarned;
    };
    // Both 2.0 and the upper bound 4.0 pass unchanged and without a warning. 1.0e39 is beyond the
    // largest float, about 3.4e38, and must still end at 4.
    for (const tCase& test : {tCase{"2.0", 2.0f, false}, tCase{"4.0", 4.0f, false}, tCase{"-0.5", 0.0f, true},
                              tCase{"9.5", 4.0f, true}, tCase{"1.0e39", 4.0f, true}}) {
        WriteAndSelect("MissionMatching.gf", "MissionMatching",
                       std::string("[Turnbreak]\r\nTurnBreakRatio = ") + test.fValue + "\r\n");
        // The log grows over the passes, so the search starts at its present length; otherwise the
        // warning for -0.5 would also be found in later passes.
        const size_t before = fLog.Messages().size();
        tMissionMatcherSettings settings;
        settings.Load();
        EXPECT_EQ(settings.GetTurnBreakRatio(), test.fRatio) << test.fValue;
        EXPECT_EQ(fLog.Messages().find("TurnBreakRatio", before) != std::string::npos, test.fWarned) << test.fValue;
    }
}

}  // namespace
}  // namespace nMissionTest
