// The map settings from test profiles and from the sample profile.
#include "Meta/Servers/Map/MapSettings.h"

#include "Meta/Servers/Map/testing/MapTest.h"
#include "QvTestPaths.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/ProcessSwitches.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nMapSettingsTest {

using nMapTest::kEnd;

// Gives the derived suites a profile written on the spot, so each case decides exactly which map
// keys exist.
class tMapSettingsTest : public nMapTest::tMapTest {
protected:
    // The argument is the text that follows the Name line of the MetaMap file. Its section names
    // are relative to that name: "Interval" under "[RandomNews]" is read as
    // "MetaMap/RandomNews/Interval".
    std::unique_ptr<tMapSettings> Load(const std::string& metaMap)
    {
        fFolder.Write("Profiles/Test/MetaMap.gf", "Name = MetaMap" + kEnd + metaMap);
        // Written for every case with 1500, which differs from the default 1200, so a check can
        // tell a read value from a kept default.
        fFolder.Write("Profiles/Test/Score.gf",
                      "Name = Score" + kEnd + "[Rating]" + kEnd + "StartingAIRating = 1500" + kEnd);
        // Selected after both files are written, so that this case's text is what gets loaded.
        tServerSettings::Instance()->SelectProfile("Test");
        // A new object each time starts from the defaults, so no value carries over from another
        // case.
        auto settings = std::make_unique<tMapSettings>();
        settings->Load();
        return settings;
    }
};

// One profile text and the checks its loaded settings must pass. The name becomes part of the
// test's name, so it must be unique in the suite and made of letters, digits or underscores.
struct tKeyCase {
    const char* fName;
    std::string fMetaMap;
    std::function<void(const tMapSettings&)> fCheck;
};

class tMapSettingsKeyTest : public tMapSettingsTest, public testing::WithParamInterface<tKeyCase> {};

// Runs the case's own checks first, then compares the two ways of reading for every key, including
// those the case does not mention.
TEST_P(tMapSettingsKeyTest, ReadsByTheKeysType)
{
    const auto settings = Load(GetParam().fMetaMap);
    GetParam().fCheck(*settings);
    // The values copied at once are those the getters answer one by one.
    const tMapSettings::tValues values = settings->GetValues();
    // The loop stops before kIntCount, for which both sides would answer 0 and prove nothing.
    for (int32_t key = 0; key < tMapSettings::kIntCount; ++key)
        EXPECT_EQ(values.Int(tMapSettings::eInt(key)), settings->GetInt(tMapSettings::eInt(key))) << key;
    for (int32_t key = 0; key < tMapSettings::kFloatCount; ++key)
        EXPECT_EQ(values.Float(tMapSettings::eFloat(key)), settings->GetFloat(tMapSettings::eFloat(key))) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, tMapSettingsKeyTest,
    testing::Values(
        tKeyCase{"MissingKeysKeepTheDefaults", "",
                 [](const tMapSettings& s) {
                     // The profile holds nothing but its Name line here, so these numbers must
                     // match the defaults in the key lists; changing a default there means
                     // changing it here.
                     EXPECT_EQ(s.GetRandomNewsInterval(), 60);
                     EXPECT_EQ(s.GetRandomNewsChance(), 20);
                     EXPECT_EQ(s.GetEconomicReportInterval(), 300);
                     EXPECT_EQ(s.GetMaxAIsToCreatePerTurn(), 3);
                     EXPECT_EQ(s.GetMaxAIsToKillPerTurn(), 10);
                     EXPECT_EQ(s.GetMaxBattlesPerTurn(), 5);
                     EXPECT_EQ(s.GetWeakHexScore(), 100);
                     EXPECT_EQ(s.GetHighRelativeTensionScore(), 75);
                     EXPECT_EQ(s.GetFriendlyPassThroughHex(), 3);
                     EXPECT_EQ(s.GetVictoryPointModifierEasy(), 35);
                     EXPECT_EQ(s.GetTurnFrequency(), 1);
                     // Exact comparison works because the default is the same float literal and no
                     // text is parsed on the way.
                     EXPECT_EQ(s.GetVictoryPointModifierPureAI(), 0.2f);
                     EXPECT_EQ(s.GetAllyRatio(), 0.0f);
                     // The keys the profile is expected to define.
                     EXPECT_EQ(s.GetMaxAIsPerEmpire(), -1);
                     EXPECT_EQ(s.GetCreateAIFrequency(), 1);
                     EXPECT_EQ(s.GetKillAIFrequency(), 1);
                     EXPECT_EQ(s.GetInitalAILevel(), 100);
                     EXPECT_EQ(s.GetFriendlyEmpireScore(), 0);
                     EXPECT_EQ(s.GetMarauthPopulationRatio(), 0.0f);
                     // A missing section gives an empty list, not an error.
                     EXPECT_TRUE(s.GetPoliticalTensionDecNames().empty());
                     EXPECT_EQ(s.GetFullEmpireName(0), "");
                 }},
        tKeyCase{"TheIntervalIsRead", "[RandomNews]" + kEnd + "Interval = 7" + kEnd,
                 [](const tMapSettings& s) { EXPECT_EQ(s.GetRandomNewsInterval(), 7); }},
        tKeyCase{"ARealForAnIntegerKeyIsNotRead",
                 "[Census]" + kEnd + "StandardAIBPV = 120.5" + kEnd + "MaxAIsPerEmpire = 4" + kEnd,
                 [](const tMapSettings& s) {
                     // The value 120.5 is neither cut to 120 nor rounded; the default 0 stays.
                     EXPECT_EQ(s.GetStandardAIBPV(), 0);
                     // The integer after the refused entry is still read, so one entry of the
                     // wrong type does not end the reading of its section.
                     EXPECT_EQ(s.GetMaxAIsPerEmpire(), 4);
                 }},
        tKeyCase{"AnIntegerForARealKeyIsNotRead",
                 "[Politics]" + kEnd + "AllyRatio = 1" + kEnd + "NeutralRatio = 0.6" + kEnd,
                 [](const tMapSettings& s) {
                     // The integer 1 is not widened to 1.0; a real key needs a decimal point in
                     // the profile.
                     EXPECT_EQ(s.GetAllyRatio(), 0.0f);
                     // Shows that the section itself was found, so the 0.0 above comes from the
                     // entry's type.
                     EXPECT_EQ(s.GetNeutralRatio(), 0.6f);
                 }},
        tKeyCase{"AListStopsAtItsFirstText",
                 "[PoliticalTensionDec]" + kEnd + "Vehlani = 5" + kEnd + "Draketh = 6" + kEnd + "Sevrani = \"7\"" +
                     kEnd + "Pardaxi = 8" + kEnd,
                 [](const tMapSettings& s) {
                     // The quoted "7" is text and ends the list, so Pardaxi is left out although
                     // its 8 is an integer.
                     EXPECT_EQ(s.GetPoliticalTensionDecNames(), (std::vector<std::string>{"Vehlani", "Draketh"}));
                     // Names and values stop at the same entry and stay the same length.
                     EXPECT_EQ(s.GetPoliticalTensionDecValues(), (std::vector<int32_t>{5, 6}));
                 }},
        tKeyCase{"TheDecreasesBesideTheStartingTensions",
                 "[PoliticalTension/StartingTensions/Vehlani]" + kEnd + "QEH = 30" + kEnd + "[PoliticalTensionDec]" +
                     kEnd + "Vehlani = 5" + kEnd,
                 [](const tMapSettings& s) {
                     // The starting tensions sit in a nested section whose path begins much like
                     // this one; its QEH entry must not slip into the decreases.
                     EXPECT_EQ(s.GetPoliticalTensionDecNames(), (std::vector<std::string>{"Vehlani"}));
                 }},
        tKeyCase{"StartingTensionsPerEmpire",
                 "[PoliticalTension/StartingTensions/Monster]" + kEnd + "Draketh = 20" + kEnd +
                     "[PoliticalTension/StartingTensions/Vehlani]" + kEnd + "QEH = 30" + kEnd,
                 [](const tMapSettings& s) {
                     // Monster is the last empire with starting tensions, number 9.
                     EXPECT_EQ(s.GetStartingTensionNames(9), std::vector<std::string>{"Draketh"});
                     // Vehlani comes second in the text yet is empire 0: the section's name
                     // decides, not its place in the file.
                     EXPECT_EQ(s.GetStartingTensionValues(0), std::vector<int32_t>{30});
                     // Empire 1 is in range but has no section, so its list is empty.
                     EXPECT_TRUE(s.GetStartingTensionNames(1).empty());
                     // Empire 10 is one past the end and is turned away by the range check.
                     EXPECT_TRUE(s.GetStartingTensionNames(10).empty());
                 }},
        tKeyCase{"FullNamesAndTheScoreRating",
                 "[FullEmpireNames]" + kEnd + "Tovashi = \"Tovashi Assembly\"" + kEnd + "NeutralRace = \"Free\"" + kEnd,
                 [](const tMapSettings& s) {
                     // Empires 0 to 8 use their own number as the slot.
                     EXPECT_EQ(s.GetFullEmpireName(7), "Tovashi Assembly");
                     // The neutral empire 15 is kept in the last slot, 14.
                     EXPECT_EQ(s.GetFullEmpireName(15), "Free");
                     // Empire 9 has no slot, so it must not answer the name stored in slot 9,
                     // which belongs to empire 10.
                     EXPECT_EQ(s.GetFullEmpireName(9), "");
                     // Comes from the Score file that Load writes, which shows that keys outside
                     // MetaMap are read as well.
                     EXPECT_EQ(s.GetStartingAIRating(), 1500);
                 }}),
    [](const testing::TestParamInfo<tKeyCase>& info) { return std::string(info.param.fName); });

// The first flag is the mode set before loading; the last two are what the switches must hold
// afterwards.
struct tRulesCase {
    const char* fName;
    std::string fGeneral;
    bool fRulesModeBefore;
    bool fRulesMode;
    bool fPlanetCollisions;
};

class tMapRulesTest : public tMapSettingsTest, public testing::WithParamInterface<tRulesCase> {};

// Checks a side effect of Load: the settings object is dropped and the process-wide switches are
// read instead.
TEST_P(tMapRulesTest, OnlyOneSwitchesTheModeOnAndOnlyZeroCollisionsOff)
{
    const tRulesCase& c = GetParam();
    // The switches are shared by the whole process, so both are set here; otherwise the result
    // would depend on which test ran before.
    nCommon::ProcessSwitches().fRulesMode = c.fRulesModeBefore;
    // Starts on in every case, so a false afterwards can only come from the load.
    nCommon::ProcessSwitches().fPlanetCollisions = true;
    Load("[General]" + kEnd + c.fGeneral);
    EXPECT_EQ(nCommon::ProcessSwitches().fRulesMode.load(), c.fRulesMode);
    EXPECT_EQ(nCommon::ProcessSwitches().fPlanetCollisions.load(), c.fPlanetCollisions);
}

// The first case starts with the mode on and loads 0, which shows that the key can switch the mode
// on but not off. Collisions work the other way round: 0 switches them off, while 1 or a missing
// key leaves them on.
INSTANTIATE_TEST_SUITE_P(
    Keys, tMapRulesTest,
    testing::Values(tRulesCase{"ZeroLeavesASetModeOn", "VQBMode = 0" + kEnd, true, true, true},
                    tRulesCase{"OneSwitchesItOn", "VQBMode = 1" + kEnd, false, true, true},
                    tRulesCase{"MissingLeavesItOff", "", false, false, true},
                    tRulesCase{"CollisionsZeroSwitchesThemOff", "PlanetCollisions = 0" + kEnd, false, false, false},
                    tRulesCase{"CollisionsOneLeavesThem", "PlanetCollisions = 1" + kEnd, false, false, true}),
    [](const testing::TestParamInfo<tRulesCase>& info) { return std::string(info.param.fName); });

// The sample profile defines every key without a default of its own, the news limits
// and the hex value lists.
TEST(tMapSampleSettingsTest, TheSampleProfileDefinesTheKeysWithoutDefaults)
{
    // The working directory belongs to the whole process, so it is remembered here and put back
    // once the last profile read is done.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(QV_DATA_SRC_DIR);
    tServerSettings::Instance()->SelectProfile("Multiplayer");
    const tServerSettings& settings = *tServerSettings::Instance();
    // Asks the settings directly, because tMapSettings would answer its default for a missing key
    // and hide the gap. Some of these keys, such as the two under Assets, are not among the map
    // settings at all.
    for (const char* key : {"MetaMap/Census/MarauthPopulationRatio",
                            "MetaMap/Census/MonsterPopulationRatio",
                            "MetaMap/Census/MaxAIsPerEmpire",
                            "MetaMap/Census/CreateAIFrequency",
                            "MetaMap/Census/KillAIFrequency",
                            "MetaMap/Census/InitalAILevel",
                            "MetaMap/AIMovement/FriendlyEmpireScore",
                            "MetaMap/AIMovement/GoodEconomyScore",
                            "MetaMap/AIMovement/EnemyDefenseScore",
                            "MetaMap/AIMovement/SupplyLineBonus",
                            "MetaMap/AIMovement/AttractionToEconomy",
                            "MetaMap/AIMovement/AttractionToOwnEmpire",
                            "MetaMap/AIMovement/AttractionToWeakHexes",
                            "MetaMap/AIMovement/AttractionToSupplyLines",
                            "MetaMap/AIMovement/FearEnemyHexesByStrength",
                            "MetaMap/AIMovement/AttractionToEnemyHexesByTension",
                            "MetaMap/Battle/MinVictoryPointsForPlayerVictory",
                            "MetaMap/Battle/HexHealthResetRatio",
                            "Assets/Paths/Maps",
                            "Assets/Files/CurMap",
                            "MetaMap/Census/MaxAIsToCreatePerTurn",
                            "MetaMap/Census/MaxAIsToKillPerTurn",
                            "MetaMap/Census/MaxAIEcoBonusBPV",
                            "MetaMap/Census/MinFuzzAIBPV",
                            "MetaMap/Census/MaxFuzzAIBPV",
                            "MetaMap/VictoryPointModifier/Easy",
                            "MetaMap/VictoryPointModifier/PureAI",
                            "Score/Base/Transition/MinimumVictoryPoints"})
        EXPECT_TRUE(settings.Exists(key)) << key;
    // Every base kind's victory points on placing and removing, by the kind's name.
    for (const char* base : {"StarBase", "BattleStation", "BaseStation", "Weapons Platform", "ListeningPost"})
        for (const char* which : {"Primary", "Secondary"}) {
            // Declared inside the loop so that each key starts from 0; a missing one then fails
            // the check below instead of passing with the previous amount.
            int32_t amount = 0;
            // The first round reads "Score/StarBase/Transition/VictoryPoints/Primary"; five kinds
            // and two places make ten keys.
            settings.GetInt(std::string("Score/") + base + "/Transition/VictoryPoints/" + which, &amount);
            EXPECT_GT(amount, 0) << base << " " << which;
        }
    // Both start at 0.0, which neither expected value equals, so a missing key fails the
    // comparison.
    float low = 0.0f;
    float high = 0.0f;
    settings.GetFloat("MetaMap/Politics/LowNewsRangeUpTo", &low);
    settings.GetFloat("MetaMap/Politics/HighNewsRangeNotBelow", &high);
    EXPECT_EQ(low, 0.2f);
    EXPECT_EQ(high, 0.8f);
    std::vector<int32_t> economy;
    std::vector<int32_t> victory;
    // An empty list would mean that the section is missing or that its first entry is not an
    // integer.
    settings.GetIntValues("HexValues/Economy", &economy);
    settings.GetIntValues("HexValues/Victory", &victory);
    EXPECT_FALSE(economy.empty());
    EXPECT_FALSE(victory.empty());
    tMapSettings map;
    // Must come before the directory is put back, while the sample profile's folder is still the
    // current one; the checks after that use the loaded copies.
    map.Load();
    std::filesystem::current_path(old);
    // Stops at 8: empire 9 may have starting tensions, but the sample profile is not required to
    // give it any.
    for (int32_t empire = 0; empire < 9; ++empire)
        EXPECT_FALSE(map.GetStartingTensionNames(empire).empty()) << empire;
    EXPECT_EQ(map.GetFullEmpireName(1), "Draketh Dominion");
    // Every empire the sample maps hold has its full name.
    for (int32_t empire : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15})
        EXPECT_FALSE(map.GetFullEmpireName(empire).empty()) << empire;
    // Every race cools.
    EXPECT_EQ(map.GetPoliticalTensionDecNames().size(), 9u);
    // Drops the shared instance so that the sample profile does not stay selected for later tests.
    // It comes last because the reference taken above belongs to that instance.
    tServerSettings::ResetInstance();
}

}  // namespace nMapSettingsTest
