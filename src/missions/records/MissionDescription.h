#pragma once
// How a mission module describes itself: file name and title, mission type and the
// races that may play it, its maps, and up to kMaxTeams team specs, which it owns.
// Copies copy the team specs deeply. AddTeam refuses a team past kMaxTeams with a
// report. GetTeam of an index outside the teams answers the first (null when none).
#include "missions/records/MetaLocationSpec.h"
#include "missions/records/MissionMapDescription.h"
#include "missions/records/TeamSpec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tMissionDescription {
public:
    static constexpr int32_t kMaxTeams = 20;

    tMissionDescription();
    tMissionDescription(const tMissionDescription& other);
    tMissionDescription& operator=(const tMissionDescription& other);
    ~tMissionDescription();

    // False, storing nothing, when the description already holds kMaxTeams teams.
    bool AddTeam(const tTeamSpec& team);
    int32_t GetTeamCount() const { return fTeamCount; }
    int32_t GetPlayableTeamCount() const { return fPlayableCount; }
    tTeamSpec* GetTeam(int32_t index) const;

    int32_t fFirstWord = 0;
    std::string fFileName;
    std::string fTitle;
    std::string fThirdText;
    std::string fFourthText;
    int32_t fMissionType = 0;
    uint32_t fRaceMask = 0;
    tMetaLocationSpec fLocation{0, 1, 63};
    int32_t fTwoWords[2] = {0, 0};
    // The fifth is the catalogue's search key.
    int32_t fEightWords[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<tMissionMapDescription> fMaps;
    std::vector<tMissionEntry> fEntries;
    int32_t fOneWord = 0;

private:
    void CopyTeams(const tMissionDescription& other);

    std::unique_ptr<tTeamSpec> fTeams[kMaxTeams];
    int32_t fTeamCount = 0;
    int32_t fPlayableCount = 0;
};
