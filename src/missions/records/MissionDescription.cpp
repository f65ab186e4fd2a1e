/*
 * Copies mission descriptions and keeps their list of owned team specs. The copy constructor and
 * the assignment name each field themselves, so a new field must be added to both, and both leave
 * the teams to CopyTeams. Teams fill the slots from 0 without gaps, and fTeamCount marks the first
 * free one.
 */
#include "missions/records/MissionDescription.h"

#include "common/Debug/Validate.h"

#include <algorithm>
#include <iterator>

tMissionDescription::tMissionDescription() = default;

tMissionDescription::tMissionDescription(const tMissionDescription& other)
    : fFirstWord(other.fFirstWord),
      fFileName(other.fFileName),
      fTitle(other.fTitle),
      fThirdText(other.fThirdText),
      fFourthText(other.fFourthText),
      fMissionType(other.fMissionType),
      fRaceMask(other.fRaceMask),
      fLocation(other.fLocation),
      fMaps(other.fMaps),
      fEntries(other.fEntries),
      fOneWord(other.fOneWord)
{
    std::copy(std::begin(other.fTwoWords), std::end(other.fTwoWords), fTwoWords);
    std::copy(std::begin(other.fEightWords), std::end(other.fEightWords), fEightWords);
    CopyTeams(other);
}

tMissionDescription& tMissionDescription::operator=(const tMissionDescription& other)
{
    // Without this check CopyTeams would replace each spec by a fresh copy, and pointers obtained
    // from GetTeam would dangle.
    if (&other == this)
        return *this;
    fFirstWord = other.fFirstWord;
    fFileName = other.fFileName;
    fTitle = other.fTitle;
    fThirdText = other.fThirdText;
    fFourthText = other.fFourthText;
    fMissionType = other.fMissionType;
    fRaceMask = other.fRaceMask;
    fLocation = other.fLocation;
    std::copy(std::begin(other.fTwoWords), std::end(other.fTwoWords), fTwoWords);
    std::copy(std::begin(other.fEightWords), std::end(other.fEightWords), fEightWords);
    fMaps = other.fMaps;
    fEntries = other.fEntries;
    fOneWord = other.fOneWord;
    CopyTeams(other);
    return *this;
}

tMissionDescription::~tMissionDescription() = default;

void tMissionDescription::CopyTeams(const tMissionDescription& other)
{
    // Runs over all slots, not just the source's teams: when one team is assigned over three,
    // slots 1 and 2 are freed here.
    for (int32_t i = 0; i < kMaxTeams; ++i) {
        if (i < other.fTeamCount && other.fTeams[i] != nullptr)
            fTeams[i] = std::make_unique<tTeamSpec>(*other.fTeams[i]);
        else
            fTeams[i].reset();
    }
    fTeamCount = other.fTeamCount;
    fPlayableCount = other.fPlayableCount;
}

bool tMissionDescription::AddTeam(const tTeamSpec& team)
{
    // The validate only reports and execution goes on, so the test below must still keep the index
    // inside the array.
    QV_VALIDATE_TEXT(fTeamCount < kMaxTeams, "fTeamCount < kMaxTeams");
    if (fTeamCount >= kMaxTeams)
        return false;
    // Counted once, as the team is added; changing fPlayerCount later through GetTeam does not
    // alter the count.
    if (team.fPlayerCount >= 1)
        ++fPlayableCount;
    fTeams[fTeamCount] = std::make_unique<tTeamSpec>(team);
    ++fTeamCount;
    return true;
}

tTeamSpec* tMissionDescription::GetTeam(int32_t index) const
{
    if (index >= 0 && index < fTeamCount)
        return fTeams[index].get();
    // With no teams slot 0 is empty, which gives the null answer.
    return fTeams[0].get();
}
