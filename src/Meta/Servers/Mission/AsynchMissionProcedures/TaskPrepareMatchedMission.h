#pragma once
// The matched mission built from the chosen profile once its teams are filled: the host's
// address, a session name (the letters of "Metaverse" shuffled with the controller's
// draws) and a session password (16 letters and digits from the platform's strong
// source, new for every mission and never logged), the game speed, the enemy and ally
// races (chosen by scoring when no character fixed them, the enemy first), both sides'
// tension rows, the hex, a background and a map that suit the hex, the battle's location,
// the campaign's era and difficulty and one playing team per placed character, whose
// ships are listed for the ship server.
//
// Safe forms: with no background listed the mission keeps "space00.mod"; a background's
// index is the non-negative remainder of X * Y.
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/ChoiceState.h"

#include <cstdint>
#include <string>
#include <vector>

class tMissionMatcherCtlrS;

namespace nAsynchMissionProcedures {

inline constexpr size_t kSessionPasswordLength = 16;

class tTaskPrepareMatchedMission {
public:
    // shipIDs may be null when the task only places characters.
    tTaskPrepareMatchedMission(tMissionMatcherCtlrS& controller, tPreparedMissions& prepared,
                               std::vector<nDatabase::tID>* shipIDs, tChoiceState& choice);
    virtual ~tTaskPrepareMatchedMission();

    // Lists the created computer characters as participants and places each on the team
    // of its slot index.
    void AssignCreatedAIs(const std::vector<tServCharacter>& characters);
    void PrepareMatchedMission();

    // Parts, open for the tests.
    void FillMatchedMission();
    void BuildPlayingTeams();
    int32_t ChooseMap() const;
    std::string ChooseBackground() const;
    static tMetaLocationSpec BuildLocationSpec(const tMetaMapHex& hex);

    tTaskPrepareMatchedMission(const tTaskPrepareMatchedMission&) = delete;
    tTaskPrepareMatchedMission& operator=(const tTaskPrepareMatchedMission&) = delete;

private:
    void ChooseMissingRaces();
    std::string ShuffledSessionName();

    tMissionMatcherCtlrS& fController;
    tPreparedMissions& fPrepared;
    std::vector<nDatabase::tID>* fShipIDs;
    tChoiceState& fChoice;
};

// kSessionPasswordLength characters of [A-Za-z0-9] from the platform's strong source,
// each byte taken only below the largest multiple of 62 (no bias); raises the common
// library's exception when the source fails.
std::string MakeSessionPassword();

}  // namespace nAsynchMissionProcedures
