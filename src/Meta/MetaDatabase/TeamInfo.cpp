/*
 * Streams one mission team, with its strength, slot and scores nested inside. Writing and reading
 * go through the fields in one shared order, which is not the order of the members: the slot and
 * the name come before the scores.
 */
#include "Meta/MetaDatabase/TeamInfo.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/RecordList.h"

tTeamInfo::~tTeamInfo() = default;

void tTeamInfo::WriteBody(nDataStore::tOutput& output) const
{
    // The flag is one byte and the three words follow, 13 bytes. An empty team goes on with 12 for
    // the strength, 21 for the slot and 4 each for name and scores: 54, the value of
    // kLeastBodySize.
    output.WriteU8(fFlag ? 1 : 0).WriteU32(fFactor).WriteU32(fValueA).WriteU32(fValueB);
    nDataStore::WriteStreamable(output, fStrength);
    nDataStore::WriteStreamable(output, fSlot);
    output.WriteString(fName);
    nShipRecords::WriteRecordList(output, fScores);
}

void tTeamInfo::ReadBody(nDataStore::tInput& input)
{
    input.ReadBool(fFlag).BufferTransfer32(fFactor).BufferTransfer32(fValueA).BufferTransfer32(fValueB);
    nDataStore::ReadStreamable(input, fStrength);
    nDataStore::ReadStreamable(input, fSlot);
    input.ReadString(fName);
    nShipRecords::ReadRecordList(input, fScores, tCharacterScore::kLeastBodySize);
}
