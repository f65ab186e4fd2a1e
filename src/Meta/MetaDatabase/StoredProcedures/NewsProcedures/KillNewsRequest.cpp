/*
 * Streams the removal time alone: the class derives from the plain streamable, so no request
 * header or return address precedes it.
 */
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tKillNewsRequest::~tKillNewsRequest() = default;

void tKillNewsRequest::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fTime);
}

void tKillNewsRequest::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fTime);
}

}  // namespace nStoredProcedureArguments
