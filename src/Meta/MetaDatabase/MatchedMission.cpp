/*
 * Streams a matched mission through two mirrored lists: ReadBody takes the values in the exact
 * order in which WriteBody puts them out. Nothing in the body names a field. A value added,
 * dropped or moved in one list has to change likewise in the other, or what follows it is read
 * from the wrong place.
 */
#include "Meta/MetaDatabase/MatchedMission.h"

#include "Meta/MetaDatabase/RecordForm.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/RecordList.h"

tMatchedMission::~tMatchedMission() = default;

void tMatchedMission::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fDate);
    output.WriteString(fMissionName).WriteU32(fValueE);
    nDataStore::WriteStreamable(output, fCampaignTime);
    nDataStore::WriteStreamable(output, fHex);
    output.WriteString(fMapName).WriteString(fHostAddress).WriteString(fSessionName).WriteString(fSessionText);
    output.WriteU32(fValueH).WriteU32(fSideValue1).WriteU32(fSideValue2);
    nDataStore::WriteStreamable(output, fHostTensions);
    nDataStore::WriteStreamable(output, fOpposingTensions);
    nShipRecords::WriteRecordList(output, fPlayingTeams);
    // Value G goes before value F, against the order of the members in the class; ReadBody takes
    // them the same way round.
    output.WriteU32(fValueG).WriteU32(fValueF).WriteU32(fHumanPlayers);
    nDataStore::WriteStreamable(output, fLocation);
}

// The fields are filled in place, so a read that throws part way leaves the earlier ones changed.
void tMatchedMission::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fDate);
    input.ReadString(fMissionName).BufferTransfer32(fValueE);
    nDataStore::ReadStreamable(input, fCampaignTime);
    nDataStore::ReadStreamable(input, fHex);
    input.ReadString(fMapName).ReadString(fHostAddress).ReadString(fSessionName).ReadString(fSessionText);
    input.BufferTransfer32(fValueH).BufferTransfer32(fSideValue1).BufferTransfer32(fSideValue2);
    nDataStore::ReadStreamable(input, fHostTensions);
    nDataStore::ReadStreamable(input, fOpposingTensions);
    nShipRecords::ReadRecordList(input, fPlayingTeams,
                                 nRecordForm::LeastVersionedBody(input, tPlayingTeamInfo::kLeastBodySize, 0));
    input.BufferTransfer32(fValueG).BufferTransfer32(fValueF).BufferTransfer32(fHumanPlayers);
    nDataStore::ReadStreamable(input, fLocation);
}
