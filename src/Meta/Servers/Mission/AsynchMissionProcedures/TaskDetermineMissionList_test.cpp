// The mission list of one character over a fake matching step: the profile counts, the
// forced starbase and trigger missions, the failure texts, the scores of the fleet,
// politics, terrain and recently played missions, nearby characters without the base a
// team fields; scripted draws.
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"

#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"
#include "missions/records/ScriptApi.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nMissionTest {
namespace {

using namespace nAsynchMissionProcedures;

// Hands out references and a pointer into its own public fields, so a test changes the next run by
// editing them in place. GetTensionRow gives the address of fRow and so is never null; the case of
// a matrix without a row does not arise in these tests.
class tFakeSubject : public tMatchSubject {
public:
    const tServCharacter& GetMainCharacter() const override { return fCharacter; }
    const tMetaMapHex& GetHex() const override { return fHex; }
    uint32_t GetMatchReason() const override { return fReason; }
    std::string GetLogPrefix() const override { return "MM (7 alice): "; }
    const tPoliticalTensionMatrix::tPoliticalTensionVector* GetTensionRow() const override { return &fRow; }

    tServCharacter fCharacter;
    tMetaMapHex fHex;
    // Must stay the reason whose profile count is read from the Move key, since the tests that set
    // a count write it there.
    uint32_t fReason = 1;
    tPoliticalTensionMatrix::tPoliticalTensionVector fRow{0};
};

// The default mask has bits 0 to 15 set, which lets in races 0 to 15. A relation of 0 is none of
// the tTeamRelation codes.
tTeamSpec Team(const std::string& name, int32_t kind, uint32_t relation = 0, uint32_t races = 0xFFFF)
{
    tTeamSpec team;
    team.fName = name;
    team.fTeamValue = 1.0f;
    // The team's kind travels in the player count: kTeamKindPrimary is stored as 2 and does not
    // mean two players.
    team.fPlayerCount = kind;
    team.fRaceChoiceWord = static_cast<int32_t>(relation);
    nScriptApi::SetRaceMask(team, races);
    return team;
}

// With relation 1 the politics of the hex enter the main score, and Make puts character and hex in
// the same empire. Relation 0 leaves politics out, which the recently played cases need to get
// bare scores such as 25 and 0.
tMissionDescription Mission(const std::string& name, int32_t relation = 1, std::vector<tTeamSpec> teams = {})
{
    tMissionDescription mission;
    nScriptApi::SetInterfaceVersion(mission, kScriptInterfaceVersion);
    mission.fTitle = name;
    nScriptApi::HexRelation(mission) = relation;
    for (const tTeamSpec& team : teams)
        mission.AddTeam(team);
    return mission;
}

// Make has to come before Run or MainScores, which dereference the controller it builds. It renews
// the controller and the prepared record but leaves the character's ships and played missions
// alone, so a test that calls it repeatedly clears those itself.
class tDetermineTest : public tMissionMatcherTest {
protected:
    // The controller over the extra settings lines, the missions loaded.
    void Make(const std::string& settings, const std::vector<tMissionDescription>& missions,
              std::deque<int32_t> draws = {})
    {
        // The zeros keep terrain, planet and base matches out of the expected totals. The test's
        // own lines follow and may open a section a second time, as the Monte Carlo case does with
        // MissionScoring.
        WriteAndSelect("MissionMatching.gf", "MissionMatching",
                       "[MissionScoring]\r\nByMainCharacter = 1.0\r\n[TerrainScoring]\r\n"
                       "TerrainTypeScoreForMatching = 0\r\nPlanetTypeScoreForMatching = 0\r\n"
                       "BaseTypeScoreForMatching = 0\r\n" +
                           settings);
        // A new controller drops the missions, draws and campaign info of the previous pass, so a
        // test sets campaign info after Make.
        fController = std::make_unique<tMissionMatcherCtlrS>();
        for (const tMissionDescription& mission : missions)
            fController->AddMissionSpec(mission, 0);
        fController->SetRandom(Scripted(std::move(draws)));
        fSubject.fCharacter.SetID(nDatabase::tID(7));
        // On a hex of its own empire.
        fSubject.fCharacter.SetPoliticalControl(0);
        fSubject.fHex.SetPoliticalControl(0);
        // Profiles and nearby characters of an earlier pass go with the old record, so nearby
        // characters must be added after Make.
        fPrepared = tPreparedMissions();
        fPrepared.SetCharacterID(nDatabase::tID(7));
    }
    bool Run()
    {
        tTaskDetermineMissionList task(fPrepared, *fController, fSubject);
        return task.Run();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const tMissionProfile& profile : fPrepared.GetMissionProfiles())
            names.push_back(profile.fInfo.fName);
        return names;
    }
    // The scores are read from the same task after its run. Whether the run succeeded is ignored,
    // and any profiles it fills still land in fPrepared.
    std::vector<int32_t> MainScores()
    {
        tTaskDetermineMissionList task(fPrepared, *fController, fSubject);
        task.Run();
        return task.MainScores();
    }
    // Ships accumulate on the character across calls, and fleet limits are compared with their
    // number and their summed points.
    void AddShip(tServCharacter& character, uint32_t bpv, uint32_t classType, uint32_t flags = 0)
    {
        tServCharacter::tShipCache ship;
        ship.SetBPV(bpv);
        ship.SetClassType(classType);
        ship.SetFlags(flags);
        character.GetShipCache()->push_back(ship);
    }

    std::unique_ptr<tMissionMatcherCtlrS> fController;
    tFakeSubject fSubject;
    tPreparedMissions fPrepared;
};

const std::vector<tMissionDescription> kThree = {Mission("Met_A"), Mission("Met_B"), Mission("Met_C")};

// The count is one plus a draw below the configured number: with 4 configured, a draw of 2 asks
// for 3. The last case asks for 4, but a mission is not repeated, so the three loaded ones are the
// ceiling.
TEST_F(tDetermineTest, TheProfileCountOfTheReasonGivesOneToItsNumberOfDistinctMissions)
{
    struct tCase {
        const char* fProfiles;
        std::deque<int32_t> fDraws;
        size_t fCount;
    };
    for (const tCase& test : {tCase{"0", {}, 0}, tCase{"1", {}, 1}, tCase{"4", {2}, 3}, tCase{"4", {7}, 4}}) {
        SCOPED_TRACE(test.fProfiles);
        Make(std::string("[MissionProfiles]\r\nMove = ") + test.fProfiles + "\r\n", kThree, test.fDraws);
        EXPECT_EQ(Run(), test.fCount > 0);
        const std::vector<std::string> names = Names();
        ASSERT_EQ(names.size(), std::min<size_t>(test.fCount, 3));
        for (size_t i = 0; i < names.size(); ++i) {
            // The three missions score alike, so this also pins that ties keep the loading order.
            EXPECT_EQ(names[i], kThree[i].fTitle);
            EXPECT_EQ(fPrepared.GetMissionProfiles()[i].fCharacters, std::vector<nDatabase::tID>{nDatabase::tID(7)});
            EXPECT_EQ(fPrepared.GetMissionProfiles()[i].fValueC, 1);
        }
    }
}

TEST_F(tDetermineTest, ABaseShipForcesTheStarbaseConstructionOnItsOwnHexAndNothingElsewhere)
{
    std::vector<tMissionDescription> missions = kThree;
    missions.push_back(Mission(kStarbaseMission));
    // Kind 1 keeps the mission out of ordinary scoring, so its appearance on the own hex can come
    // only from the forcing rule.
    nScriptApi::SelectionKind(missions.back()) = 1;
    for (const bool own : {false, true}) {
        Make("[MissionProfiles]\r\nMove = 3\r\n", missions, {2});
        AddShip(fSubject.fCharacter, 100, 16, 1);
        // Set after Make, which puts both character and hex back to empire 0.
        fSubject.fCharacter.SetPoliticalControl(2);
        fSubject.fHex.SetPoliticalControl(own ? 2 : 3);
        // On the foreign hex the run fails although three ordinary missions are loaded: the base
        // ship rules those out as well.
        EXPECT_EQ(Run(), own);
        EXPECT_EQ(Names(), own ? std::vector<std::string>{kStarbaseMission} : std::vector<std::string>{});
        fSubject.fCharacter.GetShipCache()->clear();
    }
}

TEST_F(tDetermineTest, TheTriggerMissionIsForcedOnceThePrestigeReachesTheTrigger)
{
    Make("[MissionProfiles]\r\nMove = 3\r\n", kThree, {2});
    tCampaignInfo info;
    info.SetTriggerPrestige(500);
    info.SetTriggerMission("Met_C");
    fController->SetCampaignInfo(info);
    // Equal to the trigger's 500, so the bound itself counts as reached. Met_C is loaded last and
    // would not come first on a tie, and it stands alone although the draw asks for three.
    fSubject.fCharacter.SetCurrentPrestige(500);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Names(), std::vector<std::string>{"Met_C"});
    EXPECT_TRUE(fPrepared.GetHaveTriggeredMission());
}

TEST_F(tDetermineTest, AllTotalsNegativeFailWithTheTextOfTheSelection)
{
    for (const bool monteCarlo : {false, true}) {
        Make(std::string("[MissionProfiles]\r\nMove = 1\r\n[PoliticsScoring]\r\nLookingForOwnHexInOwn = -50\r\n") +
                 (monteCarlo ? "[MissionScoring]\r\nMonteCarloMissionSelect = 1\r\nMaxMonteCarloTries = 5\r\n" : ""),
             kThree);
        // The search starts at this offset, so text logged before this run cannot satisfy it.
        const size_t logged = fLog.Messages().size();
        EXPECT_FALSE(Run());
        EXPECT_TRUE(fPrepared.GetMissionProfiles().empty());
        // The two selections log almost the same sentence; the differing verb and the exclamation
        // mark tell which one ran, so the match has to be exact.
        const std::string text = monteCarlo
                                     ? "MM (7 alice): No missions where scored high enough to match this character!"
                                     : "MM (7 alice): No missions were scored high enough to match this character";
        EXPECT_NE(fLog.Messages().find(text, logged), std::string::npos);
    }
}

TEST_F(tDetermineTest, AMissionOfferedOnlyByNameIsNeverScoredIn)
{
    // Met_Named is loaded first and would win a tie, so getting Met_A shows that it was left out.
    std::vector<tMissionDescription> missions = {Mission("Met_Named"), Mission("Met_A")};
    nScriptApi::SelectionKind(missions[0]) = 1;
    Make("[MissionProfiles]\r\nMove = 1\r\n", missions);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Names(), std::vector<std::string>{"Met_A"});
}

TEST_F(tDetermineTest, ANearbyCharacterWithoutTheBaseItsTeamFieldsKeepsTheMissionOut)
{
    tTeamSpec bases = Team("Bases", kTeamKindOptional, kTeamRelationAnyRace);
    // The nearby ship's class 5 lies outside 13 to 16 while its 100 points fit 0 to 1000, so the
    // class alone disqualifies it.
    bases.fStrength = tStrength({tShipStrength(13, 16, 0, 1000)});
    std::vector<tMissionDescription> missions = {Mission("Met_Bases", 1, {Team("Own", kTeamKindPrimary), bases}),
                                                 Mission("Met_A")};
    Make("[MissionProfiles]\r\nMove = 1\r\n[RelationshipScoring]\r\nMaxRelationShipScore = 500\r\n", missions);
    tServCharacter other;
    other.SetID(nDatabase::tID(8));
    other.SetAI(true);
    other.SetPoliticalControl(1);
    AddShip(other, 100, 5);
    fPrepared.GetNearbyCharacters().push_back(other);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Names(), std::vector<std::string>{"Met_A"});
}

TEST_F(tDetermineTest, TheMainScoreAddsPoliticsFleetAndRecentlyPlayed)
{
    tTeamSpec primary = Team("Own", kTeamKindPrimary);
    // The limits of the two entries add up: 100 + 50 points at least, 200 + 100 at most. Class 5,
    // used for the ships below, lies within 2 to 16.
    primary.fStrength = tStrength({tShipStrength(2, 16, 100, 200), tShipStrength(2, 16, 50, 100)});
    // One to two ships (the strength's words), 150 to 300 points.
    struct tCase {
        const char* fName;
        std::vector<uint32_t> fShips;
        int32_t fScore;
    };
    // Politics give 1000, and a fifth of the fleet's two parts, ship count then points, is added.
    // Both bounds are inclusive: 150 and 300 points each give 1400. Three ships with 30 points get
    // 0 for count and 300 for points, so 1060; one ship of 400 points gets 1000 and 0, so 1200.
    const std::vector<tCase> cases = {
        {"AtTheLeast", {150}, 1000 + (1000 + 1000) / 5},
        {"AtTheMost", {100, 200}, 1000 + (1000 + 1000) / 5},
        {"TooWeakAndTooMany", {10, 10, 10}, 1000 + (0 + 300) / 5},
        {"TooStrong", {400}, 1000 + (1000 + 0) / 5},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.fName);
        Make("[MissionProfiles]\r\nMove = 1\r\n", {Mission("Met_Fleet", 1, {primary})});
        for (uint32_t bpv : test.fShips)
            AddShip(fSubject.fCharacter, bpv, 5);
        EXPECT_EQ(MainScores(), std::vector<int32_t>{test.fScore});
        fSubject.fCharacter.GetShipCache()->clear();
    }

    Make("[RecentlyPlayedScoring]\r\nMaxLastPlayedScore = 100\r\nNumMissionsTracked = 4\r\n"
         "[ScoringWeights]\r\nWeightMissionsLastPlayed = 1.0\r\n",
         {Mission("Met_A", 0), Mission("Met_B", 0)});
    *fSubject.fCharacter.GetMissionsPlayed() = {"Met_B", "Met_A"};
    // The place in the played list sets the score: Met_B at place 0 gets 0, Met_A at place 1 gets
    // 100 * 1 / 4 = 25. The results follow the loading order, not the played order.
    EXPECT_EQ(MainScores(), (std::vector<int32_t>{25, 0}));
    std::vector<tMissionDescription> rare = {Mission("Met_A", 0)};
    // The played list is unchanged, so Met_A would again score 25; rarity 2 with a draw of 0
    // brings it down to 0.
    nScriptApi::Rarity(rare[0]) = 2;
    Make("[RecentlyPlayedScoring]\r\nMaxLastPlayedScore = 100\r\nNumMissionsTracked = 4\r\n"
         "[ScoringWeights]\r\nWeightMissionsLastPlayed = 1.0\r\n",
         rare, {0});
    EXPECT_EQ(MainScores(), std::vector<int32_t>{0});
    fSubject.fCharacter.GetMissionsPlayed()->clear();
}

// Base and planet matchers ignore mask bits that are not theirs: base mask 0x1 asks for no base
// and gives 0. The terrain matcher is no plain bit test: 0 with 0 gives 1, hex 0x40 with mask 1
// gives 2, and 0x40 on both sides gives 0.
TEST_F(tDetermineTest, TheTypeMatchersPairMaskAndHexBits)
{
    struct tCase {
        int32_t (*fMatch)(uint32_t, uint32_t);
        uint32_t fValue;
        uint32_t fMask;
        int32_t fResult;
    };
    for (const tCase& test : {tCase{MatchBaseType, 1, 0x100, 1}, tCase{MatchBaseType, 2, 0x100, -1},
                              tCase{MatchBaseType, 2, 0x1, 0}, tCase{MatchPlanetType, 0x1, 0x800, 1},
                              tCase{MatchPlanetType, 0x8, 0x800, -1}, tCase{MatchTerrainType, 0, 0, 1},
                              tCase{MatchTerrainType, 0x40, 1, 2}, tCase{MatchTerrainType, 0x40, 0x40, 0}})
        EXPECT_EQ(test.fMatch(test.fValue, test.fMask), test.fResult) << test.fValue << " " << test.fMask;
}

}  // namespace
}  // namespace nMissionTest
