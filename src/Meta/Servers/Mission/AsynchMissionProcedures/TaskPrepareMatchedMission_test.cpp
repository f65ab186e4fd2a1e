// The matched mission of a chosen profile: the session name and password, the map by
// the hex's terrain, the background by the hex, the location's terrain mask, the races
// chosen for the sides, the playing teams and their ships, and the created computer
// characters placed by their slot.
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskPrepareMatchedMission.h"

#include "Meta/Servers/Mission/AsynchMissionProcedures/TeamTest.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace nMissionTest {
namespace {

// The id of the human opponent, who is created without ships.
constexpr uint32_t kBob = 20;

class tPrepareTest : public tTeamTest {
protected:
    // The task can't be copied or moved, so it is returned as a temporary built in place. Each
    // call gives a new task over the same fChoice and fShipIDs, and what one task writes there is
    // seen by the next.
    tTaskPrepareMatchedMission Prepare()
    {
        return tTaskPrepareMatchedMission(*fController, fPrepared, &fShipIDs, fChoice);
    }
    std::vector<nDatabase::tID> fShipIDs;
};

TEST_F(tPrepareTest, TheSessionNameIsMetaverseShuffledAndEveryMissionHasItsOwnPassword)
{
    // One draw for each of the 8 swaps. Draws of 1 to 8 in order would swap every letter with
    // itself and leave the word unchanged, failing the inequality below.
    Make("", {5, 1, 7, 2, 0, 3, 6, 4});
    fChoice.fCharacter.SetIPAddress("10.0.0.7");
    fChoice.fChosenProfile.fInfo.fName = "Met_A";
    fChoice.fChosenProfile.fX = 4;
    fChoice.fChosenProfile.fY = 5;
    fPrepared.SetNumHumanPlayers(2);
    Tensions({{2, 0.5f}});
    Prepare().FillMatchedMission();
    const tMatchedMission first = fChoice.fMatchedMission;
    std::string letters = first.fSessionName;
    std::string expected = "Metaverse";
    // Sorting both words compares the letters alone, whatever order the shuffle left them in.
    std::sort(letters.begin(), letters.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(letters, expected);
    EXPECT_NE(first.fSessionName, "Metaverse");
    EXPECT_EQ(first.fHostAddress, "10.0.0.7");
    // The profile has no lines here, so 5 is the game speed the settings give by themselves. The 2
    // and 0 that follow are the era and difficulty Make() puts into the campaign.
    EXPECT_EQ(first.fValueH, 5);
    EXPECT_EQ(first.fValueF, 2);
    EXPECT_EQ(first.fValueG, 0);
    EXPECT_EQ(first.fHumanPlayers, 2);
    EXPECT_EQ(first.fMissionName, "Met_A");
    EXPECT_EQ(first.fHex.GetColumn(), 4);
    EXPECT_EQ(first.fHex.GetRow(), 5);
    // Tensions() labels its row 0 for the player's empire, so this shows that the host got that
    // row.
    EXPECT_EQ(first.fHostTensions.GetRace(), 0);

    // A fresh mission for the second fill, while the first stays in its own copy for the
    // comparison of passwords.
    fChoice.fMatchedMission = tMatchedMission();
    Prepare().FillMatchedMission();
    for (const std::string& password : {first.fSessionText, fChoice.fMatchedMission.fSessionText}) {
        EXPECT_EQ(password.size(), kSessionPasswordLength);
        EXPECT_TRUE(std::all_of(password.begin(), password.end(), [](char c) { return std::isalnum(c) != 0; }));
        // Searching the log for both passwords catches any message that would print the session
        // text.
        EXPECT_EQ(fLog.Messages().find(password), std::string::npos);
    }
    EXPECT_NE(first.fSessionText, fChoice.fMatchedMission.fSessionText);
}

TEST_F(tPrepareTest, TheMapSuitsTheHexAndTheBackgroundFollowsIt)
{
    Make();
    tMissionDescription description;
    // The three words are the terrain, planet and base masks. On the hex set below the first entry
    // shares one terrain and one base bit; the other two share two terrain bits, a planet bit and
    // a base bit. Those two tie, and the earlier one, index 1, is expected.
    for (const tMissionEntry& entry : {tMissionEntry{{1, 0, 1}}, tMissionEntry{{3, 1, 1}}, tMissionEntry{{3, 1, 1}}})
        description.fEntries.push_back(entry);
    fChoice.fChosenProfile.fInfo.SetSpecification(&description);
    fChoice.fHex.SetTerrainType(3);
    fChoice.fHex.SetPlanetType(1);
    fChoice.fHex.SetStarbaseType(1);
    EXPECT_EQ(Prepare().ChooseMap(), 1);
    // The profile refers to this local description by pointer, so the change is seen without
    // setting it again. A single entry is taken without scoring.
    description.fEntries.resize(1);
    EXPECT_EQ(Prepare().ChooseMap(), 0);

    struct tCase {
        const char* fBackgrounds;
        int32_t fX;
        int32_t fY;
        const char* fExpected;
    };
    // With three backgrounds, 4 * 5 = 20 leaves remainder 2, the third name; -1 * 5 = -5 is
    // brought up to 1, the second. An empty section falls back to the default name.
    const tCase cases[] = {
        {"", 4, 5, "space00.mod"},
        {"A = \"bg_a\"\r\nB = \"bg_b\"\r\nC = \"bg_c\"\r\n", 4, 5, "bg_c"},
        {"A = \"bg_a\"\r\nB = \"bg_b\"\r\nC = \"bg_c\"\r\n", -1, 5, "bg_b"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fExpected);
        Make(std::string("[Backgrounds]\r\n") + c.fBackgrounds);
        // Set directly on the mission, because ChooseBackground() reads it there and no fill has
        // run.
        fChoice.fMatchedMission.fHex = tHexPoint(c.fX, c.fY);
        EXPECT_EQ(Prepare().ChooseBackground(), c.fExpected);
    }
}

TEST_F(tPrepareTest, TheLocationTakesBaseAndPlanetTerrainFromTheHex)
{
    struct tCase {
        uint32_t fStarbase;
        uint32_t fPlanet;
        int32_t fMask;
    };
    // 4 is a single base bit and 56 a whole planet group, so the first case collects every mask. 9
    // is no whole group and 3 is two base bits, so the second case lacks the planet terrain and
    // the third the base terrain.
    const tCase cases[] = {{4, 56, 0x7FFF}, {4, 9, 0x7FF}, {3, 7, 0x783F}, {0, 0, 0x3F}};
    for (const tCase& c : cases) {
        tMetaMapHex hex;
        hex.SetStarbaseType(c.fStarbase);
        hex.SetPlanetType(c.fPlanet);
        const tMetaLocationSpec location = tTaskPrepareMatchedMission::BuildLocationSpec(hex);
        EXPECT_EQ(location.fFirst, 0);
        EXPECT_EQ(location.fSecond, 0xFFF);
        EXPECT_EQ(location.fThird, c.fMask) << c.fStarbase << " " << c.fPlanet;
    }
}

TEST_F(tPrepareTest, UnfixedRacesAreScoredTheEnemyFirst)
{
    struct tCase {
        const char* fName;
        std::vector<std::pair<int32_t, float>> fTensions;
        int32_t fEnemy;
        int32_t fAlly;
    };
    // In the first case race 2 has the higher ratio and becomes the enemy, which leaves 5 for the
    // ally. In the second race 2 is the sole candidate, so both sides get it.
    const tCase cases[] = {
        {"the ally is never the enemy", {{2, 0.9f}, {5, 0.1f}}, 2, 5},
        {"unless every candidate scored 0", {{2, 0.9f}}, 2, 2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        // Starts each case with a new choice; Tensions() appends a row, so rows of the case before
        // would otherwise remain.
        Make();
        Tensions(c.fTensions);
        Prepare().FillMatchedMission();
        EXPECT_EQ(fChoice.EnemyRace(), c.fEnemy);
        EXPECT_EQ(fChoice.AllyRace(), c.fAlly);
    }
    // Races fixed by placed characters stay.
    Make();
    Tensions({{2, 0.9f}, {5, 0.1f}});
    // With the enemy already set only the ally is scored, and 2 is left since 5 is taken.
    fChoice.EnemyRace() = 5;
    Prepare().FillMatchedMission();
    EXPECT_EQ(fChoice.EnemyRace(), 5);
    EXPECT_EQ(fChoice.AllyRace(), 2);
}

TEST_F(tPrepareTest, CreatedComputersArePlacedAndEveryPlacedCharacterPlays)
{
    Make();
    Tensions({{2, 0.9f}});
    fPrepared.GetNearbyCharacters().push_back(TeamCharacter(kBob, 2, true, {}));
    // The scored pair makes Bob the candidate for slot 1. Slot 2 waits for a computer, and slot 3
    // stays empty to show that an unfilled team doesn't play.
    Teams() = {TeamOf(kTeamKindPrimary, 0, kTeamRelationOwnEmpire),
               TeamOf(kTeamKindBestCandidate, 1, kTeamRelationEnemyOf, 0xFFFF, 0.0f, {{500, kBob}}),
               TeamOf(kTeamKindOptional, 2, kTeamRelationAllyOf), TeamOf(kTeamKindOptional, 3, kTeamRelationAllyOf)};
    Task().Run();
    tServCharacter computer = TeamCharacter(30, 4, false, {200});
    computer.SetMissionSlotIdx(2);
    tServCharacter stray = TeamCharacter(31, 4, false, {200});
    // No team has slot index 9, so this character must be listed as a participant without being
    // placed.
    stray.SetMissionSlotIdx(9);
    // BuildPlayingTeams() finds characters by id in this list, so the computers must be in it.
    // Putting them in front also shows that the playing order follows the teams and not this list.
    fPrepared.GetNearbyCharacters().insert(fPrepared.GetNearbyCharacters().begin(), {computer, stray});
    Prepare().AssignCreatedAIs({computer, stray});
    EXPECT_EQ(fChoice.fChosenProfile.fCharacters,
              (std::vector<nDatabase::tID>{nDatabase::tID(30), nDatabase::tID(31)}));
    EXPECT_EQ(Teams()[2].fSlot.fCharacter, nDatabase::tID(30));
    EXPECT_TRUE(Teams()[2].fSlot.fIsComputer);
    EXPECT_EQ(fChoice.AllyRace(), 4);

    Prepare().PrepareMatchedMission();
    const std::vector<tPlayingTeamInfo>& playing = fChoice.fMatchedMission.fPlayingTeams;
    // An assertion that ends the test, since the lines below index three elements. The empty slot
    // 3 and the stray character add none.
    ASSERT_EQ(playing.size(), 3U);
    EXPECT_EQ(playing[0].fCharacter, nDatabase::tID(7));
    EXPECT_FALSE(playing[0].fIsComputer);
    EXPECT_EQ(playing[1].fCharacter, nDatabase::tID(kBob));
    EXPECT_EQ(playing[1].fSlotKind, kTeamKindBestCandidate);
    EXPECT_EQ(playing[2].fCharacter, nDatabase::tID(30));
    EXPECT_TRUE(playing[2].fIsComputer);
    EXPECT_EQ(playing[2].fSlotIndex, 2);
    EXPECT_EQ(playing[2].fRace, 4);
    // Bob has no ship: reported, listed, no ship id.
    EXPECT_EQ(fShipIDs, (std::vector<nDatabase::tID>{nDatabase::tID(70), nDatabase::tID(300)}));
    const std::string log = fLog.Messages();
    EXPECT_NE(log.find("=== ID: (30) Idx: (2) AI"), std::string::npos);
    EXPECT_NE(log.find("=== ID: (20) Idx: (1) HUMAN"), std::string::npos);
    EXPECT_NE(log.find("shipCache.IsValid() && ( shipCache->size() > 0 )"), std::string::npos);
    // The opponent's tensions are the best candidate's empire's: none here.
    EXPECT_TRUE(fChoice.fMatchedMission.fOpposingTensions.GetEntries().empty());
}

}  // namespace
}  // namespace nMissionTest
