/*
 * Fills a team record from the modules' argument list and compares two records. A field added to
 * the class needs its place in both the constructor and the comparison, as a missed one would go
 * unnoticed there.
 */
#include "missions/records/TeamSpec.h"

tTeamSpec::tTeamSpec(std::string name, int32_t teamWord, float teamValue, bool teamFlag, int32_t playerCount,
                     float secondValue, const tStrength& strength, float raceChoiceValue, int32_t raceChoiceWord,
                     int32_t announcedWord, float lastValue, std::string title, const std::string* briefings,
                     bool secondFlag)
    : fName(std::move(name)),
      fTeamWord(teamWord),
      fTeamValue(teamValue),
      fPlayerCount(playerCount),
      fSecondValue(secondValue),
      fTeamFlag(teamFlag),
      fSecondFlag(secondFlag),
      fStrength(strength),
      fRaceChoiceWord(raceChoiceWord),
      fRaceChoiceValue(raceChoiceValue),
      fTitle(std::move(title)),
      fAnnouncedWord(announcedWord),
      fLastValue(lastValue)
{
    // A null pointer leaves the texts empty. Otherwise ten strings are read, so a shorter array
    // would be read past its end.
    if (briefings != nullptr)
        for (int i = 0; i < kBriefingCount; ++i)
            fBriefings[i] = briefings[i];
}

tTeamSpec::~tTeamSpec() = default;

bool tTeamSpec::operator==(const tTeamSpec& other) const
{
    for (int i = 0; i < kBriefingCount; ++i)
        if (fBriefings[i] != other.fBriefings[i])
            return false;
    // The floats are compared exactly, so a NaN in one of them makes a record unequal even to
    // itself.
    return fName == other.fName && fTeamWord == other.fTeamWord && fTeamValue == other.fTeamValue &&
           fPlayerCount == other.fPlayerCount && fSecondValue == other.fSecondValue && fTeamFlag == other.fTeamFlag &&
           fSecondFlag == other.fSecondFlag && fStrength == other.fStrength &&
           fRaceChoiceWord == other.fRaceChoiceWord && fRaceChoiceValue == other.fRaceChoiceValue &&
           fTitle == other.fTitle && fAnnouncedWord == other.fAnnouncedWord && fLastValue == other.fLastValue;
}
