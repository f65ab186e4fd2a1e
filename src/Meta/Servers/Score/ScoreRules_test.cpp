// The score server's arithmetic on in-memory characters: one table of team results,
// the rating pairs and one table over the outcome rule.
#include "Meta/Servers/Score/ScoreRules.h"

#include "Meta/Servers/Score/testing/ScoreServerTest.h"
#include "common/DataStore/SettingsInstances.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nScoreRules::tMedalAward;

constexpr uint32_t kAIFlag = tServCharacter::kAI;
constexpr int32_t kUnknownLevel = -1;

// Starts the character in the state a battle leaves behind: hosting, bound to play, and with a
// stored next mission "Old" worth 5. A case that expects "Old" and 5 therefore shows that the
// stored mission was left alone.
tServCharacter ScoredCharacter(uint32_t id, bool ai, int32_t current, int32_t lifetime)
{
    tServCharacter character(ai);
    character.SetID(nDatabase::tID(id));
    character.SetFlags((ai ? kAIFlag : 0) | tServCharacter::kHostingMission | tServCharacter::kMustPlay);
    character.SetCurrentPrestige(current);
    character.SetLifetimePrestige(lifetime);
    character.SetNextMissionTitle("Old");
    character.SetNextMissionScore(5);
    return character;
}

// One row of the scoring table: the character's starting state, the team result applied to it,
// then the expected state. fBonusAsked lists the rank names handed to the bonus callback, so an
// empty list means that no bonus was requested.
struct tScoreCase {
    const char* fName;
    bool fAI;
    int32_t fCurrent, fLifetime;
    int32_t fPrestige, fBonus, fVictoryLevel, fNextScore;
    uint32_t fMedalBits;
    // Expected.
    int32_t fNewCurrent, fNewLifetime, fRank;
    std::string fTitle;
    uint32_t fScore;
    std::vector<uint32_t> fMedals;
    std::vector<std::string> fBonusAsked;
    bool fPromoted;
    float fLastResult;
};

class tScoreCharacterTest : public nScoreTest::tScoreTest<>, public testing::WithParamInterface<tScoreCase> {};

TEST_P(tScoreCharacterTest, TheTeamResultChangesItsCharacterAsTheTableSays)
{
    const tScoreCase& c = GetParam();
    WriteProfile(nScoreTest::ScoreProfile());
    tServerSettings::Instance()->SelectProfile("Test");
    tDataSettings settings;
    settings.Load();
    tServCharacter character = ScoredCharacter(7, c.fAI, c.fCurrent, c.fLifetime);
    // ScoreCharacter sets the rank only when it changes, so the stored rank has to agree with the
    // lifetime prestige beforehand. Otherwise the rank check would fail in rows without a rank
    // change.
    character.SetRank(settings.RankOf(c.fLifetime));
    tTeamMissionCompleteResults result;
    result.fCharacter = character.GetID();
    result.fPrestige = c.fPrestige;
    result.fBonusPrestige = c.fBonus;
    result.fVictoryLevel = c.fVictoryLevel;
    // Sent in every row, even where the score is 0 or -1, so that the title check shows it is
    // ignored there.
    result.fNextMissionTitle = "Raid";
    result.fNextMissionScore = c.fNextScore;
    result.fValueJ = static_cast<int32_t>(c.fMedalBits);
    std::vector<std::string> asked;
    std::vector<tMedalAward> medals;
    const nScoreRules::tScored scored = nScoreRules::ScoreCharacter(
        character, result, settings,
        [&asked](const std::string& name) {
            // Recording each name shows when the bonus is requested as well as what it pays.
            asked.push_back(name);
            return name == "Commodore" ? 150 : 0;
        },
        "MC: ", medals);
    EXPECT_EQ(character.GetCurrentPrestige(), c.fNewCurrent);
    EXPECT_EQ(character.GetLifetimePrestige(), c.fNewLifetime);
    EXPECT_EQ(character.GetRank(), c.fRank);
    EXPECT_EQ(character.GetNextMissionTitle(), c.fTitle);
    EXPECT_EQ(character.GetNextMissionScore(), c.fScore);
    // The awards are reduced to their bits in the order they were appended, so the comparison
    // below checks order and duplicates too.
    std::vector<uint32_t> bits;
    for (const tMedalAward& award : medals) {
        EXPECT_EQ(award.first, character.GetID());
        bits.push_back(award.second);
    }
    EXPECT_EQ(bits, c.fMedals);
    EXPECT_EQ(asked, c.fBonusAsked);
    EXPECT_EQ(scored.fPromoted, c.fPromoted);
    EXPECT_FLOAT_EQ(character.GetLastBattleResult(), c.fLastResult);
    // Comparing the whole flag word shows that the hosting and must-play bits are gone, the
    // available bit is set and kAI survives.
    EXPECT_EQ(character.GetFlags(), (c.fAI ? kAIFlag : 0) | tServCharacter::kAvailable) << "back from battle";
}

// TwoToFour: 100 + 600 + 100 gives 800 current prestige, and 300 + 700 gives 1000 lifetime, which
// is rank 4; the bonus of 150 then makes current prestige 950. FourToThree falls from 1000 to 900
// lifetime, earning medal 0x2 but asking for no bonus. PrestigeNeverBelowZero takes 90 from both
// totals: 50 stops at 0, while 120 becomes 30. Level 2 is worth 0.5, so a human stores 0.45; level
// 1 is worth 0.03, which a human stores as 0.0. Levels -1 and 5 lie outside the table and give
// 0.0.
INSTANTIATE_TEST_SUITE_P(
    Table, tScoreCharacterTest,
    testing::Values(
        tScoreCase{"NextMinusOneClears", true, 10, 10, 0, 0, 2, -1, 0, 10, 10, 0, "", 0, {}, {}, false, 0.5f},
        tScoreCase{"NextZeroLeaves", true, 10, 10, 0, 0, 2, 0, 0, 10, 10, 0, "Old", 5, {}, {}, false, 0.5f},
        tScoreCase{"NextSet", true, 10, 10, 0, 0, 2, 7, 0, 10, 10, 0, "Raid", 7, {}, {}, false, 0.5f},
        tScoreCase{"PrestigeNeverBelowZero", true, 50, 120, -80, -10, 2, 0, 0, 0, 30, 0, "Old", 5, {}, {}, false, 0.5f},
        tScoreCase{
            "TwoToFour", true, 100, 300, 600, 100, 4, 0, 0, 950, 1000, 4, "Old", 5, {0x4}, {"Commodore"}, true, 1.0f},
        tScoreCase{"FourToThree", true, 500, 1000, -100, 0, 4, 0, 0, 400, 900, 3, "Old", 5, {0x2}, {}, false, 1.0f},
        tScoreCase{"MissionMedals", true, 10, 10, 0, 0, 2, 0, 0x30, 10, 10, 0, "Old", 5, {0x20}, {}, false, 0.5f},
        tScoreCase{"AllMissionMedals",
                   true,
                   10,
                   10,
                   0,
                   0,
                   2,
                   0,
                   0xFFFFFFFF,
                   10,
                   10,
                   0,
                   "Old",
                   5,
                   {0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000},
                   {},
                   false,
                   0.5f},
        tScoreCase{"HumanLowStoresZero", false, 10, 10, 0, 0, 1, 0, 0, 10, 10, 0, "Old", 5, {}, {}, false, 0.0f},
        tScoreCase{"HumanHalf", false, 10, 10, 0, 0, 2, 0, 0, 10, 10, 0, "Old", 5, {}, {}, false, 0.45f},
        tScoreCase{"ComputerLowKeeps", true, 10, 10, 0, 0, 1, 0, 0, 10, 10, 0, "Old", 5, {}, {}, false, 0.03f},
        tScoreCase{"UnknownLevel", true, 10, 10, 0, 0, kUnknownLevel, 0, 0, 10, 10, 0, "Old", 5, {}, {}, false, 0.0f},
        tScoreCase{"LevelPastTheTable", true, 10, 10, 0, 0, 5, 0, 0, 10, 10, 0, "Old", 5, {}, {}, false, 0.0f}),
    [](const testing::TestParamInfo<tScoreCase>& info) { return std::string(info.param.fName); });

TEST(tRatingsTest, LaterPairsSeeTheRatingsEarlierPairsChanged)
{
    std::vector<tServCharacter> characters{ScoredCharacter(1, true, 0, 0), ScoredCharacter(2, true, 0, 0)};
    characters[0].SetRating(1000);
    characters[1].SetRating(1000);
    characters[0].SetLastBattleResult(1.0f);
    characters[1].SetLastBattleResult(0.0f);
    // The first pair has equal ratings, so the first character gains 32 x (1 - 0.5) = 16. The
    // second pair already sees 1016 against 1000: 1 / (exp(-0.16) + 1) is about 0.54, and 32 x (0
    // - 0.54) is about -17.3, truncated to -17.
    nScoreRules::UpdateRatings(characters, 100.0f, 32);
    EXPECT_EQ(characters[0].GetRating(), 1016U);
    // Without the updated first rating this would be 984, so 983 is what proves that pairs are
    // processed in sequence.
    EXPECT_EQ(characters[1].GetRating(), 983U);
}

struct tFighter {
    int32_t fRace;
    float fResult;
    bool fHuman;
};

// fOwner is the race holding the hex, with 15 for neutral. The order of fFighters is part of the
// input, since equal results and human leads depend on it.
struct tOutcomeCase {
    const char* fName;
    uint32_t fOwner;
    std::vector<tFighter> fFighters;
    int32_t fOutcome, fAttacking, fDefending;
};

// Owner race 1: itself at 0.0, race 2 at 0.7, races 3 and 4 at 0.2; no entry for race 5.
tPoliticalTensionMatrix OutcomeMatrix()
{
    using tRow = tPoliticalTensionMatrix::tPoliticalTensionVector;
    tRow row(1);
    row.GetEntries() = {tRow::tPoliticalTension(1, 0, 0.0f), tRow::tPoliticalTension(2, 70, 0.7f),
                        tRow::tPoliticalTension(3, 20, 0.2f), tRow::tPoliticalTension(4, 20, 0.2f)};
    tPoliticalTensionMatrix matrix;
    matrix.GetRows().push_back(row);
    return matrix;
}

// Needs no settings profile, because DecideOutcome takes its ratio and threshold as arguments.
class tOutcomeTest : public testing::TestWithParam<tOutcomeCase> {};

TEST_P(tOutcomeTest, TheOutcomeFollowsTheResultsTensionsAndListOrder)
{
    const tOutcomeCase& c = GetParam();
    tMetaMapHex hex;
    hex.SetPoliticalControl(c.fOwner);
    std::vector<tServCharacter> characters;
    uint32_t id = 1;
    for (const tFighter& fighter : c.fFighters) {
        tServCharacter character(!fighter.fHuman);
        character.SetID(nDatabase::tID(id++));
        character.SetFlags(fighter.fHuman ? 0 : kAIFlag);
        character.SetPoliticalControl(fighter.fRace);
        // Set directly rather than through ScoreCharacter, so the human deduction does not apply
        // and the results compared are exactly those in the table.
        character.SetLastBattleResult(fighter.fResult);
        characters.push_back(character);
    }
    // With an ally ratio of 0.3, races 1, 3, 4 and 5 defend and only race 2, at 0.7, attacks. The
    // attack must exceed 0.5 to succeed.
    const nScoreRules::tOutcome outcome = nScoreRules::DecideOutcome(hex, OutcomeMatrix(), 0.3f, 0.5f, characters);
    EXPECT_EQ(outcome.fOutcome, c.fOutcome);
    EXPECT_EQ(outcome.fAttackingRace, c.fAttacking);
    EXPECT_EQ(outcome.fDefendingRace, c.fDefending);
    EXPECT_EQ(outcome.fOwnerRace, static_cast<int32_t>(c.fOwner));
}

// NeutralHumanLeads: the human's 0.6 leads first, so the computer's 0.9 is passed over and race 3
// wins; in the opposite order 0.9 stands and race 4 wins. AllFriendlyLaterOnEqualTension has no
// attacker, and races 3 and 4 share tension 0.2, so the later one, 4, is named with outcome 0.
// NoFriendlyAboveZero leaves the defending race at its default 15, because a defender at 0.0 is
// not recorded. In MissingPairIsZero race 5 has no entry, counts as 0.0 and so becomes the
// defender.
INSTANTIATE_TEST_SUITE_P(
    Rule, tOutcomeTest,
    testing::Values(
        tOutcomeCase{"NeutralTie", 15, {{3, 0.8f, false}, {4, 0.8f, false}}, 0, 3, 15},
        tOutcomeCase{"NeutralHumanLeads", 15, {{3, 0.6f, true}, {4, 0.9f, false}}, 1, 3, 15},
        tOutcomeCase{"NeutralComputerFirst", 15, {{4, 0.9f, false}, {3, 0.6f, true}}, 1, 4, 15},
        tOutcomeCase{"NeutralAllZero", 15, {{3, 0.0f, false}, {4, 0.0f, true}}, 0, -1, 15},
        tOutcomeCase{"OwnedAttackWins", 1, {{1, 0.4f, false}, {2, 0.6f, false}}, 1, 2, 1},
        tOutcomeCase{"OwnedBelowThreshold", 1, {{1, 0.4f, false}, {2, 0.45f, false}}, 0, 2, 1},
        tOutcomeCase{"OwnedDefenceHolds", 1, {{1, 0.4f, false}, {2, 0.4f, false}}, 4, 2, 1},
        tOutcomeCase{
            "AllFriendlyLaterOnEqualTension", 1, {{1, 0.5f, false}, {3, 0.3f, false}, {4, 0.1f, false}}, 0, 4, 1},
        tOutcomeCase{"NoFriendlyAboveZero", 1, {{1, 0.0f, false}, {2, 0.6f, false}}, 1, 2, 15},
        tOutcomeCase{"MissingPairIsZero", 1, {{2, 0.6f, false}, {5, 0.2f, false}}, 1, 2, 5}),
    [](const testing::TestParamInfo<tOutcomeCase>& info) { return std::string(info.param.fName); });

}  // namespace
