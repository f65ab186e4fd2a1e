/*
 * Writes and reads the request for a character's prepared missions: the return header through the
 * base, then the id and the for-update flag. The answer needs no code here, since its class adds
 * nothing to the shared prepared-missions answer.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetPreparedMissionRequest::tGetPreparedMissionRequest() = default;

tGetPreparedMissionRequest::tGetPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                       uint32_t returnMessageID, const nDatabase::tID& characterID,
                                                       bool forUpdate)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID),
      fForUpdate(forUpdate)
{
}

tGetPreparedMissionRequest::~tGetPreparedMissionRequest() = default;

void tGetPreparedMissionRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fCharacterID, fForUpdate);
}

void tGetPreparedMissionRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    // Without a known version the id and the flag keep what they held, which on a default record
    // is false for the flag.
    if (TakeKnownVersion(*this, kVersion, {kSource, kUnknownVersionLine}))
        ReadFields(input, fCharacterID, fForUpdate);
}

}  // namespace nStoredProcedureArguments
