/*
 * Checks keyword expansion, rank variants, mission titles and the forwarded name list answers
 * against a fake game whose data the tests set directly. The fixture builds the fake and the name
 * lists first and hands both to the texts object, which keeps references to them. A test therefore
 * changes a field of the fake, or fills the lists, and the next call sees it. Expansions come back
 * as references into one buffer of the texts object, so a result must be compared or copied before
 * the next expansion overwrites it.
 */
#include "missions/ScriptTexts.h"

#include "Meta/MetaDatabase/MatchedMission.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/NameLists.h"
#include "missions/records/MissionDescription.h"
#include "missions/testing/MissionsTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The game as the expansion asks it, with every answer set by the test.
class tFakeTokenSources : public tTokenSources {
public:
    std::string PlayerName() override { return fPlayerName; }
    int32_t PlayerRace() override { return fRace; }
    // Answers -1 for a race other than the player's, so an expansion that asked for the wrong race
    // would end in variant 45 instead of the expected one.
    int32_t PlayerRankLevel(int32_t race) override { return race == fRace ? fRank : -1; }
    std::string RankText(int32_t variant) override
    {
        fVariants.push_back(variant);
        return "Rank " + std::to_string(variant);
    }
    int32_t PlayerShipType() override { return fHull; }
    // Fills in the name even when it answers false, which lets a test prove that the flag and not
    // the text decides.
    bool ControlledShipName(std::string& name) override
    {
        name = fShipName;
        return fHasShip;
    }
    // Leaves the name untouched for an officer that is not in the map. With entries 0 and 5,
    // officer 4 (helm) is missing.
    bool OfficerName(int32_t officer, std::string& name) override
    {
        const auto found = fOfficers.find(officer);
        if (found == fOfficers.end())
            return false;
        name = found->second;
        return true;
    }
    const tMatchedMission* MatchedMission() override { return fHasPanel ? &fMission : nullptr; }
    bool TeamRace(int32_t team, int32_t& race) override
    {
        const auto found = fTeamRaces.find(team);
        if (found == fTeamRaces.end())
            return false;
        race = found->second;
        return true;
    }
    const std::vector<std::string>& FullEmpireNames() override { return fEmpires; }
    int32_t CharacterMissionTeam() override { return fCharacterTeam; }

    std::string fPlayerName = "Alice";
    int32_t fRace = 2;
    int32_t fRank = 3;
    std::vector<int32_t> fVariants;
    int32_t fHull = 4;
    bool fHasShip = true;
    std::string fShipName = "Dawn";
    std::map<int32_t, std::string> fOfficers{{0, "Weps"}, {5, "Sec"}};
    bool fHasPanel = true;
    tMatchedMission fMission;
    std::map<int32_t, int32_t> fTeamRaces;
    // Indexes 0 to 9; the number in a name shows which race index the expansion used.
    std::vector<std::string> fEmpires{"Empire 0", "Empire 1", "Empire 2", "Empire 3", "Empire 4",
                                      "Empire 5", "Empire 6", "Empire 7", "Empire 8", "Empire 9"};
    int32_t fCharacterTeam = 0;
};

// Teams count from 0 here but from 1 in the keywords: TeamEntry(1, 3) gives race 3 to the TEAM2
// keywords.
tPlayingTeamInfo TeamEntry(int32_t team, int32_t race)
{
    tPlayingTeamInfo entry;
    entry.fSlotIndex = team;
    entry.fRace = race;
    return entry;
}

// The order of the members matters: the texts object is built last and destroyed first, because it
// refers to the other two.
class ScriptTextsTest : public ::testing::Test {
protected:
    tFakeTokenSources fSources;
    std::unique_ptr<tNameLists> fLists = std::make_unique<tNameLists>();
    tScriptTexts fTexts{fSources, *fLists};
};

TEST_F(ScriptTextsTest, TheSeventyFiveKeywordsHaveTheirIndexes)
{
    // Each team takes three indexes from 12 on, in the order race, plural, empire. TEAM2_EMPIRE is
    // 12 + 3 * 1 + 2 = 17 and TEAM20_EMPIRE is 12 + 3 * 19 + 2 = 71. Case counts, and team 21 is
    // past the end.
    const std::vector<std::pair<const char*, int32_t>> cases = {{"PLAYER_NAME", 0},   {"PLAYER_SECURITY_OFFICER", 11},
                                                                {"TEAM1_RACE", 12},   {"TEAM1_RACE_PLURAL", 13},
                                                                {"TEAM2_EMPIRE", 17}, {"TEAM20_EMPIRE", 71},
                                                                {"SYSTEM_NAME", 72},  {"PREVIOUS_SYSTEM_NAME", 73},
                                                                {"CYCLEMARK", 74},    {"player_name", -1},
                                                                {"TEAM21_RACE", -1},  {"", -1}};
    for (const auto& [keyword, index] : cases)
        EXPECT_EQ(fTexts.KeywordIndex(keyword), index) << keyword;
    // The round trip also proves the names distinct: if two indexes shared a name, one of them
    // would come back as the other.
    for (int32_t i = 0; i < tScriptTexts::kKeywordCount; ++i)
        EXPECT_EQ(fTexts.KeywordIndex(tScriptTexts::KeywordName(i)), i);
}

TEST_F(ScriptTextsTest, TextsExpandTheirBracketedKeywords)
{
    fSources.fMission.fHex.Set(12, 5);
    // Team 4 is listed twice and the later entry wins, so TEAM5_RACE is race 5 and not race 0.
    fSources.fMission.fPlayingTeams = {TeamEntry(1, 3), TeamEntry(4, 0), TeamEntry(4, 5)};
    // Team 1 is in both places and the mission's race 3 beats the manager's 7. Team 2 is known to
    // the manager alone, so TEAM3_EMPIRE uses race 6. Team 3 is in neither and keeps its keyword.
    fSources.fTeamRaces = {{1, 7}, {2, 6}};
    // A keyword ends at the first "]". In "[[PLAYER_NAME]]" it is therefore "[PLAYER_NAME", which
    // is unknown and stays, followed by the leftover "]". A "]" ahead of the next "[" ends the
    // expansion, so "x]y[PLAYER_NAME]" is unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Welcome, [PLAYER_NAME], to the front.", "Welcome, Alice, to the front."},
        {"[WORD]", "WORD"},
        {"]a[", "]a["},
        {"a[b", "a[b"},
        {"x]y[PLAYER_NAME]", "x]y[PLAYER_NAME]"},
        {"[PLAYER_NAME][PLAYER_NAME]!", "AliceAlice!"},
        {"[]", ""},
        {"[[PLAYER_NAME]]", "[PLAYER_NAME]"},
        {"[TEAM2_RACE_PLURAL]", std::string(kRacePluralNames[3])},
        {"[TEAM5_RACE]", std::string(kRaceNames[5])},
        {"[TEAM3_EMPIRE]", "Empire 6"},
        {"[TEAM4_RACE]", "TEAM4_RACE"},
        {"[SYSTEM_NAME] and [PREVIOUS_SYSTEM_NAME]", "System 12x.5y and System 12x.5y"},
        {"[PLAYER_RACE] [PLAYER_RACE_PLURAL]", std::string(kRaceNames[2]) + " " + kRacePluralNames[2]},
        {"[PLAYER_SHIP_NAME] [PLAYER_SHIP_HULL]", std::string("Dawn ") + kHullTypeNames[4]},
        {"[PLAYER_WEAPONS_OFFICER]/[PLAYER_SECURITY_OFFICER]/[PLAYER_HELM_OFFICER]", "Weps/Sec/PLAYER_HELM_OFFICER"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(fTexts.ExpandTokens(text), expanded) << text;
}

TEST_F(ScriptTextsTest, TheLastResultExpandsAgain)
{
    // A value that looks like a keyword is inserted as it is; it takes a second expansion to
    // replace it.
    fSources.fPlayerName = "[PLAYER_RACE]";
    const std::string& once = fTexts.ExpandTokens("x [PLAYER_NAME] y");
    EXPECT_EQ(once, "x [PLAYER_RACE] y");
    // The input is the result buffer itself, and in the next call a view into its middle. The
    // expansion must finish reading the text before it overwrites the buffer.
    EXPECT_EQ(fTexts.ExpandTokens(once), std::string("x ") + kRaceNames[2] + " y");
    EXPECT_EQ(fTexts.ExpandTokens(std::string_view(fTexts.Expanded()).substr(2)), std::string(kRaceNames[2]) + " y");
}

TEST_F(ScriptTextsTest, MissingDataLeavesTheKeyword)
{
    fSources.fHasShip = false;
    fSources.fHull = 99;
    fSources.fRace = 12;  // past the ten full names
    EXPECT_EQ(fTexts.ExpandTokens("[PLAYER_SHIP_NAME]|[PLAYER_SHIP_HULL]|[PLAYER_RACE]|[PLAYER_RACE_PLURAL]"),
              std::string("PLAYER_SHIP_NAME|???|???|") + kRacePluralNames[12]);
    EXPECT_EQ(fTexts.RacePluralName(18), "???");
    EXPECT_EQ(fTexts.EmpireName(-1), "???");
    // Without a matched mission even PLAYER_NAME stays a keyword, although its value does not come
    // from the mission.
    fSources.fHasPanel = false;
    EXPECT_EQ(fTexts.ExpandTokens("[PLAYER_NAME] [SYSTEM_NAME]"), "PLAYER_NAME SYSTEM_NAME");
}

TEST_F(ScriptTextsTest, RankTextTakesTheRaceAndRankVariant)
{
    // The variant is race * 5 + rank for races 0 to 8 and ranks 0 to 4: 2 * 5 + 3 = 13. Anything
    // else is 45. Race 3 with rank 5 must not become 20, the first rank of race 4, nor race 4 with
    // rank -1 become 19.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> cases = {{2, 3, 13}, {0, 0, 0},   {8, 4, 44}, {9, 0, 45},
                                                                      {3, 5, 45}, {-1, 0, 45}, {4, -1, 45}};
    for (const auto& [race, rank, variant] : cases) {
        fSources.fRace = race;
        fSources.fRank = rank;
        EXPECT_EQ(fTexts.ExpandTokens("[PLAYER_RANK]"), "Rank " + std::to_string(variant)) << race << " " << rank;
    }
}

TEST_F(ScriptTextsTest, TheEmptyMatchedMissionGivesItsOwnValues)
{
    // Fills the mission first, so the test shows that old teams and the old position are cleared.
    fSources.fMission.fHex.Set(3, 4);
    fSources.fMission.fPlayingTeams = {TeamEntry(0, 1)};
    MakeEmptyMatchedMission(fSources.fMission);
    EXPECT_TRUE(fSources.fMission.fPlayingTeams.empty());
    // The expected date is read from the mission itself, which keeps the test independent of the
    // date format.
    std::string date;
    fSources.fMission.fCampaignTime.GetCyclemarkText(date);
    EXPECT_EQ(fTexts.ExpandTokens("[SYSTEM_NAME] [CYCLEMARK]"), "System 0x.0y " + date);
}

TEST_F(ScriptTextsTest, MissionTitleIsTheTeamsForCampaignMissionsElseTheMissions)
{
    EXPECT_EQ(fTexts.GetMissionTitle(nullptr), "");
    tMissionDescription mission;
    mission.fTitle = "Own [PLAYER_NAME]";
    mission.fMissionType = 1;
    // A campaign mission without teams gives an empty title; it does not fall back to the
    // mission's own.
    EXPECT_EQ(fTexts.GetMissionTitle(&mission), "") << "no team spec";
    for (const char* title : {"First", "Second [PLAYER_NAME]"}) {
        tTeamSpec team;
        team.fTitle = title;
        mission.AddTeam(team);
    }
    fSources.fCharacterTeam = 1;
    EXPECT_EQ(fTexts.GetMissionTitle(&mission), "Second Alice");
    // No spec exists for team 7, so the first team's title is used.
    fSources.fCharacterTeam = 7;
    EXPECT_EQ(fTexts.GetMissionTitle(&mission), "First");
    mission.fMissionType = 5;
    EXPECT_EQ(fTexts.GetMissionTitle(&mission), "Own Alice");
}

TEST_F(ScriptTextsTest, ForwardersAnswerTheNameLists)
{
    nMissionsTest::tStringTable strings;
    tShipSpecManager ships;
    // Two races share one class name, so the lookup has to choose between types 5 and 8.
    ships.AddSpecCopy(nMissionsTest::Spec(1, 5, "Shared"));
    ships.AddSpecCopy(nMissionsTest::Spec(6, 8, "Shared"));
    fLists->BuildRaceShips(ships);
    fLists->AssignRaceShips();
    EXPECT_EQ(fTexts.LookupInSlotTables("Shared"), 8) << "the higher race's type";
    EXPECT_EQ(fTexts.LookupInSlotTables("None"), -1);
    EXPECT_EQ(fTexts.GetRankThreshold(0, 2), fLists->GetRankThreshold(0, 2));
    EXPECT_EQ(fTexts.GetEliteRankThreshold(3, 1), fLists->GetEliteRankThreshold(3, 1));
    EXPECT_EQ(fTexts.GetFromSlotTable(0, 1500), fLists->GetRankOfPrestige(0, 1500));
    EXPECT_EQ(nMissionsTest::Text(fTexts.GetRankName(7, 3)), "Rank 3");
    EXPECT_EQ(nMissionsTest::Text(fTexts.GetEliteRankName(3, 1)), "Rank 24");
}

}  // namespace
