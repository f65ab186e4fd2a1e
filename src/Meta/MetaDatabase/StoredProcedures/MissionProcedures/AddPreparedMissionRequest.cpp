/*
 * Encodes the request to store prepared missions: the request header, the missions and the
 * only-if-none flag. Writing is unconditional, while reading takes the fields only after the
 * version has been accepted.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tAddPreparedMissionRequest::tAddPreparedMissionRequest() = default;

tAddPreparedMissionRequest::tAddPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                       uint32_t returnMessageID,
                                                       const tPreparedMissions& preparedMissions, bool onlyIfNone)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fPreparedMissions(preparedMissions),
      fOnlyIfNone(onlyIfNone)
{
}

tAddPreparedMissionRequest::~tAddPreparedMissionRequest() = default;

void tAddPreparedMissionRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fPreparedMissions, fOnlyIfNone);
}

void tAddPreparedMissionRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    // The test asks whether the version is known, not whether it is non-zero, so version 0 passes.
    // Otherwise the header has been read but both fields keep their previous values, which on a
    // fresh record means false for the flag.
    if (TakeKnownVersion(*this, kVersion, {kSource, kUnknownVersionLine}))
        ReadFields(input, fPreparedMissions, fOnlyIfNone);
}

}  // namespace nStoredProcedureArguments
