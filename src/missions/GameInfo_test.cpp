/*
 * Exercises a private tGameInfo per test: difficulty, game types, the lobby look-up, ownership of
 * the mission and of the lists, and the announcement of script teams. The announcement test runs
 * the real network control over a loopback connection, with a fake team host supplying the
 * mission's data. Entry builds a team, AnnounceScriptTeams queues its messages, and Received
 * decodes the host's queue into short text lines that can be compared in order. The process
 * switches are global, so the fixture resets them when a test ends.
 */
#include "missions/GameInfo.h"

#include "app/PauseClock.h"
#include "common/ProcessSwitches.h"
#include "missions/testing/MissionsTestSupport.h"
#include "network/NetControl.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/LoopbackNet.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nMissionsTest::Text;

class GameInfoTest : public ::testing::Test {
protected:
    // The reset stands in the destructor so that it also happens after a failed ASSERT has left
    // the test body early.
    ~GameInfoTest() override { nCommon::ResetProcessSwitches(); }
    std::unique_ptr<tGameInfo> fInfo = std::make_unique<tGameInfo>();
};

TEST_F(GameInfoTest, DifficultyLevelsStoreTheirYearAndReadBack)
{
    struct tCase {
        bool fRules;
        int32_t fLevel, fYear, fReadBack;
    };
    // The years come back as levels 0 to 2, so level 3 reads as 2. The last two cases lie outside
    // the table: -4 is taken as level 0, and 9 as level 3 with its 9999.
    for (const tCase& c : {tCase{false, 0, 0, 0}, tCase{false, 1, 7, 1}, tCase{false, 2, 20, 2},
                           tCase{false, 3, 9999, 2}, tCase{true, 1, 14, 1}, tCase{true, 2, 27, 2},
                           tCase{true, 3, 9999, 2}, tCase{false, -4, 0, 0}, tCase{false, 9, 9999, 2}}) {
        // The mode has to be set before SetDifficulty, which looks up the year at that moment and
        // stores it.
        nCommon::ProcessSwitches().fRulesMode = c.fRules;
        fInfo->SetDifficulty(c.fLevel);
        EXPECT_EQ(fInfo->GetDifficultyYear(), c.fYear) << c.fLevel;
        EXPECT_EQ(fInfo->GetDifficulty(), c.fReadBack) << c.fLevel;
    }
    // 20 stored without the rules mode reads as level 1 in it.
    nCommon::ProcessSwitches().fRulesMode = false;
    fInfo->SetDifficulty(2);
    nCommon::ProcessSwitches().fRulesMode = true;
    EXPECT_EQ(fInfo->GetDifficultyYear(), 20);
    // The stored 20 is measured against the limits of the mode now in force: it reaches 14 but not
    // 27.
    EXPECT_EQ(fInfo->GetDifficulty(), 1);
}

TEST_F(GameInfoTest, CampaignGamesAreTypesFourAndFive)
{
    // SetGameType returns the object itself, which allows the chained query. The loop ends on 6,
    // the value checked next.
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_EQ(fInfo->SetGameType(type).IsCampaignGame(), type == 4 || type == 5) << type;
    EXPECT_EQ(fInfo->GetGameType(), 6);
    EXPECT_STREQ(tGameInfo::GetVersionString(), "2.6.7.9");
    EXPECT_EQ(tGameInfo::GetNetVersionByte(), 46);
    EXPECT_TRUE(fInfo->GetFullChargeSteps());
}

TEST_F(GameInfoTest, TheTeamOfAPlayerIsTheLowestThatListsHimIgnoringCase)
{
    tLobbySetup setup;
    for (int32_t t = 0; t < tLobbySetup::kTeams; ++t)
        setup.fTeamNames[t] = ("Team " + std::to_string(t)).c_str();
    // With three places to a team, 4 * 3 + 2 is the third place of team 4 and 2 * 3 + 1 the second
    // of team 2. The higher team is filled in first to show that the search goes by team number
    // and not by the order of entry.
    setup.fLogOnNames[4 * 3 + 2] = "player";
    setup.fLogOnNames[2 * 3 + 1] = "player";
    setup.fLogOnNames[0] = "other";
    fInfo->SetSetup(setup);
    ASSERT_NE(fInfo->FindTeamNameOfPlayer("PLAYER"), nullptr);
    EXPECT_STREQ(fInfo->FindTeamNameOfPlayer("PLAYER"), "Team 2");
    EXPECT_STREQ(fInfo->FindTeamNameOfPlayer("Other"), "Team 0");
    EXPECT_EQ(fInfo->FindTeamNameOfPlayer("nobody"), nullptr);
    EXPECT_EQ(fInfo->FindTeamNameOfPlayer(nullptr), nullptr);
    // The set-up is changed in place and copied back.
    fInfo->GetSetup()->fTeamNames[2] = "Changed";
    EXPECT_STREQ(fInfo->FindTeamNameOfPlayer("player"), "Changed");
}

TEST_F(GameInfoTest, ClearingTheMissionDeletesItsMapAndWithoutOneDoesNothing)
{
    // A new object has no mission, so this call has nothing to delete and must simply return.
    fInfo->ClearMission();
    EXPECT_EQ(fInfo->GetMission(), nullptr);
    fInfo->SetMission(std::make_unique<tMissionHandle>());
    // A newly made handle already has a map, without a load.
    ASSERT_NE(fInfo->GetMissionMap(), nullptr);
    EXPECT_EQ(fInfo->GetMissionMap(), fInfo->GetMission()->Map());
    fInfo->ClearMission();
    EXPECT_EQ(fInfo->GetMission(), nullptr);
    EXPECT_EQ(fInfo->GetMissionMap(), nullptr);
}

// An entry that notes when it is deleted.
struct tNotingEntry : tLobbyTeamEntry {
    // The list of deletions is held by reference and written from the destructor, so it has to
    // outlive the entry.
    tNotingEntry(std::vector<int32_t>& deleted, int32_t team) : fDeleted(deleted) { fTeam = team; }
    // The base destructor is virtual, so this one also runs when the entry is deleted through a
    // pointer to tLobbyTeamEntry, as the script-team list does.
    ~tNotingEntry() override { fDeleted.push_back(fTeam); }
    std::vector<int32_t>& fDeleted;
};

TEST_F(GameInfoTest, ClearingTheScriptTeamsDeletesFromTheLast)
{
    std::vector<int32_t> deleted;
    // The numbers are out of order on purpose: 3, 1, 2 must come back as 2, 1, 3, which follows
    // position in the list and not the team number.
    for (int32_t team : {3, 1, 2})
        fInfo->ScriptTeams().push_back(std::make_unique<tNotingEntry>(deleted, team));
    // The list of deletions is local to the test while fInfo outlives it, so the entries have to
    // be gone before the test returns.
    fInfo->ClearScriptTeams();
    EXPECT_TRUE(fInfo->ScriptTeams().empty());
    EXPECT_EQ(deleted, (std::vector<int32_t>{2, 1, 3}));
}

// A host (end 1) and a guest (end 2) on the loopback connection, the network control on
// the host.
struct tAnnounceSetup {
    tAnnounceSetup()
    {
        nNetControlTest::gMicros = 1;
        fClock.mSet(10000);
        // The order of these two calls decides the numbers of the ends: the host is added first
        // and becomes end 1, the guest end 2.
        fHost = fHub.mAddEnd();
        fGuest = fHub.mAddEnd();
        // The session has to exist before the guest can join it, and the control is opened on the
        // host's end once both are in.
        fHost->mCreateSession("s", 0, "", 6, nullptr, 0);
        fGuest->mJoinSession(nullptr, 0, "");
        fControl.mOpenSession(*fHost, 1);
        fControl.SetFastLink(1);
    }
    // The order of the members matters: the control is built on the timer and the hub on the
    // clock, so these two are declared ahead of their users.
    tPauseClock fTimer{nNetControlTest::SteppedMicros};
    tNetControl fControl{&fTimer};
    tSteppingNetClock fClock;
    tLoopbackHub fHub{fClock};
    tLoopbackNet* fHost = nullptr;
    tLoopbackNet* fGuest = nullptr;
};

std::unique_ptr<tLobbyTeamEntry> Entry(int32_t team, int32_t second, int32_t race, std::vector<int32_t> slots)
{
    auto entry = std::make_unique<tLobbyTeamEntry>();
    entry->fTeam = team;
    entry->fSecondValue = second;
    entry->fRace = race;
    for (int32_t slot : slots) {
        // The slot number is used as an index unchecked and must fit the entry's ship array. Slots
        // not listed are left as the new entry has them.
        tLobbyShipSlot& ship = entry->fShips[slot];
        ship.fInUse = 1;
        // The values follow from the numbers, so a mixed-up ship is easy to spot: slot 4 of team 2
        // is even and becomes class "ca", named "Ship 24", with id 24.
        ship.fClassName = slot % 2 == 0 ? "ca" : "Raider";
        ship.fShipName = ("Ship " + std::to_string(team) + std::to_string(slot)).c_str();
        ship.fId = team * 10 + slot;
    }
    return entry;
}

// "id team value" for each frame the host runs.
std::vector<std::string> Received(tNetControl& control)
{
    control.mPollNetwork();
    control.mPollNetwork();
    std::vector<std::string> got;
    uint32_t length = 0;
    // Takes messages off the host's queue until none is due, so a second call returns what has
    // been queued since.
    while (const uint8_t* data = control.mPopDueMessage(&length)) {
        tNetFrame frame;
        EXPECT_TRUE(NetReadFrame(std::span<const uint8_t>(data, length), frame));
        const uint8_t id = frame.fHeader.mId();
        // The announcement queues its messages for no entity, which arrives in the frame header as
        // -1.
        EXPECT_EQ(frame.fHeader.fTarget, -1);
        const uint8_t* body = frame.fBody.data();
        const std::size_t size = frame.fBody.size();
        std::string line = std::to_string(id);
        // The id decides which message type the body is read as. An id outside these three would
        // give a line with the bare number, which still fails the comparison.
        if (id == tNetMsgId::kTeamScriptDescription) {
            tNetMsg_kTeamScriptDescription m;
            EXPECT_GT(tNetMsg::mStreamIn(m, body, size), 0);
            line += " " + std::to_string(m.fTeam) + " " + std::to_string(m.fSecondValue) + " " +
                    std::to_string(m.fRace) + " " + std::to_string(m.fTeamSpec) + " " + std::to_string(m.fFlag);
        } else if (id == tNetMsgId::kShipScriptDescription) {
            tNetMsg_kShipScriptDescription m;
            EXPECT_GT(tNetMsg::mStreamIn(m, body, size), 0);
            line += " " + std::to_string(m.fTeam) + " " + Text(m.fClassName) + " " + std::to_string(m.fClassType) +
                    " " + Text(m.fShipName) + " " + std::to_string(m.fLastWord);
        } else if (id == tNetMsgId::kTeamReady) {
            tNetMsg_kTeamReady m;
            EXPECT_GT(tNetMsg::mStreamIn(m, body, size), 0);
            line += " " + std::to_string(m.fTeam);
        }
        got.push_back(line);
    }
    return got;
}

TEST_F(GameInfoTest, AnnouncingSendsTheLastTeamFirstWithItsShipsAndItsReadyToTheHost)
{
    tAnnounceSetup net;
    nMissionsTest::tFakeTeamHost host;
    tShipSpecManager ships;
    // The specs are spelled differently from the slots: "ca" has to find "CA" with class type 5,
    // and "Raider" has to find "Raider2" with 9.
    ships.AddSpecCopy(nMissionsTest::Spec(0, 5, "CA"));
    ships.AddSpecCopy(nMissionsTest::Spec(8, 9, "Raider2"));
    // The host's lists are built from the specs and then assigned, both before the announcement
    // looks up class types.
    host.fLists.BuildRaceShips(ships);
    host.fLists.AssignRaceShips();
    fInfo->SetNet(&net.fControl);
    fInfo->SetScriptTeamHost(&host);
    fInfo->ScriptTeams().push_back(Entry(0, 7, 1, {0}));     // A
    fInfo->ScriptTeams().push_back(Entry(1, 8, 2, {}));      // B
    // The teams cover one ship, no ships, and two ships with a gap between their slots.
    fInfo->ScriptTeams().push_back(Entry(2, 9, 4, {1, 4}));  // C
    fInfo->AnnounceScriptTeams();
    EXPECT_TRUE(fInfo->ScriptTeams().empty());
    // The teams are marked as scripted in the order they are sent, last added first, with the race
    // as the second number.
    EXPECT_EQ(host.fScripted, (std::vector<std::pair<int32_t, int32_t>>{{2, 4}, {1, 2}, {0, 1}}));
    // The guest's queue holds every message but the three ready messages.
    EXPECT_EQ(net.fControl.mQueued(1), 9u);
    // Three team descriptions and three ships make the guest's 6; the host's 9 adds the three
    // ready messages.
    EXPECT_EQ(net.fControl.mQueued(2), 6u);
    // A team's lines stay together: its description, its ships by rising slot, then its ready. The
    // fifth number of a 64 line is the word from the host's team spec, here 100 plus the team, and
    // the ship lines show the class type between the class and the ship's name.
    EXPECT_EQ(Received(net.fControl), (std::vector<std::string>{
                                          "64 2 9 4 102 0",
                                          "65 2 Raider 9 Ship 21 21",
                                          "65 2 ca 5 Ship 24 24",
                                          "66 2",
                                          "64 1 8 2 101 0",
                                          "66 1",
                                          "64 0 7 1 100 0",
                                          "65 0 ca 5 Ship 00 0",
                                          "66 0",
                                      }));
    // Nothing is left to announce.
    fInfo->AnnounceScriptTeams();
    // The first call to Received emptied the queue, so a message found here could come only from
    // the second announcement.
    EXPECT_TRUE(Received(net.fControl).empty());
}

TEST_F(GameInfoTest, ComputerFleetsAreFoundByNameAndKeepTheirAddressesTillRemoved)
{
    tComputerFleet& first = fInfo->AddComputerFleet();
    EXPECT_EQ(first.fReady, 0);
    for (const tFleetShipRecord& ship : first.fShips) {
        EXPECT_EQ(ship.fPresent, 0);
        EXPECT_EQ(ship.fHullType, -1);
        EXPECT_TRUE(ship.fClassName.empty());
    }
    first.fName = "Computer 1";
    tComputerFleet& second = fInfo->AddComputerFleet();
    second.fName = "Computer 2";
    // Two fleets may share a name; the search must return the older of them.
    tComputerFleet& twin = fInfo->AddComputerFleet();
    twin.fName = "Computer 2";
    // Starts at a value that no search here should produce, so the checks prove that the index was
    // written.
    int32_t index = 7;
    EXPECT_EQ(fInfo->FindComputerFleet("Computer 2", &index), &second);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(fInfo->FindComputerFleet("Computer 9", &index), nullptr);
    EXPECT_EQ(index, -1);
    // An empty slot name finds no record, not even a record without a name.
    fInfo->AddComputerFleet();
    EXPECT_EQ(fInfo->FindComputerFleet("", &index), nullptr);
    EXPECT_EQ(index, -1);

    // The four fleets have the indices 0 to 3, so -1 and 4 are the nearest values outside and must
    // remove nothing.
    fInfo->RemoveComputerFleet(-1);
    fInfo->RemoveComputerFleet(4);
    EXPECT_EQ(fInfo->ComputerFleets().size(), 4u);
    // Removing the older namesake moves the twin from index 2 to 1, while its address stays the
    // same.
    fInfo->RemoveComputerFleet(1);
    EXPECT_EQ(fInfo->FindComputerFleet("Computer 2", &index), &twin);
    EXPECT_EQ(index, 1);
    // The first reference is still good after three additions and a removal. The index argument
    // may be left out.
    EXPECT_EQ(fInfo->FindComputerFleet("Computer 1"), &first);
    fInfo->ClearComputerFleets();
    EXPECT_TRUE(fInfo->ComputerFleets().empty());
}

TEST_F(GameInfoTest, RecordsAreAddedZeroedAndClearedTogether)
{
    tGameInfo::tRecord& first = fInfo->AddRecord();
    for (void* pointer : first.fPointers)
        EXPECT_EQ(pointer, nullptr);
    // The record is made to point at itself: clearing must delete the record once and leave its
    // pointers alone, or the same memory would be deleted twice.
    first.fPointers[2] = &first;
    fInfo->AddRecord();
    EXPECT_EQ(fInfo->GetRecordCount(), 2u);
    fInfo->ClearRecords();
    EXPECT_EQ(fInfo->GetRecordCount(), 0u);
    // Clearing a list that is already empty is allowed and changes nothing.
    fInfo->ClearRecords();
    EXPECT_EQ(fInfo->GetRecordCount(), 0u);
}

}  // namespace
