/*
 * Gives the team tests a known starting state and small builders to change it. Make() has to run
 * first in a test: the controller doesn't exist before it, and it replaces the choice and the
 * prepared missions, discarding tensions and teams set earlier. The tasks built afterwards work on
 * the fixture's own members, so a test reads their results from fChoice, fPrepared and
 * fParameters.
 */
#pragma once
// Test support for the team tasks: a controller over a profile's lines with scripted
// draws, the choosing player (id 7, empire 0, race 3, rank 3), teams of every kind, a
// tension row of the player's empire, nearby characters.
#include "Meta/Servers/Mission/AsynchMissionProcedures/ChoiceState.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskAssignTeams.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"
#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"
#include "Meta/Servers/Mission/testing/TeamCharacter.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nMissionTest {

using namespace nAsynchMissionProcedures;

// The relation and race masks go into the signed fields fValueA and fValueB. Each score pair is
// the score followed by the character's id, so {500, 20} rates character 20 at 500.
inline tTeamInfo TeamOf(int32_t kind, int32_t slot, uint32_t relation = kTeamRelationEnemyOf, uint32_t races = 0xFFFF,
                        float aiChance = 0.0f, std::vector<std::pair<int32_t, uint32_t>> scores = {})
{
    tTeamInfo team;
    team.fSlot.fSlotKind = kind;
    team.fSlot.fSlotIndex = slot;
    team.fValueA = static_cast<int32_t>(relation);
    team.fValueB = static_cast<int32_t>(races);
    team.fFactor = aiChance;
    team.fName = "team" + std::to_string(slot);
    for (const auto& [score, id] : scores)
        team.fScores.emplace_back(static_cast<uint32_t>(score), nDatabase::tID(id));
    return team;
}

class tTeamTest : public tMissionMatcherTest {
protected:
    // A controller over the profile's lines (whole sections), the draws scripted.
    void Make(const std::string& lines = "", std::deque<int32_t> draws = {}, int32_t difficulty = 0)
    {
        // Written before the controller is created, because its constructor is where the settings
        // are loaded.
        WriteAndSelect("MissionMatching.gf", "MissionMatching", lines);
        fController = std::make_unique<tMissionMatcherCtlrS>();
        fController->SetRandom(Scripted(std::move(draws)));
        tCampaignInfo info;
        info.SetCampaignDifficulty(difficulty);
        info.SetCampaignEra(2);
        fController->SetCampaignInfo(info);
        fChoice = tChoiceState();
        fChoice.fCharacter = TeamCharacter(7, 0, true);
        fChoice.fCharacter.SetRace(3);
        fChoice.fLogPrefix = "CM (7:alice): ";
        // Counts the calls of the choice's end callback in fEnds.
        fChoice.fEnd = [this] { ++fEnds; };
        fPrepared = tPreparedMissions();
        fPrepared.SetCharacterID(nDatabase::tID(7));
        fPrepared.SetX(4);
        fPrepared.SetY(5);
        // The player must be among the nearby characters to be found by id when teams are built.
        // This is a copy taken after the race is set, so later changes to fChoice.fCharacter don't
        // reach it.
        fPrepared.GetNearbyCharacters().push_back(fChoice.fCharacter);
        fParameters.clear();
        fEnds = 0;
    }
    // The player's empire's tensions: (race, ratio) pairs.
    void Tensions(std::vector<std::pair<int32_t, float>> entries)
    {
        // Row 0 matches the player's empire. Each call appends another row instead of replacing
        // the last.
        tPoliticalTensionMatrix::tPoliticalTensionVector row(0);
        for (const auto& [race, ratio] : entries)
            row.GetEntries().emplace_back(race, 0, ratio);
        fChoice.fTensionMatrix.GetRows().push_back(row);
    }
    std::vector<tTeamInfo>& Teams() { return fChoice.fChosenProfile.fInfo.fTeamVector; }
    tTaskAssignTeams Task() { return tTaskAssignTeams(fPrepared, *fController, fChoice, &fParameters); }
    std::vector<uint32_t> NeededSlots() const
    {
        std::vector<uint32_t> slots;
        for (const tNeededSlot& slot : fChoice.fNeededSlots)
            slots.push_back(slot.fSlotIndex);
        return slots;
    }

    std::unique_ptr<tMissionMatcherCtlrS> fController;
    tChoiceState fChoice;
    tPreparedMissions fPrepared;
    std::vector<tAICharacterParameters> fParameters;
    int fEnds = 0;
};

}  // namespace nMissionTest
