/*
 * Streams a request that carries a whole prepared-missions record behind the base request header.
 * The header is read before the version is checked, so an unknown version still yields the header
 * but leaves the record member untouched.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tUpdatePreparedMissionRequest::tUpdatePreparedMissionRequest() = default;

tUpdatePreparedMissionRequest::tUpdatePreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                             uint32_t returnMessageID,
                                                             const tPreparedMissions& preparedMissions)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fPreparedMissions(preparedMissions)
{
}

tUpdatePreparedMissionRequest::~tUpdatePreparedMissionRequest() = default;

void tUpdatePreparedMissionRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fPreparedMissions);
}

void tUpdatePreparedMissionRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    // The condition asks whether the version was recognised, not whether it is nonzero; the only
    // known version is 0, and it must get through.
    if (TakeKnownVersion(*this, kVersion, {kSource, kUnknownVersionLine}))
        ReadFields(input, fPreparedMissions);
}

}  // namespace nStoredProcedureArguments
