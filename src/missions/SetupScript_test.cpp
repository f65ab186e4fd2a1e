/*
 * Drives a tSetupScript through its public calls against a settings file in a test folder, a net
 * control, a game information and a fake mission catalogue, then checks what each call left in
 * them. The fake stands in for the mission starter too, and the fake film writes to the same call
 * list, so one list shows the order in which lookups, recording and mission start happen. The
 * tests of a local game add a null connection on top of the common fixture; the others need no
 * transport, or bring one that refuses.
 */
#include "missions/SetupScript.h"

#include "Vantor/Base/Part/GenericException.h"
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "common/ProcessSwitches.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameInfo.h"
#include "missions/log/MissionLog.h"
#include "missions/testing/MissionsTestSupport.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/testing/CountingNet.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/NullNet.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nMissionsTest::Text;

// The script holds plain pointers to the parts declared here. It is the last member, so it is
// destroyed first, while all of them still exist. The film comes after the catalogue because it is
// built on the catalogue's call list.
class SetupScriptTest : public ::testing::Test {
protected:
    // The player can only be made here, after the settings are open, because its world points at
    // them. The automatic film is switched on through a seam, so each started game should leave a
    // "Record" entry in the call list.
    SetupScriptTest()
    {
        fFolder.Write("VQX.INI", "[Network]\r\n");
        EXPECT_TRUE(fSettings.mOpen((fFolder / "VQX.INI").c_str()));
        tVQXPlayerWorld world;
        world.fSettings = &fSettings;
        fPlayer = std::make_unique<tVQXPlayer>(world);
        fScript->SetPlayer(fPlayer.get());
        fScript->SetNet(&fNet);
        fScript->SetGameInfo(fInfo.get());
        fScript->SetCatalogue(&fCatalogue);
        fScript->SetMissionStarter(&fCatalogue);
        fScript->SetEntities(&fEntities);
        fNet.mSetSettings(&fSettings);
        fNet.mSetFilm(&fFilm);
        tNetControl::tFilmSeams seams;
        seams.fAutoFilm = [] { return true; };
        fNet.mSetFilmSeams(seams);
    }
    // The mission log and the process switches belong to the process, not to the fixture. Without
    // these two calls a page or the rules mode set in one test would still be there in the next.
    ~SetupScriptTest() override
    {
        fNet.mSetFilm(nullptr);
        fNet.mCloseSession();
        tMissionLogPage::ClearLog();
        nCommon::ResetProcessSwitches();
    }

    // The names come in list order, so the tests can check which name each added team was given.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fInfo->ScriptTeams())
            names.push_back(Text(entry->fName));
        return names;
    }

    nMissionsTest::tStringTable fStrings;
    nPlatform::tTestFolder fFolder;
    tINIMgr fSettings;
    tPauseClock fTimer{nNetControlTest::SteppedMicros};
    tNetControl fNet{&fTimer};
    tEntityMgr fEntities;
    std::unique_ptr<tVQXPlayer> fPlayer;
    std::unique_ptr<tGameInfo> fInfo = std::make_unique<tGameInfo>();
    nMissionsTest::tFakeCatalogue fCatalogue;
    nMissionsTest::tFakeFilm fFilm{fCatalogue.fCalls};
    std::unique_ptr<tSetupScript> fScript = std::make_unique<tSetupScript>();
};

// There are five names, "Computer 0" to "Computer 4". Three teams take the first three, and after
// a clear the choice starts at "Computer 0" again. Teams 4 to 9 are six teams: the sixth finds no
// free name and repeats the last one, yet it still counts, so the count is 6.
TEST_F(SetupScriptTest, ComputerTeamsTakeTheFirstFreeNameAndCountThemselves)
{
    for (int32_t team = 1; team <= 3; ++team)
        fScript->AddComputerTeam(team, 10 + team, team);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Computer 0", "Computer 1", "Computer 2"}));
    EXPECT_EQ(fNet.GetComputerPlayerCount(), 3);
    const tLobbyTeamEntry& last = *fInfo->ScriptTeams().back();
    EXPECT_EQ(last.fTeam, 3);
    EXPECT_EQ(last.fSecondValue, 13);
    EXPECT_EQ(last.fRace, 3);
    EXPECT_EQ(last.fFlag, 0);
    EXPECT_EQ(last.fZeroWord, 0);

    fScript->ClearTeams();
    EXPECT_TRUE(fInfo->ScriptTeams().empty());
    EXPECT_EQ(fNet.GetComputerPlayerCount(), 0);
    fScript->AddComputerTeam(4, 0, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Computer 0"}));
    for (int32_t team = 5; team <= 9; ++team)
        fScript->AddComputerTeam(team, 0, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Computer 0", "Computer 1", "Computer 2", "Computer 3", "Computer 4",
                                                 "Computer 4"}));
    EXPECT_EQ(fNet.GetComputerPlayerCount(), 6);
}

// The two fleets are put straight into the game information, as a lobby would hold them, next to
// one team added through the script. One call has to empty both lists and bring the count to 0.
TEST_F(SetupScriptTest, ClearingTheComputerFleetsClearsTheTeamsTheFleetsAndTheCount)
{
    fScript->AddComputerTeam(1, 0, 2);
    fInfo->AddComputerFleet().fName = "Computer 1";
    fInfo->AddComputerFleet().fName = "Computer 2";
    fScript->ClearComputerFleets();
    EXPECT_TRUE(fInfo->ScriptTeams().empty());
    EXPECT_TRUE(fInfo->ComputerFleets().empty());
    EXPECT_EQ(fNet.GetComputerPlayerCount(), 0);
}

// Team 2 is entered twice, at index 0 and 2, with team 3 between them. A ship for team 2 must
// reach both of its entries and leave index 1 alone.
TEST_F(SetupScriptTest, TeamShipsGoToEveryEntryOfTheTeamAndBadSlotsThrow)
{
    fScript->AddComputerTeam(2, 0, 1);
    fScript->AddComputerTeam(3, 0, 1);
    fScript->AddComputerTeam(2, 0, 1);
    fScript->SetTeamShip(2, "CA", 5, "Bold", 120, 7);
    for (int32_t i : {0, 2}) {
        const tLobbyShipSlot& slot = fInfo->ScriptTeams()[i]->fShips[5];
        EXPECT_EQ(slot.fInUse, 1);
        EXPECT_EQ(Text(slot.fClassName), "CA");
        EXPECT_EQ(Text(slot.fShipName), "Bold");
        EXPECT_EQ(slot.fValue, 120);
        EXPECT_EQ(slot.fId, 7);
    }
    EXPECT_EQ(fInfo->ScriptTeams()[1]->fShips[5].fInUse, 0);
    // An unknown team is not an error: the call returns without throwing and no entry changes.
    fScript->SetTeamShip(9, "CA", 0, "None", 1, 1);  // no such team
    for (const auto& entry : fInfo->ScriptTeams())
        EXPECT_EQ(entry->fShips[0].fInUse, 0);
    for (int32_t slot : {6, 7, -1})
        EXPECT_THROW(fScript->SetTeamShip(2, "DD", slot, "Bad", 1, 1), GenericException) << slot;
    // Slot 5 is left out because the valid call above filled it in two entries. Slots 0 to 4 must
    // still be empty after the refused calls.
    for (const auto& entry : fInfo->ScriptTeams())
        for (int32_t s = 0; s < 5; ++s)
            EXPECT_EQ(entry->fShips[s].fInUse, 0);
}

// Team 7 means "keep the team": the player stays in team 2 from the first call while the race
// becomes 3 and the name "Vance". The name must also reach PlayerName in the [Network] section of
// the settings.
TEST_F(SetupScriptTest, TheLocalPlayerKeepsHisTeamForSevenButTakesRaceAndName)
{
    fScript->SetLocalPlayer("Ann", 2, 4);
    EXPECT_EQ(fPlayer->GetPlayerTeam(), 2);
    fScript->SetLocalPlayer("Vance", 7, 3);
    EXPECT_EQ(fPlayer->GetPlayerTeam(), 2);
    EXPECT_EQ(fPlayer->GetRace(), 3u);
    EXPECT_EQ(Text(fPlayer->GetPlayerName()), "Vance");
    char buffer[64] = {};
    fSettings.mGetString("Network", "PlayerName", "", buffer, sizeof buffer - 1);
    EXPECT_STREQ(buffer, "Vance");
    // A null ship name is accepted; class, setup word and record id are still stored in slot 1.
    fScript->SetLocalShip("CA", 1, nullptr, 0, 5, 17);
    EXPECT_STREQ(fPlayer->GetShipClassName(1), "CA");
    EXPECT_EQ(fPlayer->GetShipSetupWord(1), 5u);
    EXPECT_EQ(fPlayer->GetShipRecordID(1), 17);
}

// The two rule values depend on the process-wide rules mode: 156 with it, 163 without. Two fields
// are filled beforehand because the reset leaves them as they are: fWord3 keeps 77 and the second
// of fWords11 keeps 5, though the first becomes 0.
TEST_F(SetupScriptTest, TheResetStoresTheDefaults)
{
    for (bool rules : {false, true}) {
        nCommon::ProcessSwitches().fRulesMode = rules;
        auto setup = std::make_unique<tMissionSetup>();
        setup->fWord3 = 77;
        setup->fWords11[1] = 5;
        tSetupScript::ResetSetupRecord(*setup);
        EXPECT_EQ(setup->GetName(), "Default Name");
        EXPECT_EQ(setup->GetTitle(), "Default Title");
        EXPECT_EQ(setup->fRuleValueA, rules ? 156 : 163);
        EXPECT_EQ(setup->fRuleValueB, rules ? 156 : 163);
        EXPECT_EQ(setup->fWord2, 1);
        for (int32_t i = 0; i < 18; ++i) {
            EXPECT_EQ(setup->fWordsA[i], -1);
            EXPECT_EQ(setup->fWordsB[i], -1);
        }
        for (int32_t word : {setup->fAlliedRace, setup->fEnemyRace, setup->fWord1, setup->fWord4, setup->fWord5,
                             setup->fWord8, setup->fWord9})
            EXPECT_EQ(word, -1);
        for (int32_t word : {setup->fMissionType, setup->fSystem, setup->fWord6, setup->fWord7, setup->fWords11[0],
                             setup->fMapPanelReady, setup->fScriptValues[0], setup->fNameRegion})
            EXPECT_EQ(word, 0);
        EXPECT_FALSE(setup->fFlag);
        EXPECT_EQ(setup->fMissionStatus, 0u);
        EXPECT_EQ(setup->fWord3, 77);  // not reset
        EXPECT_EQ(setup->fWords11[1], 5);
    }
}

// The map index is taken as a signed byte, so 0xFE (254) arrives as 254 - 256 = -2. The flag and
// title are first given other values, so that the expected ones can only come from ApplySetup.
TEST_F(SetupScriptTest, ApplyingSetsTheFlagAndTheSignedMapImageAndStartsTheManager)
{
    fScript->SessionParams().fMapIndex = 0xFE;
    fScript->Setup().fFlag = false;
    fScript->Setup().SetTitle("Old");
    fScript->ApplySetup(1);
    EXPECT_TRUE(fScript->Setup().fFlag);
    EXPECT_EQ(fScript->Setup().fMapPanelReady, -2);
    EXPECT_EQ(fScript->Setup().GetTitle(), "Default Title");
    ASSERT_NE(fCatalogue.fStarted, nullptr);
    EXPECT_TRUE(*fCatalogue.fStarted == fScript->Setup());
    fScript->ApplySetup(0);
    EXPECT_FALSE(fScript->Setup().fFlag);

    fCatalogue.fCalls.clear();
    // With keepSetup true only the catalogue is refreshed. With false the setup is applied as
    // well, after the refresh; the flag, false since mode 0 above, turns true again through mode
    // 1.
    fScript->Reset(true, 1);
    EXPECT_EQ(fCatalogue.fCalls, (std::vector<std::string>{"Refresh"}));
    fScript->Reset(false, 1);
    EXPECT_EQ(fCatalogue.fCalls, (std::vector<std::string>{"Refresh", "Refresh", "Start"}));
    EXPECT_TRUE(fScript->Setup().fFlag);
}

// Adds the null connection on which a local session can really open.
class StartLocalGameTest : public SetupScriptTest {
protected:
    StartLocalGameTest()
    {
        fClock.mSet(1000);
        fNet.mSetTransport(&fNull);
    }
    // This runs before the base destructor, and the connection and its clock die before the base's
    // net control. The session has to be closed and the transport taken away here, or the net
    // control would keep a pointer to a dead object.
    ~StartLocalGameTest() override
    {
        fNet.mCloseSession();
        fNet.mSetTransport(nullptr);
    }
    tSteppingNetClock fClock;
    tNullNet fNull{fClock};
};

// Without a title the mission is chosen by the session's checksum, and the file name found becomes
// the mission name. That is why the recording, which carries the name, comes after the lookup and
// before the mission start.
TEST_F(StartLocalGameTest, OnTheNullConnectionItOpensTheSessionAndStartsTheMissionOfItsChecksum)
{
    fCatalogue.fChecksum = 0;  // the checksum of the session that is opened here
    tMissionLogPage::NewPage();
    const tString old("old");
    tMissionLogPage::AddScriptLine(&old);
    EXPECT_EQ(fScript->StartLocalGame(nullptr, true, 3), 0);
    EXPECT_TRUE(fNet.mInSession());
    EXPECT_EQ(fNet.GetConnectionType(), kNetConnectionNull);
    EXPECT_EQ(fNet.GetLocalPlayerId(), 1);
    EXPECT_EQ(fEntities.GetPlayer(), 0);  // the first player's block
    EXPECT_TRUE(fEntities.HostBlockClaimed());
    tNetControl::tSessionParams params;
    ASSERT_TRUE(fNet.GetCurrentSessionParams(params));
    EXPECT_TRUE(fScript->SessionParams() == params);
    EXPECT_EQ(fCatalogue.fCalls,
              (std::vector<std::string>{"Checksum 0", "Record skirmish.scr DefaultMap 3", "Mission skirmish.scr"}));
    EXPECT_EQ(fFilm.fFile, "Auto1.rec");
    // The log has a fresh page.
    EXPECT_EQ(tMissionLogPage::PagesAlive(), 1);
}

// With a title there is no checksum lookup: the file found is scheduled and taken, but the title,
// not the file, names the recording and the mission.
TEST_F(StartLocalGameTest, ATitleIsFoundScheduledAndTakenAndNamesTheMission)
{
    EXPECT_EQ(fScript->StartLocalGame("Skirmish", false, 2), 0);
    EXPECT_EQ(fCatalogue.fCalls, (std::vector<std::string>{"Find Skirmish 2", "Schedule skirmish.scr", "Take",
                                                           "Record Skirmish DefaultMap 2", "Mission Skirmish"}));
    // A title longer than the name buffer is kept to its first 259 characters.
    const std::string longTitle(300, 't');
    // The fake must know the long title, or the search would fail. Of its 300 characters 259 stay,
    // and the closing zero fills the 260th place of the buffer.
    fCatalogue.fTitle = longTitle;
    fCatalogue.fCalls.clear();
    EXPECT_EQ(fScript->StartLocalGame(longTitle.c_str(), false, 2), 0);
    EXPECT_EQ(std::string(fScript->MissionName()), longTitle.substr(0, 259));
}

// The session's checksum is 0 but the only entry has 77, so nothing is selected. The recording has
// started by then with an empty name, hence the two spaces after "Record". An unknown title also
// ends in -1, without falling back to the checksum, and is recorded under its own name.
TEST_F(StartLocalGameTest, NoEntryOfTheSessionsChecksumAnswersMinusOneAfterTheRecordingStarted)
{
    fCatalogue.fChecksum = 77;
    EXPECT_EQ(fScript->StartLocalGame(nullptr, false, 1), -1);
    EXPECT_EQ(fCatalogue.fCalls, (std::vector<std::string>{"Checksum 0", "Record  DefaultMap 1"}));
    fCatalogue.fCalls.clear();
    EXPECT_EQ(fScript->StartLocalGame("Unknown", false, 1), -1);
    EXPECT_EQ(fCatalogue.fCalls, (std::vector<std::string>{"Find Unknown 1", "Record Unknown DefaultMap 1"}));
}

TEST_F(SetupScriptTest, WithoutASessionStartingALocalGameAnswersMinusOne)
{
    // A transport whose initialisation answers 1 keeps the session from opening, so the call must
    // give up before it touches catalogue or film. It is a local object, so it is detached before
    // the test ends.
    nNetControlTest::tCountingNet refusing;
    refusing.Script("Initialise", 1);
    fNet.mSetTransport(&refusing);
    EXPECT_EQ(fScript->StartLocalGame(nullptr, false, 0), -1);
    EXPECT_EQ(fNet.GetSessionState(), 0u);
    EXPECT_TRUE(fCatalogue.fCalls.empty());
    fNet.mSetTransport(nullptr);
}

}  // namespace
