#pragma once
// Test support for the battles of the servers nodes: the playing teams a client node
// tells, the drafted battle of two client nodes, a starbase class of the first empire in
// the ship table, a starbase made by the ship server, and the reports of the battle sent
// from a client node in their text form.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/ServerHost/testing/CentralSwitchBench.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace nServerHostTest {

inline std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, at))
        parts.push_back(part);
    return parts;
}

// A playing team as the client node tells it ("SLOT:CHARACTER:COMPUTER:RACE:SHIPS").
struct tTeam {
    int32_t fSlot = 0;
    uint32_t fCharacter = 0;
    bool fComputer = false;
    std::vector<uint32_t> fShips;
};

inline std::vector<tTeam> ParseTeams(const std::string& line)
{
    std::vector<tTeam> teams;
    const std::vector<std::string> words = Split(line, ' ');
    for (size_t i = 1; i < words.size(); ++i) {
        const std::vector<std::string> fields = Split(words[i], ':');
        if (fields.size() < 4)
            continue;
        tTeam& team = teams.emplace_back();
        team.fSlot = std::stoi(fields[0]);
        team.fCharacter = static_cast<uint32_t>(std::stoul(fields[1]));
        team.fComputer = fields[2] == "1";
        if (fields.size() > 4)
            for (const std::string& ship : Split(fields[4], ','))
                team.fShips.push_back(static_cast<uint32_t>(std::stoul(ship)));
    }
    return teams;
}

// The three playing teams of the drafted battle: the host's, the drafted one's and a
// computer character's.
struct tBattleTeams {
    tTeam fHost;
    tTeam fDrafted;
    tTeam fComputer;
};

// Alice's choice of the draft mission drafts bob, a computer character fills the enemy
// team and both play; the teams, checked to hold one ship each and the computer
// character's ships (fValid false when they do not).
struct tDraftedBattle {
    tBattleTeams fTeams;
    bool fValid = false;
};

inline tDraftedBattle PlayDraftedBattle(tSpawnedProgram& alice, tSpawnedProgram& bob, const nDatabase::tID& aliceID,
                                        const nDatabase::tID& bobID)
{
    tDraftedBattle battle;
    EXPECT_EQ(ReadUntil(alice, "offer"), "offer 1 Met_Draft Team");
    alice.mWriteLine("choose 0 1");
    EXPECT_EQ(ReadUntil(bob, "draft"), "draft 1 Met_Draft Escort");
    bob.mWriteLine("answer 0 1");
    EXPECT_EQ(ReadUntil(alice, "matched"), "matched 2 3 2");
    EXPECT_EQ(ReadUntil(bob, "matched"), "matched 3 3 2");
    alice.mWriteLine("ready");
    bob.mWriteLine("ready");
    EXPECT_EQ(ReadUntil(alice, "play"), "play 0");
    EXPECT_EQ(ReadUntil(bob, "play"), "play 0");
    alice.mWriteLine("teams");
    const std::vector<tTeam> teams = ParseTeams(ReadUntil(alice, "teams"));
    EXPECT_EQ(teams.size(), 3U);
    if (teams.size() != 3)
        return battle;
    battle.fTeams = {teams[0], teams[1], teams[2]};
    const tBattleTeams& t = battle.fTeams;
    EXPECT_EQ(t.fHost.fCharacter, aliceID.Get());
    EXPECT_EQ(t.fDrafted.fCharacter, bobID.Get());
    EXPECT_TRUE(t.fComputer.fComputer);
    EXPECT_EQ(t.fHost.fShips.size(), 1U);
    EXPECT_EQ(t.fDrafted.fShips.size(), 1U);
    EXPECT_FALSE(t.fComputer.fShips.empty());
    battle.fValid = t.fHost.fCharacter == aliceID.Get() && t.fDrafted.fCharacter == bobID.Get() &&
                    t.fComputer.fComputer && t.fHost.fShips.size() == 1 && t.fDrafted.fShips.size() == 1 &&
                    !t.fComputer.fShips.empty();
    return battle;
}

// Bob's own report at the hex ("X Y"): victory level 2, prestige 120, his one ship lost.
inline std::string DraftedReport(const tBattleTeams& teams, const std::string& hex)
{
    const std::string bob = std::to_string(teams.fDrafted.fCharacter);
    return "reporter " + bob + " Bob\nhex " + hex + "\nteam " + std::to_string(teams.fDrafted.fSlot) + " " + bob +
           " 2 120 0 0\nship " + std::to_string(teams.fDrafted.fShips[0]) + " 3 0\n";
}

// Alice's report as the host at the hex: her team won (level 4, prestige 600, bonus 50),
// keeping the starbase and losing her first ship; bob's team likewise; the computer
// character lost everything.
inline std::string HostReport(const tBattleTeams& teams, const std::string& hex, uint32_t starbase)
{
    const std::string alice = std::to_string(teams.fHost.fCharacter);
    std::string boxes;
    for (int i = 0; i < 15; ++i)
        boxes += " 10";
    return "reporter " + alice + " Alice\nhost 1\nhex " + hex + "\nteam " + std::to_string(teams.fHost.fSlot) + " " +
           alice + " 4 600 50 0\nship " + std::to_string(teams.fHost.fShips[0]) + " 3 0\nship " +
           std::to_string(starbase) + " 16 1" + boxes + "\nteam " + std::to_string(teams.fDrafted.fSlot) + " " +
           std::to_string(teams.fDrafted.fCharacter) + " 4 600 50 0\nteam " + std::to_string(teams.fComputer.fSlot) +
           " " + std::to_string(teams.fComputer.fCharacter) + " 0 10 0 0\nship " +
           std::to_string(teams.fComputer.fShips[0]) + " 4 0\n";
}

// The folder's ship table gains a class made of the first empire's base station with
// the first five cells given: after the base station, or at the table's end.
inline void AddClassOfTheBaseStation(const nPlatform::tTestFolder& folder, const std::string& cells, bool atEnd)
{
    const std::string station = "Vehlani\tBS\tVBS\tBASE_STATION\t200";
    std::string ships = nPlatform::ReadFileText(folder / "specs/campaignships.txt");
    const size_t at = ships.find(station);
    ASSERT_NE(at, std::string::npos);
    const size_t end = ships.find('\n', at);
    std::string added = ships.substr(at, end - at + 1);
    added.replace(0, station.size(), cells);
    ships.insert(atEnd ? ships.size() : end + 1, added);
    folder.Write("specs/campaignships.txt", ships);
}

// The folder's ship table gains a starbase class of the first empire after its base
// station.
inline void AddStarbaseClass(const nPlatform::tTestFolder& folder)
{
    AddClassOfTheBaseStation(folder, "Vehlani\tSB\tVSB\tSTARBASE\t300", false);
}

// The folder's ship table gains a Marauth base station at its end: the computer
// characters of neutral bases are the Marauth's.
inline void AddMarauthBaseStation(const nPlatform::tTestFolder& folder)
{
    AddClassOfTheBaseStation(folder, "Marauth\tBS\tMBS\tBASE_STATION\t200", true);
}

// A starbase of the first empire made by the ship server for the character; its ID.
inline uint32_t MakeStarbase(tCentral& central, const nDatabase::tID& owner)
{
    using nStoredProcedureArguments::tCreateShipsRequest;
    constexpr uint16_t kShipCreate = 2;
    tCreateShipsRequest create;
    const auto made = central.Ask<tCreateShipsRequest::tCreateShipsResponse>(
        tAddressMgr::Instance()->GetShipRelayAddress(), kShipCreate,
        [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
            create = tCreateShipsRequest(central.Asker().GetAddress(), answerID, 0,
                                         {tMetaSpecLoader::tCreateShipParams(1, 5000, 16, 16, 1, 118)}, owner);
            return create;
        });
    EXPECT_EQ(made.GetResult(), 0U);
    return made.GetShipIDs().size() == 1 ? made.GetShipIDs().front().Get() : 0;
}

// Writes the report text into the folder and has the client node send it.
inline void SendReport(const nPlatform::tTestFolder& folder, tSpawnedProgram& node, const std::string& name,
                       const std::string& text)
{
    folder.Write(name, text);
    node.mWriteLine("report " + (folder / name));
    EXPECT_EQ(ReadUntil(node, "sent"), "sent") << name;
}

}  // namespace nServerHostTest
