#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tMissionMatchEvent::~tMissionMatchEvent() = default;

void tMissionMatchEvent::WriteBody(nDataStore::tOutput& output) const
{
    output << fCharacterID << fReason;
}

void tMissionMatchEvent::ReadBody(nDataStore::tInput& input)
{
    input >> fCharacterID >> fReason;
}

tForfeitEvent::~tForfeitEvent() = default;

void tForfeitEvent::WriteBody(nDataStore::tOutput& output) const
{
    output << fCharID << fHex;
}

void tForfeitEvent::ReadBody(nDataStore::tInput& input)
{
    input >> fCharID >> fHex;
}

tClearMissionEvent::~tClearMissionEvent() = default;

void tClearMissionEvent::WriteBody(nDataStore::tOutput& output) const
{
    output << fCharacterID;
}

void tClearMissionEvent::ReadBody(nDataStore::tInput& input)
{
    input >> fCharacterID;
}

tDisplayCampaignEvent::~tDisplayCampaignEvent() = default;

void tDisplayCampaignEvent::WriteBody(nDataStore::tOutput& output) const
{
    output << fEventType << fEmpire;
}

void tDisplayCampaignEvent::ReadBody(nDataStore::tInput& input)
{
    input >> fEventType >> fEmpire;
}

}  // namespace nStoredProcedureArguments
