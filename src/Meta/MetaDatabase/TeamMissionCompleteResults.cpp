/*
 * Streams a team's mission report and checks its numbers against the report ranges. Reading takes
 * the values as they come and does not call the check, so whoever relies on a report has to call
 * IsInReportRanges after reading it.
 */
#include "Meta/MetaDatabase/TeamMissionCompleteResults.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/RecordList.h"

namespace {

// Both ends count as inside: for a maximum of 4, the values 0 and 4 pass, -1 and 5 fail.
bool Within(int32_t value, int32_t maximum)
{
    return value >= 0 && value <= maximum;
}

}  // namespace

tTeamMissionCompleteResults::~tTeamMissionCompleteResults() = default;

// One value outside its range fails the whole report. The team, the character, the ships, the
// title and values J and K are not looked at.
bool tTeamMissionCompleteResults::IsInReportRanges() const
{
    return Within(fVictoryLevel, kMaxVictoryLevel) && Within(fPrestige, kMaxPrestige) &&
           Within(fBonusPrestige, kMaxPrestige) && Within(fNextMissionScore, kMaxNextMissionScore);
}

void tTeamMissionCompleteResults::WriteBody(nDataStore::tOutput& output) const
{
    // A report without a team writes -1 as FF FF FF FF. With no ships and an empty title the body
    // is ten words of four bytes, 40, which kLeastBodySize must follow if a field is added.
    output.WriteU32(fTeam);
    nDataStore::WriteStreamable(output, fCharacter);
    nShipRecords::WriteRecordList(output, fShips);
    output.WriteU32(fVictoryLevel).WriteU32(fPrestige).WriteU32(fBonusPrestige).WriteString(fNextMissionTitle);
    output.WriteU32(fNextMissionScore).WriteU32(fValueJ).WriteU32(fValueK);
}

void tTeamMissionCompleteResults::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fTeam);
    nDataStore::ReadStreamable(input, fCharacter);
    nShipRecords::ReadRecordList(input, fShips, tShip::kLeastBodySize);
    input.BufferTransfer32(fVictoryLevel).BufferTransfer32(fPrestige).BufferTransfer32(fBonusPrestige);
    input.ReadString(fNextMissionTitle);
    input.BufferTransfer32(fNextMissionScore).BufferTransfer32(fValueJ).BufferTransfer32(fValueK);
}
