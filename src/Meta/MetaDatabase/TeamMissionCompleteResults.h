#pragma once
// One team's outcome of a mission as a client reports it: the team's slot, its
// character, its ships after the battle, the victory level, the prestige earned and
// the bonus, the title and score of the character's next mission and two more values.
// A report proves nothing by itself: the score server believes one only within the
// report ranges and from a client that took part.
//
// Body, one layout: the team, the character's id nested, the ships (a u32 count and
// nested ship records), victory level, prestige, bonus prestige (u32 each), the next
// mission's title, its score, values J and K (u32 each).
#include "Meta/MetaDatabase/Ship.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>
#include <string>
#include <vector>

class tTeamMissionCompleteResults : public nDataStore::tStreamable {
    QV_CLASS_KEY(tTeamMissionCompleteResults, ".?AVtTeamMissionCompleteResults@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr int32_t kNoTeam = -1;
    // The ranges a client checks before it reports.
    static constexpr int32_t kMaxVictoryLevel = 4;
    static constexpr int32_t kMaxPrestige = 9999;
    static constexpr int32_t kMaxNextMissionScore = 1000;
    // Ten words and an empty title, no ships.
    static constexpr uint32_t kLeastBodySize = 40;

    tTeamMissionCompleteResults() : tStreamable(kVersion) {}
    tTeamMissionCompleteResults(const tTeamMissionCompleteResults& other) = default;
    tTeamMissionCompleteResults& operator=(const tTeamMissionCompleteResults& other) = default;
    tTeamMissionCompleteResults(tTeamMissionCompleteResults&& other) = default;
    tTeamMissionCompleteResults& operator=(tTeamMissionCompleteResults&& other) = default;
    ~tTeamMissionCompleteResults() override;

    // Victory level 0 to 4, prestige and bonus 0 to 9999, next mission score 0 to 1000.
    bool IsInReportRanges() const;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    int32_t fTeam = kNoTeam;
    nDatabase::tID fCharacter;
    std::vector<tShip> fShips;
    int32_t fVictoryLevel = 0;
    int32_t fPrestige = 0;
    int32_t fBonusPrestige = 0;
    std::string fNextMissionTitle;
    int32_t fNextMissionScore = 0;
    int32_t fValueJ = 0;
    int32_t fValueK = 0;
};
