/*
 * Streams a mission's results as the hex and then the team list; reading must follow the writing
 * order.
 */
#include "Meta/MetaDatabase/MissionCompleteResults.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/RecordList.h"

tMissionCompleteResults::~tMissionCompleteResults() = default;

void tMissionCompleteResults::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fHex);
    nShipRecords::WriteRecordList(output, fTeamMissionCompleteResults);
}

void tMissionCompleteResults::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fHex);
    // The least body size lets a count too large for the bytes left fail before room is reserved.
    nShipRecords::ReadRecordList(input, fTeamMissionCompleteResults, tTeamMissionCompleteResults::kLeastBodySize);
}
