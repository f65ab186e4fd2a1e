#pragma once
// One team of a mission as its module describes it. The words, values and flags that
// only the modules and the mission server read are stored and copied as they come; a
// team with a player count of 1 or more is playable.
#include "missions/records/Strength.h"

#include <cstdint>
#include <string>

class tTeamSpec {
public:
    static constexpr int kBriefingCount = 10;

    tTeamSpec() = default;
    // The arguments in the modules' order; briefings is an array of kBriefingCount texts,
    // or null for none.
    tTeamSpec(std::string name, int32_t teamWord, float teamValue, bool teamFlag, int32_t playerCount,
              float secondValue, const tStrength& strength, float raceChoiceValue, int32_t raceChoiceWord,
              int32_t announcedWord, float lastValue, std::string title, const std::string* briefings, bool secondFlag);
    tTeamSpec(const tTeamSpec& other) = default;
    tTeamSpec& operator=(const tTeamSpec& other) = default;
    virtual ~tTeamSpec();

    bool operator==(const tTeamSpec& other) const;

    std::string fName;
    int32_t fTeamWord = 0;
    float fTeamValue = 0;
    int32_t fPlayerCount = 0;
    float fSecondValue = 0;
    bool fTeamFlag = false;
    bool fSecondFlag = false;
    tStrength fStrength;
    int32_t fRaceChoiceWord = 0;
    float fRaceChoiceValue = 0;
    std::string fTitle;
    std::string fBriefings[kBriefingCount];
    int32_t fAnnouncedWord = 0;
    float fLastValue = 0;
};
