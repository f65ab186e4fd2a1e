/*
 * Carries the query and its answer to and from the stream. Each body lets its base write or read
 * first, the return header for the request and the result for the answer, and then handles its own
 * fields in one order on both sides. The request checks its version before its fields; the answer
 * reads its flag without such a check.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tExistPreparedMissionRequest::tExistPreparedMissionResponse::tExistPreparedMissionResponse() = default;
tExistPreparedMissionRequest::tExistPreparedMissionResponse::~tExistPreparedMissionResponse() = default;

void tExistPreparedMissionRequest::tExistPreparedMissionResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fExists);
}

void tExistPreparedMissionRequest::tExistPreparedMissionResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fExists);
}

tExistPreparedMissionRequest::tExistPreparedMissionRequest() = default;

tExistPreparedMissionRequest::tExistPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                           uint32_t returnMessageID, const nDatabase::tID& id,
                                                           bool byCharacterID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fID(id),
      fByCharacterID(byCharacterID)
{
}

tExistPreparedMissionRequest::~tExistPreparedMissionRequest() = default;

void tExistPreparedMissionRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fID, fByCharacterID);
}

void tExistPreparedMissionRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    // The header is already consumed here, so for another version the reader stops before the
    // fields: version 1 with a one-byte header takes 2 bytes.
    if (TakeKnownVersion(*this, kVersion, {kSource, kUnknownVersionLine}))
        ReadFields(input, fID, fByCharacterID);
}

}  // namespace nStoredProcedureArguments
