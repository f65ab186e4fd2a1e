/*
 * Checks tVQXPlayer, the player record, against a small world made of an INI file in a test
 * folder, three ship classes and a hook that logs skill factors. The table-driven cases run
 * setters and getters on a new record per row, while later tests cover settings, streaming and the
 * battle report. For streaming, FillStreamed gives a record distinct values, Stream carries them
 * to a second record, and Streamed turns both into text lists that can be compared. Failed reads
 * are judged against a twin record prepared in the same way. BattleReportTest extends the fixture
 * with a string table, teams and a log page.
 */
#include "network/VQXPlayer.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "app/INIMgr.h"
#include "common/DataStore/FieldStream.h"
#include "common/DataStore/FieldStreamTest.h"
#include "entity/core/EntityMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "missions/log/MissionLog.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nFieldStreamTest::kReadBinary;
using nFieldStreamTest::kReadText;
using nFieldStreamTest::kWriteBinary;
using nFieldStreamTest::kWriteText;

std::string Text(const tString& text)
{
    return text.mGetChars();
}

// Records are locals of the test bodies, so they are gone before the fixture members they are
// wired to. A derived fixture may still add to fWorld in its constructor, because the tests build
// their records later.
class VQXPlayerTest : public ::testing::Test {
protected:
    // The INI file holds an empty [UI] section, so settings start out missing and the record has
    // to fall back on its defaults. EXPECT is used because gtest's ASSERT macros cannot return
    // from a constructor.
    VQXPlayerTest()
    {
        fFolder.Write("VQX.INI", "[UI]\r\n");
        EXPECT_TRUE(fSettings.mOpen((fFolder / "VQX.INI").c_str()));
        // The cases rely on these numbers: race 3 and hull 5 are where CA-P is looked up among the
        // ships seen, and the last argument is the point value summed for a fleet.
        AddClass("CA-P", 3, 5, 120);
        AddClass("DD-V", 4, 2, 80);
        AddClass("FF-P", 3, 20, 40);
        fWorld.fShips = &fShips;
        fWorld.fSettings = &fSettings;
        // Appending instead of overwriting lets a test check how often the hook ran as well as the
        // factor it was given.
        fWorld.fSetSkill = [this](float factor) { fFactors.push_back(factor); };
    }
    // The log is reached through static functions and outlives the fixture, so a page left open
    // would be visible to the next test.
    ~VQXPlayerTest() override { tMissionLogPage::ClearLog(); }

    void AddClass(const char* name, int32_t race, int32_t hull, int32_t bpv)
    {
        tShipSpecs spec;
        std::strncpy(spec.fClassName, name, sizeof(spec.fClassName) - 1);
        spec.fRaceType = race;
        spec.fHullType = hull;
        spec.fBPV = bpv;
        fShips.AddSpecCopy(spec);
    }

    // Asks the same tINIMgr that the records write to. The fallback "(none)" tells a missing key
    // from an empty value, and the last byte of the zeroed buffer stays out of reach, so the
    // result is terminated.
    std::string Setting(const char* section, const char* key)
    {
        char buffer[300] = {};
        fSettings.mGetString(section, key, "(none)", buffer, sizeof(buffer) - 1);
        return buffer;
    }

    // Declared first and so destroyed last: the folder outlives the settings object that opened a
    // file in it.
    nPlatform::tTestFolder fFolder;
    tINIMgr fSettings;
    tShipSpecManager fShips;
    // Holds the addresses of fShips and fSettings, so it stands after them.
    tVQXPlayerWorld fWorld;
    std::vector<float> fFactors;
};

// The edge cases of the record, one row each: a set-up on a fresh record and what it
// then answers.
struct tRecordCase {
    // Printed by SCOPED_TRACE when an expectation of the row fails.
    const char* fName;
    std::function<void(tVQXPlayer&)> fAct;
    // Takes the record as non-const because several rows go on changing it and check again after
    // each step.
    std::function<void(tVQXPlayer&)> fExpect;
};

// The longest class name that is accepted; k31 is one character past it.
const std::string k30(30, 'C');
const std::string k31(31, 'C');

// The rows share the fixture but not the record, so a row may rely on the three ship classes and
// not on anything an earlier row did to its record.
TEST_F(VQXPlayerTest, EdgeCases)
{
    const std::vector<tRecordCase> rows = {
        {"seven ships are refused",
         [](tVQXPlayer& p) {
             // Starting from 4 tells a refusal from the alternatives: clamping 7 would give 6, and
             // a reset would give 0.
             p.SetNumOfShips(4);
             p.SetNumOfShips(7);
         },
         [](tVQXPlayer& p) { EXPECT_EQ(p.GetNumOfShips(), 4u); }},
        {"a class name keeps 30 characters, 31 are refused",
         [](tVQXPlayer& p) {
             p.SetShipClassName(k30.c_str(), 0);
             // With a name already in place, the refused one must leave "OLD" as it was, neither
             // cut to 30 characters nor cleared.
             p.SetShipClassName("OLD", 1);
             p.SetShipClassName(k31.c_str(), 1);
             // Positions run from 0 to 5. The write at 6 must be dropped, and the getter answers
             // nullptr there instead of an empty name.
             p.SetShipClassName("X", 6);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(std::string(p.GetShipClassName(0)), k30);
             EXPECT_EQ(std::string(p.GetShipClassName(1)), "OLD");
             EXPECT_EQ(p.GetShipClassName(6), nullptr);
         }},
        {"removing ship 0 of three moves the others down",
         [](tVQXPlayer& p) {
             // Gives ids 100, 101, 102 with damage 0, 10, 20. After ship 0 goes, position 0 must
             // hold id 101 with damage 10 and position 1 id 102, so name, id and damage have to
             // move together.
             for (uint32_t i = 0; i < 3; ++i) {
                 p.SetShipClassName(std::to_string(i).c_str(), i);
                 p.SetShipID(100 + static_cast<int32_t>(i), i);
                 p.SetShipDamage(10 * static_cast<int32_t>(i), i);
             }
             // The count is raised after the ships are filled in, which works because these
             // setters accept positions beyond the current count.
             p.SetNumOfShips(3);
             p.RemoveShip(0);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetNumOfShips(), 2u);
             EXPECT_EQ(p.GetShipID(0), 101);
             EXPECT_EQ(p.GetShipID(1), 102);
             EXPECT_EQ(std::string(p.GetShipClassName(1)), "2");
             EXPECT_EQ(p.GetShipDamage(0), 10);
             EXPECT_EQ(p.FindShipIndex(102), 1);
             // A missing id answers -1, since 0 is a valid position.
             EXPECT_EQ(p.FindShipIndex(100), -1);
         }},
        {"20 kills of one class give the first medal only",
         [](tVQXPlayer& p) {
             // 20 reaches the threshold of medal 0 in row 2 and stays under that of medal 1.
             p.AddCareerTotal(0, 3, 20);
             // Classes run from 0 to 19, so -1 and 20 lie just outside on either side and both
             // calls must add nothing.
             p.AddCareerTotal(0, -1, 99);
             p.AddCareerTotal(0, 20, 99);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetCareerTotal(0, 3), 20);
             EXPECT_EQ(p.GetMissionStatus(2, 0), 1);
             EXPECT_EQ(p.GetMissionStatus(2, 1), 0);
             EXPECT_EQ(p.GetCareerTotal(0, 20), 0);
         }},
        {"30 captures give both capture medals", [](tVQXPlayer& p) { p.AddCareerTotal(1, 0, 30); },
         [](tVQXPlayer& p) {
             // Event 1 has its medals at 2 and 3 of the same status row in which event 0 uses 0
             // and 1. One addition of 30 passes both thresholds at once.
             EXPECT_EQ(p.GetMissionStatus(2, 2), 1);
             EXPECT_EQ(p.GetMissionStatus(2, 3), 1);
         }},
        {"a negative prestige floors at 0 and leaves career and officers",
         [](tVQXPlayer& p) {
             p.SetNumOfShips(1);
             p.GetShipSnapshot(0)->SetOfficerRank(0, 2);
             p.GetShipSnapshot(0)->SetOfficerState(0, 300);
             // Set directly, not through AddPrestige, so the officer keeps the 300 given above and
             // a later change could only come from the loss. 30 - 50 would be -20, which is
             // floored at 0, while the career value stays at 70.
             p.SetPrestige(30);
             p.SetCareerPrestige(70);
             p.AddPrestige(-50);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetPrestige(), 0);
             EXPECT_EQ(p.GetCareerPrestige(), 70);
             EXPECT_EQ(p.GetShipSnapshot(0)->GetOfficerRank(0), 2u);
             EXPECT_EQ(p.GetShipSnapshot(0)->GetOfficerState(0), 300u);
         }},
        {"prestige raises officers at the next level's experience",
         [](tVQXPlayer& p) {
             p.SetNumOfShips(1);
             tShipSystemMask& s = *p.GetShipSnapshot(0);
             // Level 3 asks for 500. Officer 0 gets 300 + 200 = 500 and rises; officer 1 gets 299
             // + 200 = 499 and stays one point short.
             s.SetOfficerRank(0, 2);
             s.SetOfficerState(0, 300);
             s.SetOfficerRank(1, 2);
             s.SetOfficerState(1, 299);
             // 9999 + 200 would pass the 10000 listed for level 5, yet the rank must stay at 4:
             // prestige does not raise an officer beyond that.
             s.SetOfficerRank(2, 4);
             s.SetOfficerState(2, 9999);
             p.AddPrestige(200);
         },
         [](tVQXPlayer& p) {
             const tShipSystemMask& s = *p.GetShipSnapshot(0);
             EXPECT_EQ(s.GetOfficerRank(0), 3u);
             // A promotion keeps the whole experience; the 500 is not used up.
             EXPECT_EQ(s.GetOfficerState(0), 500u);
             EXPECT_EQ(s.GetOfficerRank(1), 2u);
             EXPECT_EQ(s.GetOfficerState(1), 499u);
             EXPECT_EQ(s.GetOfficerRank(2), 4u);
             EXPECT_EQ(p.GetPrestige(), 200);
             EXPECT_EQ(p.GetCareerPrestige(), 200);
         }},
        {"officer tables and progress", [](tVQXPlayer&) {},
         [](tVQXPlayer& p) {
             const int32_t experience[] = {0, 0, 200, 500, 1000, 10000};
             const int32_t value[] = {0, 0, 5, 20, 50, 200};
             for (int32_t level = 0; level < 6; ++level) {
                 EXPECT_EQ(p.GetOfficerLevelExperience(level), experience[level]);
                 EXPECT_EQ(p.GetOfficerLevelValue(level), value[level]);
             }
             // Progress is the percentage of the way from the level's own experience to the next
             // one's. Level 2 starts at 200 and level 3 at 500, so 350 gives 150 of 300, or 50.
             // Values outside that span are held to 0 and 100.
             EXPECT_EQ(p.GetOfficerProgress(2, 350), 50);
             EXPECT_EQ(p.GetOfficerProgress(2, 100), 0);
             EXPECT_EQ(p.GetOfficerProgress(2, 900), 100);
             // Levels 0 and 1 both start at 0, so there is no span to divide by and the answer is
             // 100. Levels 4 and 5 answer 100 even with no experience.
             EXPECT_EQ(p.GetOfficerProgress(0, 0), 100);
             EXPECT_EQ(p.GetOfficerProgress(4, 0), 100);
             EXPECT_EQ(p.GetOfficerProgress(5, 0), 100);
         }},
        {"a seventh side key takes slot 0, a new key the highest free slot",
         [](tVQXPlayer& p) {
             // Free slots are handed out from the top: key 1 gets slot 5, key 2 slot 4, and so on
             // until key 6 has slot 0. Key 7 then finds none free and takes slot 0 from key 6.
             for (uint32_t key = 1; key <= 6; ++key)
                 p.SetSideShip(key, 0, 2, "CA-P", "Side");
             p.SetSideShip(7, 1, 5, "DD-V", "Seventh");
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetSideKey(5), 1u);
             EXPECT_EQ(p.GetSideKey(4), 2u);
             EXPECT_EQ(p.GetSideKey(0), 7u);
             EXPECT_EQ(p.SideSlot(7), 0);
             // Key 7 has one ship, but it was put at position 1, so the count reaches 2.
             EXPECT_EQ(p.GetSideShipCount(0), 2u);
             EXPECT_EQ(p.GetSideShipCallName(0, 1), "Seventh");
             // Clearing makes slot 3 the only free one, so asking for the slot of the new key 9
             // must answer 3.
             p.ClearSideFleet(3);
             EXPECT_EQ(p.SideSlot(9), 3);
         }},
        {"a computer player's fleet is the side fleet of its id, loaded over the own fleet and stored back",
         [](tVQXPlayer& p) {
             // One ship of the player's own, which has to come back after the computer fleet has
             // been loaded over it.
             p.SetShip("DD-V", 2, 0, nullptr, 0);
             p.SetComputerShip(4, 0, 5, "CA-P", "Ajax");
             p.SetComputerShip(4, 1, 20, "FF-P", "Bolt");
             p.SetComputerShip(4, 2, 5, "CA-P", "Crux");
             // Ajax goes, and Bolt and Crux move down to positions 0 and 1.
             p.RemoveComputerShip(4, 0);
         },
         [](tVQXPlayer& p) {
             const int32_t side = p.SideSlot(4);
             EXPECT_EQ(p.GetSideShipCount(side), 2u);
             EXPECT_EQ(p.GetSideShipCallName(side, 0), "Bolt");
             // LoadComputerFleet replaces the own fleet with the side fleet, and
             // StoreComputerFleet writes it back and returns the own one. The two calls belong
             // together in this order; between them the ship getters describe the computer
             // player's fleet.
             p.LoadComputerFleet(4);
             EXPECT_EQ(p.GetNumOfShips(), 2u);
             EXPECT_STREQ(p.GetShipClassName(0), "FF-P");
             EXPECT_EQ(Text(p.GetShipCallName(1)), "Crux");
             p.StoreComputerFleet(4);
             EXPECT_EQ(p.GetNumOfShips(), 1u);
             EXPECT_STREQ(p.GetShipClassName(0), "DD-V");
             p.ClearComputerFleet(4);
             EXPECT_EQ(p.GetSideShipCount(side), 0u);
             // Key 0 is what a slot without an owner reports.
             EXPECT_EQ(p.GetSideKey(side), 0u);
         }},
        {"a slot of 6 or more is ignored; every play mode but the network set-up puts the slot back",
         [](tVQXPlayer& p) {
             // Only the 3 is accepted; 6 and -1 lie on either side of the range and must leave it
             // in place.
             p.SetSlot(3);
             p.SetSlot(6);
             p.SetSlot(-1);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetSlot(), 3);
             // Mode 5 is the one that keeps the slot. Mode 4 comes second, so the 3 is still there
             // for it to put back to 0.
             p.SetPlayMode(5);
             EXPECT_EQ(p.GetSlot(), 3);
             EXPECT_EQ(p.GetPlayMode(), 5u);
             p.SetPlayMode(4);
             EXPECT_EQ(p.GetSlot(), 0);
             // The play mode and the game type are tied together: setting the first changes what
             // the second answers.
             EXPECT_EQ(p.GetGameType(), 4u);
         }},
        {"the chat colour is the player colour; a reset empties the credit; the fleet reset clears the ids",
         [](tVQXPlayer& p) {
             p.SetChatColor(0x64C0);
             p.SetCredit(90);
             p.SetShip("DD-V", 2, 0, nullptr, 0);
             // Set after SetShip, so the id is known to be 77 when the fleet reset has to clear
             // it.
             p.SetShipID(77, 0);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetPlayerColor(), 0x64C0);
             EXPECT_EQ(p.GetChatColor(), 0x64C0);
             EXPECT_EQ(p.GetCredit(), 90);
             // Checked before ResetCareer runs, so the cleared id can only be the work of the
             // fleet reset.
             p.ResetFleet();
             EXPECT_EQ(p.GetShipID(0), 0);
             p.ResetCareer(nullptr, -1);
             EXPECT_EQ(p.GetCredit(), 0);
         }},
        {"a class seen twice is listed twice; an unknown class is not",
         [](tVQXPlayer& p) {
             // Sightings are a list and not a set, so a repeat adds a second entry. XX-NONE has no
             // spec in fShips, so it has no race and hull to be listed under.
             p.AddShipSeen("CA-P");
             p.AddShipSeen("CA-P");
             p.AddShipSeen("XX-NONE");
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetShipsSeen(3, 5), (std::vector<std::string>{"CA-P", "CA-P"}));
             EXPECT_TRUE(p.IsShipSeen("CA-P"));
             EXPECT_FALSE(p.IsShipSeen("DD-V"));
             EXPECT_FALSE(p.IsShipSeen("XX-NONE"));
             EXPECT_TRUE(p.HasSeenShips(3, 5));
             // Hulls run from 0 to 20, so 21 is the first value outside and must answer false.
             EXPECT_FALSE(p.HasSeenShips(3, 21));
         }},
        {"fleet point value sums the known classes",
         [](tVQXPlayer& p) {
             // 120 for CA-P, 0 for the unknown class and 80 for DD-V make 200. FF-P sits at
             // position 3 of a fleet of three, so its 40 must not be counted.
             p.SetShipClassName("CA-P", 0);
             p.SetShipClassName("XX-NONE", 1);
             p.SetShipClassName("DD-V", 2);
             p.SetShipClassName("FF-P", 3);
             p.SetNumOfShips(3);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetClassBPV("XX-NONE"), 0);
             EXPECT_EQ(p.GetFleetBPV(), 200);
         }},
        {"getters past the fleet answer 0, -1 or none",
         [](tVQXPlayer& p) {
             p.SetShipID(5, 6);
             p.SetPlayerTeam(6);
             p.SetPlayerTeam(3);
             // Comes after a valid team, so the 3 must survive it.
             p.SetPlayerTeam(9);
             // Only the low part of the value is answered: 0x1203 comes back as 3, and 0x2201
             // below as 1.
             p.SetGameLevel(0x1203);
             p.SetGameServer(0x2201);
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetShipID(6), 0);
             // Type 0 can be a real ship type, so a position outside the fleet answers -1.
             EXPECT_EQ(p.GetShipType(6), -1);
             EXPECT_EQ(p.GetShipDamage(6), 0);
             EXPECT_EQ(p.GetShipExtraValue(6), 0u);
             EXPECT_EQ(p.GetShipSetupWord(6), 0u);
             EXPECT_EQ(p.GetShipSnapshot(6), nullptr);
             EXPECT_EQ(p.GetMissionStatus(0, 6), 0);
             EXPECT_EQ(p.GetPlayerTeam(), 3);
             EXPECT_EQ(p.GetGameLevel(), 3);
             EXPECT_EQ(p.GetGameServer(), 1);
         }},
        {"save and restore swap fleet and career",
         [](tVQXPlayer& p) {
             p.SetShipClassName("CA-P", 0);
             p.SetNumOfShips(1);
             p.SetRace(3);
             p.AddCareerTotal(2, 4, 7);
             p.SetPrestige(11);
             p.SaveFleet();
             // What was saved is now changed piece by piece: ships, race, career totals and
             // prestige. A value that SaveFleet or RestoreFleet missed would show the later
             // setting.
             p.SetNumOfShips(0);
             p.SetShipClassName("DD-V", 0);
             p.SetRace(4);
             p.ClearCareerTotals();
             p.SetPrestige(1);
             p.RestoreFleet();
         },
         [](tVQXPlayer& p) {
             EXPECT_EQ(p.GetNumOfShips(), 1u);
             EXPECT_EQ(std::string(p.GetShipClassName(0)), "CA-P");
             EXPECT_EQ(p.GetRace(), 3u);
             EXPECT_EQ(p.GetCareerTotal(2, 4), 7);
             EXPECT_EQ(p.GetPrestige(), 11);
         }},
    };
    for (const tRecordCase& row : rows) {
        SCOPED_TRACE(row.fName);
        // Built inside the loop, so the record and its effects are gone before the next row
        // starts.
        tVQXPlayer record(fWorld);
        row.fAct(record);
        row.fExpect(record);
    }
}

TEST_F(VQXPlayerTest, StartingOfficerLevelAndFactorFollowTheDifficulty)
{
    tVQXPlayer record(fWorld);
    // Indexed by difficulty: the harder the setting, the lower the officers start and the higher
    // the skill factor, with 2 and 3 giving the same result. The factors are exact in binary, so
    // comparing them with EXPECT_EQ is sound.
    const int32_t levels[] = {3, 2, 1, 1};
    const float factors[] = {0.5f, 0.75f, 1.0f, 1.0f};
    for (uint32_t level = 0; level < 4; ++level) {
        // Emptied first, so a size of 1 proves that this one call to SetDifficultyLevel ran the
        // hook once.
        fFactors.clear();
        record.SetDifficultyLevel(level);
        EXPECT_EQ(record.GetStartingOfficerLevel(), levels[level]);
        ASSERT_EQ(fFactors.size(), 1u);
        EXPECT_EQ(fFactors[0], factors[level]);
        EXPECT_EQ(Setting("UI", "UIType"), std::to_string(level));
    }
    tShipSystemMask snapshot;
    // Difficulty 1 gives level 2, and the officer tables list value 5 and experience 200 for that
    // level. SetOfficerLevels must write all three for each officer.
    record.SetDifficultyLevel(1);
    record.SetOfficerLevels(snapshot);
    for (int32_t officer = 0; officer < tShipSystemMask::kOfficerCount; ++officer) {
        EXPECT_EQ(snapshot.GetOfficerRank(officer), 2u);
        EXPECT_EQ(snapshot.GetOfficerRankValue(officer), 5u);
        EXPECT_EQ(snapshot.GetOfficerState(officer), 200u);
    }
}

TEST_F(VQXPlayerTest, SettingsAreReadAtTheFirstQuestionAndWrittenBySetters)
{
    {
        // Lives in a scope of its own, so the second record starts after this one is destroyed and
        // can learn the values only from the settings.
        tVQXPlayer record(fWorld);
        EXPECT_EQ(Text(record.GetPlayerName()), "Player1");
        EXPECT_EQ(record.GetDifficultyLevel(), 1u);
        EXPECT_FALSE(record.GetAutoFilm());
        record.SetPlayerName("Kirra Vance");
        record.SetDifficultyLevel(2);
        record.SetAutoFilm(true);
        EXPECT_EQ(Setting("Network", "PlayerName"), "Kirra Vance");
        EXPECT_EQ(Setting("UI", "UIType"), "2");
        EXPECT_EQ(Setting("UI", "AutoFilm"), "1");
    }
    tVQXPlayer again(fWorld);
    EXPECT_EQ(Text(again.GetPlayerName()), "Kirra Vance");
    EXPECT_EQ(again.GetDifficultyLevel(), 2u);
    EXPECT_TRUE(again.GetAutoFilm());
}

TEST_F(VQXPlayerTest, TheFirstRecordIsTheGlobalOne)
{
    // Something else in the process may already have set sPlayer, so the claim about the first
    // record is tested only if it was null.
    tVQXPlayer* before = sPlayer;
    {
        tVQXPlayer first(fWorld);
        tVQXPlayer second(fWorld);
        if (before == nullptr) {
            EXPECT_EQ(sPlayer, &first);
        }
        second.SetGameType(1);
    }
    // Destroying both records must leave the global pointer as it was found, not aimed at a dead
    // record.
    EXPECT_EQ(sPlayer, before);
    tVQXPlayer record(fWorld);
    // Both lock objects must be there from construction, without a call to create them.
    EXPECT_NE(record.GetLockedCharacter().Get(), nullptr);
    EXPECT_NE(record.GetLockedSupplyDock().Get(), nullptr);
}

// A record with every streamed member set to a value of its own.
void FillStreamed(tVQXPlayer& p)
{
    p.SetPlayerName("Streamed Name");
    p.SetGameType(5);
    // Each coordinate is exact in binary and short in decimal, so the text form can give it back
    // without rounding.
    p.SetStartPos(tVector3(1.5f, -2.25f, 300.0f));
    for (uint32_t i = 0; i < 6; ++i) {
        p.SetShipID(1024 + static_cast<int32_t>(i), i);
        p.SetShipType(10 + i, i);
        p.SetShipClassName(("CLS-" + std::to_string(i)).c_str(), i);
        p.SetShipCallName(("Call " + std::to_string(i)).c_str(), i);
        p.SetShipDamage(static_cast<int32_t>(i) * 7, i);
    }
    p.SetNumOfShips(6);
    // The ships set so far become the saved fleet of six. The loop below gives the live fleet
    // other values, so mixing up the two while streaming would show.
    p.SaveFleet();
    for (uint32_t i = 0; i < 6; ++i) {
        p.SetShipID(2000 + static_cast<int32_t>(i), i);
        p.SetShipType(i, i);
        p.SetShipClassName(("NEW-" + std::to_string(i)).c_str(), i);
        p.SetShipCallName(("Other " + std::to_string(i)).c_str(), i);
        p.SetShipDamage(-static_cast<int32_t>(i), i);
    }
    // Fewer than the six positions filled above, and different from the saved count; Streamed
    // still compares all six.
    p.SetNumOfShips(4);
    p.AddShipSeen("CA-P");
    p.AddShipSeen("CA-P");
    p.AddShipSeen("DD-V");
    p.AddShipSeen("FF-P");
    // Totals run from 1 to 320 with no zero and no repeat, so a cell that is lost or swapped is
    // noticed.
    for (int32_t event = 0; event < 4; ++event)
        for (int32_t c = 0; c < 20; ++c)
            p.AddCareerTotal(event, c, event * 100 + c + 1);
    // Has to follow the career totals, because adding those awards medals and would overwrite
    // statuses set earlier. The values run from -5 to 30, so negative ones are covered too.
    for (uint32_t event = 0; event < 4; ++event)
        for (uint32_t medal = 0; medal < 6; ++medal)
            p.SetMissionStatus(event, medal, static_cast<int32_t>(event * 10 + medal) - 5);
    int32_t values[16];
    for (int32_t i = 0; i < 16; ++i)
        values[i] = i * i - 40;
    p.SetScriptValues(values);
    p.SetPlayersNetID(3);
    p.SetPlayerType(2);
    p.SetPlayerTeam(4);
    p.SetIsUseCD(true);
    p.SetPreviousEnemyRace(6);
    p.SetPreviousAlliedRace(7);
    p.SetPreviousVictoryLevel(8);
    p.SetPreviousSystem(9);
    p.SetUniverse(11);
    p.SetGameLevel(12);
    p.SetIsShakedown(true);
    p.SetLocation(-13);
    p.SetPrestige(14);
    p.SetCareerPrestige(15);
    p.SetRankLevel(16);
    p.SetEliteRank(17);
    p.SetPing(18);
    p.SetGameServer(1);
    p.SetPlayerColor(-20);
    // Difficulty 2 stands for factor 1.0, which the round-trip test expects the hook to receive
    // when the block is read.
    p.SetDifficultyLevel(2);
}

// Every streamed member of two records, as text.
std::vector<std::string> Streamed(tVQXPlayer& p)
{
    std::vector<std::string> out;
    // The name in front of each value makes a mismatch between two lists say which member differs.
    auto add = [&](const std::string& name, const auto& value) {
        // std::to_string has no overload for strings, so that branch must be discarded at compile
        // time. Callers wrap plain character pointers in std::string to land here.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
            out.push_back(name + "=" + value);
        else
            out.push_back(name + "=" + std::to_string(value));
    };
    add("name", Text(p.GetPlayerName()));
    add("ships", p.GetNumOfShips());
    add("gameType", p.GetGameType());
    tVector3 position;
    p.GetStartPos(position);
    add("pos", position.fX);
    add("pos", position.fY);
    add("pos", position.fZ);
    for (uint32_t i = 0; i < 6; ++i) {
        add("id", p.GetShipID(i));
        add("type", p.GetShipType(i));
        add("class", std::string(p.GetShipClassName(i)));
        add("call", Text(p.GetShipCallName(i)));
        add("damage", p.GetShipDamage(i));
    }
    // Goes through all 10 races and 21 hulls, so a name filed under the wrong pair gives a
    // different entry.
    for (int32_t race = 0; race < 10; ++race)
        for (int32_t hull = 0; hull < 21; ++hull)
            for (const std::string& name : p.GetShipsSeen(race, hull))
                add("seen" + std::to_string(race) + "/" + std::to_string(hull), name);
    for (int32_t event = 0; event < 4; ++event)
        for (int32_t c = 0; c < 20; ++c)
            add("career", p.GetCareerTotal(event, c));
    for (uint32_t event = 0; event < 4; ++event)
        for (uint32_t medal = 0; medal < 6; ++medal)
            add("status", p.GetMissionStatus(event, medal));
    int32_t values[16];
    p.GetScriptValues(values);
    for (int32_t v : values)
        add("script", v);
    add("netID", p.GetPlayersNetID());
    add("playerType", p.GetPlayerType());
    add("team", p.GetPlayerTeam());
    add("cd", p.GetIsUseCD());
    add("enemy", p.GetPreviousEnemyRace());
    add("allied", p.GetPreviousAlliedRace());
    add("victory", p.GetPreviousVictoryLevel());
    add("system", p.GetPreviousSystem());
    add("universe", p.GetUniverse());
    add("level", p.GetGameLevel());
    add("shakedown", p.GetIsShakedown());
    add("location", p.GetLocation());
    add("prestige", p.GetPrestige());
    add("career prestige", p.GetCareerPrestige());
    add("rank", p.GetRankLevel());
    add("elite", p.GetEliteRank());
    add("ping", p.GetPing());
    add("server", p.GetGameServer());
    add("colour", p.GetPlayerColor());
    add("difficulty", p.GetDifficultyLevel());
    // The saved fleet, through a restore.
    p.RestoreFleet();
    // The restore has replaced the live fleet, so the live values had to be collected before it.
    // For the same reason a record should go through Streamed once, as the last thing done with
    // it.
    add("saved ships", p.GetNumOfShips());
    for (uint32_t i = 0; i < 6; ++i) {
        add("saved id", p.GetShipID(i));
        add("saved type", p.GetShipType(i));
        add("saved class", std::string(p.GetShipClassName(i)));
        add("saved call", Text(p.GetShipCallName(i)));
        add("saved damage", p.GetShipDamage(i));
    }
    return out;
}

TEST_F(VQXPlayerTest, TheBlockGivesBackEveryStreamedMemberInBothForms)
{
    for (const uint32_t form : {kWriteBinary, kWriteText}) {
        SCOPED_TRACE(form);
        tVQXPlayer written(fWorld);
        FillStreamed(written);
        tFieldStream stream(64 * 1024);
        ASSERT_TRUE(written.Stream(stream, form));
        // Drops the factor logged while the source was filled, so what remains comes from the
        // read.
        fFactors.clear();
        tVQXPlayer read(fWorld);
        // Without the write bit the form becomes the matching read form, binary or text.
        ASSERT_TRUE(read.Stream(stream, form & ~tFieldStream::kWrite));
        // Equal positions mean that the reader used up exactly what the writer produced.
        EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
        // Reading difficulty 2 must also pass its factor to the hook, and do so once.
        EXPECT_EQ(fFactors, std::vector<float>{1.0f});
        EXPECT_EQ(Streamed(read), Streamed(written));
    }
}

TEST_F(VQXPlayerTest, TheTextBlockCarriesItsKeysAndZeroCareerRows)
{
    tVQXPlayer record(fWorld);
    record.AddShipSeen("CA-P");
    record.AddShipSeen("CA-P");
    // The last cell of the table, event 3 and class 19, so a loop that stops early would miss it.
    record.AddCareerTotal(3, 19, 42);
    tFieldStream stream(64 * 1024);
    ASSERT_TRUE(record.Stream(stream, kWriteText));
    const std::string text = nFieldStreamTest::WrittenText(stream);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("\nThe Player:\n", 0), 0u) << text.substr(0, 40);
    // Each list is its length followed by one line per name, with the brackets written literally.
    // Two sightings of CA-P therefore give a 2 and two equal lines.
    EXPECT_NE(text.find("\tlocalInt = 2\n\tfShipsSeenList[ishiploop][hullTypes] = CA-P\n"
                        "\tfShipsSeenList[ishiploop][hullTypes] = CA-P\n"),
              std::string::npos);
    std::size_t rows = 0;
    std::size_t nonZero = 0;
    for (std::size_t at = text.find("fCareerTotals"); at != std::string::npos;
         at = text.find("fCareerTotals", at + 1)) {
        ++rows;
        const std::size_t end = text.find('\n', at);
        if (text.compare(end - 4, 4, "= 0") != 0 && text.substr(at, end - at).find("= 0") == std::string::npos)
            ++nonZero;
    }
    // Rows are written for zero totals as well, so their number does not depend on what the player
    // has done.
    EXPECT_EQ(rows, 200u);
    EXPECT_EQ(nonZero, 1u);
    EXPECT_NE(text.find("\tfNumMissions = 0\n\tschedule_count = 0\n"), std::string::npos);
}

// The text block of a record with one line changed.
std::string EditedBlock(tVQXPlayer& record, const std::string& from, const std::string& to)
{
    tFieldStream stream(64 * 1024);
    record.Stream(stream, kWriteText);
    std::string text = nFieldStreamTest::WrittenText(stream);
    const std::size_t at = text.find(from);
    // The function returns a value, so ASSERT is not available; the check below keeps replace from
    // throwing on npos when the text is not found.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(VQXPlayerTest, AFailedReadLeavesTheRecordAsItWas)
{
    struct tCase {
        const char* fName;
        const char* fFrom;
        const char* fTo;
    };
    // The first pattern cannot hit the saved count by mistake, since "fSavedNumOfShips" does not
    // contain "fNumOfShips". The third row promises 100000 names in a stream that is only as large
    // as the block.
    for (const tCase& row : {tCase{"a fleet of seven", "fNumOfShips = 0", "fNumOfShips = 7"},
                             tCase{"a saved fleet of seven", "fSavedNumOfShips = 0", "fSavedNumOfShips = 7"},
                             tCase{"more names than the block holds", "localInt = 0", "localInt = 100000"}}) {
        SCOPED_TRACE(row.fName);
        tVQXPlayer source(fWorld);
        // Differs from the name FillStreamed gives, so a read that had already taken over the name
        // before failing would be noticed.
        source.SetPlayerName("Other");
        const std::string block = EditedBlock(source, row.fFrom, row.fTo);
        tVQXPlayer record(fWorld);
        FillStreamed(record);
        // A twin filled by the same calls stands for the state before the read.
        tVQXPlayer reference(fWorld);
        FillStreamed(reference);
        tFieldStream stream(static_cast<uint32_t>(block.size()));
        stream.WriteBytes(block.data(), static_cast<uint32_t>(block.size()));
        EXPECT_FALSE(record.Stream(stream, kReadText));
        EXPECT_EQ(Streamed(record), Streamed(reference));
    }
}

TEST_F(VQXPlayerTest, ABlockCutShortFailsInBothForms)
{
    for (const uint32_t form : {kWriteBinary, kWriteText}) {
        SCOPED_TRACE(form);
        tVQXPlayer source(fWorld);
        FillStreamed(source);
        source.SetPlayerName("Cut");
        tFieldStream written(64 * 1024);
        ASSERT_TRUE(source.Stream(written, form));
        // For a block of 1000 bytes these are 500 and 900. The late cut fails after most members
        // have been read, when a record that is changed as it goes would show the most.
        for (const uint32_t keep : {written.GetWriteLength() / 2, written.GetWriteLength() * 9 / 10}) {
            tFieldStream cut(keep);
            cut.WriteBytes(written.GetBase(), keep);
            tVQXPlayer record(fWorld);
            // Both records draw on the same settings, which the source has already written to, so
            // they can differ only through what the cut block left behind.
            tVQXPlayer reference(fWorld);
            EXPECT_FALSE(record.Stream(cut, form & ~tFieldStream::kWrite));
            EXPECT_EQ(Streamed(record), Streamed(reference));
        }
    }
}

TEST_F(VQXPlayerTest, ANegativeCountReadsAsNone)
{
    tVQXPlayer written(fWorld);
    const std::string block = EditedBlock(written, "localInt = 0", "localInt = -5");
    tFieldStream edited(static_cast<uint32_t>(block.size()));
    edited.WriteBytes(block.data(), static_cast<uint32_t>(block.size()));
    tVQXPlayer read(fWorld);
    // The list read from the block replaces the old one, so this sighting must be gone although
    // the block brings no names.
    read.AddShipSeen("CA-P");
    EXPECT_TRUE(read.Stream(edited, kReadText));
    EXPECT_FALSE(read.IsShipSeen("CA-P"));
    // The reader has to stay in step after the negative count and use up the rest of the block.
    EXPECT_EQ(edited.GetReadPosition(), edited.GetWritePosition());
}

// The report's keys from a string table of their own.
class BattleReportTest : public VQXPlayerTest {
protected:
    BattleReportTest()
    {
        // Lets the plain name "strings.txt" be found in the test folder, so it has to come before
        // the table is loaded.
        SetCRTFileRootForTesting(fFolder.Path());
        std::u16string table;
        for (const char* key : {"AlliedFltLoss", "EmyFleetLoss", "PlayerFltLoss", "AlliedFltShEff", "IntDmgAlliedFl",
                                "DmgAlliedFleet", "EmyFltShldEff", "IntDmgEmyFleet", "DmgEnemyFleet", "PlayerFltShEff",
                                "IntDmgPlayerFlt", "DmgPlayerFleet", "BattleReport"}) {
            // Each text is its own key with ": " added, so the expected report lines show which
            // key was used.
            const std::string line = std::string("|") + key + "|" + key + ": \n";
            // Widening character by character is enough because the keys are plain ASCII.
            table += std::u16string(line.begin(), line.end());
        }
        nTestFiles::WriteUtf16(fFolder / "strings.txt", table);
        // The parts are selected and started before the string manager's instance is asked to load
        // anything.
        tPart::mSelectAll();
        tPart::mStartAll();
        EXPECT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
        fWorld.fTeams = &fTeams;
        tMissionLogPage::NewPage();
    }
    // Stops the parts while fStrings and fSandbox still exist, since members are destroyed after
    // this body; the base class then clears the log.
    ~BattleReportTest() override { tPart::mStopAll(); }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        // The report's lines are found in list 4, and following fNext gives them newest first.
        for (const tLogMessage* m = tMissionLogPage::Current()->List(4); m != nullptr; m = m->fNext)
            lines.push_back(Text(m->GetText()));
        return lines;
    }

    // The player's team and one other in that relation, with the other's three tallies.
    void Teams(int32_t team, int32_t other, int32_t relation, int32_t losses, int32_t internal, int32_t shield)
    {
        fTeams.GetTeam(team);
        fTeams.GetTeam(other);
        fTeams.SetRelation(team, other, relation);
        // Tally 0 holds losses, 1 internal damage and 2 damage taken by shields.
        fTeams.AddTally(other, losses, 0);
        fTeams.AddTally(other, internal, 1);
        fTeams.AddTally(other, shield, 2);
    }

    // Declared before the string manager, so the sandbox is in place when that is built and is
    // still there when it is destroyed.
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fStrings;
    tEntityMgr fEntities;
    // Takes fEntities, which must therefore be declared above it.
    tTeamMgr fTeams{fEntities};
};

TEST_F(BattleReportTest, NoAlliedTeamGivesThePlayerAndEnemyLinesNewestFirst)
{
    tVQXPlayer record(fWorld);
    record.SetPlayerName("Vance");
    record.SetPlayerTeam(0);
    // Relation 6 counts as enemy. Damage is 30 + 90 = 120, of which the shields took 90, or 75%.
    // The player's team took none, which must read as 100% and not divide by zero.
    Teams(0, 1, 6, 3, 30, 90);
    fTeams.AddTally(0, 1, 0);
    record.WriteBattleReport();
    // Newest first, so the heading, which is written last, leads and the losses end the list.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"BattleReport:  Vance\n", "DmgPlayerFleet: 0", "IntDmgPlayerFlt: 0",
                                                 "PlayerFltShEff: 100%", "", "DmgEnemyFleet: 120", "IntDmgEmyFleet: 30",
                                                 "EmyFltShldEff: 75%", "", "PlayerFltLoss: 1", "EmyFleetLoss: 3"}));
}

TEST_F(BattleReportTest, AnAlliedSideAddsItsLinesAndALineWithNoPageOpensOne)
{
    // Removes the page the fixture opened, so the report has to open one itself.
    tMissionLogPage::ClearLog();
    tVQXPlayer record(fWorld);
    record.SetPlayerName("Vance");
    record.SetPlayerTeam(2);
    // Relation 2 counts as allied. The shields took 20 of 30, which is 66.67 and is cut to 66%.
    Teams(2, 3, 2, 2, 10, 20);
    record.WriteBattleReport();
    // Lines() dereferences the current page, so the test must stop here if there is none.
    ASSERT_NE(tMissionLogPage::Current(), nullptr);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.back(), "AlliedFltLoss: 2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AlliedFltShEff: 66%"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DmgAlliedFleet: 30"), lines.end());
    // Without an enemy team the enemy lines are left out, not written with zeros.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "EmyFleetLoss: 0"), lines.end());
}

}  // namespace
