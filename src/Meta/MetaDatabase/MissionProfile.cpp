/*
 * Builds the mission part of a profile from a description and streams whole profiles. The profile
 * hands its nested mission and date to their own readers and writers, then handles its plain words
 * and the character list itself, in one fixed order.
 */
#include "Meta/MetaDatabase/MissionProfile.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "missions/records/MissionDescription.h"
#include "shipsys/records/RecordList.h"

#include <bit>

// The first word is an integer that carries a float's bits, so it is copied bit for bit:
// 0x40200000 becomes 2.5, where a numeric conversion would give 1075838976.
tMissionProfile::tMissionInfo::tMissionInfo(const tMissionDescription& description)
    : tStreamable(kVersion),
      fName(description.fTitle),
      fSpecificationValue(std::bit_cast<float>(description.fFirstWord)),
      fSpecification(&description)
{
}

tMissionProfile::tMissionInfo::~tMissionInfo() = default;

void tMissionProfile::tMissionInfo::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteString(fName).WriteU32(fSpecificationValue);
    nShipRecords::WriteRecordList(output, fTeamVector);
}

void tMissionProfile::tMissionInfo::ReadBody(nDataStore::tInput& input)
{
    // First, so that a read that fails half way points nowhere either.
    fSpecification = nullptr;
    input.ReadString(fName).BufferTransfer32(fSpecificationValue);
    nShipRecords::ReadRecordList(input, fTeamVector, tTeamInfo::kLeastBodySize);
}

tMissionProfile::~tMissionProfile() = default;

void tMissionProfile::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fInfo);
    nDataStore::WriteStreamable(output, fDate);
    output.WriteU32(fWord);
    nShipRecords::WriteRecordList(output, fCharacters);
    output.WriteU32(fX).WriteU32(fY).WriteU32(fValueC).WriteU32(fValueD);
}

void tMissionProfile::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fInfo);
    nDataStore::ReadStreamable(input, fDate);
    input.BufferTransfer32(fWord);
    // An id takes four bytes in the stream, which bounds the count by the bytes left.
    nShipRecords::ReadRecordList(input, fCharacters, 4);
    input.BufferTransfer32(fX).BufferTransfer32(fY).BufferTransfer32(fValueC).BufferTransfer32(fValueD);
}
