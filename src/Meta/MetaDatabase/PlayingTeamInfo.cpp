/*
 * Streams one mission participant as a versioned record, field by field. Writing and reading share
 * one order up to the ships; after that the layout depends on the stored version, so a field moved
 * in one method has to move in the other.
 */
#include "Meta/MetaDatabase/PlayingTeamInfo.h"

#include "Meta/MetaDatabase/RecordForm.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"
#include "shipsys/records/RecordList.h"

tPlayingTeamInfo::~tPlayingTeamInfo() = default;

void tPlayingTeamInfo::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteString(fName).WriteU32(fRace).WriteU32(fRank).WriteU32(fRating).WriteU32(fSlotIndex);
    nDataStore::WriteStreamable(output, fCharacter);
    output.WriteU32(fSlotKind);
    nShipRecords::WriteRecordList(output, fShips);
    output.WriteU32(fState).WriteU8(fIsComputer ? 1 : 0);
}

void tPlayingTeamInfo::ReadBody(nDataStore::tInput& input)
{
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    if (version > kVersion) {
        ::nException::ReportFailedValidation("0", kReportSource, kUnknownVersionLine);
        return;
    }
    input.ReadString(fName).BufferTransfer32(fRace).BufferTransfer32(fRank).BufferTransfer32(fRating);
    input.BufferTransfer32(fSlotIndex);
    nDataStore::ReadStreamable(input, fCharacter);
    input.BufferTransfer32(fSlotKind);
    nShipRecords::ReadRecordList(input, fShips, tShip::kLeastBodySize);
    // The older layouts put the computer flag straight after the ships, so each branch must
    // consume its own order: the current one would take a version 1 record's flag and ready byte
    // as the start of a four-byte state.
    if (version == kVersion) {
        input.BufferTransfer32(fState).ReadBool(fIsComputer);
        return;
    }
    input.ReadBool(fIsComputer);
    bool ready = false;
    if (version == 1)
        input.ReadBool(ready);
    fState = ready ? kReadyState : 0;
}
