#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tKillNewsRequest::~tKillNewsRequest() = default;

void tKillNewsRequest::WriteBody(nDataStore::tOutput& output) const
{
    output << fTime;
}

void tKillNewsRequest::ReadBody(nDataStore::tInput& input)
{
    input >> fTime;
}

}  // namespace nStoredProcedureArguments
