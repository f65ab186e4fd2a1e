// The team assignment over scripted draws: the primary team's absence, the minimum score
// and the best candidate, the optional teams by score or by computer chance, the rank
// draws, the computer characters' fleet strength, and the race of a computer character
// by its team's relation, the tensions and the Marauth weights.
#include "Meta/Servers/Mission/AsynchMissionProcedures/TeamTest.h"

#include <gtest/gtest.h>

namespace nMissionTest {
namespace {

// Ids of the two nearby characters. The choosing player is id 7, as the primary team's check
// shows, so neither id may be 7.
constexpr uint32_t kBob = 20;
constexpr uint32_t kCarol = 21;

class tAssignTest : public tTeamTest {};

// The missing primary team is reported and ends the choice once, yet Run goes on to the later
// teams. Bob's 300 still places him on team 1, and the one human counted is Bob, since the player
// was never placed. The optional team has no scores and chance 1.0, so its slot 2 is queued.
TEST_F(tAssignTest, WithoutAPrimaryTeamTheChoiceEndsAndTheOtherTeamsAreStillFilled)
{
    Make();
    fPrepared.GetNearbyCharacters().push_back(TeamCharacter(kBob, 1, true));
    Teams() = {TeamOf(kTeamKindBestCandidate, 1, kTeamRelationEnemyOf, 0xFFFF, 0.0f, {{300, kBob}}),
               TeamOf(kTeamKindOptional, 2, kTeamRelationAllyOf, 0xFFFF, 1.0f)};
    Task().Run();
    EXPECT_NE(
        fLog.Messages().find("CM (7:alice): AssignPrimaryTeamToSlot() has a potential mission with no PrimaryTeam"),
        std::string::npos);
    EXPECT_EQ(fEnds, 1);
    EXPECT_EQ(Teams()[0].fSlot.fCharacter, nDatabase::tID(kBob));
    EXPECT_EQ(fPrepared.GetNumHumanPlayers(), 1);
    EXPECT_EQ(NeededSlots(), std::vector<uint32_t>{2});
}

// With no settings line the minimum is 300, and it is inclusive: 300 places Bob and 299 queues
// slot 1 for a computer character. Lowering the minimum to 0 does not let a score of 0 through, so
// a candidate must also score above 0. Equal scores of 450 go to Carol because she is listed
// first, and id 99 cannot be placed because no nearby character has it.
TEST_F(tAssignTest, TheBestCandidateIsPlacedOnlyAtTheMinimumScore)
{
    struct tCase {
        const char* fName;
        const char* fMinimum;
        std::vector<std::pair<int32_t, uint32_t>> fScores;
        uint32_t fPlaced;  // 0: a computer character is queued
    };
    const tCase cases[] = {
        {"exactly the minimum", "", {{300, kBob}}, kBob},
        {"one below", "", {{299, kBob}}, 0},
        {"none above 0, minimum 0", "MinimumScoreToAssignToSlot = 0\r\n", {{0, kBob}, {-5, kCarol}}, 0},
        {"equal best scores take the first", "", {{450, kCarol}, {450, kBob}}, kCarol},
        {"the best is not nearby", "", {{450, 99}}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        Make(std::string("[AssignCharactersToSlots]\r\n") + c.fMinimum);
        fPrepared.GetNearbyCharacters().push_back(TeamCharacter(kBob, 1, true));
        fPrepared.GetNearbyCharacters().push_back(TeamCharacter(kCarol, 2, false));
        // The primary team is present in each case, so the player (7) is placed and the choice
        // does not end. The checks below therefore depend only on the scores given to the second
        // team.
        Teams() = {TeamOf(kTeamKindPrimary, 0, kTeamRelationOwnEmpire),
                   TeamOf(kTeamKindBestCandidate, 1, kTeamRelationEnemyOf, 0xFFFF, 0.0f, c.fScores)};
        Task().Run();
        EXPECT_EQ(Teams()[0].fSlot.fCharacter, nDatabase::tID(7));
        EXPECT_EQ(fEnds, 0);
        if (c.fPlaced == 0) {
            EXPECT_FALSE(Teams()[1].fSlot.fCharacter.IsValid());
            EXPECT_EQ(NeededSlots(), std::vector<uint32_t>{1});
            EXPECT_EQ(fPrepared.GetNumHumanPlayers(), 1);
        } else {
            EXPECT_EQ(Teams()[1].fSlot.fCharacter, nDatabase::tID(c.fPlaced));
            EXPECT_TRUE(NeededSlots().empty());
            // The count starts at 1 for the player. Bob is created as a human and raises it to 2,
            // while Carol is not human and leaves it at 1.
            EXPECT_EQ(fPrepared.GetNumHumanPlayers(), c.fPlaced == kBob ? 2 : 1);
            // The placed character is no one's candidate any more; the enemy race is its empire.
            EXPECT_TRUE(Teams()[1].fScores.size() < c.fScores.size());
            EXPECT_EQ(fChoice.EnemyRace(), c.fPlaced == kBob ? 1 : 2);
        }
    }
}

// The optional team is tried by score first and by computer chance second. The chance must be
// strictly above the drawn fraction: 1.0 fails on 32767 / 32767 = 1.0 but holds on 32766 / 32767,
// and 0.0 fails even on a draw of 0. The Monte-Carlo mode passes over Bob's 400 and leaves the
// slot to the chance, where 0.5 beats the draw of 0.
TEST_F(tAssignTest, OptionalTeamsTakeHighScorersOrQueueByTheirComputerChance)
{
    struct tCase {
        const char* fName;
        const char* fLines;
        float fChance;
        int32_t fDraw;
        std::vector<std::pair<int32_t, uint32_t>> fScores;
        uint32_t fPlaced;
        bool fQueued;
    };
    const tCase cases[] = {
        {"a high scorer is placed", "", 0.5f, 0, {{100, kCarol}, {400, kBob}}, kBob, false},
        {"Monte-Carlo places no one", "MonteCarloSelectPlayer = 1\r\n", 0.5f, 0, {{400, kBob}}, 0, true},
        {"chance 0 never queues", "", 0.0f, 0, {}, 0, false},
        {"chance 1 fails on 32767", "", 1.0f, 32767, {}, 0, false},
        {"chance 1 queues on 32766", "", 1.0f, 32766, {}, 0, true},
        {"the best-candidate's character is not placed again", "", 0.0f, 0, {{500, kCarol}}, 0, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        Make(std::string("[AssignCharactersToSlots]\r\n") + c.fLines, {c.fDraw});
        fPrepared.GetNearbyCharacters().push_back(TeamCharacter(kBob, 1, true));
        fPrepared.GetNearbyCharacters().push_back(TeamCharacter(kCarol, 2, true));
        // Carol's 600 puts her on team 1 in each case, which takes her out of the optional team's
        // candidates. That is why her 500 in the last case places no one, and with chance 0
        // nothing is queued either.
        Teams() = {TeamOf(kTeamKindPrimary, 0, kTeamRelationOwnEmpire),
                   TeamOf(kTeamKindBestCandidate, 1, kTeamRelationEnemyOf, 0xFFFF, 0.0f, {{600, kCarol}}),
                   TeamOf(kTeamKindOptional, 2, kTeamRelationAllyOf, 0xFFFF, c.fChance, c.fScores)};
        Task().Run();
        EXPECT_EQ(Teams()[1].fSlot.fCharacter, nDatabase::tID(kCarol));
        if (c.fPlaced != 0)
            EXPECT_EQ(Teams()[2].fSlot.fCharacter, nDatabase::tID(c.fPlaced));
        else
            EXPECT_FALSE(Teams()[2].fSlot.fCharacter.IsValid());
        EXPECT_EQ(NeededSlots(), c.fQueued ? std::vector<uint32_t>{2} : std::vector<uint32_t>{});
    }
}

// The draw moves the rank around the player's. From rank 3, draw 2 gives 1, draw 4 gives 2, draw 8
// gives 3, draw 11 gives 4 and draw 15 gives 7. The ends hold: rank 0 with draw 1 stays 0, and
// rank 7 with draw 13 stays 7.
TEST_F(tAssignTest, TheRankIsDrawnAroundThePlayersAndHeldToTheRanks)
{
    struct tCase {
        int32_t fRank;
        int32_t fDraw;
        uint32_t fExpected;
    };
    const tCase cases[] = {{0, 1, 0}, {7, 13, 7}, {3, 15, 7}, {5, 0, 0}, {3, 4, 2}, {3, 8, 3}, {3, 11, 4}, {3, 2, 1}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fRank << " " << c.fDraw);
        Make("", {c.fDraw});
        fChoice.fCharacter.SetRank(c.fRank);
        Teams() = {TeamOf(kTeamKindPrimary, 0, kTeamRelationOwnEmpire),
                   TeamOf(kTeamKindOptional, 3, kTeamRelationOwnEmpire)};
        // Both entries name slot 3, but only the one marked true asks for a computer character, so
        // exactly one description is expected.
        fChoice.fNeededSlots = {{3, true}, {3, false}};
        ASSERT_TRUE(Task().BuildAIParameters());
        ASSERT_EQ(fParameters.size(), 1U);
        EXPECT_EQ(fParameters[0].GetRank(), c.fExpected);
        EXPECT_EQ(fParameters[0].GetMissionTeam(), 3U);
        EXPECT_EQ(fParameters[0].GetRace(), 3U);
        EXPECT_EQ(fParameters[0].GetRating(), 1500U);
        EXPECT_EQ(fParameters[0].GetStartHex().GetColumn(), 4);
        EXPECT_EQ(fParameters[0].GetStartHex().GetRow(), 5);
        EXPECT_TRUE(fParameters[0].GetIsDead());
        EXPECT_FALSE(fParameters[0].GetIsBase());
    }
    // A fresh fixture has no needed slot, so nothing is appended and the result is false.
    Make();
    EXPECT_FALSE(Task().BuildAIParameters());
}

// The first ship's bounds 0.8 and 1.2 act as shares of the player's average ship. For BPVs 100,
// 150 and 201 the sum is 451 and the average about 150, giving 120 and 180; the commodore's factor
// 2.0 doubles that to 240 and 360. Difficulty 5 has no factor of its own, so 100 gives 80 and 120.
// Without a ship there is no average, and the bounds open to 0 and 32767.
TEST_F(tAssignTest, AComputerFleetIsScaledToThePlayersFleet)
{
    struct tCase {
        const char* fName;
        std::vector<uint32_t> fBPVs;
        const char* fLines;
        int32_t fDifficulty;
        int32_t fMin;
        int32_t fMax;
        uint32_t fMaxShips;
    };
    const tCase cases[] = {
        {"no ship", {}, "", 0, 0, 32767, 1},
        {"three ships, captain 1.0", {100, 150, 201}, "", 0, 120, 180, 3},
        {"three ships, commodore 2.0", {100, 150, 201}, "[Diff]\r\nCommodoreDiff = 2.0\r\n", 1, 240, 360, 3},
        {"one ship, unknown difficulty", {100}, "[Diff]\r\nAdmiralDiff = 3.0\r\n", 5, 80, 120, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        Make(c.fLines, {}, c.fDifficulty);
        fChoice.fCharacter = TeamCharacter(7, 0, true, c.fBPVs);
        tTeamInfo computer = TeamOf(kTeamKindOptional, 4, kTeamRelationOwnEmpire);
        // The second ship's bounds are whole numbers, 10 and 20, and must come through unscaled.
        // Only the fractional pair follows the player's fleet.
        computer.fStrength = tStrength({tShipStrength(2, 16, 0.8f, 1.2f), tShipStrength(2, 16, 10, 20)});
        Teams() = {TeamOf(kTeamKindPrimary, 0, kTeamRelationOwnEmpire), computer};
        fChoice.fNeededSlots = {{4, true}};
        ASSERT_TRUE(Task().BuildAIParameters());
        const tStrength& strength = fParameters.at(0).GetStrength();
        EXPECT_EQ(strength.fHasShips, 1U);
        EXPECT_EQ(strength.fShipCount, c.fMaxShips);
        ASSERT_EQ(strength.fShips.size(), 2U);
        EXPECT_EQ(strength.fShips[0].fMinValue, c.fMin);
        EXPECT_EQ(strength.fShips[0].fMaxValue, c.fMax);
        EXPECT_EQ(strength.fShips[1].fMinValue, 10);
        EXPECT_EQ(strength.fShips[1].fMaxValue, 20);
        // The bounds stay in the team's strength.
        EXPECT_EQ(Teams()[1].fStrength.fShips[0].fMinValue, c.fMin);
    }
}

// The player's empire is 0 but the race is 3, so the cases tell the two apart. Hex control 0 is
// home, 15 neutral and 4 elsewhere, which moves the Marauth score from 2.0 to 1.6 to 0.4 against
// the tension of race 2. As an ally, race 2 scores 1 - 0.5 = 0.5 and loses to 1 - 0.0 for race 8.
// A sole candidate scoring 0 still wins, so the fallback is only for no candidate at all.
TEST_F(tAssignTest, AComputerCharactersRaceFollowsItsTeamsRelation)
{
    struct tCase {
        const char* fName;
        uint32_t fRelation;
        uint32_t fMask;
        uint32_t fHexControl;
        float fEmpireTension;  // race 2's
        int32_t fExpected;
    };
    constexpr uint32_t kMarauthAnd2 = (1u << 8) | (1u << 2);
    const tCase cases[] = {
        {"own empire: the player's race", kTeamRelationOwnEmpire, 0xFFFF, 0, 0.0f, 3},
        {"Marauth at home scores 2.0 over 1.9", kTeamRelationEnemyOf, kMarauthAnd2, 0, 1.9f, 8},
        {"Marauth at home scores 2.0 under 2.1", kTeamRelationEnemyOf, kMarauthAnd2, 0, 2.1f, 2},
        {"Marauth on a neutral hex scores 1.6 over 1.5", kTeamRelationEnemyOf, kMarauthAnd2, 15, 1.5f, 8},
        {"Marauth on a neutral hex scores 1.6 under 1.7", kTeamRelationEnemyOf, kMarauthAnd2, 15, 1.7f, 2},
        {"Marauth elsewhere scores 0.4 over 0.3", kTeamRelationEnemyOf, kMarauthAnd2, 4, 0.3f, 8},
        {"Marauth elsewhere scores 0.4 under 0.5", kTeamRelationEnemyOf, kMarauthAnd2, 4, 0.5f, 2},
        {"an ally scores one less the tension", kTeamRelationAllyOf, kMarauthAnd2, 0, 0.5f, 8},
        {"no race in the mask: an enemy is Marauth", kTeamRelationEnemyOf, 1u << 12, 0, 0.5f, 8},
        {"no race in the mask: an ally is the player's race", kTeamRelationAllyOf, 1u << 12, 0, 0.5f, 3},
        {"the player's own empire scores 0 as an enemy", kTeamRelationEnemyOf, 1u << 0, 0, 0.5f, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        Make();
        // Marauth first in the row: an empire wins only with a strictly higher score.
        Tensions({{8, 0.0f}, {0, 0.0f}, {2, c.fEmpireTension}});
        fChoice.fHex.SetPoliticalControl(c.fHexControl);
        // The extra low bits 0x5 must not change the result, because the relation code sits in the
        // upper 16 bits.
        EXPECT_EQ(Task().ChooseRace(c.fRelation | 0x5, c.fMask), c.fExpected);
    }
}

// Placing Bob records his empire, 5, as the enemy race. From then on an enemy team gets 5 even
// though its mask admits only race 2 and the tension toward 2 is higher. For the ally, 5 would
// score 1 - 0.1 = 0.9 against 0.1 for race 2, so the answer 2 shows that the enemy's race is
// passed over.
TEST_F(tAssignTest, AHumanOnAnEnemyTeamFixesTheRaceOfEveryLaterEnemy)
{
    Make();
    Tensions({{2, 0.9f}, {5, 0.1f}});
    fPrepared.GetNearbyCharacters().push_back(TeamCharacter(kBob, 5, true));
    Teams() = {TeamOf(kTeamKindPrimary, 0, kTeamRelationOwnEmpire),
               TeamOf(kTeamKindBestCandidate, 1, kTeamRelationEnemyOf, 0xFFFF, 0.0f, {{500, kBob}}),
               TeamOf(kTeamKindOptional, 2, kTeamRelationWorstEnemyOf, 1u << 2, 1.0f)};
    Task().Run();
    EXPECT_EQ(fChoice.EnemyRace(), 5);
    EXPECT_EQ(Task().ChooseRace(kTeamRelationWorstEnemyOf, 1u << 2), 5);
    // An ally never takes the enemy's race while another scores.
    EXPECT_EQ(Task().ChooseRace(kTeamRelationAllyOf, (1u << 2) | (1u << 5)), 2);
}

}  // namespace
}  // namespace nMissionTest
