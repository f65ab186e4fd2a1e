// The score server's settings and news texts from a real profile.
#include "Meta/Servers/Score/DataSettings.h"

#include "Meta/Servers/Score/DataNews.h"
#include "Meta/Servers/Score/testing/ScoreServerTest.h"
#include "QvTestPaths.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/ProcessSwitches.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nScoreTest::kEnd;
using nScoreTest::ScoreProfile;

// Gives the tests a settings object loaded from profile text they supply, with the score part and
// the map part passed separately.
class tDataSettingsTest : public nScoreTest::tScoreTest<> {
protected:
    std::unique_ptr<tDataSettings> Load(const std::string& score, const std::string& metaMap = "")
    {
        // The order matters: the text is written, then the profile is selected, then a new object
        // loads, so the values come from this call's text.
        WriteProfile(score, metaMap);
        tServerSettings::Instance()->SelectProfile("Test");
        // A new object for each call, so a value read by an earlier Load cannot pass for a
        // default.
        auto settings = std::make_unique<tDataSettings>();
        settings->Load();
        return settings;
    }
};

// One set of lines for the [General] section and the state of the two process switches expected
// after Load.
struct tRulesModeCase {
    const char* fName;
    std::string fGeneral;
    bool fRulesMode;
    bool fPlanetCollisions;
};

class tRulesModeTest : public tDataSettingsTest, public testing::WithParamInterface<tRulesModeCase> {};

// Starts with the rules mode off and collisions on, the two states that Load is able to change.
TEST_P(tRulesModeTest, OnlyOneSwitchesTheRulesModeOnAndOnlyZeroCollisionsOff)
{
    const tRulesModeCase& c = GetParam();
    // The switches belong to the process and outlast a test, so they are set before each case.
    nCommon::ProcessSwitches().fRulesMode = false;
    nCommon::ProcessSwitches().fPlanetCollisions = true;
    // The returned settings are dropped at once; only the effect on the process switches is of
    // interest.
    Load(ScoreProfile(), "[General]" + kEnd + c.fGeneral);
    EXPECT_EQ(nCommon::ProcessSwitches().fRulesMode.load(), c.fRulesMode);
    EXPECT_EQ(nCommon::ProcessSwitches().fPlanetCollisions.load(), c.fPlanetCollisions);
}

// ModeTwo shows that the mode needs exactly 1, not just a value other than 0. CollisionsZero also
// sets the mode to 0, which leaves it off while the collisions change.
INSTANTIATE_TEST_SUITE_P(
    Keys, tRulesModeTest,
    testing::Values(tRulesModeCase{"Missing", "", false, true},
                    tRulesModeCase{"ModeTwo", "VQBMode = 2" + kEnd, false, true},
                    tRulesModeCase{"ModeOne", "VQBMode = 1" + kEnd, true, true},
                    tRulesModeCase{"CollisionsOne", "PlanetCollisions = 1" + kEnd, false, true},
                    tRulesModeCase{"CollisionsZero", "VQBMode = 0" + kEnd + "PlanetCollisions = 0" + kEnd, false,
                                   false}),
    [](const testing::TestParamInfo<tRulesModeCase>& info) { return std::string(info.param.fName); });

// Starts with the mode on, which the table above never does: from off, a 2 that is ignored looks
// the same as a 2 that switches the mode off.
TEST_F(tDataSettingsTest, ModeTwoLeavesAnOnRulesModeOn)
{
    nCommon::ProcessSwitches().fRulesMode = true;
    Load(ScoreProfile(), "[General]" + kEnd + "VQBMode = 2" + kEnd + "PlanetCollisions = 2" + kEnd);
    EXPECT_TRUE(nCommon::ProcessSwitches().fRulesMode.load());
    EXPECT_TRUE(nCommon::ProcessSwitches().fPlanetCollisions.load());
}

// The pairs are a prestige and its expected rank. fThresholds is the number of entries expected to
// be kept, which is lower than the number written when reading stops early.
struct tRankCase {
    const char* fName;
    std::string fRanks;
    std::vector<std::pair<int32_t, int32_t>> fPrestigeRank;
    size_t fThresholds;
};

const std::string kEightRanks = "[Rank]" + kEnd + "A = 0" + kEnd + "B = 100" + kEnd + "C = 300" + kEnd + "D = 600" +
                                kEnd + "E = 1000" + kEnd + "F = 1500" + kEnd + "G = 2100" + kEnd + "H = 2800" + kEnd;

class tRankRuleTest : public tDataSettingsTest, public testing::WithParamInterface<tRankCase> {};

// The names are counted as well as the thresholds, because the two lists must stay the same length
// when a section is cut short.
TEST_P(tRankRuleTest, TheRankCountsTheThresholdsReachedUnsigned)
{
    const tRankCase& c = GetParam();
    const auto settings = Load("Name = Score" + kEnd + c.fRanks);
    EXPECT_EQ(settings->GetRankThresholds().size(), c.fThresholds);
    EXPECT_EQ(settings->GetRankNames().size(), c.fThresholds);
    for (const auto& [prestige, rank] : c.fPrestigeRank)
        EXPECT_EQ(settings->RankOf(prestige), rank) << "prestige " << prestige;
}

// In Eight, 2799 misses only the last threshold, so seven reached gives rank 6. In NinthAt4000,
// 5000 reaches nine and is held at 7. The -5 counts as 4294967291 unsigned, beyond even
// 2147483647, so only A is reached and the rank stays 0. The quoted 300 is text and ends the
// section, so D is lost too: two thresholds remain and 5000 has rank 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, tRankRuleTest,
    testing::Values(
        tRankCase{"Eight", kEightRanks, {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {2799, 6}, {5000, 7}}, 8},
        tRankCase{"NinthAt4000", kEightRanks + "I = 4000" + kEnd, {{3999, 7}, {5000, 7}}, 9},
        tRankCase{"Missing", "", {{0, -1}, {5000, -1}}, 0},
        tRankCase{"MinusFiveNeverReached",
                  "[Rank]" + kEnd + "A = 0" + kEnd + "B = -5" + kEnd,
                  {{0, 0}, {5000, 0}, {2147483647, 0}},
                  2},
        tRankCase{"TextThirdKeepsTwo",
                  "[Rank]" + kEnd + "A = 0" + kEnd + "B = 100" + kEnd + "C = \"300\"" + kEnd + "D = 600" + kEnd,
                  {{99, 0}, {5000, 1}},
                  2}),
    [](const testing::TestParamInfo<tRankCase>& info) { return std::string(info.param.fName); });

TEST_F(tDataSettingsTest, RanksOutsideTheTableAreAMysteryAfterTheErrorLine)
{
    const auto settings = Load(ScoreProfile());
    EXPECT_EQ(settings->GetRankDisplayName(4, "MC: "), "Commodore");
    // Rank 0 is inside the table, so a name absent from the profile comes back empty and is not
    // replaced by the mystery name.
    EXPECT_EQ(settings->GetRankDisplayName(0, "MC: "), "");
    // Must come before the next call, which writes this very text to the log.
    EXPECT_EQ(fLog.Messages().find("Could not find"), std::string::npos);
    EXPECT_EQ(settings->GetRankDisplayName(-1, "MC (7:Kell) "), "Mystery Rank");
    EXPECT_NE(fLog.Messages().find("MC (7:Kell) Could not find the rank name for rank #: -1"), std::string::npos);
    // 8 is the first number past the table, just as -1 is the last one before it.
    EXPECT_EQ(settings->GetRankDisplayName(8, ""), "Mystery Rank");
}

// Loads twice: without the keys for the defaults, then with them, which proves that the defaults
// were not merely the result of key names that match nothing.
TEST_F(tDataSettingsTest, KeysMissingKeepTheirDefaults)
{
    const auto settings = Load("Name = Score" + kEnd);
    EXPECT_EQ(settings->GetFermiTemp(), 1.0f);
    EXPECT_EQ(settings->GetMaximumGain(), 0);
    EXPECT_EQ(settings->GetHexWinThreshold(), 0.5f);
    EXPECT_EQ(settings->GetTurnFrequency(), 1);
    EXPECT_EQ(settings->GetAllyRatio(), 0.0f);
    EXPECT_EQ(settings->GetStopTimeInTactical(), 0);
    EXPECT_TRUE(settings->GetVictoryLevelIndxs().empty());
    const auto read = Load(ScoreProfile(), "[Politics]" + kEnd + "AllyRatio = 0.3" + kEnd);
    EXPECT_EQ(read->GetFermiTemp(), 100.0f);
    EXPECT_EQ(read->GetMaximumGain(), 32);
    EXPECT_EQ(read->GetTurnFrequency(), 2);
    EXPECT_EQ(read->GetAllyRatio(), 0.3f);
    EXPECT_EQ(read->GetVictoryLevelValues(), (std::vector<float>{0.0f, 0.03f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(tDataSettingsTest, VictoryLevelsOutsideTheTableAreWorthNothing)
{
    const auto settings = Load(ScoreProfile());
    // The profile has five levels, so 4 is the last one with a value and 5, tried below, is the
    // first without.
    EXPECT_EQ(settings->VictoryLevelValue(4, "MC: "), 1.0f);
    EXPECT_EQ(settings->VictoryLevelValue(0xFFFFFFFFu, "MC: "), 0.0f);
    EXPECT_NE(fLog.Messages().find("MC: Received an unknown victory level. Using 0.0"), std::string::npos);
    // The unknown level has to be answered without a failed check. The log is searched now because
    // the call with 5 adds that text.
    EXPECT_EQ(fLog.Messages().find("failed the validate"), std::string::npos);
    EXPECT_EQ(settings->VictoryLevelValue(5, "MC: "), 0.0f);
    EXPECT_NE(fLog.Messages().find("GetVictoryLevelIndxs().size() > level failed the validate"), std::string::npos);
}

// Only three of the ten names are written, so race 1 shows what a known race without a name gives:
// an empty string, not the mystery name.
TEST_F(tDataSettingsTest, EmpireNamesByRace)
{
    const auto settings =
        Load(ScoreProfile(), "[FullEmpireNames]" + kEnd + "Vehlani = \"Kell Dominion\"" + kEnd +
                                 "Marauth = \"Marauth Cartels\"" + kEnd + "NeutralRace = \"Neutral Worlds\"" + kEnd);
    EXPECT_EQ(settings->GetFullEmpireName(0), "Kell Dominion");
    EXPECT_EQ(settings->GetFullEmpireName(8), "Marauth Cartels");
    EXPECT_EQ(settings->GetFullEmpireName(1), "");
    // The neutral name sits in slot 9 of the array, so plain indexing would answer "Neutral
    // Worlds" here.
    EXPECT_EQ(settings->GetFullEmpireName(9), "Space Monster");
    EXPECT_EQ(settings->GetFullEmpireName(15), "Neutral Worlds");
    EXPECT_EQ(settings->GetFullEmpireName(16), "Mystery Empire");
    EXPECT_EQ(settings->GetFullEmpireName(-1), "Mystery Empire");
}

// Needs no profile, since the texts are built from the arguments alone. A bonus of 0 is still
// written out in the sentence.
TEST(tDataNewsTest, TheTextsAreTheSameInBothLanguages)
{
    const tDataNews news;
    const struct {
        tIdiom fIdiom;
        const char* fText;
    } cases[] = {
        {news.PromotionNews("Kell", "Commodore", 150),
         "Kell has been promoted to Commodore and has earned 150 bonus prestige points."},
        {news.PromotionNews("Kell", "Commodore", 0),
         "Kell has been promoted to Commodore and has earned 0 bonus prestige points."},
        {news.BasePlacedNews("Kell Dominion", tHexPoint(12, 7)),
         "Kell Dominion has been placed a base in sector (12,7)."},
        {news.BaseLostNews("Kell Dominion", tHexPoint(3, 4)), "Kell Dominion has lost a base in sector (3,4)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fIdiom.GetText(0), c.fText);
        EXPECT_EQ(c.fIdiom.GetText(1), c.fText);
    }
}

TEST(tDataSettingsSampleTest, TheSampleProfileGivesTheRankTableAndItsBonuses)
{
    // The working directory is shared by the whole process, so it is remembered here and put back
    // as soon as Load is done.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(QV_DATA_SRC_DIR);
    tServerSettings::Instance()->SelectProfile("Multiplayer");
    tDataSettings settings;
    settings.Load();
    std::filesystem::current_path(old);
    EXPECT_EQ(settings.GetRankThresholds(), (std::vector<int32_t>{0, 100, 300, 600, 1000, 1500, 2100, 2800}));
    // 400 reaches 0, 100 and 300, and three reached minus 1 is rank 2.
    EXPECT_EQ(settings.RankOf(400), 2);
    EXPECT_EQ(settings.GetVictoryLevelValues(), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(settings.GetFermiTemp(), 400.0f);
    EXPECT_EQ(settings.GetMaximumGain(), 32);
    EXPECT_EQ(settings.GetTurnFrequency(), 1);
    EXPECT_EQ(settings.GetFullEmpireName(1), "Draketh Dominion");
    // Starts at a value the profile is not expected to give, so a missing key cannot pass.
    int32_t bonus = -1;
    // The bonus is keyed by the rank's display name and not by its number, so renaming a rank in
    // the profile means renaming its bonus key too.
    tServerSettings::Instance()->GetInt("Score/RankBonusPrestige/" + settings.GetRankDisplayName(2, ""), &bonus);
    EXPECT_EQ(bonus, 50);
    int32_t replaced = 0;
    tServerSettings::Instance()->GetInt("Ship/AssignShips/NumberOfShipsReplaced", &replaced);
    EXPECT_EQ(replaced, 1);
    // Drops the shared instance, which still has the sample profile selected, so later tests do
    // not read from it.
    tServerSettings::ResetInstance();
}

}  // namespace
