/*
 * Streams the prepared-missions record behind the base response, using a matching pair of helpers
 * so that both directions keep the same order.
 */
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PreparedMissionsAnswer.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

namespace nStoredProcedureArguments {

tPreparedMissionsAnswer::tPreparedMissionsAnswer() = default;
tPreparedMissionsAnswer::~tPreparedMissionsAnswer() = default;

void tPreparedMissionsAnswer::WriteBody(nDataStore::tOutput& output) const
{
    WriteAfter<nSwitch::tResponse>(output, *this, fPreparedMissions);
}

void tPreparedMissionsAnswer::ReadBody(nDataStore::tInput& input)
{
    // The base part must be consumed first, because the record starts where it ends.
    ReadAfter<nSwitch::tResponse>(input, *this, fPreparedMissions);
}

}  // namespace nStoredProcedureArguments
