/*
 * Writes and reads the bodies of the four one-way mission events. They derive straight from the
 * streamable base, so a body holds no return header or result, just the fields in the order both
 * sides share. The reads test no version and take the fields whatever version the record carries.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tMissionMatchEvent::~tMissionMatchEvent() = default;

void tMissionMatchEvent::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fCharacterID, fReason);
}

void tMissionMatchEvent::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fCharacterID, fReason);
}

tForfeitEvent::~tForfeitEvent() = default;

void tForfeitEvent::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fCharID, fHex);
}

void tForfeitEvent::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fCharID, fHex);
}

tClearMissionEvent::~tClearMissionEvent() = default;

void tClearMissionEvent::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fCharacterID);
}

void tClearMissionEvent::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fCharacterID);
}

tDisplayCampaignEvent::~tDisplayCampaignEvent() = default;

void tDisplayCampaignEvent::WriteBody(nDataStore::tOutput& output) const
{
    // An event made with no arguments becomes 00000000 FFFFFFFF: type 0, which is none of the
    // named types, and no empire.
    WriteFields(output, fEventType, fEmpire);
}

void tDisplayCampaignEvent::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fEventType, fEmpire);
}

}  // namespace nStoredProcedureArguments
