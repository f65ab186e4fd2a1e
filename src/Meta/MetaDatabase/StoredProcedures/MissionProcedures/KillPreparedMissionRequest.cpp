/*
 * Writes and reads the removal request: the return header through the base, then the flag and the
 * id.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tKillPreparedMissionRequest::tKillPreparedMissionRequest() = default;

tKillPreparedMissionRequest::tKillPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                         uint32_t returnMessageID, const nDatabase::tID& id,
                                                         bool byCharacterID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fByCharacterID(byCharacterID),
      fID(id)
{
}

tKillPreparedMissionRequest::~tKillPreparedMissionRequest() = default;

void tKillPreparedMissionRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // The flag goes before the id, the reverse of the exists query, so the read below must keep
    // this order too. A kill for character 9 without a return address becomes 00, 01, 09000000.
    WriteFields(output, fByCharacterID, fID);
}

void tKillPreparedMissionRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    if (TakeKnownVersion(*this, kVersion, {kSource, kUnknownVersionLine}))
        ReadFields(input, fByCharacterID, fID);
}

}  // namespace nStoredProcedureArguments
