/*
 * Checks the token sources mostly through tScriptTexts, comparing expanded texts with what the
 * player record, the settings and the hooks supply. The fixture writes its settings into a test
 * folder and makes that the current folder, then resets the shared settings instance so that they
 * are read from there. Both the current folder and that instance belong to the whole process, so
 * TearDown has to put them back before another test runs. The battle's side is played by small
 * lambdas bound as hooks.
 */
#include "missions/GameTokenSources.h"

#include "common/DataStore/SettingsInstances.h"
#include "entity/specs/ShipEnums.h"
#include "missions/NameLists.h"
#include "missions/ScriptTexts.h"
#include "missions/testing/MissionsTestSupport.h"
#include "network/VQXPlayer.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Runs in a folder whose common settings name three empires.
class GameTokenSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Races.gf",
                      "Name = RaceNames\r\n[FullEmpireNames]\r\na = \"Union\"\r\nb = \"Realm\"\r\nc = \"Empire\"\r\n");
        tCommonSettings::ResetInstance();
        fPlayer.GetPlayerName();  // reads the settings once, before the name is set
        fPlayer.SetPlayerName(tString("Alice"));
        fPlayer.SetRace(1);
    }
    void TearDown() override
    {
        // The members are destroyed only after TearDown, so the process leaves the test folder
        // while fFolder still exists. The reset keeps these three empire names from reaching a
        // later test.
        std::filesystem::current_path(fOldFolder);
        tCommonSettings::ResetInstance();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    tVQXPlayer fPlayer;
    std::unique_ptr<tNameLists> fLists = std::make_unique<tNameLists>();
};

TEST_F(GameTokenSourcesTest, ThePlayerRecordAndTheSettingsAnswer)
{
    nMissionsTest::tStringTable strings;
    tGameTokenSources sources(&fPlayer);
    tScriptTexts texts(sources, *fLists);
    // The fixture sets no rank, so the expected text is worked out from the record's own: level 0
    // gives "Rank 5", level 4 gives "Rank 9", and a level outside 0 to 4 gives "Rank 45".
    const int32_t rank = fPlayer.GetRankLevel();
    const std::string rankText = rank >= 0 && rank <= 4 ? "Rank " + std::to_string(5 + rank) : "Rank 45";
    EXPECT_EQ(texts.ExpandTokens("[PLAYER_NAME], [PLAYER_RANK] of the [PLAYER_RACE_PLURAL]"),
              "Alice, " + rankText + " of the " + kRacePluralNames[1]);
    EXPECT_EQ(texts.ExpandTokens("[PLAYER_RACE]"), kRaceNames[1]) << "race 1 is below the three names";
    EXPECT_EQ(texts.EmpireName(2), "Empire");
    // The three names have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(texts.EmpireName(3), "???");
    EXPECT_EQ(texts.ExpandTokens("[SYSTEM_NAME] [PLAYER_SHIP_NAME] [TEAM1_RACE]"),
              "System 0x.0y PLAYER_SHIP_NAME TEAM1_RACE")
        << "the stand-in mission; no hooks bound";
}

TEST_F(GameTokenSourcesTest, HooksAnswerTheBattlesPart)
{
    tGameTokenSources::tHooks hooks;
    hooks.fControlledShipName = [](std::string& name) {
        name = "Dawn";
        return true;
    };
    hooks.fOfficerName = [](int32_t officer, std::string& name) {
        name = "Officer " + std::to_string(officer);
        // The name is written for every officer but only number 4 is answered with true. The helm
        // token therefore expands, while the comm token stays as its keyword although a text was
        // written for it.
        return officer == 4;
    };
    hooks.fTeamRace = [](int32_t team, int32_t& race) {
        race = team;
        // Tokens count teams from 1 and the hook from 0: [TEAM3_EMPIRE] asks for team 2, gets race
        // 2 and so the third full name, "Empire".
        return team == 2;
    };
    hooks.fCharacterMissionTeam = [] { return 1; };
    tGameTokenSources sources(&fPlayer, hooks);
    tScriptTexts texts(sources, *fLists);
    EXPECT_EQ(texts.ExpandTokens("[PLAYER_SHIP_NAME] [PLAYER_HELM_OFFICER] [PLAYER_COMM_OFFICER] [TEAM3_EMPIRE]"),
              "Dawn Officer 4 PLAYER_COMM_OFFICER Empire");
    EXPECT_EQ(sources.CharacterMissionTeam(), 1);
    tGameTokenSources none(nullptr);
    EXPECT_EQ(none.PlayerName(), "");
    EXPECT_EQ(none.PlayerRace(), -1);
    EXPECT_EQ(none.CharacterMissionTeam(), 0);
}

// Once the world holds no ship of the player's the ship's name is that of its fleet's
// first ship, and missing without a fleet; the name the world gives comes first.
TEST_F(GameTokenSourcesTest, TheShipNameOutlivesTheBattlesShips)
{
    bool inWorld = false;
    tGameTokenSources::tHooks hooks;
    // The flag is captured by reference, so the test can switch the world's answer without
    // building new sources. "Flying" is written even when the answer is false, which shows that a
    // refused name does not reach the text.
    hooks.fControlledShipName = [&inWorld](std::string& name) {
        name = "Flying";
        return inWorld;
    };
    tGameTokenSources sources(&fPlayer, hooks);
    tScriptTexts texts(sources, *fLists);
    EXPECT_EQ(texts.ExpandTokens("<[PLAYER_SHIP_NAME]>"), "<PLAYER_SHIP_NAME>") << "no fleet: the keyword stays";
    fPlayer.SetShip("CA-V", 0, 0, "", 0);
    fPlayer.SetShipCallName(tString("Vigilant"), 0);
    // A second ship makes the fleet's order matter: the name must come from index 0, not from the
    // ship set last.
    fPlayer.SetShip("CL-D", 0, 1, "", 0);
    fPlayer.SetShipCallName(tString("Second"), 1);
    EXPECT_EQ(texts.ExpandTokens("[PLAYER_SHIP_NAME] falls back."), "Vigilant falls back.");
    // The fleet still holds both ships, so "Flying" can win only because the hook is asked first.
    inWorld = true;
    EXPECT_EQ(texts.ExpandTokens("[PLAYER_SHIP_NAME] falls back."), "Flying falls back.");
}

// A fleet whose ships were all lost in the battle names the one lost last; once the fleet
// is emptied for the next battle the name is missing again.
TEST_F(GameTokenSourcesTest, TheLostShipIsNamedWhenTheFleetHasNoneLeft)
{
    tGameTokenSources::tHooks hooks;
    // The hook has to be bound even though it finds no ship: with none bound, ControlledShipName
    // answers false before it looks at the fleet or the lost ship.
    hooks.fControlledShipName = [](std::string&) { return false; };
    tGameTokenSources sources(&fPlayer, hooks);
    tScriptTexts texts(sources, *fLists);
    fPlayer.SetShip("CA-V", 0, 0, "", 0);
    fPlayer.SetNumOfShips(1);
    fPlayer.SetShipCallName(tString("Vigilant"), 0);
    fPlayer.ShipGone(1);  // no such ship: nothing lost
    EXPECT_EQ(fPlayer.GetNumOfShips(), 1u);
    // The count falls from 1 to 0, so the name can no longer come from the fleet and has to come
    // from the lost ship.
    fPlayer.ShipGone(0);
    EXPECT_EQ(fPlayer.GetNumOfShips(), 0u);
    EXPECT_EQ(texts.ExpandTokens("[PLAYER_SHIP_NAME] did not return."), "Vigilant did not return.");
    // The count is 0 already, so what changes the next answer is the lost ship's name being
    // cleared by this call.
    fPlayer.SetNumOfShips(0);
    EXPECT_EQ(texts.ExpandTokens("[PLAYER_SHIP_NAME] did not return."), "PLAYER_SHIP_NAME did not return.");
}

}  // namespace
