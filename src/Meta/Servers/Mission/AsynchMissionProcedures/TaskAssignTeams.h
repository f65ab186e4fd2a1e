#pragma once
// The teams of a chosen mission filled: the choosing player on the primary team, the
// best-scoring nearby character on the first best-candidate team and, without the
// Monte-Carlo mode, nearby characters scoring high enough on the optional teams. An
// empty best-candidate team, and an empty optional team by its computer chance, waits
// for a computer character; BuildAIParameters describes those (race, place, rank drawn
// around the player's, rating, fleet strength scaled to the player's fleet and the
// campaign's difficulty).
//
// Draws come from the controller's seam: a draw below n is Random() % n, a fraction
// Random() / 32767.
//
// Safe forms: ChooseRace without a candidate (no tension row for the player's empire, or
// no race of the row in the mask) gives the player's race for ally and any-race teams
// and the Marauth (8) for enemy and other-race teams, with an Info line.
#include "Meta/MetaDatabase/AICharacterParameters.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/TeamInfo.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/ChoiceState.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"

#include <cstdint>
#include <vector>

class tMissionMatcherCtlrS;

namespace nAsynchMissionProcedures {

inline constexpr int32_t kMarauthRace = 8;
inline constexpr int32_t kNeutralEmpire = 15;

class tTaskAssignTeams {
public:
    // parameters may be null when the task only places characters.
    tTaskAssignTeams(tPreparedMissions& prepared, tMissionMatcherCtlrS& controller, tChoiceState& choice,
                     std::vector<tAICharacterParameters>* parameters);
    virtual ~tTaskAssignTeams();

    // The primary team, then the best-candidate team, then the optional teams.
    void Run();
    // One description per needed slot; true when at least one was appended.
    bool BuildAIParameters();
    // Places the character on the team and removes it from every team's candidates.
    void AssignCharacterToTeam(const tServCharacter& character, tTeamInfo& team);
    int32_t ChooseRace(uint32_t relation, uint32_t raceMask);

    tTaskAssignTeams(const tTaskAssignTeams&) = delete;
    tTaskAssignTeams& operator=(const tTaskAssignTeams&) = delete;

private:
    void AssignPrimaryTeamToSlot();
    void FillBestCandidateTeam(std::vector<nDatabase::tID>& placed);
    void FillOptionalTeams(const std::vector<nDatabase::tID>& placed);
    void Place(const tCharacterScore& candidate, tTeamInfo& team, std::vector<nDatabase::tID>* placed);
    int32_t DrawRank();
    std::vector<tTeamInfo>& Teams() { return fChoice.fChosenProfile.fInfo.fTeamVector; }

    tPreparedMissions& fPrepared;
    tMissionMatcherCtlrS& fController;
    tChoiceState& fChoice;
    std::vector<tAICharacterParameters>* fParameters;
};

// The enemy race (enemy codes) or the ally race (ally codes) set when still -2; other
// codes change nothing. False for a code outside the seven (the caller reports it).
bool RecordRaceChoice(tChoiceState& choice, uint32_t relation, int32_t race);

}  // namespace nAsynchMissionProcedures
